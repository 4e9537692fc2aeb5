/*
 * Drives the two plainer sales slip forms, "output1" and "output2", by keystrokes and checks what
 * they store against the full form, "output". A test either types a slip after start() or saves a
 * full-layout document through trade::save and then changes it on a form. It reads the outcome
 * back through slip(), onLines() and counters(), which query whole tables and so rely on the
 * fixture's single customer, goods and warehouse. Dialogs have to be announced with expect()
 * before the keys that raise them. The tests without the fixture call the pricing and saving
 * functions directly, with no form between.
 */
#include "core/calendar/accounts_month.h"
#include "core/settings/cost.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/random_documents.h"
#include "support/transacted.h"
#include "trade/document/document.h"
#include "trade/form/document_form.h"
#include "trade/forms.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using salesdocs::SlipLayout;
using testing::ElementsAre;

// The four stock figures each start at 100 and the credit in use at 0, so a movement can be read
// straight off counters(): 36 sold shows as 64 in each figure that moved. G1 is packed 12 to a
// package, which is what turns packages into pieces.
struct PlainSlips : testing::Test {
    PlainSlips() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "永和水電工程行"}, {ctm::credit, 100000}});
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "不鏽鋼水龍頭"},
                                {goods::unit, "個"},
                                {goods::punit1, "箱"},
                                {goods::pquan1, 12},
                                {goods::listprice, 100},
                                {goods::quantity, 100}});
        firm.add(stock::table, {{stock::stno, "W1"}});
        firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, "G1"}, {dgoods::quantity, 100}});
        firm.add(bgoods::table, {{bgoods::stno, "W1"}, {bgoods::goodno, "G1"}, {bgoods::quantity, 100}});
        firm.add(bgoods::table,
                 {{bgoods::stno, "W1"}, {bgoods::goodno, "G1"}, {bgoods::lotno, "L1"}, {bgoods::quantity, 100}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    // Fills the header by field name, so the same call serves layouts whose fields may come in a
    // different order, and ends in the first line's goods cell, ready for a code to be typed.
    Clerk& start(const char* form) {
        return clerk.open(form).keys("{Alt+A}").fill("ctmno", "C1").fill("stno", "W1").clickCell(0, "goodno");
    }
    // Answering no to the question about going on leaves the saved slip on the form, where the
    // tests print, edit or read it next.
    Clerk& saveNew() { return clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}"); }

    Row slip() { return *store.first(from(outp::table)); }
    // Not filtered by slip. A test that keeps several slips has to query by slip number instead.
    std::vector<Decimal> onLines(const Column<Decimal>& column) {
        std::vector<Decimal> values;
        for (const Row& line : store.fetch(from(opitem::table).orderBy({opitem::line_no})))
            values.push_back(line[column]);
        return values;
    }
    /// In all, in the warehouse, in its unnamed lot, in lot L1, and the customer's credit in use.
    std::vector<Decimal> counters() {
        // Looks up a lot by its name alone, which is enough while one goods in one warehouse has
        // lots.
        const auto lot = [this](const char* name) {
            return store.value(bgoods::quantity, from(bgoods::table).where(bgoods::lotno == name));
        };
        // The tests compare by position, and one of them reads the credit with back() and lot L1
        // with [3], so a new figure must not shift these.
        return {store.value(goods::quantity, from(goods::table)), store.value(dgoods::quantity, from(dgoods::table)),
                lot(""), lot("L1"), store.value(ctm::usecredit, from(ctm::table))};
    }

    // Declared first because the references and the clerk below are built from it.
    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, registerForms};
};

TEST_F(PlainSlips, ThePackageLayoutCountsPackagesPricesByTheRuleAndTakesItAllBack) {
    // The 3 typed here is a number of packages: 3 × 12 = 36 pieces, which is what the quantity
    // cell shows and the line stores.
    start("output1").keys("G1{Enter}3{Enter}").photograph("output1");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "36.00");
    clerk.keys("{Enter}{Enter}");
    EXPECT_EQ(clerk.cursor(), "saleprice@0");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "100.00");
    saveNew();
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(36));
    // 36 × 100 = 3600, 5 % tax on it is 180, and together they are the 3780 that the customer's
    // credit in use rises by.
    EXPECT_THAT((std::vector{slip()[outp::amount], slip()[outp::tax], slip()[outp::tamount]}),
                ElementsAre(3600, 180, 3780));
    // The plainer layouts have no lot cell: the goods leave the unnamed lot, which holds them.
    EXPECT_THAT(counters(), ElementsAre(64, 64, 64, 100, 3780));

    clerk.keys("{Alt+P}");
    EXPECT_EQ(clerk.formName(), "poutput1");
    clerk.keys("{Esc}");

    // Here the pieces are typed directly. The edit must take back the 36 posted before it posts
    // 10, giving 100 - 10 = 90 and not 54. The credit follows in the same way: 1000 and 50 tax.
    clerk.keys("{Alt+E}").clickCell(0, "tradeqty").keys("10{Enter}{F3}");
    EXPECT_THAT(counters(), ElementsAre(90, 90, 90, 100, 1050));

    // A slip that a consignment stocktaking made is changed only there.
    transacted(store, [&] { store.update(outp::table, {{outp::ctmgkno, "K1"}}, {}); });
    // The slip was changed in the store behind the open form, so Alt+L comes before the form is
    // tried, here and again once the mark is cleared.
    clerk.keys("{Alt+L}");
    // Edit and delete are refused with separate messages, and both name the stocktaking's number,
    // K1, so the clerk knows where to go.
    clerk.expect("若要修改此單據,請將寄櫃盤點單號:K1 修改即可").keys("{Alt+E}");
    clerk.expect("若要刪除此單據,請將寄櫃盤點單號:K1 刪除即可").keys("{Alt+D}");
    transacted(store, [&] { store.update(outp::table, {{outp::ctmgkno, ""}}, {}); });
    clerk.keys("{Alt+L}");
    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    // The delete returns the 10 pieces and the 1050 of credit, which brings each counter back to
    // its seeded value.
    EXPECT_THAT(counters(), ElementsAre(100, 100, 100, 100, 0));
    EXPECT_FALSE(store.any(from(outp::table)) || store.any(from(opitem::table)));
}

TEST_F(PlainSlips, TheListPriceLayoutPricesEachLineAtItsRate) {
    start("output2").keys("G1{Enter}2{Enter}").photograph("output2");
    EXPECT_EQ(clerk.cursor(), "saleprice2@0");
    // The list price is typed over as 200 and the rate as 85, so the line sells at 200 × 85 % =
    // 170, and two of them make 340.
    clerk.keys("200{Enter}85{Enter}");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "170.00");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(170));
    EXPECT_EQ(slip()[outp::amount], 340);
    clerk.keys("{Alt+P}");
    EXPECT_EQ(clerk.formName(), "poutput2");
    clerk.keys("{Esc}{Esc}");

    // The full layout shows the slip as it was saved, and saving it there changes nothing.
    const Row saved = slip();
    // Opened anew, the full form must show the price and rate from the stored line. Had it priced
    // the line afresh from the goods' list price of 100, the save below would change the total of
    // 357, which is 340 and 17 tax.
    clerk.open("output");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "170.00");
    EXPECT_EQ(clerk.cell(0, "discrate"), "85");
    clerk.keys("{Alt+E}{F3}");
    EXPECT_EQ(slip()[outp::tamount], saved[outp::tamount]);
    // Only the lot moves, which the full layout posts and the plainer ones do not.
    EXPECT_THAT(counters(), ElementsAre(98, 98, 98, 100, 357));
}

TEST_F(PlainSlips, TheListPriceLayoutKeepsTheRateAsTyped) {
    start("output2").keys("G1{Enter}40{Enter}19.99{Enter}85.5{Enter}").photograph("output2-rate");
    // Working the rate back from the rounded price would give a little over 85.5, so the typed
    // figure itself has to be kept.
    EXPECT_EQ(clerk.cell(0, "discrate"), "85.5");
    saveNew();
    EXPECT_THAT(onLines(opitem::discrate), ElementsAre(85.5_d));
    // 19.99 × 85.5 % = 17.09145, which is stored to four decimals. The amount below is worked from
    // this rounded price.
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(17.0915_d));
    // 40 × 17.0915 = 683.66, and 5 % of 684.
    EXPECT_THAT((std::vector{slip()[outp::amount], slip()[outp::tax], slip()[outp::tamount]}),
                ElementsAre(684, 34, 718));
    EXPECT_EQ(counters().back(), 718);
}

// The full layout opens the archive's viewer on a slip that was carried forward; the plainer layouts stay where they
// were.
TEST_F(PlainSlips, ASearchThatFindsOnlyACarriedForwardSlipOpensItOnlyInTheFullLayout) {
    firm.add(houtp::table, {{houtp::tradeno, "H1"}, {houtp::tradedate, firm.session.today()}, {houtp::ctmno, "C1"}});
    firm.add(outp::table, {{outp::tradeno, "S1"}, {outp::tradedate, firm.session.today()}, {outp::ctmno, "C1"}});
    for (const char* form : {"output", "output1", "output2"}) {
        // The search lists the carried-forward H1 above S1, so Enter in the first row picks H1 in
        // each layout.
        clerk.open(form).keys("{Alt+R}{F3}");
        ASSERT_THAT(clerk.column("tradeno"), ElementsAre("H1", "S1")) << form;
        clerk.keys("{Enter}");
        // Comparing with a std::string compares the text. Two plain character pointers would be
        // compared by address.
        EXPECT_EQ(clerk.formName(), form == std::string("output") ? "houtput" : form) << form;
        if (clerk.formName() == "houtput")
            clerk.keys("{Esc}");
        // Whether the viewer was opened and left or H1 was passed over, the form underneath must
        // still stand on S1.
        EXPECT_EQ(clerk.text("tradeno"), "S1") << form;
        clerk.keys("{Esc}");
    }
}

/// Each layout stores its slip as the full one does: the clerk, the clerk's group on the slip and its lines, the
/// customer's salesperson and an accounts month, by which the sales and month reports choose it.
TEST_F(PlainSlips, EveryLayoutStampsTheClerksGroupTheSalespersonAndTheMonth) {
    // The user's code and group are set before a form is opened, and the salesperson is put on the
    // customer, not typed on the slip, so the stamps checked below can't come from anything the
    // clerk entered.
    firm.session.user.code = "AMY";
    firm.session.user.group = "北區";
    transacted(store, [&] { store.update(ctm::table, {{ctm::salesno, "P1"}}, {}); });
    for (const char* form : {"output", "output1", "output2"}) {
        start(form).keys("G1{Enter}1{Enter}");
        saveNew().keys("{Esc}");
        // Slips pile up over the three passes, so the one just saved is taken as the highest
        // number.
        const Row saved = *store.first(from(outp::table).orderBy({descending(outp::tradeno)}));
        EXPECT_EQ(QStringList({saved[outp::erpuser], saved[outp::dtgno], saved[outp::salesno], saved[outp::monthsec]}),
                  QStringList({"AMY", "北區", "P1", accountsMonth(firm.session, firm.session.today())}))
            << form;
        // The lines carry the group in a column of their own, so the slip's stamp alone would not
        // prove theirs.
        EXPECT_EQ(store.value(opitem::dtgno, from(opitem::table).where(opitem::tradeno == saved[outp::tradeno])),
                  "北區")
            << form;
    }
}

// The two slips differ only in number and data group, so it is the user's restriction to group A
// that keeps SB out of the list.
TEST_F(PlainSlips, TheBrowseWindowShowsOnlyTheSlipsOfTheUsersDataGroups) {
    for (const char* group : {"A", "B"})
        firm.add(outp::table, {{outp::tradeno, QString("S") + group}, {outp::ctmno, "C1"}, {outp::dtgno, group}});
    firm.session.user.groups = {true, "A"};
    clerk.open("output1").keys("{Alt+M}");
    EXPECT_EQ(clerk.formName(), "lookoutpbrs");
    EXPECT_EQ(clerk.column("tradeno"), QStringList({"SA"}));
}

// The full layout's slip keeps its deduction and accessory lines and its lots through an edit in either plainer
// layout, and a delete there takes every one of them back.
TEST_F(PlainSlips, ASlipOfTheFullLayoutIsChangedAndDeletedWhole) {
    for (const char* form : {"output1", "output2"}) {
        // A fresh document for each layout, worth 5 × 100 less a deduction of 1 × 50. It holds
        // what the plainer layouts don't show: a lot, a deduction line and an accessory line.
        trade::Document made = trade::Document{Row(outp::table)};
        made.header.set(outp::ctmno, "C1").set(outp::stno, "W1").set(outp::taxmark, 1);
        made.lines.push_back(Row(opitem::table)
                                 .set(opitem::goodno, "G1")
                                 .set(opitem::lotno, "L1")
                                 .set(opitem::tradeqty, 5)
                                 .set(opitem::saleprice, 100)
                                 .set(opitem::saleprice2, 100)
                                 .set(opitem::discrate, 100));
        made.lines.push_back(Row(opitem::table)
                                 .set(opitem::goodno, "G1")
                                 .set(opitem::btype, 1)
                                 .set(opitem::btradeqty, 1)
                                 .set(opitem::saleprice, 50));
        // Accessories are kept in their own table and apart from the document's lines, so an edit
        // that rewrites only the visible lines could lose them.
        made.extraLines.push_back(
            Row(opitembl::table).set(opitembl::goodno, "G1").set(opitembl::stno, "W1").set(opitembl::tradeqty, 2));
        trade::save(firm.session, salesdocs::salesSlip(), made);
        // Taken after the save, so that the check below measures the edit alone and not the first
        // posting.
        const std::vector<Decimal> before = counters();

        clerk.open(form).keys("{Alt+E}").clickCell(0, "tradeqty").keys("4{Enter}{F3}");
        EXPECT_EQ(store.count(from(opitem::table).where(opitem::btype == 1)), 1) << form;
        EXPECT_EQ(store.count(from(opitembl::table)), 1) << form;
        EXPECT_EQ(counters()[3], before[3] + 1) << form; // lot L1 gets the one unit back
        // 4 × 100 - 50 = 350. A result of 400 would mean that the hidden deduction had been
        // dropped from the total.
        EXPECT_EQ(slip()[outp::amount], 350) << form;

        clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}").keys("{Esc}");
        // The delete has to return the lot's goods, the accessories, the deduction and the credit.
        // It also gives the second layout the same starting point as the first.
        EXPECT_THAT(counters(), ElementsAre(100, 100, 100, 100, 0)) << form;
        EXPECT_FALSE(store.any(from(opitem::table)) || store.any(from(opitembl::table))) << form;
    }
}

// The package layout sorts a copied order by goods and leaves spare lines, which the line limit does not count; the
// list-price layout saves an ordered line at the order's price, with the list price and rate that give it.
TEST_F(PlainSlips, ACopiedOrderKeepsItsPricesAndLeavesSpareLines) {
    // A1 sorts before G1 but is entered after it, here and in the order, so the sorting by goods
    // can be seen.
    firm.add(goods::table, {{goods::goodno, "A1"}, {goods::goodname, "止水帶"}, {goods::listprice, 20}});
    // The salesperson E9 and tax type 3 differ from what the slip should end up with, so copying
    // either by mistake would show.
    firm.add(salc::table, {{salc::salcno, "S1"},
                           {salc::ctmno, "C1"},
                           {salc::curtype, "NTD"},
                           {salc::exrate, 1},
                           {salc::salesno, "E9"},
                           {salc::taxmark, 3},
                           {salc::rem, "週五前送達"}});
    // Each line has 10 - 4 = 6 still to ship. The list price of 120 fits neither selling price, so
    // a slip that took it over would be noticed.
    for (const auto& [code, price] : {std::pair("G1", 90), {"A1", 15}})
        firm.add(sitem::table, {{sitem::salcno, "S1"},
                                {sitem::ctmno, "C1"},
                                {sitem::goodno, code},
                                {sitem::tradeqty, 10},
                                {sitem::shipqty, 4},
                                {sitem::saleprice, price},
                                {sitem::saleprice2, 120},
                                {sitem::shipdate, Date(2026, 1, 9)},
                                {sitem::rem, "加急"},
                                {sitem::curtype, "NTD"}});
    // The purchase price is 2 in a currency at 30, so 60 in all. Only G1 has such a row, which is
    // why the two messages expected below come once and not for A1 as well.
    firm.add(pitem::table, {{pitem::salcno, "S1"}, {pitem::goodno, "G1"}, {pitem::saleprice, 2}, {pitem::exrate, 30}});
    settings.set(setting::unitCostRule, 2);
    // The limit equals the two real lines. With the three blank lines the form holds five, so the
    // save passes only if blanks are left out of the count.
    settings.set(setting::salesLineLimit, 2);
    settings.set(setting::batchBlankLines, 3);
    for (const char* form : {"output1", "output2"}) {
        // The list-price layout shows the purchase price that a line's cost comes from, and the cost.
        if (form == std::string("output2"))
            clerk.expect("      60.0000").expect("      60.0000");
        // The customer is left empty on purpose of the check below: C1 has to arrive with the
        // order.
        clerk.open(form).keys("{Alt+A}").fill("stno", "W1").click("salcref").photograph(QString(form) + "_salcref");
        // Orders alone.
        EXPECT_FALSE(clerk.sees("quotno") || clerk.sees("tradeno")) << form;
        clerk.keys("S1{Enter}{F3}").photograph(form);
        EXPECT_EQ(clerk.text("ctmno"), "C1");
        if (form == std::string("output1")) {
            EXPECT_THAT(clerk.column("goodno"), ElementsAre("A1", "G1", "", "", ""));
        }
        saveNew();
        const QString number = clerk.text("tradeno");
        // Sorted by goods, so index 0 is A1 and index 1 is G1 in either layout, whatever order the
        // form keeps its lines in.
        const WorkTable lines =
            store.fetch(from(opitem::table).where(opitem::tradeno == number).orderBy({opitem::goodno}));
        // The spare lines must not be stored. This has to be an ASSERT, since the checks below
        // index into the rows.
        ASSERT_EQ(lines.size(), 2) << form;
        EXPECT_EQ(lines[0][opitem::saleprice], 15) << form;
        EXPECT_EQ(lines[1][opitem::saleprice], 90) << form;
        EXPECT_EQ(lines[1][opitem::tradeqty], 6) << form;
        EXPECT_EQ(lines[1][opitem::salcno], "S1") << form;
        EXPECT_EQ(lines[1][opitem::shipdate], Date(2026, 1, 9)) << form;
        // The order's remark heads the slip; the salesperson, tax type and line remarks stay as they were.
        EXPECT_EQ(lines[1][opitem::rem], "") << form;
        EXPECT_EQ(slip()[outp::remark], "週五前送達") << form;
        EXPECT_EQ(slip()[outp::salesno], "") << form;
        EXPECT_EQ(slip()[outp::taxmark], 1) << form;
        // The order's price of 90 becomes the list price as well, at a rate of 100, and the
        // order's own 120 is not used.
        if (form == std::string("output2")) {
            EXPECT_EQ(lines[1][opitem::saleprice2], 90);
            EXPECT_EQ(lines[1][opitem::discrate], 100);
        }
        clerk.keys("{Esc}");
        // The rows are removed straight from the tables and not through a delete on the form, so
        // the order's shipped quantity is put back by hand. The second layout then finds 6 open
        // again, as the first did.
        transacted(store, [&] {
            store.remove(opitem::table, {});
            store.remove(outp::table, {});
            store.update(sitem::table, {{sitem::shipqty, 4}}, {});
        });
    }
}

// The list-price layout gives an inserted or copied line its id at once; an inserted line goes below the cursor's,
// and every line is numbered afresh, while a copy goes last, numbered after the last line.
TEST_F(PlainSlips, TheListPriceLayoutInsertsAndCopiesLinesWithTheirIds) {
    start("output2").keys("G1{Enter}2{Enter}{Enter}{Enter}{Enter}").keys("G1{Enter}3{Enter}{Enter}{Enter}{Enter}");
    // A cast to a reference throws if the open form is of another type, so the test stops here and
    // not on a null pointer later.
    auto& form = dynamic_cast<trade::DocumentForm&>(clerk.form());
    // Reads the form's own lines at each call, as line number, id and goods, so the same lambda
    // shows the state before and after each button.
    const auto lines = [&] {
        QStringList shown;
        for (const Row& line : form.items)
            shown << QString("%1 %2 %3")
                         .arg(line[opitem::line_no].toString())
                         .arg(line[opitem::pkno])
                         .arg(line[opitem::goodno]);
        return shown;
    };
    // The third entry is the blank line waiting for input. It already holds id 3, so the next id
    // to give out is 4.
    ASSERT_THAT(lines(), ElementsAre("1 1 G1", "2 2 G1", "3 3 "));
    clerk.clickCell(0, "goodno").click("Scmdbtn1");
    EXPECT_THAT(lines(), ElementsAre("1 1 G1", "2 4 ", "3 2 G1", "4 3 "));
    EXPECT_EQ(clerk.cursor(), "goodno@1");
    // The row at index 2 is the second G1, with id 2. Its copy takes the next id, 5, and nothing
    // above it is renumbered.
    clerk.clickCell(2, "goodno").click("Scmdbtn3");
    EXPECT_THAT(lines(), ElementsAre("1 1 G1", "2 4 ", "3 2 G1", "4 3 ", "5 5 G1"));
    saveNew();
    EXPECT_EQ(slip()[outp::imaxno], 5);
    const WorkTable stored = store.fetch(from(opitem::table).orderBy({opitem::line_no}));
    std::vector<int> ids;
    for (const Row& line : stored)
        ids.push_back(line[opitem::pkno]);
    EXPECT_THAT(ids, ElementsAre(1, 2, 5));
}

// The plainer layouts show no deduction lines, so an order copied into a slip of the full layout leaves them be.
TEST_F(PlainSlips, AnOrderCopiedIntoASlipOfTheFullLayoutKeepsItsDeductions) {
    firm.add(salc::table, {{salc::salcno, "S1"}, {salc::ctmno, "C1"}, {salc::curtype, "NTD"}, {salc::exrate, 1}});
    firm.add(sitem::table, {{sitem::salcno, "S1"},
                            {sitem::ctmno, "C1"},
                            {sitem::goodno, "G1"},
                            {sitem::tradeqty, 3},
                            {sitem::saleprice, 100},
                            {sitem::curtype, "NTD"}});
    // The slip starts with 5 pieces at 100 and a deduction of 1 at 50. The order copied over it
    // brings 3 pieces, so old and new lines can be told apart by quantity.
    trade::Document made = trade::Document{Row(outp::table)};
    made.header.set(outp::ctmno, "C1").set(outp::stno, "W1").set(outp::taxmark, 1);
    made.lines.push_back(
        Row(opitem::table).set(opitem::goodno, "G1").set(opitem::tradeqty, 5).set(opitem::saleprice, 100));
    made.lines.push_back(Row(opitem::table)
                             .set(opitem::goodno, "G1")
                             .set(opitem::btype, 1)
                             .set(opitem::btradeqty, 1)
                             .set(opitem::saleprice, 50));
    trade::save(firm.session, salesdocs::salesSlip(), made);

    clerk.open("output1").keys("{Alt+E}");
    // The yes allows the existing lines to be replaced. The first F3 takes the order over and the
    // second saves the slip.
    clerk.expect("此進貨單已有資料,是否刪除重新抓入", Answer::yes).click("salcref").keys("S1{Enter}{F3}{F3}");
    // The deduction was entered as 1 in its own quantity column and reads as -1 here, which makes
    // the amount 3 × 100 - 1 × 50 = 250.
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(3, -1));
    EXPECT_EQ(store.count(from(opitem::table).where(opitem::btype == 1)), 1);
    EXPECT_EQ(slip()[outp::amount], 250);
}

// The bulk fill knows only the goods' two costs: a purchase-price rule costs at the average.
TEST_F(PlainSlips, TheBulkFillPricesAtTheListPriceAndCostsAtTheAverage) {
    // The two costs differ, so the 40 checked at the end can only have come from the cost column
    // and not from the 30 in scost.
    transacted(store, [&] { store.update(goods::table, {{goods::scost, 30}, {goods::cost, 40}}, {}); });
    settings.set(setting::unitCostRule, 2);
    settings.set(setting::batchBlankLines, 2);
    start("output2").click("opgoodadd").keys("{Alt+L} {Enter}3{Enter}{F3}");
    // One filled line is followed by the two blank ones that the setting asks for. The blanks are
    // gone from the stored lines read below.
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "", ""));
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(100));
    EXPECT_THAT(onLines(opitem::discrate), ElementsAre(100));
    EXPECT_THAT(onLines(opitem::cost), ElementsAre(40));
}

// Turns on the options that add fields to the form and measures the least size it can shrink to,
// which has to stay within 1350 by 670.
TEST_F(PlainSlips, FitASmallScreenWithEveryOptionOn) {
    // The settings are listed by address, since they are separate objects of one type that the
    // loop only has to refer to.
    for (const Setting<bool>* option : {&setting::documentsHaveCurrency, &setting::taxIsTyped,
                                        &setting::footerChosenPerDocument, &setting::salesShowsUnitCost})
        settings.set(*option, true);
    settings.set(setting::salesPriceRule, 4);
    for (const char* form : {"output1", "output2"}) {
        const QSize least = start(form).photograph(QString(form) + "_all_options").form().minimumSizeHint();
        EXPECT_LE(least.width(), 1350) << form;
        EXPECT_LE(least.height(), 670) << form;
        // A form that left its optional fields out would pass the size check too, so some of them
        // must be seen as well.
        EXPECT_TRUE(clerk.sees("sliprate") && clerk.sees("curtype") && clerk.sees("signo")) << form;
        // The new slip was never saved, so abandoning it raises a question, which is answered yes
        // before the form is closed for the next layout.
        clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}{Esc}");
    }
}

// A line that brings a price keeps it: the list price falls back to that price if there is none,
// and the rate is worked out, as 80 of 100 gives 80. Only a line without a price is priced from
// the other two, as 200 × 85 % = 170.
TEST(PlainSlipPrices, ALineBroughtWithAPriceKeepsItAndDerivesItsListPriceAndRate) {
    const struct {
        int price, standard, rate;
        const char* stored; // price, list price, rate
    } cases[] = {
        {15, 0, 0, "15 15 100"},                              // copied from an order, which brings a price alone
        {80, 100, 0, "80 100 80"},                            // bulk-filled, with a list price and no rate
        {0, 200, 85, "170 200 85"},                           // typed
        {170, 200, 85, "170 200 85"}, {0, 200, 0, "0 200 0"}, // a rate of 0 sells for nothing
    };
    for (const auto& c : cases) {
        Row line(opitem::table);
        line.set(opitem::saleprice, c.price).set(opitem::saleprice2, c.standard).set(opitem::discrate, c.rate);
        salesdocs::priceAtListRate(line);
        // The three results are compared as one text, so a failure shows them together, and stray
        // decimals would fail as well.
        EXPECT_EQ(QString("%1 %2 %3")
                      .arg(line[opitem::saleprice].toString(), line[opitem::saleprice2].toString(),
                           line[opitem::discrate].toString()),
                  c.stored);
    }
}

// The limit is 1, and one goods line with five blank ones still saves. A second goods line makes
// two that count, and the save throws a Refusal.
TEST(PlainSlipSaves, CountTheRealLinesAgainstTheLimit) {
    TestFirm firm;
    firm.add(stock::table, {{stock::stno, "W1"}});
    firm.settings.set(setting::salesLineLimit, 1);
    trade::Document slip = trade::Document{Row(outp::table)};
    slip.header.set(outp::ctmno, "C1").set(outp::stno, "W1");
    slip.lines.push_back(Row(opitem::table).set(opitem::goodno, "G1").set(opitem::tradeqty, 1));
    for (int spare = 0; spare < 5; ++spare)
        slip.lines.push_back(Row(opitem::table));
    const trade::DocumentKind kind = salesdocs::simpleSalesSlip(SlipLayout::inPackages);
    EXPECT_NO_THROW(trade::save(firm.session, kind, slip));
    slip.lines.push_back(Row(opitem::table).set(opitem::goodno, "G1").set(opitem::tradeqty, 1));
    EXPECT_THROW(trade::save(firm.session, kind, slip), Refusal);
}

// The three kinds are given to one generator on one firm and not run apart, so their slips share
// the same tables and counters. The test states no expectation of its own, so a failure has to
// come out of run().
TEST(PlainSlipSaves, LeaveNothingForTheRetotalWhicheverLayoutChangesASlip) {
    TestFirm firm;
    trade::RandomDocuments(firm, {salesdocs::salesSlip(), salesdocs::simpleSalesSlip(SlipLayout::inPackages),
                                  salesdocs::simpleSalesSlip(SlipLayout::atListPrice)})
        .run(400);
}

} // namespace
} // namespace qnvex
