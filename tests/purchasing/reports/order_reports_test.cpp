/*
 * Checks the purchase order reports: the period list "pdaypo", the project list "pcasedaypo" and
 * the delivery status "ppobal". The fixture saves orders and receiving slips through trade::save
 * and maps the numbers that come back to short names; one order line and its receipt go straight
 * into the tables. A test opens a form, sets its boxes and options, and compares the previewed
 * rows, mostly as "order goods" strings. Orders must be saved before they are received, because
 * receive() looks up their numbers. One test repeats the previews on a server and counts the rows
 * taken for a first page.
 */
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "schema/tables/case.h"
#include "schema/tables/goods.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "schema/tables/tkind.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::purchasing {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
namespace kinds = trade::kinds;

Date march(int day) {
    return {2024, 3, day};
}

/// Two orders saved and received, and the line of a third whose header is gone:
///
///     order  date  supplier  kind      project  goods  ordered  due   received
///     P1     3/1   S1        國內採購  J1       G1     10       3/10  4 + 3 + 3 on three slips
///     P1     3/1   S1        國內採購  J1       G2     5        3/20  none (2 came for a due date of 3/21)
///     P2     3/5   S2        進口      -        G1     4        3/15  6
///     ZZ-…   3/7   S1        -         -        G2     8        3/25  1
///
/// P1 is closed.
struct PurchaseOrderReports : ClerkAt<&registerForms> {
    PurchaseOrderReports() {
        // The receipt texts expected further down write quantities as whole numbers, "4" and not
        // "4.00".
        firm.settings.set(setting::quantityDecimals, 0);
        add(stock::table, {{"stno", "A"}, {"stname", "總倉"}});
        add(sup::table, {{"supno", "S1"}, {"supname", "東興五金"}});
        add(sup::table, {{"supno", "S2"}, {"supname", "南山實業"}});
        add(goods::table, {{"goodno", "G1"}, {"goodname", "螺絲"}, {"unit", "支"}});
        add(goods::table, {{"goodno", "G2"}, {"goodname", "墊片"}, {"unit", "片"}});
        add(case_::table, {{"caseno", "J1"}});
        for (const auto& [number, name] : {std::pair{"1", "國內採購"}, {"2", "進口"}})
            add(tkind::table, {{"tkindno", number}, {"tkindname", name}});

        order("P1", {{"datadate", march(1)}, {"supno", "S1"}, {"tkindno", "國內採購"}, {"caseno", "J1"}},
              {{"G1", 10, march(10)}, {"G2", 5, march(20)}});
        order("P2", {{"datadate", march(5)}, {"supno", "S2"}, {"tkindno", "進口"}}, {{"G1", 4, march(15)}});
        // Has to follow order("P1"): until then numbers has no such entry, and the subscript would
        // yield an empty number that does not match the order.
        transacted(firm.store, [&] { firm.store.update(po::table, {{po::clsmark, 1}}, po::pono == numbers["P1"]); });
        // Written without trade::save, so that no header exists and the number can be chosen. The
        // received quantity of 1 is therefore set by hand, to agree with receipt R9 below.
        add(pitem::table, {{"pono", longNumber},
                           {"datadate", march(7)},
                           {"supno", "S1"},
                           {"goodno", "G2"},
                           {"shipdate", march(25)},
                           {"tradeqty", 8},
                           {"shipqty", 1}});
        // order() does this for the saved orders; without the entry, names.at() in previewed()
        // would throw on this line.
        names[longNumber] = "ZZ";

        // The order of these calls fixes the indexes in slips: 0 to 2 are the slips of 3/11 to
        // 3/13 for P1, and 3 is the one for P2.
        receive(march(11), "S1", {{"P1", "G1", 4, march(10)}});
        // The order line of G2 is due on 3/20, so these 2, given for 3/21, do not count towards it
        // and it stays wholly open.
        receive(march(12), "S1", {{"P1", "G1", 3, march(10)}, {"P1", "G2", 2, march(21)}});
        receive(march(13), "S1", {{"P1", "G1", 3, march(10)}});
        receive(march(14), "S2", {{"P2", "G1", 6, march(15)}});
        add(ipitem::table, {{"tradeno", "R9"},
                            {"tradedate", march(26)},
                            {"supno", "S1"},
                            {"goodno", "G2"},
                            {"pono", longNumber},
                            {"shipdate", march(25)},
                            {"tradeqty", 1}});
    }

    struct Line {
        QString goods;
        int quantity;
        Date due;
    };
    struct Receipt {
        QString order;
        QString goods;
        int quantity;
        Date due;
    };

    // Builds a draft from column names and values, using the kind's own header and line tables,
    // and returns the document number found in the saved header.
    QString save(const trade::DocumentKind& kind, const Values& header, const std::vector<Values>& lines) {
        trade::Document draft{rowOf(*kind.table, header)};
        for (const Values& line : lines)
            draft.lines.push_back(rowOf(*kind.lines.table, line));
        return trade::save(firm.session, kind, draft).header.value(kind.number.name).toText();
    }

    // Saves an order under a number that the test does not choose, and records it both ways:
    // numbers leads from the test's name to it, names leads back. Price and tax mark are the same
    // for all orders made here.
    void order(const QString& name, const Values& header, const std::vector<Line>& lines) {
        std::vector<Values> rows;
        for (const Line& line : lines)
            rows.push_back(
                {{"goodno", line.goods}, {"tradeqty", line.quantity}, {"saleprice", 10}, {"shipdate", line.due}});
        Values full = header;
        full.emplace_back("taxmark", 1);
        const QString number = save(kinds::purchaseOrder(), full, rows);
        numbers[name] = number;
        names[number] = name;
    }

    // Saves one slip, which may receive lines of several orders. An order name that order() has
    // not recorded makes numbers.at() throw.
    void receive(Date date, const QString& supplier, const std::vector<Receipt>& receipts) {
        std::vector<Values> lines;
        for (const Receipt& receipt : receipts)
            lines.push_back({{"pono", numbers.at(receipt.order)},
                             {"goodno", receipt.goods},
                             {"tradeqty", receipt.quantity},
                             {"shipdate", receipt.due},
                             {"stno", "A"}});
        slips.push_back(
            save(kinds::receiving(), {{"tradedate", date}, {"supno", supplier}, {"stno", "A"}, {"taxmark", 1}}, lines));
    }

    // Sets an option by its column and refreshes the form, both inside one clerk.run() call. The
    // choice holds for later previews of the same form until it is changed.
    void choose(const ColumnDef& options, int value) {
        clerk.run([&] {
            clerk.form().set(options, value);
            clerk.form().refresh();
        });
    }

    /// Each row's order, by the name that the test gave it, and goods.
    QStringList previewed(const QString& layout) {
        QStringList lines;
        // Works only for orders entered in names, so the server test, which adds order F1 without
        // a name, lists its rows by other means.
        for (const Row& row : preview(layout).report.rows)
            lines << names.at(row.value("pono").toText()) + " " + row.value("goodno").toText();
        return lines;
    }

    const QString longNumber = "ZZ-2024-0307-01";
    std::map<QString, QString> numbers, names; // of orders
    // Numbers of the saved receiving slips, in the order of the receive() calls; R9 is not among
    // them.
    QStringList slips;
    // Which lines to list: 2 for the open ones, 3 for all. A newly opened form lists the received
    // ones.
    const ColumnDef delivery = integerColumn("ptype");
};

TEST_F(PurchaseOrderReports, PeriodLinesAreReceivedOpenOrAllWhetherTheOrderIsClosedOrNot) {
    clerk.open("pdaypo").photograph();
    EXPECT_EQ(clerk.text("datadate"), firm.session.format(march(1)));
    // The proposed period ends with the last saved order, P2 of 3/5. The ZZ line of 3/7 has no
    // header and does not extend it, hence the later end date filled in next.
    EXPECT_EQ(clerk.text("datadate_to"), firm.session.format(march(5)));
    clerk.fill("datadate_to", firm.session.format(march(31)));
    // Received in full: 4 + 3 + 3 makes the 10 ordered. That P1 is closed does not matter.
    EXPECT_THAT(previewed("rpdaypo"), ElementsAre("P1 G1"));
    // The over-received line of P2 is neither received nor open.
    choose(delivery, 2);
    // Open are P1 G2 with 0 of 5 and ZZ G2 with 1 of 8 received.
    EXPECT_THAT(previewed("rpdaypo"), ElementsAre("P1 G2", "ZZ G2"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("cPtype"), Value("未交"));
    choose(delivery, 3);
    EXPECT_THAT(previewed("rpdaypo"), ElementsAre("P1 G1", "P1 G2", "P2 G1", "ZZ G2"));

    clerk.fill("supno", "S2");
    EXPECT_THAT(previewed("rpdaypo"), ElementsAre("P2 G1"));
    clerk.fill("supno", "S1").fill("goodno", "G2");
    EXPECT_THAT(previewed("rpdaypo"), ElementsAre("P1 G2", "ZZ G2"));
}

TEST_F(PurchaseOrderReports, OnTheServerThePeriodLinesAndTheirStatusAreTheFilesAndComeAPartAtATime) {
    NEEDS_TEST_SERVER();
    const ColumnDef sortOrder = integerColumn("opkey4");
    // Previews a layout and flattens it to strings that can be compared between the two stores.
    // The list ends with a word on whether the currency heading was printed, so a difference there
    // shows as well.
    const auto rowsOf = [&](const QString& layout) {
        QStringList seen = listed(preview(layout).report.rows, {"pono", "goodno", "datadate", "tradeqty", "shipqty"});
        if (layout == "rpdaypo")
            seen << listed(firm.outputs[0].report.rows, {"supno", "saleprice", "exrate"});
        seen << (firm.outputs[0].texts().contains("幣別") ? "in currencies" : "in ours");
        return seen;
    };
    // Runs the period list once and the delivery status in three sort orders for each of the three
    // states, twelve previews in all. The results are compared as one list, so the order of rows
    // counts too.
    const auto everyWay = [&] {
        QStringList seen;
        for (const int state : {1, 2, 3}) {
            clerk.open("pdaypo").fill("datadate_to", firm.session.format(march(31)));
            choose(delivery, state);
            seen << rowsOf("rpdaypo");
            clerk.keys("{Esc}").open("ppobal").fill("datadate_to", firm.session.format(march(31)));
            choose(delivery, state);
            for (const int sort : {1, 2, 3}) {
                choose(sortOrder, sort);
                seen << rowsOf("rppobal");
            }
            clerk.keys("{Esc}");
        }
        return seen;
    };
    // A line in another currency shows the currency column.
    add(pitem::table, {{"pono", "F1"},
                       {"datadate", march(3)},
                       {"supno", "S2"},
                       {"goodno", "G1"},
                       {"tradeqty", 2},
                       {"curtype", "USD"},
                       {"exrate", 30.5_d},
                       {"saleprice", 3}});
    // Taken before the books move, as the reference for the run on the server.
    const QStringList onFile = everyWay();
    // The received quantity was left unset on this line and lists as 0.
    EXPECT_THAT(onFile, testing::Contains("F1 G1 2024-03-03 2 0"));
    EXPECT_THAT(onFile, testing::Contains("S2 3 30.5"));
    EXPECT_THAT(onFile, testing::Contains("in currencies"));
    Store& server = moveBooksToTestServer(firm);
    EXPECT_EQ(everyWay(), onFile);

    // A long period's first page takes a part of its lines from the server, however many there are.
    int numbered = 0;
    // Adds more order lines, then returns how many rows the server gives up to the form's first
    // page. The lines go five to an order, M00000 for the first five and M00001 for the next, and
    // their dates run through 3/1 to 3/7, within the period. The counter lives outside the lambda,
    // so later calls continue the numbering instead of repeating it.
    const auto firstPage = [&](const QString& form, int more) {
        std::vector<Row> lines;
        for (int i = 0; i < more; ++i, ++numbered)
            lines.push_back(Row(pitem::table)
                                .set(pitem::pono, QString("M%1").arg(numbered / 5, 5, 10, QChar('0')))
                                .set(pitem::goodno, "G1")
                                .set(pitem::supno, "S1")
                                .set(pitem::datadate, march(1 + numbered % 7))
                                .set(pitem::tradeqty, Decimal(1)));
        transacted(server, [&] { server.insertAll(pitem::table, lines); });
        clerk.open(form).fill("datadate_to", firm.session.format(march(31)));
        choose(delivery, 3);
        const qint64 rows = rowsToFirstPage(clerk.form(), server);
        clerk.keys("{Esc}");
        return rows;
    };
    for (const char* form : {"pdaypo", "ppobal"}) {
        // The initialisers run from left to right, so the second count is taken with 2400 lines on
        // top of the first 1200. Equal counts show that the rows fetched do not grow with the
        // table.
        const qint64 some = firstPage(form, 1200), many = firstPage(form, 2400);
        EXPECT_GT(some, 0) << form;
        EXPECT_EQ(many, some) << form;
        EXPECT_LT(some, 1200) << form;
    }
}

TEST_F(PurchaseOrderReports, PeriodLinesAreNarrowedByKindProjectAndListsForOneRun) {
    clerk.open("pdaypo").fill("datadate_to", firm.session.format(march(31)));
    choose(delivery, 3);
    // A line whose order is gone has no kind, and no project.
    clerk.fill("tkindname", "國內採購");
    EXPECT_THAT(previewed("rpdaypo"), ElementsAre("P1 G1", "P1 G2"));
    // The project was given on the order's header when it was saved.
    EXPECT_EQ(firm.outputs[0].report.rows[0].value("caseno"), Value("J1"));
    clerk.fill("tkindname", "").fill("caseno", "J1");
    EXPECT_THAT(previewed("rpdaypo"), ElementsAre("P1 G1", "P1 G2"));

    clerk.fill("caseno", "").fill("goodno_list", ",G2").fill("supno_list", ",S1");
    EXPECT_THAT(previewed("rpdaypo"), ElementsAre("P1 G2", "ZZ G2"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("cGoodlist"), Value(",G2,"));
    // The lists are emptied by the run that used them, so the next preview finds all four lines
    // again.
    EXPECT_EQ(clerk.text("goodno_list"), "");
    EXPECT_EQ(previewed("rpdaypo").size(), 4);

    // The one order of this kind, P2, is from S2, which lies beyond the upper bound S1, so nothing
    // is left to list.
    clerk.fill("tkindname", "進口").fill("supno_to", "S1");
    firm.outputs.clear();
    // The expected message is announced before the key press that brings it up.
    clerk.expect("無資料").keys("{Alt+V}");
    EXPECT_THAT(firm.outputs, IsEmpty());

    // Where receiving slips take their project from their number, there is none to choose.
    firm.settings.set(setting::projectFollowsNumber, true);
    firm.settings.set(setting::receivingProjectFollowsNumber, true);
    clerk.keys("{Esc}").open("pdaypo");
    EXPECT_FALSE(clerk.canUse("caseno"));
}

// P1 is for J1 and P2 for J2; the long-numbered order's lines have none. A project's lines are the period list's
// lines of that project, which has no box of its own for one.
TEST_F(PurchaseOrderReports, AProjectsOrderLinesAreThePeriodListsLinesOfThatProject) {
    add(case_::table, {{"caseno", "J2"}});
    transacted(firm.store, [&] {
        // Changing the header alone is enough to move P2's line to J2 in the list.
        firm.store.update(po::table, {{po::caseno, Term("J2")}}, po::pono == numbers["P2"]);
    });
    clerk.open("pcasedaypo").fill("datadate_to", firm.session.format(march(31)));
    // The form proposes the first and the last project, so both ends of the range are already
    // filled.
    EXPECT_EQ(clerk.text("caseno"), "J1");
    EXPECT_EQ(clerk.text("caseno_to"), "J2");
    choose(delivery, 3);
    EXPECT_THAT(previewed("rpcasedaypo"), ElementsAre("P1 G1", "P1 G2", "P2 G1"));
    EXPECT_THAT(firm.outputs.front().texts(), testing::Contains("J1 小計"));
    // The upper end is still J2, which narrows the range to that one project.
    clerk.fill("caseno", "J2");
    EXPECT_THAT(previewed("rpcasedaypo"), ElementsAre("P2 G1"));
    // Lines of no project are in no project's list, whatever the range.
    clerk.fill("caseno", "").fill("caseno_to", "");
    EXPECT_THAT(previewed("rpcasedaypo"), ElementsAre("P1 G1", "P1 G2", "P2 G1"));
}

TEST_F(PurchaseOrderReports, DeliveryStatusListsTheReceivingSlipsOfEachLine) {
    clerk.open("ppobal").fill("datadate_to", firm.session.format(march(31)));
    choose(delivery, 3);
    EXPECT_THAT(previewed("rppobal"), ElementsAre("P1 G1", "P1 G2", "P2 G1", "ZZ G2"));
    choose(integerColumn("opkey4"), 3);
    EXPECT_THAT(previewed("rppobal"), ElementsAre("P1 G1", "P2 G1", "P1 G2", "ZZ G2"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("nOpkey4"), Value(3));

    // With this option at 2 the form prints the layout "rppobal2", whose remark column holds the
    // receipts.
    choose(integerColumn("opkey3"), 2);
    std::map<QString, QString> received;
    // Keyed by order name and goods, as in "P1G1", which is unique among the fixture's lines.
    for (const Row& row : preview("rppobal2").report.rows)
        received[names.at(row.value("pono").toText()) + row.value("goodno").toText()] = row.value("remark").toText();
    // The remark is one text in columns: a heading, a rule of 38 dashes, then a line for each
    // receipt, each ended by a carriage return.
    const QString heading = "進貨日期      進貨單號      進貨數量  \r" + QString(38, u'-') + "\r";
    // Date and slip number are padded to 10 characters with 4 blanks after each, so the quantity
    // starts after 28. leftJustified() does not cut a longer value.
    const auto line = [&](Date date, const QString& slip, int quantity) {
        return firm.session.format(date).leftJustified(10) + "    " + slip.leftJustified(10) + "    " +
               QString::number(quantity) + "\r";
    };
    EXPECT_EQ(received["P1G1"],
              heading + line(march(11), slips[0], 4) + line(march(12), slips[1], 3) + line(march(13), slips[2], 3));
    // What came for another due date of the same order and goods is not this line's.
    EXPECT_EQ(received["P1G2"], "");
    // The slip shows all 6 that came, though 4 were ordered.
    EXPECT_EQ(received["P2G1"], heading + line(march(14), slips[3], 6));
    // A long order number is whole, and matches its own receipts only.
    EXPECT_EQ(received["ZZG2"], heading + line(march(26), "R9", 1));

    // Each slip on a line of its own.
    QStringList printed;
    for (const report::Page& page : firm.outputs.at(0).pages.pages)
        for (const report::TextItem& item : page.texts)
            printed << item.text;
    // Joined with a separator so that the number must stand whole within one printed text, not be
    // pieced together from two.
    EXPECT_TRUE(printed.join(u'|').contains(longNumber));
    // On the page the carriage returns have become line feeds: the last dash of the rule, a line
    // feed, then the receipt without its own final return, which chopped(1) takes off.
    EXPECT_TRUE(printed.join(u'|').contains("-\n" + line(march(26), "R9", 1).chopped(1)));
}

} // namespace
} // namespace qnvex::purchasing
