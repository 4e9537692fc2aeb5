/*
 * Types quotations into the form quot as a clerk would and checks the cursor, the figures on
 * screen and the stored quot, qitem and qitem2 rows. Most tests begin with start(), which opens a
 * new quotation for C1 with the cursor in the first line, and end an entry with saveNew(). In
 * between they go through the windows opened from the form: recent prices, combination rows,
 * copying, rate and import. The customer, salesperson, goods and settings of the shared TestFirm
 * decide which terms, prices and groups the form fills in.
 */
#include "core/session/activity_log.h"
#include "core/settings/cost.h"
#include "core/settings/data_groups.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem.h"
#include "schema/tables/qitem2.h"
#include "schema/tables/quot.h"
#include "schema/tables/sales.h"
#include "schema/tables/seqno.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/files.h"
#include "support/transacted.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

// C1's terms, salesperson and price level are copied or looked up when the customer is chosen. G1
// has different values for cost and scost, so a total shows which is used: quotations take cost.
// G2 has neither a level 3 price nor a lowest price.
struct Quoting : testing::Test {
    Quoting() {
        firm.add(sales::table, {{sales::salesno, "A1"}, {sales::salesname, "王小明"}, {sales::dtgno, "NORTH"}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"},
                              {ctm::ctmname, "永和水電工程行"},
                              {ctm::tel1, "02-29201234"},
                              {ctm::salesno, "A1"},
                              {ctm::paytype, 2},
                              {ctm::payday, 30},
                              {ctm::debtday, 25},
                              {ctm::outside, 3},
                              {ctm::discrate, 90}});
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "不鏽鋼水龍頭"},
                                {goods::unit, "個"},
                                {goods::listprice, 100},
                                {goods::listprice3, 80},
                                {goods::limitprice, 70},
                                {goods::cost, 60},
                                {goods::scost, 55}});
        firm.add(goods::table, {{goods::goodno, "G2"},
                                {goods::goodname, "止水帶"},
                                {goods::unit, "卷"},
                                {goods::listprice, 20},
                                {goods::cost, 12.5_d}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    /// A new quotation for C1, with the cursor in its first line.
    Clerk& start() { return clerk.open("quot").keys("{Alt+A}{Enter}C1{Enter}"); }
    // Answers No to going on, so the form stays on the saved quotation and its figures can still
    // be read.
    Clerk& saveNew() { return clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}"); }

    // Takes the first quotation unchecked, so it suits tests that have stored one; a test with two
    // has to select by number.
    Row quotation() { return *store.first(from(quot::table)); }
    std::vector<Decimal> figures(const std::vector<Column<Decimal>>& columns) {
        std::vector<Decimal> values;
        for (const Column<Decimal>& column : columns)
            values.push_back(quotation()[column]);
        return values;
    }
    // Not limited to one quotation: with two stored, first lines come together, then second lines,
    // and so on.
    template <typename T>
    std::vector<T> onLines(const Column<T>& column) {
        std::vector<T> values;
        for (const Row& line : store.fetch(from(qitem::table).orderBy({qitem::line_no})))
            values.push_back(line[column]);
        return values;
    }

    // The name is relative to the firm's own folder and may include a subfolder, as
    // prg/Scr_quot.js does.
    void writeFile(const QString& name, const QByteArray& bytes) { putFile(firm.folder.filePath(name), bytes); }

    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, registerForms};
};

TEST_F(Quoting, AQuotationShowsItsProfitStopsBelowTheLowestPriceAndIsFoundAgain) {
    firm.session.user.heldToLowestPrice = true;
    start();
    EXPECT_EQ(clerk.cursor(), "goodno@0");
    EXPECT_EQ(clerk.text("payment"), "月結 30天期票,結帳日:25");
    EXPECT_EQ(clerk.text("salesno"), "A1");
    clerk.keys("G1{Enter}3{Enter}");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "100.00");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.cursor(), "goodno@1");
    clerk.keys("G2{Enter}10{Enter}15{Right}").photograph();
    // 3 x 100 + 10 x 15 = 450. The cost is 3 x 60 + 10 x 12.5 = 305, and the lowest total 3 x 70 =
    // 210, as G2 has no lowest price.
    EXPECT_EQ(clerk.text("amount"), "450");
    EXPECT_EQ(clerk.text("totcost"), "305");
    EXPECT_EQ(clerk.text("totprofit"), "145");
    EXPECT_EQ(clerk.text("tlimitamo"), "210");

    clerk.clickCell(0, "saleprice").keys("65{Enter}").expect("貨品:G1單價:65.00低於最低成交價70.00").keys("{F3}");
    // The refusal leaves the entry open with its lines, so the price can be corrected and saved
    // without retyping.
    EXPECT_EQ(clerk.form().mode(), Mode::add);
    EXPECT_FALSE(store.any(from(quot::table)));

    clerk.clickCell(0, "saleprice").keys("90{Enter}");
    saveNew();
    EXPECT_EQ(quotation()[quot::quotno], "Q00001");
    // At 90 the amount is 270 + 150 = 420, tax 21 and profit 420 - 305 = 115; 115 / 420 gives
    // 0.2738.
    EXPECT_THAT(figures({quot::amount, quot::tax, quot::tamount, quot::totcost, quot::totprofit, quot::prate}),
                ElementsAre(420, 21, 441, 305, 115, 0.2738_d));
    EXPECT_EQ(clerk.text("prate_pc"), "27.38%");
    // The line's profit is per unit, 90 - 60 and 15 - 12.5, not times the quantity.
    EXPECT_THAT(onLines(qitem::profit), ElementsAre(30, 2.5_d));
    EXPECT_THAT(onLines(qitem::pkno), ElementsAre(1, 2));
    EXPECT_EQ(quotation()[quot::imaxno], 2);
    EXPECT_EQ(quotation()[quot::erpuser], firm.session.user.code);

    // The search starts from a new, still empty quotation, and the one found takes its place on
    // the form.
    clerk.keys("{Alt+A}{F4}{Alt+I}");
    EXPECT_EQ(clerk.text("quotno"), "Q00001");
    EXPECT_EQ(clerk.cell(1, "goodno"), "G2");
    EXPECT_EQ(clerk.text("totprofit"), "115");
}

TEST_F(Quoting, EnterPassesTheLowestPriceAndTheCostOnlyWhereSalesKeepUnitCosts) {
    start().keys("G1{Enter}3{Enter}{Enter}");
    EXPECT_EQ(clerk.cursor(), "goodno@1");
    // The unfinished entry is given up and the form closed, so that the second start opens a fresh
    // one under the new setting.
    clerk.expect("資料尚未存檔,是否放棄", Answer::yes).keys("{Alt+U}{Esc}");

    settings.set(setting::salesShowsUnitCost, true);
    start().keys("G1{Enter}3{Enter}{Enter}");
    EXPECT_EQ(clerk.cursor(), "limitprice@0");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.cursor(), "cost@0");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.cursor(), "goodno@1");
}

TEST_F(Quoting, TheRecentPriceListGivesAPriceOnlyWhenOneIsChosen) {
    // An earlier price of 88 for the same customer and goods. It does not replace the list price
    // by itself: the line still starts at 100.
    firm.add(quot::table, {{quot::quotno, "Q00007"}, {quot::ctmno, "C1"}});
    firm.add(qitem::table, {{qitem::quotno, "Q00007"},
                            {qitem::ctmno, "C1"},
                            {qitem::goodno, "G1"},
                            {qitem::datadate, firm.session.today()},
                            {qitem::saleprice, 88}});
    start().keys("G1{Enter}3{Enter}");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "100.00");
    clerk.clickCell(0, "saleprice").keys("{F2}");
    EXPECT_EQ(clerk.formName(), "lookcqpri");
    // Leaving the list with Esc must keep the price that was in the cell.
    clerk.keys("{Esc}");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "100.00");
    clerk.clickCell(0, "saleprice").keys("{F2}{Enter}");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "88.00");
}

TEST_F(Quoting, CombinationRowsBelongToTheirLineAndGoWithIt) {
    start().keys("G1{Enter}3{Enter}{Enter}G2{Enter}2{Enter}");
    clerk.clickCell(0, "iqty").keys("{F2}");
    EXPECT_EQ(clerk.formName(), "qitem2");
    clerk.keys("框架{Enter}").photograph("qitem2").keys("{F3}");
    // The cell counts the combination rows of its line.
    EXPECT_EQ(clerk.cell(0, "iqty"), "1");
    // Copies the line to the end of the grid. The copy starts without combination rows, so those
    // stay with the first line alone.
    clerk.clickCell(0, "goodno").keys("{Ctrl+D}");
    EXPECT_EQ(clerk.cell(2, "goodno"), "G1");
    EXPECT_EQ(clerk.cell(2, "iqty"), "0");
    saveNew();
    EXPECT_THAT(onLines(qitem::pkno), ElementsAre(1, 2, 3));
    const WorkTable rows = store.fetch(from(qitem2::table));
    ASSERT_EQ(rows.size(), 1);
    // The number is given at the save, so the row typed before it must receive the number then.
    EXPECT_EQ(rows[0][qitem2::kindno] + rows[0][qitem2::quotno], "框架Q00001");
    EXPECT_EQ(rows[0][qitem2::pkno], 1);
    // Browsing, the rows are shown and stay as they are.
    clerk.clickCell(0, "iqty").keys("{F2}");
    EXPECT_EQ(clerk.formName(), "qitem2");
    EXPECT_EQ(clerk.cell(0, "kindno"), "框架");
    clerk.keys("{Esc}");

    clerk.keys("{Alt+E}")
        .clickCell(0, "goodno")
        .keys("{Ctrl+Delete}")
        .expect("存檔完畢!是否繼續", Answer::no)
        .keys("{F3}");
    EXPECT_FALSE(store.any(from(qitem2::table)));
    // The lines that stay keep their ids, which is what ties combination rows to them; renumbering
    // would break the link.
    EXPECT_THAT(onLines(qitem::pkno), ElementsAre(2, 3));
}

TEST_F(Quoting, AnotherQuotationIsCopiedWithoutItsCombinationRowsAndTheRateCompounds) {
    start().keys("G1{Enter}3{Enter}{Enter}G2{Enter}2{Enter}");
    clerk.clickCell(0, "iqty").keys("{F2}框架{Enter}{F3}");
    saveNew();

    clerk.open("quot").keys("{Alt+A}{Alt+Q}");
    EXPECT_EQ(clerk.formName(), "quotadd");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.cell(0, "goodno"), "G1");
    EXPECT_EQ(clerk.cell(0, "iqty"), "0");
    // The second rate works on the result of the first: 100 x 90% x 50% = 45, and for G2 20 x 90%
    // x 50% = 9.
    clerk.keys("{Alt+X}90{Enter}{F3}{Alt+X}50{Enter}{F3}");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "45.00");
    // Going down from the last line opens a third one. It is entered after the rates, so it gets
    // the full 20.
    clerk.clickCell(1, "cost").keys("{Down}").keys("G2{Enter}1{Enter}");
    saveNew();
    const Row copy = *store.first(from(quot::table).where(quot::quotno == "Q00002"));
    EXPECT_EQ(copy[quot::imaxno], 3);
    // The one row is that of the copied quotation; the copy added none.
    EXPECT_EQ(store.fetch(from(qitem2::table)).size(), 1);
    // Sorted by line number over both quotations: 100 and 45 are the first lines, 20 and 9 the
    // second, and the last 20 is the copy's third.
    EXPECT_THAT(onLines(qitem::saleprice), ElementsAre(100, 45, 20, 9, 20));
}

TEST_F(Quoting, ImportedLinesArePricedAndEveryLineIsNumberedWhileABadFileChangesNothing) {
    settings.set(setting::dealerPrices, true);
    start().keys("G2{Enter}1{Enter}");
    // The first row is good and the second names unknown goods. Nothing of the file may be taken
    // in, so the grid must still show the typed line alone.
    writeFile("bad.txt", "G1,2\nG9,1\n");
    writeFile("lines.txt", "G1,2\n471,1,33\nG2,4\n");
    // 471 is made the barcode of G2, so the second row of lines.txt finds its goods by barcode and
    // brings its own price of 33.
    transacted(firm.store, [&] { firm.store.update(goods::table, {{goods::gbarcode, "471"}}, goods::goodno == "G2"); });
    clerk.click("quotimport").keys("bad.txt{Enter}").expect("第 2 行的貨品不存在: G9").keys("{F3}").keys("{Esc}");
    EXPECT_EQ(clerk.column("goodno"), QStringList({"G2"}));
    clerk.click("quotimport").keys("lines.txt{Enter}{F3}");
    EXPECT_EQ(clerk.column("goodno"), QStringList({"G2", "G1", "G2", "G2"}));
    EXPECT_EQ(clerk.column("line_no"), QStringList({"1", "2", "3", "4"}));
    // Level 3 prices G1 at 80; G2 has no level price, and a price in the file stands.
    EXPECT_EQ(clerk.column("saleprice"), QStringList({"0.00", "80.00", "33.00", "0.00"}));
    EXPECT_EQ(clerk.cell(1, "limitprice"), "70.00");
    // Line costs are rounded before they are added: 12.5 becomes 13 twice, so 13 + 120 + 13 + 50 =
    // 196, where the exact sum is 195.
    EXPECT_EQ(clerk.text("totcost"), "196");
}

TEST_F(Quoting, TheHeaderRatePricesOnlyLinesWithoutAPrice) {
    settings.set(setting::quotationPriceRule, 4);
    // A typed 0 counts as no price, so the header rate fills it in; the 15 counts as a price and
    // stays.
    start().keys("G1{Enter}1{Enter}0{Enter}G2{Enter}1{Enter}15{Right}");
    clerk.fill("discrate", "90");
    EXPECT_EQ(clerk.column("saleprice"), QStringList({"90.00", "15.00"}));
}

TEST_F(Quoting, TheHeaderFollowsTheCustomerAndTheTaxTypeAsTheyAreChosen) {
    settings.set(setting::groupFollowsSalesperson, true);
    settings.set(setting::defaultTaxType, 3);
    firm.add(sales::table, {{sales::salesno, "B2"}, {sales::salesname, "李大同"}, {sales::dtgno, "EAST"}});
    // C2's group SOUTH is outside the user's NORTH and EAST and must be refused. C1 has no group
    // and can be chosen.
    firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::dtgno, "SOUTH"}, {ctm::taxmark, 2}, {ctm::paytype, 1}});
    transacted(store, [&] { store.update(ctm::table, {{ctm::taxmark, 2}}, ctm::ctmno == "C1"); });
    firm.session.user.groups = {true, "NORTH,EAST"};
    clerk.open("quot").keys("{Alt+A}{Enter}").expect("非群組無權限,故不選此客戶代號!").keys("C2{Enter}");
    EXPECT_EQ(clerk.cursor(), "ctmno");
    clerk.fill("ctmno", "C1");
    EXPECT_EQ(clerk.text("salesno"), "A1");
    // The customer's salesperson leaves the group alone; one that the clerk chooses brings along their own.
    clerk.fill("salesno", "B2");
    clerk.keys("{F6}G1{Enter}2{Enter}").fill("tax", "12");
    // Tax type 2 takes the tax as typed: 2 x 100 + 12.
    EXPECT_EQ(clerk.text("tamount"), "212");
    saveNew();
    // C1's own type 2 has won over the default type 3.
    EXPECT_EQ(quotation()[quot::taxmark], 2);
    EXPECT_THAT(figures({quot::tax, quot::tamount}), ElementsAre(12, 212));
    EXPECT_EQ(quotation()[quot::dtgno] + quotation()[quot::salesno], "EASTB2");

    // Switching to type 1 drops the typed 12; the save works out 5% of 200.
    clerk.keys("{Alt+E}").fill("taxmark", "1");
    clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(quotation()[quot::taxmark], 1);
    EXPECT_THAT(figures({quot::tax, quot::tamount}), ElementsAre(10, 210));
    // The closing date itself counts as closed, so today's quotation can no longer be edited.
    settings.set(setting::closingDate, firm.session.today());
    clerk.expect("日期小於或等於關帳日(" + firm.session.format(firm.session.today()) + ")無法修改").keys("{Alt+E}");
    EXPECT_EQ(clerk.form().mode(), Mode::browse);
}

TEST_F(Quoting, TheAddressShortcutsStandForTheCustomersAddresses) {
    transacted(store, [&] {
        store.update(ctm::table, {{ctm::addresss, "新北市永和區中正路 1 號"}, {ctm::addresss3, "工地"}},
                     ctm::ctmno == "C1");
    });
    start();
    const struct {
        // #2 gives an empty box, as C1 has no second address, and text after a shortcut is lost:
        // "#3 後門" leaves just the address. #9 is no shortcut and stays as typed.
        const char* typed;
        const char* expected;
    } cases[] = {{"#1", "新北市永和區中正路 1 號"}, {"#2", ""}, {"#3 後門", "工地"}, {"#9", "#9"}, {"後門", "後門"}};
    for (const auto& [typed, expected] : cases)
        EXPECT_EQ(clerk.fill("addresss", typed).text("addresss"), expected) << typed;
}

TEST_F(Quoting, ASiteMayShowTheSupplierInPlaceOfTheUnit) {
    firm.add(sup::table, {{sup::supno, "V1"}, {sup::supname, "大安五金"}});
    transacted(store, [&] { store.update(goods::table, {{goods::supno, "V1"}}, goods::goodno == "G1"); });
    // Written before the form is opened, as the caption and the cells of the form depend on this
    // script.
    writeFile("prg/Scr_quot.js", "ooKey.pshowgsupname = true;");
    start().keys("G1{Enter}");
    EXPECT_EQ(Grid::of(clerk.form()).column("unit").caption(), "廠商");
    EXPECT_EQ(clerk.cell(0, "unit"), "大安五金");
}

} // namespace
} // namespace qnvex
