/*
 * Checks what receiving slips and purchase returns do to stock, lots, average cost and purchase
 * orders, and how their four form layouts behave while lines are typed, brought in, scanned or
 * imported. Form tests open a slip with start, enter lines, store it with saveNew and then read
 * the screen and the tables; the cost and lot tests call trade::save through receive. Both ways
 * work on one small firm whose single order is partly delivered, so the expected figures can be
 * followed by hand. Two further tests need no fixture: a long random run and the due date
 * calculation.
 */
#include "core/settings/cost.h"
#include "core/settings/lots.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/sizes_and_colours.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "purchasing/slips/rules.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/case.h"
#include "schema/tables/currency.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/hinp.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/carried_by_hand.h"
#include "support/clerk.h"
#include "support/files.h"
#include "support/random_documents.h"
#include "support/transacted.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"
#include "trade/settlement/terms.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

// Supplies one supplier, one goods and one open order. Several helpers read a table without a
// condition and count on its having a single row, so a test that adds goods or order lines cannot
// use them as they are.
struct Receiving : testing::Test {
    Receiving() {
        // Warehouse A serves the slips saved by receive; W1 and W2 serve those typed in a form.
        firm.add(stock::table, {{stock::stno, "A"}});
        firm.add(sup::table,
                 {{sup::supno, "S1"}, {sup::supname, "大同五金行"}, {sup::tel1, "02-25551234"}, {sup::debtday, 25}});
        for (const char* code : {"W1", "W2"})
            firm.add(stock::table, {{stock::stno, code}});
        // A package 箱 holds 12 units, the factor behind the package layouts' figures. The barcode
        // lets scanning and import name the same goods in another way.
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "不鏽鋼螺絲"},
                                {goods::unit, "個"},
                                {goods::punit1, "箱"},
                                {goods::pquan1, 12},
                                {goods::gbarcode, "471001"}});
        firm.add(po::table,
                 {{po::pono, "P1"}, {po::supno, "S1"}, {po::curtype, "NTD"}, {po::exrate, 1}, {po::taxmark, 1}});
        // 100 ordered and 30 received leave 70 open at a price of 12, the figures a bring-in of P1
        // shows.
        firm.add(pitem::table, {{pitem::pono, "P1"},
                                {pitem::supno, "S1"},
                                {pitem::goodno, "G1"},
                                {pitem::tradeqty, 100},
                                {pitem::shipqty, 30},
                                {pitem::saleprice, 12},
                                {pitem::curtype, "NTD"}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        purchasing::registerForms(forms);
    }

    // Fills in supplier S1 and warehouse W1 and stops at the first line, ready for a goods number.
    // The rights apply to the form opened here.
    Clerk& start(const char* form, const Rights& rights = {}) {
        return clerk.open(form, {}, rights).keys("{Alt+A}{Enter}S1{Enter}{Enter}W1{Enter}");
    }
    // The no keeps the saved slip on the screen, so its number and totals can be read or the slip
    // edited.
    Clerk& saveNew() { return clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}"); }
    Decimal ofGoods(const Column<Decimal>& column) { return firm.store.value(column, from(goods::table)); }
    Decimal received() { return firm.store.value(pitem::shipqty, from(pitem::table)); }
    /// In all, in the warehouse, and in its lots.
    std::vector<Decimal> stockIn(const char* warehouse) {
        // The first figure covers all warehouses and the other two the one asked for. They agree
        // only while the whole stock lies in that warehouse.
        return {ofGoods(goods::quantity),
                firm.store.fetch(from(dgoods::table).where(dgoods::stno == warehouse)).sum(dgoods::quantity),
                firm.store.fetch(from(bgoods::table).where(bgoods::stno == warehouse)).sum(bgoods::quantity)};
    }
    // Returns the document as saved, with the number and lots it was given, so a test can change
    // it and save it again as an edit.
    trade::Document receive(const trade::DocumentKind& kind, Decimal quantity, Decimal price, int taxType = 1,
                            Decimal rate = 1) {
        const Row line =
            Row(ipitem::table).set(ipitem::goodno, "G1").set(ipitem::tradeqty, quantity).set(ipitem::saleprice, price);
        Row header(inp::table);
        header.set(inp::supno, "S1")
            .set(inp::stno, "A")
            .set(inp::tradedate, Date(2025, 3, 7))
            .set(inp::taxmark, taxType)
            .set(inp::exrate, rate);
        return trade::save(firm.session, kind, {header, {line}});
    }
    // Writes the goods row alone; warehouse and lot quantities stay as they were, so the figures
    // of stockIn need not agree afterwards.
    void setStock(Decimal quantity, Decimal cost) {
        transacted(firm.store, [&] {
            firm.store.update(goods::table, {{goods::quantity, quantity}, {goods::cost, cost}}, {});
        });
    }

    // Has to stand before the clerk, which is constructed from it.
    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(Receiving, PartOfAnOrderMovesEveryCounterAndDeletingItTakesThemBack) {
    // Left of the goods number lies the order number, where F2 offers the open order lines and
    // Enter takes the one of P1.
    start("input").keys("{Left}{F2}").photograph().keys("{Enter}");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "70.00");
    clerk.fill("tradeqty", "50").photograph();
    saveNew();
    EXPECT_EQ(clerk.text("tradeno"), "I00001");
    // 50 × 12 = 600, and 5% tax of 30 makes 630.
    EXPECT_EQ(clerk.text("tamount"), "630");
    EXPECT_THAT(stockIn("W1"), ElementsAre(50, 50, 50));
    EXPECT_EQ(firm.store.value(bgoods::lotno, from(bgoods::table)), "I00001");
    EXPECT_EQ(ofGoods(goods::cost), 12);
    // 30 received before and 50 now.
    EXPECT_EQ(received(), 80);

    // The edit changes warehouse and quantity at once: the old 50 must leave W1 entirely and 20
    // arrive in W2. The total of 20 still shows in the first figure asked for W1.
    clerk.keys("{Alt+E}").fill("stno", "W2").fill("tradeqty", "20").keys("{F3}");
    EXPECT_THAT(stockIn("W1"), ElementsAre(20, 0, 0));
    EXPECT_THAT(stockIn("W2"), ElementsAre(20, 20, 20));

    // Closing the books as of today blocks edit, delete and the saving of a new slip. The refused
    // new slip keeps its typed line and has to be abandoned before going on.
    firm.settings.set(setting::closingDate, firm.session.today());
    clerk.expect("無法修改").keys("{Alt+E}").expect("無法刪除").keys("{Alt+D}");
    clerk.keys("{Alt+A}{F6}G1{Enter}3").expect("無法存檔").keys("{F3}");
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("3.00"));
    clerk.expect("是否放棄", Answer::yes).keys("{F4}");
    // An empty date lifts the closing, so that the slip can be deleted.
    firm.settings.set(setting::closingDate, Date());
    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_THAT(stockIn("W2"), ElementsAre(0, 0, 0));
    // Back to the 30 the order started with: the edited 20 were taken off, not the first 50.
    EXPECT_EQ(received(), 30);
}

TEST_F(Receiving, AFailedSaveKeepsTheSlipAsTypedAndInItsMode) {
    start("input").keys("G1{Enter}5{Enter}");
    // Without its warehouse table the save fails on a database error, not on a rule of the form.
    transacted(firm.store, [&] { firm.store.execute({"ALTER TABLE dgoods RENAME TO away"}); });
    clerk.expect("存檔不成功,請重存!").keys("{F3}");
    EXPECT_EQ(clerk.form().mode(), Mode::add);
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("5.00"));
    // The goods quantity is still 0, so nothing of the failed save stayed behind.
    EXPECT_EQ(ofGoods(goods::quantity), 0);

    transacted(firm.store, [&] { firm.store.execute({"ALTER TABLE away RENAME TO dgoods"}); });
    // The slip is saved without being typed again, and its 5 count once.
    saveNew();
    EXPECT_EQ(stockIn("W1"), (std::vector<Decimal>{5, 5, 5}));
}

TEST_F(Receiving, AQuantityThatOutgrowsTheSlipsTotalIsRefusedInTheWordsOfTheScreen) {
    for (const auto& [form, total] : {std::pair{"input", "進貨小計"}, {"inpback", "退貨小計"}}) {
        // The price arrives last, and it is then that 999999999 × 12 = 11999999988 no longer fits
        // the total. The amount stays 0 after the refusal.
        start(form).keys("G1{Enter}999999999{Enter}");
        clerk.expect(QString("數值 11999999988 超出欄位 %1 的長度").arg(total)).fill("saleprice", "12");
        EXPECT_EQ(clerk.text("amount"), "0") << form;
        clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}{Esc}");
    }
}

TEST_F(Receiving, PricesWithTaxBecomeNetAndTheirTaxIsKeptAtTheSave) {
    firm.settings.set(setting::taxIsTyped, true);
    // Twelve units each: typed as such, or as one package of twelve.
    for (const auto& [form, quantity] :
         {std::pair{"input", "12"}, {"input2", "1"}, {"inpback", "12"}, {"inpback2", "1"}}) {
        // 105 with 5% tax is 100 net for a unit. All four layouts come to 12 × 100 = 1200 and a
        // tax of 60, because one package counts as twelve units at the unit's price.
        start(form).keys(QString("G1{Enter}%1{Enter}").arg(quantity)).fill("saleprice", "105").click("換未稅");
        EXPECT_EQ(clerk.cell(0, "saleprice"), "100.00") << form;
        saveNew();
        Form& slip = clerk.form();
        EXPECT_EQ(slip.get(inp::taxmark), 1) << form;
        EXPECT_EQ(slip.get(inp::amount), 1200) << form;
        EXPECT_EQ(slip.get(inp::tax), 60) << form;
        EXPECT_EQ(slip.get(inp::tamount), 1260) << form;
        clerk.keys("{Esc}");
    }
}

TEST_F(Receiving, AReturnCopiedFromASlipLowersItsLotAndLeavesTheCost) {
    start("input").keys("G1{Enter}10{Enter}8{Enter}");
    // No warehouse or lot is typed into the return; both come with the copied slip. Returning 4 of
    // 10 leaves 6 in each of the three figures.
    saveNew()
        .open("inpback")
        .keys("{Alt+A}")
        .fill("otradeno", "I00001")
        .click("代進貨")
        .fill("tradeqty", "4")
        .photograph();
    saveNew();
    EXPECT_THAT(stockIn("W1"), ElementsAre(6, 6, 6));
    // The receipt set the cost to 8, and the return does not average it again.
    EXPECT_EQ(ofGoods(goods::cost), 8);
}

// The slip went to history as the carry-forward moves it: its return is typed and brought in as of a live one.
TEST_F(Receiving, AReturnOfASlipCarriedForwardIsCopiedFromIt) {
    start("input").keys("G1{Enter}10{Enter}8{Enter}");
    saveNew().keys("{Esc}");
    // Header and lines both have to move, since the return copies its goods from the lines.
    carryByHand(firm.store, {&inp::table, &ipitem::table}, inp::tradeno, "I00001");
    clerk.open("inpback").keys("{Alt+A}").fill("otradeno", "I00001").click("代進貨");
    EXPECT_EQ(clerk.cell(0, "goodno"), "G1");
    clerk.fill("tradeqty", "4");
    saveNew();
    EXPECT_THAT(stockIn("W1"), ElementsAre(6, 6, 6));
    EXPECT_EQ(firm.store.value(inpback::otradeno, from(inpback::table)), "I00001");
}

TEST_F(Receiving, ThePackageLayoutsCountUnitsAndEditTheFullLayoutsSlips) {
    // The full layout's 10 units are replaced in the package layout by 2 packages and 5 loose
    // units: 2 × 12 + 5 = 29.
    start("input").keys("G1{Enter}10{Enter}8{Enter}");
    saveNew()
        .keys("{Esc}")
        .open("input2")
        .keys("{Alt+E}{F6}{Enter}{Enter}{Shift+F2}2{Enter}{Enter}5")
        .photograph()
        .keys("{F3}")
        .photograph()
        .keys("{F3}");
    EXPECT_THAT(stockIn("W1"), ElementsAre(29, 29, 29));

    // Without a lot cell, the return takes the goods from the lot that holds them.
    start("inpback2").keys("G1{Enter}2{Enter}").photograph();
    saveNew();
    // Two packages are 24 units, and 29 - 24 = 5.
    EXPECT_THAT(stockIn("W1"), ElementsAre(5, 5, 5));
    EXPECT_EQ(firm.store.value(ibitem::lotno, from(ibitem::table)), "I00001");
}

TEST_F(Receiving, EachLayoutShowsItsOwnPartOfTheSupplier) {
    struct Case {
        const char* form;
        bool telephone, fax, contact;
    };
    for (const auto& [form, telephone, fax, contact] :
         {Case{"input", true, true, true}, Case{"input2", true, false, true}, Case{"inpback", true, true, false},
          Case{"inpback2", false, false, false}}) {
        clerk.open(form);
        EXPECT_EQ(clerk.sees("tel1"), telephone) << form;
        EXPECT_EQ(clerk.sees("fax1"), fax) << form;
        EXPECT_EQ(clerk.sees("attention"), contact) << form;
        clerk.keys("{Esc}");
    }
    // With currencies on documents, input2 gives up the contact it showed above.
    firm.settings.set(setting::documentsHaveCurrency, true);
    EXPECT_FALSE(clerk.open("input2").sees("attention"));
}

TEST_F(Receiving, ThePackageLayoutTakesAnOrderWhoseSupplierIsUnknown) {
    // The order's header names no supplier, so the S9 on the slip can only come from its line. No
    // sup row has that code.
    firm.add(po::table, {{po::pono, "P5"}, {po::curtype, "NTD"}});
    firm.add(pitem::table, {{pitem::pono, "P5"}, {pitem::supno, "S9"}, {pitem::goodno, "G1"}, {pitem::tradeqty, 4}});
    clerk.open("input2").keys("{Alt+A}");
    // The message does not stop the bring-in: after the ok, the line and its 4 units are on the
    // slip.
    clerk.expect("無此採購單未出貨之資料", Answer::ok).click("帶採購單").keys("P5{F3}");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "4.00");
    EXPECT_EQ(clerk.form().get(inp::supno), "S9");
}

TEST_F(Receiving, FillsRefuseWhatTheyCannotTakeAndLeaveTheSlipAlone) {
    // A quoted price in USD, while the slip is in NTD, and below it an order P2 without lines:
    // neither can be brought in.
    firm.add(sqitem::table,
             {{sqitem::supno, "S1"}, {sqitem::goodno, "G1"}, {sqitem::saleprice, 3}, {sqitem::curtype, "USD"}});
    firm.add(po::table, {{po::pono, "P2"}, {po::curtype, "USD"}});
    start("input").keys("G1{Enter}1{Enter}");
    clerk.click("帶採購單").expect("此採購單無未進貨貨品").keys("P2{F3}");
    // The yes to deleting comes before the currency is found not to match, yet the typed line
    // survives. Lines may be cleared only once there is something to replace them.
    clerk.expect("是否刪除重新抓入", Answer::yes).expect("幣別與此進貨單不一致").click("代詢價");
    EXPECT_EQ(clerk.form().get(inp::curtype), "NTD");
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("1.00"));

    clerk.expect("是否刪除重新代入", Answer::yes).click("代採購").keys("{Space}").photograph().keys("{F3}");
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("70.00"));
    clerk.click("帶採購單").expect("是否刪除重新抓入", Answer::yes).keys("P1{F3}");
    // P1 has one line, so the other 20 rows are spare ones. The amount 70 × 12 = 840 comes from
    // the first row alone.
    EXPECT_EQ(clerk.column("goodno").size(), 21);
    EXPECT_EQ(clerk.text("amount"), "840");
    EXPECT_EQ(clerk.cursor(), "supno");
}

TEST_F(Receiving, OpenOrderLinesAreTakenInTheSlipsCurrencyAndOfOneProject) {
    // P1 is in NTD and has no project, P2 is in USD, P3 and P4 have a blank currency and different
    // projects.
    for (const auto& [number, currency, project] :
         {std::tuple{"P2", "USD", "C1"}, {"P3", "", "C2"}, {"P4", "", "C3"}}) {
        firm.add(po::table, {{po::pono, number}, {po::caseno, project}});
        firm.add(pitem::table, {{pitem::pono, number},
                                {pitem::supno, "S1"},
                                {pitem::goodno, "G1"},
                                {pitem::tradeqty, 5},
                                {pitem::curtype, currency}});
    }
    // The goods are on the second line only, and still worth a question.
    start("input").keys("{Insert}G1{Enter}1{Enter}").expect("是否刪除重新代入", Answer::yes).click("代採購");
    clerk.keys("{Space}{Down}{Space}{Down}{Space}{Down}{Space}");
    // P2 falls out for its currency. P1 fits any project, P3 then settles it as C2, and P4 of C3
    // is left out. A blank currency passes as the slip's own.
    clerk.expect("幣別與此進貨單不一致").expect("系統僅代入:C2專案").keys("{F3}");
    EXPECT_THAT(clerk.column("pono"), ElementsAre("P1", "P3"));
    EXPECT_EQ(clerk.text("caseno"), "C2");
}

// A slip brought in from one purchase order is that order's project's, also over a project typed before.
TEST_F(Receiving, AnOrderBroughtInGivesTheSlipItsProject) {
    for (const char* project : {"C4", "C5"})
        firm.add(case_::table, {{case_::caseno, project}});
    // The fixture's P1 has no project and could not show which one wins, so it gets C5 here,
    // against the C4 typed below.
    transacted(firm.store, [&] { firm.store.update(po::table, {{po::caseno, "C5"}}, po::pono == "P1"); });
    start("input").fill("caseno", "C4").click("帶採購單").keys("P1{F3}");
    EXPECT_EQ(clerk.text("caseno"), "C5");
    saveNew();
    EXPECT_EQ(firm.store.value(inp::caseno, from(inp::table)), "C5");
}

TEST_F(Receiving, AnEarlierPriceReplacesAReturnsProposedCostButNoEnteredPrice) {
    // The earlier slip's price is 8 and the cost is then set to 9, so an 8 in the cell can only
    // come from the earlier price.
    receive(purchasing::receiving(), 1, 8);
    setStock(1, 9);
    start("inpback").keys("G1{Enter}1{Enter}{F2}{Enter}");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "8.00");
    // The 7 has been entered by hand, and the same F2 and Enter leave it alone.
    clerk.keys("7{F2}{Enter}");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "7.00");
}

TEST_F(Receiving, ACarriedForwardSlipOpensByTheViewersOwnRight) {
    constexpr MenuCell viewer{17, 84};
    // H1 exists in the history table only, so recalling it from the receiving form has to lead to
    // the history viewer.
    firm.add(hinp::table, {{hinp::tradeno, "H1"}});
    firm.settings.set(setting::userRights, true);
    clerk.forms().assignCell("hinput", viewer);
    // This cell stays denied during both attempts; the viewer's own cell is the one that changes
    // between refusal and opening.
    firm.session.user.cellRights[{1, 1}] = Rights("0");
    firm.session.user.cellRights[viewer] = Rights("0");
    clerk.open("input").keys("{Alt+R}H1").expect("無此權限查看相關內容!").keys("{F3}");
    firm.session.user.cellRights[viewer] = Rights();
    clerk.keys("{Alt+R}H1{F3}");
    EXPECT_EQ(clerk.formName(), "hinput");
    EXPECT_EQ(clerk.text("tradeno"), "H1");
}

TEST_F(Receiving, SerialNumbersOpenByTheRightsOfTheirOwnCellNotThoseOfTheirMenuBar) {
    constexpr MenuCell fromReceiving{55, 2}, onMenu{18, 23};
    // A bare prompt under the name pdsn is enough, because the test looks only at whether the form
    // opens.
    clerk.forms().add("pdsn", [] { return Prompt{"產品序號", rows({{field(inp::tradeno)}})}; });
    clerk.forms().assignCell("pdsn", onMenu);
    start("input").clickCell(0, "goodno").keys("G1{Enter}1{Enter}8{Enter}");
    saveNew();
    // Switched on after the save, so that storing the slip does not depend on rights.
    firm.settings.set(setting::userRights, true);
    for (const bool allowed : {false, true}) {
        // The two cells get opposite rights in each round, so the outcome shows that the cell for
        // receiving decides and not the one on the menu.
        firm.session.user.cellRights[fromReceiving] = Rights(allowed ? "1" : "0");
        firm.session.user.cellRights[onMenu] = Rights(allowed ? "0" : "1");
        if (!allowed)
            clerk.expect("使用權限不足");
        clerk.click("序號");
        EXPECT_EQ(clerk.formName(), allowed ? "pdsn" : "input");
    }
}

// 3 × 3.5 = 10.50, and 5% of it, 0.525, rounds to 0.53, together 11.03. A total that followed the
// sales rules would show as 11.
TEST_F(Receiving, AmountsShowAsTheyAreRoundedWhateverDecimalsSalesTotalsHave) {
    firm.settings.set(setting::amountDecimals, 2);
    firm.settings.set(setting::totalDecimals, 0);
    firm.settings.set(setting::documentsHaveCurrency, true);
    // At a rate of 1 the currency changes no figure; what it brings is its 0 decimals, which the
    // second rule would use.
    firm.add(currency::table, {{currency::curtype, "USD"}, {currency::exrate, 1}, {currency::curdec, 0}});
    // Sales totals of their own decimals, or of their currency's.
    for (const int rule : {1, 2}) {
        firm.settings.set(setting::totalDecimalsRule, rule);
        start("input").fill("curtype", "USD").clickCell(0, "goodno").keys("G1{Enter}3{Enter}3.5{Enter}");
        EXPECT_EQ(clerk.text("tamount"), "11.03") << rule;
        saveNew();
        EXPECT_EQ(clerk.text("tamount"), "11.03") << rule;
        EXPECT_EQ(clerk.form().get(inp::tamount), 11.03_d) << rule;
        clerk.keys("{Esc}");
    }
    clerk.open("input").keys("{Alt+R}{F3}");
    EXPECT_EQ(clerk.cell(0, "tamount"), "11.03");
    clerk.keys("{Esc}{Esc}").open("pdayia").keys("{Alt+V}");
    // Each round of the loop saved one slip, so the report's total is 2 × 11.03 = 22.06.
    EXPECT_THAT(firm.outputs.back().texts(), testing::IsSupersetOf({"10.50", "0.53", "22.06"}));
}

TEST_F(Receiving, EveryLayoutsTotalsFollowTheLinesAsTheyAreTyped) {
    firm.settings.set(setting::documentsHaveCurrency, true);
    // Twelve units each: typed as such, or as one package of twelve.
    for (const auto& [form, quantity] :
         {std::pair{"input", "12"}, {"input2", "1"}, {"inpback", "12"}, {"inpback2", "1"}}) {
        start(form).keys(QString("G1{Enter}%1{Enter}").arg(quantity)).fill("saleprice", "212.5");
        QStringList shown;
        for (const char* total : {"amount", "tax", "tamount", "oamount", "otax", "otamount"})
            shown << clerk.text(total);
        // 12 × 212.5 = 2550; 5% is 127.5 and rounds up to 128. The screen is read before any save,
        // so the totals come from the typing itself.
        EXPECT_EQ(shown.join(" "), "2,550 128 2,678 2,550 128 2,678") << form;
        clerk.expect("是否放棄", Answer::yes).keys("{F4}{Esc}");
    }
}

// The lines' road is their columns' order: from 項次 of a line brought in from an order it runs through 採購單號, which
// a line typed by hand passes on its way to the goods.
TEST_F(Receiving, EnterRunsThroughTheOrderNumberOfALineOfAnOrder) {
    start("input");
    EXPECT_EQ(clerk.cursor(), "goodno@0");
    clerk.keys("G1{Enter}");
    EXPECT_EQ(clerk.cursor(), "tradeqty@0");
    clerk.expect("是否放棄", Answer::yes).keys("{F4}");
    // Enter is followed from the line number on, since a line brought in has an order number for
    // the cursor to stop at.
    start("input").keys("{Alt+P}P1{F3}").clickCell(0, "line_no");
    QStringList road;
    for (int stroke = 0; stroke < 3; ++stroke)
        road << clerk.keys("{Enter}").cursor();
    EXPECT_THAT(road, ElementsAre("pono@0", "goodno@0", "tradeqty@0"));
}

// The spare lines that a bring-in leaves under the lines show their numbers and no figures until something is typed
// into them.
TEST_F(Receiving, TheSpareLinesOfABringInShowBlank) {
    start("input").click("帶採購單").keys("P1{F3}").photograph("spare lines");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "70.00");
    EXPECT_EQ(clerk.cell(1, "line_no"), "2");
    for (const char* column : {"pono", "goodno", "tradeqty", "saleprice", "lineamount"})
        EXPECT_EQ(clerk.cell(1, column), "") << column;
    // Typing a quantity wakes this one line; the next spare line stays blank.
    clerk.clickCell(1, "tradeqty").keys("3{Enter}");
    EXPECT_EQ(clerk.cell(1, "tradeqty"), "3.00");
    EXPECT_EQ(clerk.cell(2, "tradeqty"), "");
}

// F5 goes to the accounts month while the cursor is on a line number, and to the supplier on a
// slip just begun. The same key thus depends on where the cursor stands.
TEST_F(Receiving, TheLineNumberLendsItsKeyToTheAccountsMonth) {
    start("input").clickCell(0, "line_no").keys("{F5}");
    EXPECT_EQ(clerk.cursor(), "monthsec");
    clerk.clickCell(0, "line_no").expect("是否放棄", Answer::yes).keys("{F4}{Alt+A}{F5}");
    EXPECT_EQ(clerk.cursor(), "supno");
}

TEST_F(Receiving, ScanningCountsUpAndEndsWithTheEdit) {
    // Three scans of a known barcode add up on one line; the unknown 999 is reported and adds
    // none.
    start("input")
        .keys("{Alt+B}471001{Enter}471001{Enter}")
        .expect("無此貨品條碼")
        .keys("999{Enter}471001{Enter}")
        .photograph("scanning");
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("3.00"));
    // The 7 replaces the counted 3, and the next scan adds one, which gives the 8 in stock.
    clerk.keys("{Alt+N}7{Enter}471001{Enter}");
    saveNew();
    EXPECT_EQ(ofGoods(goods::quantity), 8);
    EXPECT_FALSE(clerk.sees("barcode"));
    // Scanning is opened in an edit that is then dropped; the next edit has to start without the
    // barcode field.
    clerk.keys("{Alt+E}{Alt+B}{F4}{Alt+E}");
    EXPECT_FALSE(clerk.sees("barcode"));
}

TEST_F(Receiving, AnImportNamesItsBadLineAndOtherwiseAddsLines) {
    const auto write = [this](const QByteArray& text) { putFile(firm.folder.filePath("in.csv"), text); };
    // The first line is good and the second is not. Nothing of the file is taken, or another line
    // of G1 would show up after the second try.
    write("G1,1\r\nG1,x\r\n");
    start("input").click("inpimport").keys("in.csv").expect("第 2 行的數字不正確").keys("{F3}");
    // The same prompt is still open and reads the new file: quoted code and comma, then a barcode
    // and a tab, without a line end at the close.
    write("\"G1\",2\r\n471001\t3");
    clerk.photograph().keys("{F3}");
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("2.00", "3.00"));

    // One colour in two sizes gives two goods, which replace the imported lines and come out in
    // the order M, S although S was typed first.
    clerk.click("addsizecolor2").keys("T{Enter}S,M{Enter}紅{Enter}4{Enter}6").photograph().keys("{F3}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("T紅M", "T紅S"));

    // Added to the lines, a common price is for the matrix's goods alone.
    for (const char* code : {"T紅M", "T紅S", "U藍S"})
        firm.add(goods::table, {{goods::goodno, code}});
    firm.settings.set(setting::sizeEntryReplacesLines, false);
    // A price of 7 on an existing line shows whether the matrix's common price of 5 spills over to
    // lines it did not make.
    clerk.clickCell(0, "saleprice").keys("7{Enter}");
    clerk.click("addsizecolor2").keys("U{Enter}S{Enter}藍{Enter}1").fill("saleprice", "5").keys("{F3}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("T紅M", "T紅S", "U藍S"));
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("7.00", testing::_, "5.00"));
}

TEST_F(Receiving, WithoutThePriceRightNoAmountShowsYetLinesArePriced) {
    // The cost of 9 is the price proposed for a line, and 12 × 9 = 108 is stored although the user
    // saw none of it.
    setStock(0, 9);
    for (const auto& [form, quantity] :
         {std::pair{"input", "12"}, {"input2", "1"}, {"inpback", "12"}, {"inpback2", "1"}}) {
        start(form, Rights().without(Right::prices)).keys(QString("G1{Enter}%1{Enter}").arg(quantity));
        for (const char* hidden : {"saleprice", "lineamount", "amount", "tamount", "otamount"})
            EXPECT_FALSE(clerk.sees(hidden)) << form << hidden;
        saveNew();
        EXPECT_EQ(clerk.form().get(inp::amount), 108) << form;
        clerk.keys("{Esc}");
    }
    EXPECT_EQ(ofGoods(goods::cost), 9);
}

TEST_F(Receiving, AveragesTheCost) {
    // With stock: (10 × 50 + 10 × 100) / 20 = 75, the same for 105 with tax. In foreign currency 3
    // × 30.5 = 91.5. From -5 pieces, (-200 + 300) / 5 = 20, where a rate of 0 counts as 1. Where
    // the new stock is 0 or the price is 0, the old cost of 40 stays.
    const struct {
        Decimal stock, cost, quantity, price;
        int taxType;
        Decimal rate, expected;
    } cases[] = {
        {10, 50, 10, 100, 1, 1, 75}, {10, 50, 10, 105, 2, 1, 75}, {0, 0, 10, 3, 1, 30.5_d, 91.5_d},
        {-5, 40, 10, 30, 1, 0, 20},  {-10, 40, 10, 30, 1, 1, 40}, {0, 40, 10, 0, 1, 1, 40},
    };
    for (const auto& c : cases) {
        // Sets quantity and cost anew, since each receipt before has changed both.
        setStock(c.stock, c.cost);
        receive(purchasing::receiving(), c.quantity, c.price, c.taxType, c.rate);
        EXPECT_EQ(ofGoods(goods::cost), c.expected);
    }
}

TEST_F(Receiving, AnEditNeverCountsALineTwiceAndRestoresAtTheStoredRate) {
    // The first save makes 75. Left alone, the edit to rate 2 keeps it. Restoring takes 10 × 100
    // out of 20 × 75, which gives back 50, and then averages 10 × 50 with 10 × 200 to 125. Undoing
    // at the new rate instead would end at 75. The package layout restores even with the setting
    // off.
    const struct {
        trade::DocumentKind kind;
        bool restores;
        Decimal expected;
    } cases[] = {{purchasing::receiving(), false, 75},
                 {purchasing::receiving(), true, 125},
                 {purchasing::packageReceiving(), false, 125}};
    firm.settings.set(setting::goodsHead, "G");
    for (const auto& c : cases) {
        firm.settings.set(setting::undoAverageCostOnChange, c.restores);
        setStock(10, 50);
        trade::Document slip = receive(c.kind, 10, 100);
        // The slip already carries its number, so the next save is an edit of the stored one.
        slip.header.set(inp::exrate, 2);
        trade::save(firm.session, c.kind, slip);
        EXPECT_EQ(ofGoods(goods::cost), c.expected);
    }
}

TEST(RandomReceiving, StockFollowsTheSlipsOfBothLayouts) {
    TestFirm firm;
    firm.settings.set(setting::receivingMaySkipStock, true);
    firm.settings.set(setting::undoAverageCostOnChange, true);
    // Receipts and returns of both layouts are mixed with sales slips, so stock also leaves by a
    // way other than a return.
    trade::RandomDocuments(firm,
                           {purchasing::receiving(), purchasing::packageReceiving(), trade::kinds::purchaseReturn(),
                            trade::kinds::simplePurchaseReturn(), trade::kinds::salesSlip()})
        .run(2000);
}

TEST_F(Receiving, NumbersLotsInEveryForm) {
    // Rules 1 to 5 put nine digits behind a letter, the date, the supplier, the goods or the
    // month; the date is 2025-03-07 with the year counted as 0114. Repeating a rule draws the next
    // number. Rule 6 leaves the lot blank, and rule 7 joins the supplier and the slip number,
    // I00009 because this is the ninth slip saved.
    const std::pair<int, const char*> cases[] = {
        {1, "L000000001"},  {1, "L000000002"},  {2, "01140307000000001"}, {3, "S1000000001"},
        {4, "G1000000001"}, {4, "G1000000002"}, {5, "011403000000001"},   {6, ""},
        {7, "S1I00009"},
    };
    for (const auto& [rule, expected] : cases) {
        firm.settings.set(setting::lotNumbering, rule);
        EXPECT_EQ(receive(purchasing::receiving(), 1, 1).lines[0][ipitem::lotno], expected);
    }
}

TEST(DueDate, FollowsDeliveryOrTheClosingDay) {
    // Counted from delivery, January 26 and 10 days give February 5.
    EXPECT_EQ(trade::getprepay(25, Date(2025, 1, 26), 10, false), Date(2025, 2, 5));
    // Counted from the closing day, the 25th is still within its own month: January 25 and 10
    // days.
    EXPECT_EQ(trade::getprepay(25, Date(2025, 1, 25), 10, true), Date(2025, 2, 4));
    // The 31st is past closing day 30, so February's closing counts, cut to the 28th because the
    // month has no 30th.
    EXPECT_EQ(trade::getprepay(30, Date(2025, 1, 31), 0, true), Date(2025, 2, 28));
}

} // namespace
} // namespace qnvex
