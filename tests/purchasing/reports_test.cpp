/*
 * Drives the purchasing forms, lists and reports by keys and clicks against a small set of books,
 * and checks what the previews record. The fixture stores a live receiving slip, a purchase return
 * and two slips carried forward, and the tests reach the live ones through received and returned.
 * A report test opens a form, fills its boxes and calls preview(), which leaves its result at the
 * end of firm.outputs; printed() reads that last entry, so it has to follow the preview it is
 * about. Two tests also move the books to a database server and expect the same lists there.
 */
#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "schema/tables/gitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/hinp.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "schema/tables/tkind.h"
#include "support/clerk.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::Not;

struct PurchasePapers : testing::Test {
    PurchasePapers() {
        firm.add(stock::table, {{stock::stno, "A"}});
        firm.add(sup::table, {{sup::supno, "S1"}, {sup::supname, "大同五金行"}, {sup::tel1, "02-25551234"}});
        firm.add(gitem::table, {{gitem::gitemno, "TS"}, {gitem::gname, "棉質短衫"}});
        firm.add(goods::table, {{goods::goodno, "A"}, {goods::goodname, "不鏽鋼螺絲"}, {goods::unit, "個"}});
        for (const QString size : {"M", "L"})
            firm.add(goods::table, {{goods::goodno, "TS-" + size},
                                    {goods::goodname, "短衫" + size},
                                    {goods::gitemno, "TS"},
                                    {goods::color, "紅"},
                                    {goods::size, size}});
        // The purchase order that the slips receive on, for a customer order.
        firm.add(po::table, {{po::pono, "P1"}, {po::supno, "S1"}, {po::salcno, "O1"}});
        for (const char* code : {"TS-M", "A", "TS-L"})
            firm.add(pitem::table, {{pitem::pono, "P1"}, {pitem::supno, "S1"}, {pitem::goodno, code}});
        // Saved after the goods and the purchase order are stored, as the lines name both. The
        // numbers are given in saving, so the tests compare with these members and not with fixed
        // texts.
        received = save(trade::kinds::receiving());
        returned = save(trade::kinds::purchaseReturn());
        // H1 is an ordinary slip carried forward, H0 an opening one. Both are in another currency:
        // 10 at 31 is 310, the tax of 0.5 is 15.5 and counts as 16, and the total of 10.5 is 325.5
        // and counts as 326. The totals expected in the tests rest on these numbers.
        for (const auto& [number, isOpening] : {std::pair{"H1", 0}, {"H0", 1}}) {
            firm.add(hinp::table, {{hinp::tradeno, number},
                                   {hinp::tradedate, today},
                                   {hinp::supno, "S1"},
                                   {hinp::hmark, isOpening},
                                   {hinp::amount, 10},
                                   {hinp::tax, 0.5_d},
                                   {hinp::tamount, 10.5_d},
                                   {hinp::exrate, 31},
                                   {hinp::recpno, "AA00000001"}});
            firm.add(hipitem::table, {{hipitem::tradeno, number},
                                      {hipitem::tradedate, today},
                                      {hipitem::supno, "S1"},
                                      {hipitem::hmark, isOpening},
                                      {hipitem::goodno, "A"},
                                      {hipitem::exrate, 31},
                                      {hipitem::tradeqty, 1},
                                      {hipitem::saleprice, 10}});
        }
    }

    /// Three lines worth 1,200, and 60 of tax.
    QString save(const trade::DocumentKind& kind) {
        // The rows are of the kind's own tables, yet they are filled by the columns of inp and
        // ipitem for a return too.
        trade::Document draft{Row(*kind.table)};
        draft.header.set(inp::tradedate, today).set(inp::supno, "S1").set(inp::taxmark, 1).set(inp::stno, "A");
        draft.header.set(inp::tkindno, "海外進口零組件").set(inp::recpno, "ZZ00000001");
        // Entered as TS-M, A, TS-L, which is not the order of the codes, so that sorted lines can
        // be told from lines as entered. The amount is (2 + 1 + 3) × 200.
        for (const auto& [code, quantity] : {std::pair{"TS-M", 2}, {"A", 1}, {"TS-L", 3}}) {
            Row& line = draft.lines.emplace_back(*kind.lines.table);
            line.set(ipitem::goodno, code).set(ipitem::tradeqty, quantity).set(ipitem::pqty4, quantity);
            line.set(ipitem::saleprice, 200).set(ipitem::saleprice2, 250).set(ipitem::pono, "P1");
            // TS-M with 2 and A with 1 get the remark and TS-L with 3 does not, which gives a
            // filter on remarks something to leave out.
            line.set(ipitem::rem, quantity < 3 ? "急件" : "");
        }
        // The draft has no number; the one given in saving is read from the document that comes
        // back.
        return trade::save(firm.session, kind, draft).header[inp::tradeno];
    }

    // Previews the form that is open, closes the preview and returns the entry this left last in
    // firm.outputs. It is a reference into firm.outputs and no copy, so read it before the next
    // preview is made.
    const RecordedOutput& preview() {
        clerk.photograph().keys("{Alt+V}{Esc}");
        // With QNVEX_PICTURES naming a folder, each preview is also saved there as a picture. The
        // file is named after the layout alone, so two previews of one layout share a file name.
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            firm.outputs.back().savePng(folder + "/" + firm.outputs.back().report.layout + ".png");
        return firm.outputs.back();
    }

    // One text for each row of the last output, blank rows included. The value is looked up by the
    // column's name, so inp::tradeno also reads rows that came from the slips carried forward.
    QStringList printed(const ColumnDef& column) {
        QStringList values;
        for (const Row& row : firm.outputs.back().report.rows)
            values << row.value(column.name).toText();
        return values;
    }

    // The order of these members matters: clerk is built on firm, and today is read from its
    // session, so firm must come first. All of them are ready before the constructor's body saves
    // the slips.
    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    purchasing::registerForms(forms);
                }};
    const Date today = firm.session.today();
    QString received, returned;
};

TEST_F(PurchasePapers, AreFoundByNumberOrByDatesAlsoWhenCarriedForward) {
    // A number that is found shows its supplier, and the supplier's box is then closed to typing.
    clerk.ask("inpsfmt").keys(received + "{Enter}").photograph();
    EXPECT_EQ(clerk.text("supname"), "大同五金行");
    EXPECT_FALSE(clerk.canUse("supno"));
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, received);

    clerk.ask("inpsfmt").keys("H1{F3}");
    EXPECT_EQ(clerk.answer()->key, "H1");
    // The history box starts ticked, which is why H1 was found just above. Clicking it takes the
    // slips carried forward out of the search, and the same number is then refused as not on file.
    clerk.ask("inpsfmt").click("history").expect("此編號不存在檔內").fill("tradeno", "H1").keys("{Esc}");
    EXPECT_FALSE(clerk.answer());

    // Without a number the form lists the slips by its dates. The opening slip H0 is among them
    // here, unlike in the reports, and a star marks the two carried forward.
    clerk.ask("inpsfmt").keys("{F3}").photograph();
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre(received, "H0", "H1"));
    EXPECT_THAT(clerk.column("marked"), ElementsAre("", "*", "*"));
    clerk.keys("{Esc}");
    // Leaving the list by Esc still gives an answer, with an empty key, whereas Esc in the form
    // itself gave none.
    EXPECT_EQ(clerk.answer()->key, "");

    clerk.ask("ibpsfmt").fill("supno", "S1").keys("{F3}{Enter}");
    EXPECT_EQ(clerk.answer()->key, returned);
}

TEST_F(PurchasePapers, AreListedWithAmountsOnlyForThoseWhoSeePrices) {
    // The first two are lists of live slips and returns to seek in, and all four must show the
    // total in their first row. Without the right to see prices the column itself is gone, not
    // just its values.
    for (const char* list : {"seekinp", "seekibp", "lookinpbrs", "lookinpbbrs"}) {
        clerk.open(list).photograph();
        EXPECT_EQ(clerk.cell(0, "supname"), "大同五金行") << list;
        EXPECT_EQ(clerk.cell(0, "tamount"), "1,260") << list;
        clerk.keys("{Esc}").open(list, {}, Rights().without(Right::prices));
        EXPECT_FALSE(clerk.sees("tamount")) << list;
        clerk.keys("{Esc}");
    }
}

TEST_F(PurchasePapers, ReportEachSlipsTaxOnceOnItsLastListedLine) {
    firm.add(tkind::table, {{tkind::tkindname, "海外進口零組件"}});
    // The kind is the text save() puts in tkindno, which the slips carried forward do not have.
    // The remark 急 matches 急件 on TS-M and A.
    clerk.open("pdayi").fill("tkindname", "海外進口零組件").fill("goodsremark", "急");
    preview();
    EXPECT_THAT(printed(ipitem::goodno), ElementsAre("TS-M", "A"));
    // The slip's whole tax of 60 stands on A, the last line that passed the filter, although TS-L
    // comes after it on the slip. Put on the slip's own last line, it would be lost from the
    // report here.
    EXPECT_THAT(printed(inp::tax), ElementsAre("0", "60"));
}

TEST_F(PurchasePapers, ReportHistoryButNoOpeningSlips) {
    // With both ends of the number range empty, no slip is left out for its number.
    clerk.open("pdayia").fill("tradeno", "").fill("tradeno_to", "");
    // The live slip and H1 together: 1,200 + 310, 60 + 16 and 1,260 + 326. If the opening slip H0
    // were counted, the first would be 1,820.
    EXPECT_THAT(preview().texts(), IsSupersetOf({"1,510", "76", "1,586"}));
    clerk.open("pdayi").click("boxes");
    preview();
    // The live slip has three lines but stands here once, as this layout has one row for a slip.
    EXPECT_THAT(printed(inp::tradeno), testing::UnorderedElementsAre("H1", received));
    clerk.open("pirecp").fill("tradeno", "").fill("tradeno_to", "").fill("recpno", "");
    preview();
    // The order agrees with the receipt numbers, AA00000001 on H1 and ZZ00000001 on the live slip.
    EXPECT_THAT(printed(inp::tradeno), ElementsAre("H1", received));

    // The message must be expected before the keys that raise it. A supplier is required here, and
    // once S1 is filled in there are four rows: three lines of the live slip and one of H1.
    clerk.open("pdayis").expect("廠商代號不可為空白").keys("{Alt+V}").fill("supno", "S1");
    EXPECT_EQ(preview().report.rows.size(), 4);
    clerk.open("pdayig").fill("goodno", "A");
    // Goods A is on one line of the live slip and on one of H1.
    EXPECT_EQ(preview().report.rows.size(), 2);
    clerk.open("pdayib");
    preview();
    // The return has three lines, and its number stands on each of them.
    EXPECT_THAT(printed(inp::tradeno), ElementsAre(returned, returned, returned));
}

TEST_F(PurchasePapers, ShowTheCurrencyWhereALineListedIsInAnotherCurrency) {
    // Only the slip carried forward is.
    const auto showsCurrency = [&] { return preview().texts().contains("幣別"); };
    clerk.open("pdayi");
    EXPECT_TRUE(showsCurrency());
    // This click leaves out H1, the one listed slip at a rate of 31, and the currency column goes
    // with it.
    clerk.open("pdayi").click("history");
    EXPECT_FALSE(showsCurrency());
    clerk.open("pdayia").fill("tradeno", "").fill("tradeno_to", "");
    EXPECT_TRUE(showsCurrency());
    clerk.open("pdayis").fill("supno", "S1");
    EXPECT_TRUE(showsCurrency());
    clerk.open("pdayib");
    // No return was carried forward, so nothing in this list is in another currency.
    EXPECT_FALSE(showsCurrency());
}

TEST_F(PurchasePapers, OnTheServerThePeriodListAndItsTotalsAreTheFiles) {
    NEEDS_TEST_SERVER();
    // Two slips alike, in another currency whose rate leaves a half to round, each rounded before they are added.
    for (const char* number : {"F1", "F2"})
        firm.add(inp::table, {{inp::tradeno, number},
                              {inp::tradedate, today},
                              {inp::supno, "S1"},
                              {inp::amount, 10.01_d},
                              {inp::tax, 0.5_d},
                              {inp::tamount, 10.51_d},
                              {inp::exrate, 30.5_d}});
    // Collects the listed rows and the three totals, first with the slips carried forward and then
    // without, in a fixed order. Two calls can therefore be compared as whole lists, in which the
    // order of the rows counts too.
    const auto seen = [&] {
        QStringList found;
        for (const bool history : {true, false}) {
            clerk.open("pdayia").fill("tradeno", "").fill("tradeno_to", "");
            if (!history)
                clerk.click("history");
            const RecordedOutput& output = preview();
            found << listed(output.report.rows, {"tradeno", "goodno", "tradeqty", "saleprice", "exrate"});
            for (const char* total : {"lnTtamo", "lnTtax", "lnTtamo2"})
                found << output.report.variables.at(total).toText();
        }
        return found;
    };
    // Taken while the books are still on file, to be compared with the server's lists afterwards.
    // F1 and F2 have no lines, so their 610 shows that the totals come from the slips. Rounded
    // after adding, 20.02 at 30.5 would be 610.61 and count as 611, and the total would be 2121.
    const QStringList onFile = seen();
    // 1,200 received, 10.01 twice at 30.5 (305.305, each 305), and 310 carried forward.
    EXPECT_THAT(onFile, IsSupersetOf({"2120", "1810"}));
    Store& server = moveBooksToTestServer(firm);
    EXPECT_EQ(seen(), onFile);

    // However many slips the period has, their totals come as one row.
    int numbered = 0;
    // Adds this many slips to the period and returns how many rows the form reads from the server
    // up to its first page. The counter lives outside the lambda so that the numbers run on,
    // M00001 to M00600 and then M00601 to M01800, and no slip is added twice.
    const auto firstPage = [&](int more) {
        std::vector<Row> slips;
        for (int i = 0; i < more; ++i)
            slips.push_back(Row(inp::table)
                                .set(inp::tradeno, QString("M%1").arg(++numbered, 5, 10, QChar('0')))
                                .set(inp::tradedate, today)
                                .set(inp::supno, "S1")
                                .set(inp::amount, Decimal(1)));
        transacted(server, [&] { server.insertAll(inp::table, slips); });
        clerk.open("pdayia").fill("tradeno", "").fill("tradeno_to", "");
        const qint64 rows = rowsToFirstPage(clerk.form(), server);
        clerk.keys("{Esc}");
        return rows;
    };
    // The two calls run from left to right and add to the same books, so the second is measured
    // with 1,800 slips added, not 1,200.
    const qint64 some = firstPage(600), many = firstPage(1200);
    // Without this, a count that stayed at 0 would satisfy the other two checks.
    EXPECT_GT(some, 0);
    EXPECT_EQ(many, some);
    // Fewer rows than slips were added, so the totals cannot have been made by reading the slips
    // one by one.
    EXPECT_LT(some, 600);
}

// The slip carried forward is of project K1 and the live one of K2: each project's lines, and the totals of their
// slips.
TEST_F(PurchasePapers, AProjectsReceivingIsThePeriodListsOfThatProject) {
    for (const char* code : {"K1", "K2"})
        firm.add(case_::table, {{case_::caseno, code}});
    // The fixture saves its slips without a project, so the projects are written into the stored
    // rows afterwards.
    transacted(firm.store, [&] {
        firm.store.update(hinp::table, {{hinp::caseno, Term("K1")}}, hinp::tradeno == "H1");
        firm.store.update(inp::table, {{inp::caseno, Term("K2")}}, inp::tradeno == received);
    });
    clerk.open("pcasedayia").fill("tradeno", "").fill("tradeno_to", "");
    EXPECT_THAT(preview().texts(), IsSupersetOf({"K1 小計", "K2 小計", "1,510", "76", "1,586"}));
    // The project stands on each line: once for the one line of H1 and three times for the live
    // slip.
    EXPECT_THAT(printed(inp::caseno), ElementsAre("K1", "K2", "K2", "K2"));
    EXPECT_THAT(printed(inp::tradeno), ElementsAre("H1", received, received, received));
    clerk.open("pcasedayia").fill("tradeno", "").fill("tradeno_to", "").fill("caseno", "K2");
    // With K1 left out, the totals are those of the live slip alone.
    EXPECT_THAT(preview().texts(), IsSupersetOf({"1,200", "60", "1,260"}));
    EXPECT_THAT(printed(inp::tradeno), ElementsAre(received, received, received));
}

// On the server the projects' lists and their totals are the file's, and the first page takes a part of the first
// project's lines however many the later ones have: each project's list is read by itself, in the order of the
// projects.
TEST_F(PurchasePapers, OnTheServerAProjectsReceivingIsTheFilesAndComesAPartAtATime) {
    NEEDS_TEST_SERVER();
    for (const char* code : {"K1", "K2"})
        firm.add(case_::table, {{case_::caseno, code}});
    // K2's slip and another alike in dollars, whose rate leaves a half to round.
    firm.add(inp::table, {{inp::tradeno, "F1"},
                          {inp::tradedate, today},
                          {inp::supno, "S1"},
                          {inp::caseno, "K2"},
                          {inp::amount, 10.01_d},
                          {inp::tax, 0.5_d},
                          {inp::tamount, 10.51_d},
                          {inp::exrate, 30.5_d}});
    // F1 needs a line in this test, since its row is looked for in the list below.
    firm.add(ipitem::table, {{ipitem::tradeno, "F1"},
                             {ipitem::tradedate, today},
                             {ipitem::supno, "S1"},
                             {ipitem::goodno, "A"},
                             {ipitem::tradeqty, 1},
                             {ipitem::saleprice, 10.01_d},
                             {ipitem::exrate, 30.5_d}});
    transacted(firm.store, [&] {
        firm.store.update(hinp::table, {{hinp::caseno, Term("K1")}}, hinp::tradeno == "H1");
        firm.store.update(inp::table, {{inp::caseno, Term("K2")}}, inp::tradeno == received);
    });
    // As in the period list's test, but all printed texts are compared as well, as the subtotals
    // of the projects are among them.
    const auto seen = [&] {
        QStringList found;
        for (const bool history : {true, false}) {
            clerk.open("pcasedayia").fill("tradeno", "").fill("tradeno_to", "");
            if (!history)
                clerk.click("history");
            const RecordedOutput& output = preview();
            found << listed(output.report.rows, {"caseno", "tradeno", "goodno", "tradeqty", "saleprice", "exrate"});
            found << output.texts();
        }
        return found;
    };
    const QStringList onFile = seen();
    // Makes sure that both projects, a slip carried forward and the one at 30.5 were listed on
    // file, so that the comparison with the server has something to compare.
    EXPECT_THAT(onFile, IsSupersetOf({"K1 H1 A 1 10 31", "K2 F1 A 1 10.01 30.5", "K1 小計", "K2 小計"}));
    Store& server = moveBooksToTestServer(firm);
    EXPECT_EQ(seen(), onFile);

    int numbered = 0;
    // Adds slips of one line each to K2, the later project; K1 keeps its single line. The numbers
    // run on between the calls, from M00000 to M00599 and then from M00600 to M01799.
    const auto firstPage = [&](int more) {
        std::vector<Row> slips, lines;
        for (int i = 0; i < more; ++i, ++numbered) {
            const QString number = QString("M%1").arg(numbered, 5, 10, QChar('0'));
            slips.push_back(Row(inp::table)
                                .set(inp::tradeno, number)
                                .set(inp::tradedate, today)
                                .set(inp::supno, "S1")
                                .set(inp::caseno, "K2"));
            lines.push_back(Row(ipitem::table)
                                .set(ipitem::tradeno, number)
                                .set(ipitem::tradedate, today)
                                .set(ipitem::supno, "S1")
                                .set(ipitem::goodno, "A")
                                .set(ipitem::tradeqty, Decimal(1)));
        }
        transacted(server, [&] {
            server.insertAll(inp::table, slips);
            server.insertAll(ipitem::table, lines);
        });
        clerk.open("pcasedayia").fill("tradeno", "").fill("tradeno_to", "");
        const qint64 rows = rowsToFirstPage(clerk.form(), server);
        clerk.keys("{Esc}");
        return rows;
    };
    // The second count is made with 1,800 slips added to K2 and must still equal the first, made
    // with 600.
    const qint64 some = firstPage(600), many = firstPage(1200);
    EXPECT_GT(some, 0);
    EXPECT_EQ(many, some);
}

// With the project following the slip number, a receiving slip is a project of its own, whose list finds it; the
// period's list then has no box for a project.
TEST_F(PurchasePapers, ASlipWhoseNumberIsItsProjectIsInThatProjectsList) {
    // Set before the slip is saved, because it gets its project in saving. The fixture's slips
    // were saved without these settings, which is why the test saves one more.
    firm.settings.set(setting::projectFollowsNumber, true);
    firm.settings.set(setting::receivingProjectFollowsNumber, true);
    const QString number = save(trade::kinds::receiving());
    clerk.open("pdayia");
    EXPECT_FALSE(clerk.canUse("caseno"));
    // Both ends of the project range are the slip's own number, so its three lines are all that is
    // listed.
    clerk.open("pcasedayia")
        .fill("tradeno", "")
        .fill("tradeno_to", "")
        .fill("caseno", number)
        .fill("caseno_to", number);
    preview();
    EXPECT_THAT(printed(inp::caseno), ElementsAre(number, number, number));
    EXPECT_THAT(printed(inp::tradeno), ElementsAre(number, number, number));
}

TEST_F(PurchasePapers, PrintInEveryFormat) {
    // The customer's name is reached by a chain: the slip's lines name the purchase order P1, P1
    // names the customer order O1, and O1 names C1.
    firm.add(salc::table, {{salc::salcno, "O1"}, {salc::ctmno, "C1"}});
    firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::shortname, "永興"}});
    // Previews one form for one slip and checks what all the formats share: the supplier, the
    // total in figures and in Chinese numerals, the mark that ends the lines, and a length of one
    // page. It returns the texts for checks of a single format.
    const auto print = [&](const char* form, const QString& number) {
        clerk.open(form, {.key = number});
        const RecordedOutput& output = preview();
        EXPECT_THAT(output.texts(), IsSupersetOf({"S1 大同五金行", "1,260", "壹仟貳佰陸拾圓整", "***以下空白***"}))
            << output.report.layout.toStdString();
        EXPECT_EQ(output.pages.pages.size(), 1) << output.report.layout.toStdString();
        return output.texts();
    };
    for (int format = 0; format < 6; ++format) {
        for (const bool withCustomer : {true, false}) {
            firm.settings.set(setting::receivingFormat, format);
            firm.settings.set(setting::receivingPrintsCustomerOrder, withCustomer);
            // The customer's name needs both the setting and one of the formats 0 to 2; formats 3
            // to 5 leave it out even when the setting is on.
            EXPECT_EQ(print("pinput", received).contains("永興"), withCustomer && format < 3);
        }
        firm.settings.set(setting::purchaseReturnFormat, format);
        print("pinpback", returned);
    }
    EXPECT_THAT(print("pinput2", received), Contains("1個"));
    EXPECT_THAT(print("pinpback2", returned), Contains("1個"));
    // The two sizes of TS are printed together under the group's name: 2 of M and 3 of L at 200
    // make 1,000. A belongs to no group and is not in that sum.
    EXPECT_THAT(print("pinpcolor", received), IsSupersetOf({"棉質短衫", "M×2  L×3", "1,000"}));
    EXPECT_THAT(print("pinpbcolor", returned), Contains("M×2  L×3"));
}

TEST_F(PurchasePapers, PrintSortedAndFilledUpAndWithoutMoneyForThoseWhoMayNotSeeIt) {
    clerk.open("pinput", {.key = received}, Rights().without(Right::prices)).click("bygoods").click("custom");
    // Without the right to see prices, the clerk cannot use the box that decides about printing
    // them.
    EXPECT_FALSE(clerk.canUse("noprice"));
    EXPECT_EQ(clerk.text("filename"), "udf_rpt1");
    // A custom report without a name is refused. The second click on the box turns the custom
    // report off again, so the preview is of the standard layout.
    clerk.fill("filename", "").expect("請輸入報表名稱").keys("{Alt+V}").click("custom");
    const RecordedOutput& output = preview();

    // Sorted by goods code, then the end mark, then blank rows that fill the page up to ten.
    EXPECT_THAT(printed(ipitem::goodno), ElementsAre("A", "TS-L", "TS-M", "***以下空白***", "", "", "", "", "", ""));
    EXPECT_EQ(output.report.rows[0][ipitem::line_no], 1);
    EXPECT_THAT(output.texts(), Not(Contains("單價")));
    // The prices are missing from the recorded rows themselves, not just from the printed texts.
    EXPECT_EQ(output.report.rows.sum(ipitem::saleprice) + output.report.rows.sum(ipitem::saleprice2), 0);
    EXPECT_TRUE(output.report.variables.at("nOtamount").isBlank());
}

TEST_F(PurchasePapers, GiveALabelForEachUnitReceived) {
    clerk.open("plabelg2", {.key = received, .options = {{"source", "INP"}}}).photograph().keys("{Alt+V}{F3}");
    // The quantities 2, 1 and 3 give six labels, in the order of the slip's lines.
    EXPECT_THAT(printed(goods::goodno), ElementsAre("TS-M", "TS-M", "A", "TS-L", "TS-L", "TS-L"));
    clerk.keys("{Esc}").open("plabelg2").form().set(integerColumn("paper"), 2);
    clerk.keys("{Alt+V}{F3}");
    EXPECT_EQ(firm.outputs.back().report.layout, "lplabelo2");
    // Opened without a slip, the form prints one label for each of the goods, by code. The group
    // TS itself gets none.
    EXPECT_THAT(printed(goods::goodno), ElementsAre("A", "TS-L", "TS-M"));

    clerk.keys("{Esc}").ask("inputob").keys("ab{Enter}").photograph().keys("{F3}");
    // The code typed as ab comes back in capitals.
    EXPECT_EQ(clerk.answer()->rows[0][goods::goodno], "AB");
}

} // namespace
} // namespace qnvex
