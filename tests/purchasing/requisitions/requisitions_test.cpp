/*
 * Takes purchase requisitions from entry to storage, either by scripted keystrokes in their form
 * or by a direct call to trade::save, and compares the stored rows with worked figures. The
 * fixture gives each test a fresh firm with one supplier and two goods; a test then sets the
 * options it depends on, acts, and reads back the prepo header and its poitem lines, which are
 * tied by prepono. Messages have to be announced to the clerk with expect before the keys or click
 * that raise them. The last test leaves the fixture aside and mixes random requisitions with
 * purchase orders.
 */
#include "core/numbering/numbering.h"
#include "core/settings/numbering_purchasing.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "framework/kinds/picker.h"
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/poitem.h"
#include "schema/tables/prepo.h"
#include "schema/tables/salc.h"
#include "schema/tables/seqno.h"
#include "schema/tables/sitem.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/random_documents.h"
#include "support/refusal_of.h"
#include "support/transacted.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct Requisitions : testing::Test {
    Requisitions() {
        // These terms come back in the form tests: the payment text is made from paytype 2 and
        // payday 30, and taxmark 2 is what a new requisition takes over.
        firm.add(sup::table, {{sup::supno, "S1"},
                              {sup::supname, "大同五金行"},
                              {sup::paytype, 2},
                              {sup::payday, 30},
                              {sup::taxmark, 2},
                              {sup::tel1, "02-2345-6789"}});
        // Cost 60 and list price 100 differ, so a stored price tells which of the two was taken.
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "不鏽鋼水龍頭"},
                                {goods::unit, "個"},
                                {goods::cost, 60},
                                {goods::listprice, 100}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "止水帶"}, {goods::cost, 7}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        purchasing::registerForms(forms);
    }

    // Ends with the cursor in the lines, so the next keys a test sends are a goods number.
    Clerk& start() { return clerk.open("prepo").keys("{Alt+A}").fill("supno", "S1").keys("{F6}"); }
    // Answering no leaves the saved requisition on the screen, where tests still read its number
    // or delete it.
    Clerk& saveNew() { return clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}"); }
    // Dereferences the first row without a check or an order, so it suits tests that have stored
    // exactly one requisition.
    Row requisition() { return *store.first(from(prepo::table)); }
    // Without a number the condition is empty and the lines of all requisitions come back, in the
    // order of line_no.
    std::vector<Row> lines(const QString& number = {}) {
        const Condition of = number.isEmpty() ? Condition() : poitem::prepono == number;
        const WorkTable rows = store.fetch(from(poitem::table).where(of).orderBy({poitem::line_no}));
        return {rows.begin(), rows.end()};
    }

    /// The number it was saved under, or what it was refused with.
    QString saved(const QString& number, int taxmark = 0, Decimal typedTax = 0) {
        // Goes past the form, so nothing is proposed from a supplier: the draft has no supno, a
        // fixed date and one line of 3 × 33.33.
        trade::Document draft{.header = Row(prepo::table)};
        draft.header.set(prepo::prepono, number).set(prepo::datadate, Date(2024, 3, 5)).set(prepo::taxmark, taxmark);
        draft.header.set(prepo::tax, typedTax);
        draft.lines.push_back(
            Row(poitem::table).set(poitem::goodno, "G1").set(poitem::tradeqty, 3).set(poitem::saleprice, 33.33_d));
        QString stored;
        // The number is assigned after save returns, so a refused save leaves it empty and the
        // refusal's words are returned instead.
        const QString refused = refusalOf(
            [&] { stored = trade::save(firm.session, trade::kinds::requisition(), draft).header[prepo::prepono]; });
        return stored.isEmpty() ? refused : stored;
    }

    // Members are initialised in the order of declaration: firm has to come first, because the two
    // references and the clerk are built from it.
    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, registerForms};
};

TEST_F(Requisitions, ASavedRequisitionTakesTheSuppliersTermsAndCostAndMovesNoCounter) {
    // The default 3 contradicts the supplier's 2, so the stored 2 proves that the supplier's tax
    // type wins.
    settings.set(setting::defaultTaxType, 3);
    // G1 gets quantity 2 and keeps its proposed price, the cost of 60; G2 is entered with its
    // quantity passed over.
    start().keys("G1{Enter}{Enter}2{Enter}{Enter}G2{Enter}{Enter}{Enter}").photograph();
    EXPECT_EQ(clerk.text("payment"), "月結 30 天內期票");
    EXPECT_THAT(clerk.column("saleprice"), testing::Contains("60.00"));
    saveNew();
    const Row header = requisition();
    EXPECT_EQ(header[prepo::taxmark], 2);
    // 2 × 60 = 120; the line of G2 adds nothing.
    EXPECT_EQ(header[prepo::amount], 120);
    EXPECT_EQ(header[prepo::tax], 0);
    // The line of G2 had no quantity.
    const std::vector<Row> stored = lines();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][poitem::prepono], header[prepo::prepono]);
    EXPECT_EQ(stored[0][poitem::supno], "S1");
    EXPECT_EQ(stored[0][poitem::datadate], header[prepo::datadate]);
    EXPECT_EQ(stored[0][poitem::line_no], 1);
    const Row item = *store.first(from(goods::table).where(goods::goodno == "G1"));
    // The goods row is read after the save, so a requisition that moved either counter would show
    // here.
    EXPECT_EQ(item[goods::mpqty], 0);
    EXPECT_EQ(item[goods::uniqty], 0);
}

TEST_F(Requisitions, ANumberIsTypedOrDrawnAndNeverBlankDuplicateOrBeyondItsDigits) {
    // With 1 the number is the one typed and a blank is refused; with 0, set further down, a blank
    // number is drawn from the counter behind the head.
    settings.set(setting::requisitionNumbering, 1);
    EXPECT_EQ(saved(""), "未輸入單號,故不可存檔");
    EXPECT_EQ(saved("R1"), "R1");
    EXPECT_EQ(saved("R1"), "此編號已存在檔內");
    settings.set(setting::requisitionNumbering, 0);
    settings.set(setting::requisitionHead, "P");
    // A counter behind the stored numbers goes on after the highest of them.
    firm.add(prepo::table, {{prepo::prepono, "P00041"}});
    // P00041 was added straight to the table, so the counter knew nothing of it; the draw still
    // gives 41 + 1 and writes the counter forward.
    EXPECT_EQ(saved(""), "P00042");
    EXPECT_EQ(store.value(seqno::ppseqno, from(seqno::table)), "P00042");
    firm.add(prepo::table, {{prepo::prepono, "P99999"}});
    // After P99999 the five digits are used up and the draw is refused. The second call of saved
    // runs only if the expectation fails.
    EXPECT_TRUE(saved("").startsWith("編號已用到 P99999")) << saved("").toStdString();
    EXPECT_EQ(store.count(from(prepo::table).where(prepo::prepono == "")), 0);
}

TEST_F(Requisitions, TheTaxFollowsItsTypeOrStandsAsTyped) {
    settings.set(setting::requisitionNumbering, 1);
    struct Case {
        bool typed;
        int taxmark;
        Decimal typedTax, tax;
    };
    int number = 0;
    // Type 1 gives 5% of 100, types 2 and 3 give nothing. While tax is not typed, the 3 handed in
    // is ignored. While it is, 9 stands even under type 2, but a 0 counts as not typed and type 1
    // still gives 5.
    for (const auto& [typed, taxmark, typedTax, tax] : std::vector<Case>{
             {false, 1, 0, 5}, {false, 2, 3, 0}, {false, 3, 0, 0}, {true, 1, 0, 5}, {true, 1, 9, 9}, {true, 2, 9, 9}}) {
        settings.set(setting::taxIsTyped, typed);
        // A new number for each case, since a repeated one would be refused as a duplicate.
        const QString key = QString("T%1").arg(++number);
        ASSERT_EQ(saved(key, taxmark, typedTax), key);
        const Row header = *store.first(from(prepo::table).where(prepo::prepono == key));
        // 3 × 33.33 in whole units.
        EXPECT_EQ(header[prepo::amount], 100);
        EXPECT_EQ(header[prepo::tax], tax) << number;
        EXPECT_EQ(header[prepo::tamount], 100 + tax) << number;
    }
}

// 10 with tax is 10 / 1.05 = 9.52 net. The sums are 3 × 10 = 30.00 and 3 × 9.52 = 28.56, and their
// difference 1.44 is the tax; 5% of 28.56 would have given 1.43.
TEST_F(Requisitions, PricesWithTaxLoseItByTheDifferenceOfTheRoundedSums) {
    settings.set(setting::taxIsTyped, true);
    // The cents matter here: in whole units the amount would be 29 and the difference between the
    // two ways would vanish.
    settings.set(setting::amountDecimals, 2);
    start().keys("G1{Enter}{Enter}3{Enter}10{Enter}").click("轉未稅");
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("9.52", ""));
    saveNew();
    EXPECT_EQ(requisition()[prepo::amount], 28.56_d);
    EXPECT_EQ(requisition()[prepo::tax], 1.44_d);
    // The conversion also replaces the supplier's tax type 2 with 1.
    EXPECT_EQ(requisition()[prepo::taxmark], 1);
}

TEST_F(Requisitions, ARateGivesTheTaxAndADeleteTakesTheLinesAlong) {
    settings.set(setting::taxIsTyped, true);
    // The right click on the tax asks for a rate, and this F3 closes that question, not the
    // requisition. 10% of 2 × 50 gives 10, which stands although the supplier's type 2 would give
    // no tax.
    start().keys("G1{Enter}{Enter}2{Enter}50{Enter}").click("tax", Qt::RightButton).keys("{Ctrl+A}10{F3}");
    EXPECT_EQ(clerk.text("tax"), "10");
    saveNew();
    EXPECT_EQ(requisition()[prepo::tax], 10);
    EXPECT_EQ(requisition()[prepo::tamount], 110);
    clerk.expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_FALSE(store.any(from(prepo::table)));
    EXPECT_FALSE(store.any(from(poitem::table)));
}

TEST_F(Requisitions, ACustomerOrderGivesItsOpenRestAndItsCurrencyAndKeepsItsLines) {
    firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "永和水電"}});
    firm.add(salc::table, {{salc::salcno, "O1"}, {salc::ctmno, "C1"}, {salc::curtype, "USD"}, {salc::exrate, 30}});
    // 10 ordered less 4 already purchased leaves 6 open. G1, added next, is 5 of 5 and so brings
    // no line.
    firm.add(sitem::table, {{sitem::salcno, "O1"},
                            {sitem::goodno, "G2"},
                            {sitem::tradeqty, 10},
                            {sitem::poqty, 4},
                            {sitem::saleprice, 2},
                            {sitem::line_no, 3}});
    firm.add(sitem::table, {{sitem::salcno, "O1"}, {sitem::goodno, "G1"}, {sitem::tradeqty, 5}, {sitem::poqty, 5}});
    // This line makes the bring-in ask before it replaces anything; after the yes, G1 is gone from
    // what is stored.
    start().keys("G1{Enter}{Enter}1{Enter}");
    clerk.expect("已有資料,是否刪除重新抓入", Answer::yes).click("salcadd").keys("{Enter}");
    EXPECT_EQ(clerk.text("salcno"), "O1");
    EXPECT_EQ(clerk.text("curtype"), "USD");
    saveNew();
    const std::vector<Row> stored = lines();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0][poitem::goodno], "G2");
    EXPECT_EQ(stored[0][poitem::tradeqty], 6);
    EXPECT_EQ(stored[0][poitem::saleprice], 2);
    EXPECT_EQ(stored[0][poitem::exrate], 30);
    // Still 4: a requisition for the open 6 does not count as purchased.
    EXPECT_EQ(store.value(sitem::poqty, from(sitem::table).where(sitem::goodno == "G2")), 4);
}

TEST_F(Requisitions, ThePickerHandsBackTheNumberWithItsLines) {
    settings.set(setting::requisitionNumbering, 1);
    ASSERT_EQ(saved("R1"), "R1");
    ASSERT_EQ(saved("R2"), "R2");
    // Both requisitions hold the same goods, so the number on the returned row is what shows that
    // the lines belong to R2.
    clerk.ask("seekprepo", {.key = "R2"}).photograph();
    EXPECT_THAT(clerk.column("prepono"), ElementsAre("R2"));
    clerk.keys("{Enter}");
    ASSERT_TRUE(clerk.answer());
    EXPECT_EQ(clerk.answer()->key, "R2");
    ASSERT_EQ(clerk.answer()->rows.size(), 1);
    EXPECT_EQ(clerk.answer()->rows[0][poitem::goodno], "G1");
    EXPECT_EQ(clerk.answer()->rows[0][poitem::prepono], "R2");
}

TEST_F(Requisitions, TheQueryFindsByDateAndKnownSupplierAndThePrintNeedsLines) {
    settings.set(setting::requisitionNumbering, 1);
    ASSERT_EQ(saved("R1"), "R1");
    // saved leaves the supplier blank and the date in 2024, so both are set here to let the query
    // find R1.
    transacted(store, [&] {
        store.update(prepo::table, {{prepo::supno, "S1"}, {prepo::datadate, firm.session.today()}}, {});
    });
    // R2 has the same day but a supplier without a row in sup, which keeps it out of the result.
    // It also has no lines, which the print at the end relies on.
    firm.add(prepo::table, {{prepo::prepono, "R2"}, {prepo::supno, "NONE"}, {prepo::datadate, firm.session.today()}});
    clerk.ask("preposfmt").keys("{F3}");
    EXPECT_EQ(clerk.formName(), "lookprepo");
    EXPECT_THAT(clerk.column("prepono"), ElementsAre("R1"));
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "R1");

    clerk.open("pprepo", {.key = "R1"}).keys("{Alt+V}{Esc}");
    ASSERT_FALSE(firm.outputs.empty());
    EXPECT_EQ(firm.outputs.back().report.layout, "rpprepo");
    EXPECT_EQ(firm.outputs.back().report.variables.at("cSupname").toText(), "大同五金行");
    clerk.open("pprepo", {.key = "R2"}).expect("無資料").keys("{Alt+V}{Esc}");
}

TEST_F(Requisitions, ABatchOfGoodsKeepsThePickedPriceOrTakesTheListPrice) {
    transacted(store, [&] {
        // With S1 as its supplier G1 is what the batch form lists; the colour is there to be
        // carried into the stored line.
        store.update(goods::table, {{goods::udcname1, "紅"}, {goods::supno, "S1"}}, goods::goodno == "G1");
    });
    // A typed 88 is kept, while an untouched price becomes the list price 100 and not the cost 60.
    for (const auto& [typed, price] : std::vector<std::pair<QString, Decimal>>{{"88", 88}, {"", 100}}) {
        // G2 is left without a quantity, so it is not stored beside the picked goods.
        start().keys("G2{Enter}").click("pegoodadd");
        ASSERT_EQ(clerk.formName(), "pegoodadd");
        EXPECT_EQ(clerk.text("supno"), "S1");
        clerk.keys("{Alt+L}");
        EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1"));
        clerk.keys(" {Enter}3{Enter}");
        if (!typed.isEmpty())
            clerk.fill("saleprice", typed);
        clerk.keys("{F3}");
        saveNew();
        // Asked for by number, because the second round finds the first round's requisition in the
        // table too.
        const std::vector<Row> stored = lines(clerk.text("prepono"));
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0][poitem::tradeqty], 3);
        EXPECT_EQ(stored[0][poitem::saleprice], price);
        EXPECT_EQ(stored[0][poitem::udcname1], "紅");
        clerk.keys("{Esc}");
    }
}

// The purchasing goods query knows the goods by the codes that the requisition's supplier gives them.
TEST_F(Requisitions, ARightClickFindsGoodsByTheSuppliersOwnCode) {
    firm.add(sup::table, {{sup::supno, "S2"}});
    firm.add(sqitem::table, {{sqitem::supno, "S1"}, {sqitem::goodno, "G2"}, {sqitem::sgoodno, "W-1"}});
    // The code W-1 belongs to S1 alone. Under S2 the query finds nothing, returns to the
    // requisition and leaves the cell empty.
    for (const auto& [supplier, found] : {std::pair("S1", "G2"), {"S2", ""}}) {
        clerk.open("prepo").keys("{Alt+A}").fill("supno", supplier).keys("{F6}");
        clerk.clickCell(0, "goodno", Qt::RightButton);
        EXPECT_EQ(clerk.formName(), "getgoods1") << supplier;
        clerk.fill("sgoodno1", "W-1").keys("{F3}");
        EXPECT_EQ(clerk.formName(), "prepo") << supplier;
        EXPECT_EQ(clerk.cell(0, "goodno"), found) << supplier;
        clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}{Esc}");
    }
    // A requisition that is only shown is left alone.
    settings.set(setting::requisitionNumbering, 1);
    ASSERT_EQ(saved("R1"), "R1");
    clerk.open("prepo").clickCell(0, "goodno", Qt::RightButton);
    EXPECT_EQ(clerk.formName(), "prepo");
    EXPECT_EQ(clerk.cell(0, "goodno"), "G1");
}

// Uses a firm of its own, without the fixture's supplier and goods. The body has no expectation,
// so the outcome rests on what RandomDocuments checks.
TEST(RequisitionsAmongPurchaseOrders, LeaveNothingForTheRetotal) {
    TestFirm firm;
    trade::RandomDocuments(firm, {trade::kinds::requisition(), trade::kinds::purchaseOrder()}).run(200);
}

} // namespace
} // namespace qnvex
