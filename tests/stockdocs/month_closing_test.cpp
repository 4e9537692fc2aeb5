/*
 * Checks month closing from two sides: some tests call the calculation directly, others work the
 * closing, month and report forms through the clerk and then read back what was stored. A month
 * starts from the balances kept under the previous month's code, adds its movements, and yields a
 * closing quantity and average cost for each goods item. Closing stores those as the next opening
 * and writes the cost to the goods record, so the order of closings matters. The fixture starts
 * with the optional movement kinds switched off, which leaves sales, purchases and their returns
 * as the baseline.
 */
#include "core/settings/cost.h"
#include "core/settings/links.h"
#include "core/settings/system.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cabitembl.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/incosti.h"
#include "schema/tables/monthsec.h"
#include "schema/tables/mscost.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upoitem.h"
#include "stockdocs/costing/closing.h"
#include "support/transacted.h"
#include "trading_firm.h"

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using enum trade::MovementProfile;
namespace kinds = trade::kinds;

struct MonthClosing : TradingFirm {
    MonthClosing() { countOtherMovements(false); }

    // Switches all eight optional kinds together. A test that wants them has to call this again
    // with true, because the constructor has already turned them off.
    void countOtherMovements(bool counted) {
        using namespace setting;
        for (const auto& option :
             {closingCountsMaterialIssues, closingCountsExchanges, closingCountsLending, closingCountsLendingReturns,
              closingCountsStocktaking, closingCountsStockReceipts, closingCountsConsignment, closingCountsAccessories})
            firm.settings.set(option, counted);
    }

    // An opening is a balance row stored under 1302, the code that `month` names as its previous
    // month. In this table `saleprice` holds the unit cost. Calling it twice for one goods item
    // adds a second row, which the averaging test relies on.
    void opening(const QString& code, Decimal quantity, Decimal cost) {
        add(mscost::table, {{"monthno", "1302"}, {"goodno", code}, {"tradeqty", quantity}, {"saleprice", cost}});
    }

    // Lists what `calculateMonth` returns, not what is stored, so a test can change a setting and
    // calculate again over the same books. By default each entry is closing quantity, then average
    // cost, as in "10 7". Tests that index the result count on the rows coming in goods order.
    QStringList calculated(trade::MovementProfile profile, const std::vector<Name>& columns = {"qty5", "price5"}) {
        return listed(calculateMonth(firm.session, profile, month), columns);
    }

    /// What the closing form says that it counts, line by line.
    QStringList coverage() {
        // The text is read from the labels of the open form, keeping those that mention 月結 and
        // splitting them at line breaks. Escape comes last so that the next form is opened from a
        // clean start.
        clerk.open("monthp");
        QStringList lines;
        for (const QLabel* label : clerk.form().findChildren<QLabel*>())
            if (label->text().contains("月結"))
                lines << label->text().split('\n');
        clerk.keys("{Esc}");
        return lines;
    }

    // Fills the same four fields on both the closing form and the report form, so the right form
    // must already be open. The month code and the end of the period both follow from `first`,
    // which should be the first day of a month. Returning the clerk lets the caller chain the
    // expected message before the click that raises it.
    Clerk& enterMonth(const QString& previous, Date first) {
        clerk.fill("pmonthno", previous).fill("monthno", closingMonthCode(firm.session, first));
        return clerk.fill("period", firm.session.format(first))
            .fill("period_to", firm.session.format(first.lastOfMonth()));
    }

    const Month month{"1302", "1303", march(1), march(31)};
};

TEST_F(MonthClosing, MonthsAreClosedOnTopOfEachOtherAndDeleted) {
    opening("G1", 10, 5);
    save(kinds::receiving(), march(1), "G1", 20, 6);
    save(kinds::salesSlip(), march(31), "G1", 12, 10);
    save(kinds::receiving(), Date(2024, 4, 1), "G1", 2, 8);

    clerk.open("monthp").photograph();
    enterMonth("1302", march(1)).expect("處理結束").click("okbtn");
    // The average is taken over what was available, before sales: (10 × 5 + 20 × 6) / 30 = 5.67.
    // G2 had no opening and no movement, so its cost stays 2.
    EXPECT_THAT(stored(goods::table, {"cost"}), ElementsAre("5.67", "2"));
    // Closing the same month again is turned away with this message, and the stored month is kept.
    clerk.expect("庫存結存已有此月份資料,請將本期月修改再點處理,或按 刪除本期 刪除此月份資料後再處理").click("okbtn");
    enterMonth("1303", Date(2024, 4, 1)).expect("處理結束").click("okbtn");
    // March leaves 10 + 20 - 12 = 18 pieces, and 18 × 5.67 = 102.06 is stored as 102.1. April
    // builds on that rounded cost: (102.06 + 2 × 8) / 20 gives 5.9, and 20 × 5.9 = 118.
    EXPECT_THAT(stored(monthsec::table, {"monthno", "tamount"}), ElementsAre("1303 102.1", "1304 118"));

    clerk.expect("確定刪除本筆資料", Answer::yes).expect("處理結束").click("delbtn");
    EXPECT_THAT(stored(mscost::table, {"monthno", "tradeqty", "saleprice"}), ElementsAre("1302 10 5", "1303 18 5.67"));
    // Deleting a month removes its balances but does not put the goods cost back: it stays at
    // April's 5.9, not March's 5.67.
    EXPECT_THAT(stored(goods::table, {"cost"}), ElementsAre("5.9", "2"));

    clerk.keys("{Esc}").open("monthsec").photograph().keys("{Alt+P}");
    EXPECT_THAT(preview("rpmonth").texts(), IsSupersetOf({"螺絲", "5.67", "102.1"}));
    clerk.keys("{Esc}{Esc}").open("pmonthg");
    enterMonth("1302", march(1)).fill("goodno", "G1");
    EXPECT_THAT(previewed("rpmonthg", {"amount", "amount3", "price1", "qty5", "price5", "amount5"}),
                ElementsAre("50 120 10 18 5.67 102"));
    // G2 has neither an opening nor a movement in the period, so the report has no line for it.
    clerk.fill("goodno", "G2");
    EXPECT_THAT(previewed("rpmonthg", {"goodno"}), IsEmpty());
}

TEST_F(MonthClosing, AFirmWithHistoryIsProposedItsLastClosedMonthAndAskedWithoutOne) {
    const Date first = firm.session.today().firstOfMonth();
    const Date before = first.addMonths(-2);
    save(kinds::receiving(), before.addDays(9), "G1", 10, 5);
    // Nothing moved before it: the first closing has no opening and asks nothing.
    const QString closed = closingMonthCode(firm.session, before);
    EXPECT_TRUE(closeMonth(firm.session, {"", closed, before, before.lastOfMonth()}));
    save(kinds::salesSlip(), first.addDays(1), "G1", 4, 9);

    clerk.open("monthp");
    // Two months on, the month after the last closed one is proposed, with its period.
    const Date next = before.addMonths(1);
    EXPECT_EQ(clerk.text("pmonthno"), closed);
    EXPECT_EQ(clerk.text("monthno"), closingMonthCode(firm.session, next));
    EXPECT_EQ(clerk.text("period"), firm.session.format(next));
    EXPECT_EQ(clerk.text("period_to"), firm.session.format(next.lastOfMonth()));
    clerk.photograph("monthp");
    // There is history but no previous month is given, so the form asks whether to count the
    // opening as zero. Answering no must leave just the month closed earlier.
    enterMonth("", first).expect("期初庫存以零計算", Answer::no).click("okbtn");
    EXPECT_THAT(stored(monthsec::table, {"monthno"}), ElementsAre(closed));
    // The previous month need not be the adjacent one. The balance of 10 at 5 is carried over the
    // skipped month, and the sale of 4 leaves 6 at 5.
    enterMonth(closed, first).expect("處理結束").click("okbtn");
    EXPECT_THAT(stored(mscost::table, {"tradeqty", "saleprice"}), ElementsAre("10 5", "6 5"));
    clerk.keys("{Alt+H}");
    EXPECT_EQ(clerk.formName(), "");
}

TEST_F(MonthClosing, ARefusedOrFailedClosingChangesNothing) {
    opening("G1", 10, 5);
    opening("G2", 1, 9);
    // Three periods that must be refused: a blank month code, an end before its start, and missing
    // dates.
    for (const Month& wrong : {Month{"1302", " ", march(1), march(31)}, Month{"1302", "1303", march(31), march(1)},
                               Month{"1302", "1303", {}, {}}})
        EXPECT_THROW(closeMonth(firm.session, wrong), Refusal);

    transacted(firm.store, [&] {
        // In SQLite, RAISE(FAIL) stops the statement but keeps the changes made before it and
        // leaves the transaction open. Any cost already written for G1 therefore disappears only
        // if the closing rolls back as a whole.
        firm.store.execute({"CREATE TRIGGER broken BEFORE UPDATE ON goods WHEN old.goodno = 'G2' "
                            "BEGIN SELECT RAISE(FAIL, 'broken'); END"});
    });
    clerk.open("monthp");
    enterMonth("1302", march(1)).expect("存檔不成功,請重存!").click("okbtn");
    EXPECT_THAT(stored(monthsec::table, {"monthno"}), IsEmpty());
    EXPECT_THAT(stored(mscost::table, {"monthno"}), ElementsAre("1302", "1302"));
    // 4 and 2 are the costs the goods had beforehand; a closing that went through would have given
    // 5 and 9.
    EXPECT_THAT(stored(goods::table, {"cost"}), ElementsAre("4", "2"));
}

TEST_F(MonthClosing, TheAverageTakesTheRoundedPurchasePriceAndClampsNothing) {
    opening("G1", -10, 5);
    save(kinds::receiving(), march(2), "G1", 20, 6);
    opening("G2", -299, 3);
    save(kinds::receiving(), march(2), "G2", 200, 3);
    save(kinds::receiving(), march(2), "G2", 100, 4);
    opening("G3", 0, 7);
    save(kinds::salesSlip(), march(3), "G3", 2, 9);
    opening("G4", 1, 2);
    opening("G4", 3, 6);
    // G1: (-50 + 120) / 10 = 7. G2: purchases of 1000 over 300 pieces round to 3.33, so (-897 +
    // 999) / 1 = 102, where the unrounded price would give 103. G3 had nothing available, so its
    // cost is 0 although 2 were sold. G4 merges its two openings: (2 + 18) / 4 = 5.
    EXPECT_THAT(calculated(monthClosing), ElementsAre("10 7", "1 102", "-2 0", "4 5"));

    // Only goods of which none were available keep the cost that they had.
    firm.settings.set(setting::closingKeepsPreviousCost, true);
    EXPECT_THAT(calculated(monthClosing), ElementsAre("10 7", "1 102", "-2 7", "4 5"));
    // The setting acts on the closing alone; the monthly report still shows 0 for G3.
    EXPECT_EQ(calculated(monthlyReport)[2], "-2 0");
}

// The month's sales are net of its returns, which come back into the stock.
TEST_F(MonthClosing, SalesReturnsComeOffTheSales) {
    opening("G1", 10, 5);
    save(kinds::salesSlip(), march(3), "G1", 6, 9);
    save(kinds::salesReturn(), march(4), "G1", 2, 9);
    // `qty1` is already net, 6 - 2 = 4, so the stock is 10 - 4 = 6. Adding the 2 returned pieces
    // of `qty2` again would count them twice.
    EXPECT_THAT(calculated(monthClosing, {"qty1", "qty2", "qty5"}), ElementsAre("4 2 6"));
    EXPECT_THAT(calculated(monthlyReport, {"qty1", "amount1", "qty2", "amount2", "qty5"}), ElementsAre("4 36 2 18 6"));
}

TEST_F(MonthClosing, PurchasesAreValuedInHomeCurrencyWithoutTax) {
    save(kinds::receiving(), march(1), "G1", 3, 105, {{"taxmark", 2}});
    save(kinds::purchaseReturn(), march(2), "G1", 1, 84, {{"taxmark", 2}});
    save(kinds::receiving(), march(1), "G2", 10, 2, {{"exrate", 31.5_d}, {"sgateno", "BL1"}});
    save(kinds::receiving(), march(1), "G3", 10, 2, {{"exrate", 31.5_d}, {"sgateno", "BL1"}});
    for (const int landed : {70, 99})
        add(incosti::table, {{"sgateno", "BL1"}, {"goodno", "G2"}, {"unitcost", landed}});

    // G1's prices include tax: 105 becomes 100 and 84 becomes 80, so (300 - 80) / 2 = 110. G2 has
    // landed costs on file and takes 70, not 99 or a mean of the two. G3 has none and falls back
    // to 2 × 31.5 = 63.
    EXPECT_THAT(calculated(monthClosing), ElementsAre("2 110", "10 70", "10 63"));
    EXPECT_EQ(calculated(monthlyReport)[1], "10 63");
    // The closing used the landed cost without this setting, whereas the monthly report takes it
    // only once the setting is on.
    firm.settings.set(setting::importCostLinked, true);
    EXPECT_EQ(calculated(monthlyReport)[1], "10 70");

    // Each line is rounded to the amount decimals, not to those of sales totals.
    firm.settings.set(setting::totalDecimalsRule, 1);
    firm.settings.set(setting::totalDecimals, 2);
    save(kinds::receiving(), march(1), "G4", 3, 3.5_d);
    // 3 × 3.5 = 10.5 is rounded to 11 before dividing, which gives 3.67. Rounding to the two
    // decimals set for totals would have given 3.5.
    EXPECT_EQ(calculated(monthClosing)[3], "3 3.67");
}

TEST_F(MonthClosing, OtherMovementsCountWhenSwitchedOn) {
    save(kinds::receiving(), march(1), "G1", 1000, 5);
    save(kinds::transfer(), march(2), "G1", 50, 0, {{"istno", "B"}});
    save(kinds::stockReceipt(), march(2), "G1", 1000, 0, {{"cost", 7}});
    save(kinds::stocktaking(), march(2), "G1", 1, 0, {{"factqty", 1}});
    save(kinds::lending(), march(2), "G1", 20);
    save(kinds::lendingReturn(), march(3), "G1", 20, 0, {{"returqty", 4}});
    save(kinds::materialIssue(), march(2), "G1", 8);
    save(kinds::exchange(), march(2), "G1", 3, 0, {{"outmark", true}});
    save(kinds::salesSlip(), march(4), "G1", 30, 9, {{"stmark", 1}, {"upno", "U1"}});
    // Inserts bare lines straight into their tables, with no document saved around them, all for
    // G1 and dated the 2nd.
    const auto addLine = [this](const TableDef& table, const Values& values) {
        transacted(firm.store, [&] {
            firm.store.insert(
                table, rowOf(table, {{"goodno", "G1"}, {"datadate", march(2)}, {"tradedate", march(2)}}, values));
        });
    };
    addLine(cabitem::table, {{"tradeqty", 100}});
    addLine(upitem::table, {{"tradeqty", 10}});
    addLine(upoitem::table, {{"tradeqty", 30}});
    addLine(cgkitem::table, {{"qtya", 60}, {"qtyb", 58}});
    addLine(cabitembl::table, {{"tradeqty", 6}, {"ttype", "-"}});
    addLine(opitembl::table, {{"tradeqty", 7}, {"ttype", "+"}});
    // The sale of 30 on the 4th, marked with `stmark` and `upno`, is not deducted here either: the
    // stock is still the 1000 received.
    EXPECT_THAT(calculated(monthClosing, {"qty5", "price5", "gmark"}), ElementsAre("1000 5 4"));
    // The closing says so on its form, and where the setting is.
    EXPECT_THAT(coverage(),
                ElementsAre("本次月結計入：銷貨、銷退、進貨、進退。",
                            "不計入：盤點、借貨、還貨、領料、入庫、換貨、寄售、配件。",
                            "要計入時，請在「維護 → 系統參數設定 → 成本參數設定」的「[02]月結庫存計算包含」勾選。",
                            "調撥只在庫別之間移動，不影響月結。"));

    countOtherMovements(true);
    // Receipts enter the average with their own cost: (1000 × 5 + 1000 × 7) / 2000 = 6.
    EXPECT_THAT(calculated(monthClosing), ElementsAre("1885 6"));
    EXPECT_THAT(coverage(),
                ElementsAre("本次月結計入：銷貨、銷退、進貨、進退、盤點、借貨、還貨、領料、入庫、換貨、寄售、配件。",
                            "調撥只在庫別之間移動，不影響月結。"));
    clerk.open("pmonthg");
    enterMonth("", march(1));
    // The report ends at 1887 for the same movements that the closing brings to 1885, so the two
    // profiles cannot share one expected quantity.
    EXPECT_THAT(previewed("rpmonthg2", {"qty1", "qty7", "qty8", "qty9", "qty10", "qty11", "qty12", "qty13", "qty5"}),
                ElementsAre("30 -83 20 4 8 -3 58 -6 1887"));
}

TEST_F(MonthClosing, AMonthIsKeptByHandWithoutItsBlankLines) {
    add(monthsec::table, {{"monthno", "1302"}});
    clerk.open("monthsec").keys("{Alt+A}2024-03A{Enter}{Enter}G1{Enter}3{Enter}1.25{Enter}");
    // This second line has a quantity and a price but no goods code, so it is dropped on saving.
    // The total stays 3 × 1.25 = 3.75, stored as 3.8, without the 700 it would have added.
    clerk.fill("tradeqty", "100").fill("saleprice", "7").expect("存檔完畢", Answer::no).keys("{F3}");
    EXPECT_THAT(stored(monthsec::table, {"monthno", "tamount"}), ElementsAre("1302 0", "2024-03A 3.8"));
    EXPECT_THAT(stored(mscost::table, {"monthno", "goodno"}), ElementsAre("2024-03A G1"));
    // A month entered by hand leaves the goods costs alone, unlike a closing.
    EXPECT_THAT(stored(goods::table, {"cost"}), ElementsAre("4", "2"));

    // Month 1302 was added without any balance lines, so printing it finds no data.
    clerk.keys("{Alt+M}").photograph().keys("{Up}{Enter}{Alt+P}").expect("無資料").keys("{Alt+V}{Esc}");
    clerk.keys("{Alt+R}").photograph().keys("2{F2}").photograph().keys("{Enter}{F3}");
    EXPECT_EQ(clerk.text("monthno"), "2024-03A");
}

} // namespace
} // namespace qnvex::stockdocs
