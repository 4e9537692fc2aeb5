/*
 * Scripted clerks fill in and save orders on the packing form salc1, and the tests compare the
 * screen, the stored salc and sitem rows and two counters on the goods. Two tests leave the form
 * out: one hands drafts straight to trade::save with salesdocs::packingOrder(), the other asks
 * salesdocs::orderPrice for a price. Forms, settings and store belong to one TestFirm, so the rows
 * and settings that a test puts there are what its clerk works on. The full form salc uses the
 * same tables, so its edits must move the same counters. The last test mixes both kinds of order
 * at random.
 */
#include "core/session/activity_log.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "salesdocs/orders/rules.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/seqno.h"
#include "schema/tables/sitem.h"
#include "support/clerk.h"
#include "support/random_documents.h"
#include "trade/forms.h"
#include "trade/prices/price_options.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

// C1 has a rate of 90, and G1 comes in packs of 12 at a list price of 100. G2 has no pack size, so
// the tests type its quantity directly. The constructor body runs after the members are built, so
// the clerk exists before these rows and settings do.
struct PackingOrders : testing::Test {
    PackingOrders() {
        settings.set(setting::amountDecimals, 2);
        settings.set(setting::activityLog, true);
        firm.session.user.code = "MARY";
        firm.add(ctm::table, {{ctm::ctmno, "C1"},
                              {ctm::ctmname, "永和水電工程行"},
                              {ctm::addresss, "新北市永和區中正路 1 號"},
                              {ctm::paytype, 2},
                              {ctm::payday, 5},
                              {ctm::discrate, 90}});
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "不鏽鋼水龍頭"},
                                {goods::unit, "個"},
                                {goods::punit1, "箱"},
                                {goods::pquan1, 12},
                                {goods::listprice, 100},
                                {goods::scost, 60},
                                {goods::quantity, 7.25_d}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "止水帶"}, {goods::listprice, 20.5_d}});
    }

    void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    // Takes the first order without a sort or a check, so an order must be stored, and the answer
    // is definite only while there is just one.
    Row order() { return *store.first(from(salc::table)); }
    // Reads the lines of whatever orders are stored, sorted by line_no alone; with two orders
    // their lines would come out interleaved.
    std::vector<Decimal> onLines(const Column<Decimal>& column) {
        std::vector<Decimal> values;
        for (const Row& line : store.fetch(from(sitem::table).orderBy({sitem::line_no})))
            values.push_back(line[column]);
        return values;
    }

    /// The order stock and over-purchase stock of a goods item.
    std::vector<Decimal> heldBack(const char* code) {
        // Dereferenced without a check, so the code must be one that is in goods. An order lowers
        // both counters, so what it holds back shows as a negative number.
        const Row item = *store.first(from(goods::table).where(goods::goodno == code));
        return {item[goods::scqty], item[goods::mpqty]};
    }

    // Has to stay the first member: settings and store are references into it and the clerk is
    // built from it, and members are initialised in the order they are declared.
    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, [this](FormRegistry& forms) { registerForms(forms); }};
};

TEST_F(PackingOrders, PacksTimesContentsGiveTheQuantityAndTheOrderHoldsItsGoodsBackWhicheverFormChangesIt) {
    clerk.open("salc1").keys("{Alt+A}").fill("ctmno", "C1");
    EXPECT_EQ(clerk.text("payment"), "月結  5天");
    EXPECT_EQ(clerk.text("addresss"), "新北市永和區中正路 1 號");
    // The keys go from the goods code to the packs, then the contents, then the quantity. The
    // contents of 12 come from the goods, so 3 packs give 3 x 12 = 36 without typing the quantity.
    clerk.keys("{F6}G1{Enter}3{Enter}{Enter}");
    EXPECT_EQ(clerk.cursor(), "tradeqty@0");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "36.00");
    clerk.keys("{Enter}{Enter}").photograph("salc1");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "100.00");
    // Closing the description window with Esc keeps the typed text; it is found in desc2 of the
    // stored line below.
    clerk.clickCell(0, "sidesc2").photograph("sidesc2").fill("desc2", "紙箱裝,每箱十二個").keys("{Esc}");
    clerk.keys("{Enter}G2{Enter}{Enter}{Enter}4{Enter}{Enter}{Enter}");
    // 36 x 100 + 4 x 20.5 = 3,600 + 82.
    EXPECT_EQ(clerk.text("amount"), "3,682.00");
    // The question comes up while F3 is being handled, so it and its answer are given before the
    // key.
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");

    const Row saved = order();
    EXPECT_EQ(saved[salc::salcno], "O00001");
    // Tax is 5% of 3,682, which is 184.1, and is stored as 184 although amountDecimals is 2.
    EXPECT_THAT((std::vector{saved[salc::amount], saved[salc::tax], saved[salc::tamount]}),
                ElementsAre(3682, 184, 3866));
    // The order carries neither the user code MARY nor a group, unlike a quotation, which is
    // stamped with its user.
    EXPECT_TRUE(saved[salc::erpuser].isEmpty() && saved[salc::dtgno].isEmpty());
    EXPECT_THAT(onLines(sitem::tradeqty), ElementsAre(36, 4));
    EXPECT_THAT(onLines(sitem::line_no), ElementsAre(1, 2));
    EXPECT_EQ(store.first(from(sitem::table).where(sitem::goodno == "G1"))->value("desc2").toText(),
              "紙箱裝,每箱十二個");
    EXPECT_THAT(heldBack("G1"), ElementsAre(-36, -36));
    // Holds with setting::activityLog switched on in the fixture: saving a new order here leaves
    // no log row under its number.
    EXPECT_FALSE(store.any(from(syszrlog::table).where(syszrlog::tradeno == "O00001")));
    clerk.keys("{Alt+P}");
    EXPECT_EQ(clerk.formName(), "psalc1");
    EXPECT_EQ(clerk.form().arguments.key, "O00001");
    clerk.keys("{Esc}");

    // The full form finds the order that the packing form saved, and moves the counters by what it changes.
    clerk.keys("{Alt+C}").open("salc").keys("{Alt+E}{F6}{Enter}{Enter}12{Enter}{F3}");
    // The change from 36 to 12 gives 24 back: -36 + 24 = -12. Booking the new quantity without
    // undoing the old one would give -48.
    EXPECT_THAT(heldBack("G1"), ElementsAre(-12, -12));
    clerk.keys("{Alt+C}").open("salc1").expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_THAT(heldBack("G1"), ElementsAre(0, 0));
    EXPECT_THAT(heldBack("G2"), ElementsAre(0, 0));
    EXPECT_FALSE(store.any(from(sitem::table)));
}

// The quotation's header figures are shown as they were stored, and the save replaces them with
// sums of the lines that are left.
TEST_F(PackingOrders, AQuotationBringsItsLinesAndTotalsUntilTheSaveAddsTheLinesUp) {
    // The two quotation lines are followed by five empty ones, hence the seven rows expected in
    // the grid.
    settings.set(setting::batchBlankLines, 5);
    // Limits the user to group D1, which hides Q2 of group D9 and leaves Q1 visible.
    firm.session.user.groups = {true, "D1"};
    firm.add(quot::table, {{quot::quotno, "Q2"}, {quot::ctmno, "C1"}, {quot::dtgno, "D9"}});
    firm.add(quot::table, {{quot::quotno, "Q1"},
                           {quot::dtgno, "D1"},
                           {quot::ctmno, "C1"},
                           {quot::payment, "現金"},
                           {quot::taxmark, 1},
                           {quot::amount, 300},
                           {quot::tax, 15},
                           {quot::tamount, 315}});
    // The quantity doubles as pkno, so G1 has 2 and G2 has 5. The grid shows G1 first although G2
    // is added first.
    for (const auto& [code, quantity, price] : {std::tuple("G2", 5, 20), {"G1", 2, 100}})
        firm.add(qitem::table, {{qitem::quotno, "Q1"},
                                {qitem::pkno, quantity},
                                {qitem::goodno, code},
                                {qitem::tradeqty, quantity},
                                {qitem::saleprice, price},
                                {qitem::dtgno, "D1"}});
    clerk.open("salc1").keys("{Alt+A}").fill("quotno", "Q1").click("quotadd");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G2", "", "", "", "", ""));
    EXPECT_EQ(clerk.text("ctmname"), "永和水電工程行");
    EXPECT_EQ(clerk.text("payment"), "現金");
    EXPECT_EQ(clerk.text("tamount"), "315.00");

    // Neither a quotation that the user may not see nor a No to the question costs the order its lines.
    clerk.fill("quotno", "Q2").expect("無此報價單號,無資料代入").click("quotadd");
    clerk.fill("quotno", "Q1")
        .expect("此客戶訂單已有資料,是否刪除重新抓入", Answer::no)
        .click("quotadd", Qt::RightButton);
    EXPECT_EQ(clerk.column("goodno").size(), 7);
    // Ctrl+Del removes the G1 line, so 5 x 20 = 100 of G2 is left of the quotation's 300.
    clerk.keys("{F6}{Ctrl+Del}").expect("存檔完成,是否繼續", Answer::no).keys("{F3}");

    const Row saved = order();
    // Leaving the customer box, where the fill put the cursor, gave the customer's own terms.
    EXPECT_EQ(saved[salc::payment], "月結  5天");
    EXPECT_THAT((std::vector{saved[salc::amount], saved[salc::tax], saved[salc::tamount]}), ElementsAre(100, 5, 105));
    EXPECT_THAT(onLines(sitem::tradeqty), ElementsAre(5));
    EXPECT_EQ(store.first(from(sitem::table))->value("dtgno").toText(), "D1");
    EXPECT_THAT(heldBack("G2"), ElementsAre(-5, -5));
    EXPECT_THAT(heldBack("G1"), ElementsAre(0, 0));
}

TEST_F(PackingOrders, ATypedNumberIsRefusedBlankOrTakenMeanwhile) {
    // With this value the clerk types the order number instead of being given one, so a blank
    // number has to be refused.
    settings.set(setting::orderNumbering, 1);
    clerk.open("salc1").keys("{Alt+A}").fill("ctmno", "C1").keys("{F6}G1{Enter}{Enter}{Enter}2{Enter}");
    clerk.expect("未輸入單號,故不可存檔").keys("{F3}");
    clerk.fill("salcno", "A1");
    // Stored after the clerk has typed A1 but before F3, as a second user would do it. The number
    // must therefore be checked at the save, not just when it is typed.
    trade::Document other{.header = Row(salc::table)};
    other.header.set(salc::salcno, "A1").set(salc::ctmno, "C1").set(salc::datadate, Date(2026, 1, 5));
    trade::save(firm.session, salesdocs::packingOrder(), other);
    // The date is shown in the Minguo calendar: 2026 - 1911 = 115.
    clerk.expect("此單號已經存在請重新輸入  客戶代號:C1 下單日期:115.01.05").keys("{F3}");
    EXPECT_EQ(store.fetch(from(salc::table)).size(), 1);
    // The other order has no lines, so an empty table shows that the refused order left none
    // behind.
    EXPECT_FALSE(store.any(from(sitem::table)));
}

TEST_F(PackingOrders, TheSaveDropsLinesWithoutAQuantityAndTaxesInWholeUnits) {
    // The tax on 246.9 is 12.345, so 12. With type 1 a typed tax counts only when taxIsTyped is on
    // and it is not 0: 7 stays 7, while 0 gives way to 12. Types 2 and 3 end with no tax here,
    // even where 7 was typed.
    const struct {
        bool typed;
        int taxType;
        Decimal typedTax;
        Decimal tax;
    } cases[] = {
        {false, 1, 7, 12}, {true, 1, 0, 12}, {true, 1, 7, 7}, {false, 2, 0, 0}, {false, 3, 7, 0},
    };
    for (const auto& [typed, taxType, typedTax, tax] : cases) {
        settings.set(setting::taxIsTyped, typed);
        trade::Document draft{.header = Row(salc::table)};
        draft.header.set(salc::ctmno, "C1").set(salc::taxmark, taxType).set(salc::tax, typedTax);
        for (const auto& [code, quantity] : {std::pair("G1", Decimal(1)), {"G2", 0}, {"", 3}})
            draft.lines.push_back(Row(sitem::table)
                                      .set(sitem::goodno, code)
                                      .set(sitem::tradeqty, quantity)
                                      .set(sitem::saleprice, 246.9_d));
        const trade::Document saved = trade::save(firm.session, salesdocs::packingOrder(), draft);
        EXPECT_EQ(saved.lines.size(), 1);
        // One unit of G1 is all that is charged; the line of quantity 3 without goods adds
        // nothing. The amount keeps its decimal while the tax is whole.
        EXPECT_EQ(saved.header[salc::amount], 246.9_d);
        EXPECT_EQ(saved.header[salc::tax], tax) << typed << taxType;
        EXPECT_EQ(saved.header[salc::tamount], 246.9_d + tax);
    }
    // Five saves of one unit each; the dropped G2 lines never touched their counter.
    EXPECT_THAT(heldBack("G1"), ElementsAre(-5, -5));
    EXPECT_THAT(heldBack("G2"), ElementsAre(0, 0));
}

TEST_F(PackingOrders, TheWholeDiscountPricesOnlyTheLinesWithoutAPrice) {
    settings.set(setting::orderPriceRule, 5);
    clerk.open("salc1").keys("{Alt+A}").fill("ctmno", "C1");
    // Four Enters after the pack count reach the price. The first line passes it with a fifth and
    // stays unpriced, the second gets 120.
    clerk.keys("{F6}G1{Enter}1{Enter}{Enter}{Enter}{Enter}{Enter}G1{Enter}1{Enter}{Enter}{Enter}{Enter}120{Enter}");
    clerk.fill("discrate", "85");
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("85.00", "120.00", ""));
    // One pack is 12 units: 12 x 85 + 12 x 120 = 1,020 + 1,440.
    EXPECT_EQ(clerk.text("amount"), "2,460.00");
}

TEST_F(PackingOrders, ALinePricesItselfByTheOrderRulesUpToTheWholeDiscount) {
    // An earlier sale of G1 to C1 at 75, which is the price that rule 1 finds.
    firm.add(sitem::table, {{sitem::salcno, "X"},
                            {sitem::ctmno, "C1"},
                            {sitem::goodno, "G1"},
                            {sitem::datadate, Date(2025, 3, 5)},
                            {sitem::saleprice, 75}});
    // Gives the price and the standard price as text, with -1 for no standard price and "-" for no
    // price at all. Rule 3's "0 100" is thus a price of 0, whereas rules 5 to 7 leave the line
    // unpriced.
    const auto priced = [&](int rule) {
        settings.set(setting::orderPriceRule, rule);
        const trade::Price found = salesdocs::orderPrice(firm.session, {"C1", "G1", 85}, trade::pricing::packedOrder);
        return found.price ? found.price->toString() + " " + found.standard.value_or(-1).toString() : "-";
    };
    EXPECT_THAT((std::vector{priced(0), priced(1), priced(2), priced(3), priced(4), priced(5), priced(6), priced(7)}),
                ElementsAre("100 -1", "75 -1", "90 100", "0 100", "85 100", "-", "-", "-"));
}

// Either form may save, change or delete an order that the other saved.
TEST(PackingAndFullOrders, LeaveNothingForTheRetotal) {
    TestFirm firm;
    trade::RandomDocuments(firm, {salesdocs::customerOrder(), salesdocs::packingOrder()}).run(400);
}

} // namespace
} // namespace qnvex
