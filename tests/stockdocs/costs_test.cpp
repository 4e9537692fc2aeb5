/*
 * Drives the ckcost form through a scripted clerk and checks what its cost buttons leave in the
 * store. Costs come from averaged receivings or from the components of an assembly, and are then
 * posted to the goods, to a month's figures or to sales lines. The tests put rows and slips on
 * file first, queue the expected prompt ahead of the click that raises it, and then read the grid
 * and the tables.
 */
#include "framework/grid/grid.h"
#include "schema/tables/bitem.h"
#include "schema/tables/monthsec.h"
#include "schema/tables/mscost.h"
#include "schema/tables/opitem.h"
#include "schema/tables/tkind.h"
#include "support/transacted.h"
#include "trading_firm.h"

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
namespace kinds = trade::kinds;

using Costs = TradingFirm;

TEST_F(Costs, AreAveragedEditedAndAppliedToTheGoodsAndTheMonth) {
    save(kinds::receiving(), march(1), "G1", 10, 6);
    // At rate 32 the price of 0.25 counts as 8, so G1 averages (10 × 6 + 20 × 8) / 30 = 7.33. G2
    // has no receiving and shows its own 2.
    save(kinds::receiving(), march(2), "G1", 20, 0.25_d, {{"exrate", 32}});
    add(monthsec::table, {{"monthno", "202402"}, {"tamount", 1}});
    add(mscost::table, {{"monthno", "202402"}, {"goodno", "G1"}, {"tradeqty", 2}, {"saleprice", 5}});
    add(mscost::table, {{"monthno", "202402"}, {"goodno", "OLD"}, {"tradeqty", 1}, {"saleprice", 100}});

    clerk.open("ckcost").expect("無此期間資料").click("月結成本");
    EXPECT_FALSE(clerk.canUse("貨品成本指定"));
    clerk.fill("kindno", "五金").fill("monthno", "202402").click("平均成本").photograph();
    EXPECT_THAT(clerk.column("cost"), ElementsAre("7.33", "2.00"));
    clerk.clickCell(1, "cost").fill("cost", "9").expect("存檔完成,是否繼續", Answer::yes).click("貨品成本指定");

    // The 9 typed into the second row does not reach the goods; G2 still costs 2.
    EXPECT_THAT(stored(goods::table, {"cost"}), ElementsAre("7.33", "2"));
    // 2 × 7.33 + 1 × 100 = 114.66, kept as 114.7. G1 is revalued from 5, while OLD, which is not
    // among the goods, stays at 100.
    EXPECT_THAT(stored(monthsec::table, {"tamount"}), ElementsAre("114.7"));
    EXPECT_THAT(clerk.column("cost"), IsEmpty());
    EXPECT_FALSE(clerk.canUse("貨品成本指定"));
    clerk.click("月結成本");
    EXPECT_THAT(clerk.column("quantity"), ElementsAre("2", "1"));
    EXPECT_THAT(clerk.column("cost"), ElementsAre("7.33", "100.00"));
}

TEST_F(Costs, OfAnAssemblyAreTheSumOfItsComponents) {
    add(bitem::table, {{"prodno", "G2"}, {"goodno", "G1"}, {"bomqty", 1.333_d}});
    add(bitem::table, {{"prodno", "G2"}, {"goodno", "G1"}, {"bomqty", 2}});
    add(bitem::table, {{"prodno", "G2"}, {"goodno", "GONE"}, {"bomqty", 2}});
    clerk.open("ckcost").click("貨品成本").click("全選").click("組立成本計算").clickCell(1, "listprice");
    clerk.clickCell(0, "cost").fill("cost", "9").expect("存檔完成", Answer::no).click("貨品成本指定");
    // G2 is 4 × 1.333 + 4 × 2 = 13.33: two rows of the same component add up, and GONE, which has
    // no goods row, adds nothing.
    EXPECT_THAT(stored(goods::table, {"cost"}), ElementsAre("4", "13.33"));
    EXPECT_EQ(clerk.formName(), "");
}

TEST_F(Costs, ArePostedToSalesLinesButForTheExcludedKind) {
    add(tkind::table, {{"tkindno", "K1"}, {"tkindname", "樣品出貨不計價"}});
    save(kinds::salesSlip(), march(1), "G1", 1, 9, {{"cost", 1}});
    save(kinds::salesSlip(), march(2), "G1", 1, 9, {{"cost", 1}, {"exrate", 32}});
    save(kinds::salesSlip(), march(3), "G1", 1, 9, {{"cost", 1}, {"tkindno", "樣品出貨不計價"}});
    save(kinds::salesSlip(), march(3), "G2", 1, 9, {{"cost", 1}});
    save(kinds::salesSlip(), march(4), "G1", 1, 9, {{"cost", 1}});

    clerk.open("ckcost").fill("kindno", "五金").click("貨品成本").click("銷貨單成本指定");
    clerk.fill("tradedate_to", firm.session.format(march(3))).fill("tkindno", "K1").photograph();
    clerk.expect("存檔完成,是否繼續", Answer::yes).click("okbtn");
    // The second slip is at rate 32, so it gets 4 / 32 = 0.125. The last three keep 1: an excluded
    // kind, goods outside 五金, and a date past the limit. The form takes the code K1, though the
    // slip carries the kind's name.
    EXPECT_THAT(stored(opitem::table, {"cost"}), ElementsAre("4", "0.125", "1", "1", "1"));
    EXPECT_FALSE(clerk.canUse("okbtn"));
    clerk.click("exitbtn");
    EXPECT_THAT(clerk.column("cost"), IsEmpty());

    clerk.click("貨品成本").click("銷貨單成本指定").expect("存檔完成", Answer::no).click("okbtn");
    // Without the date limit and the excluded kind, the third and fifth lines are posted too; G2
    // still keeps 1.
    EXPECT_THAT(stored(opitem::table, {"cost"}), ElementsAre("4", "0.125", "4", "1", "4"));
}

TEST_F(Costs, AFailedPostingStoresNothingAndLeavesTheGridAtItsFirstRow) {
    save(kinds::salesSlip(), march(1), "G1", 1, 9, {{"cost", 1}});
    save(kinds::salesSlip(), march(1), "G2", 1, 9, {{"cost", 1}});
    transacted(firm.store, [&] {
        // In SQLite, RAISE(FAIL) keeps the changes made before it and leaves the transaction open,
        // so a G1 line already posted would stay at 4 unless the posting rolled back.
        firm.store.execute({"CREATE TRIGGER broken BEFORE UPDATE ON opitem WHEN old.goodno = 'G2' "
                            "BEGIN SELECT RAISE(FAIL, 'broken'); END"});
    });
    clerk.open("ckcost").click("貨品成本").clickCell(1, "cost");
    clerk.click("銷貨單成本指定").expect("存檔不成功,請重存!").click("okbtn");
    EXPECT_FALSE(clerk.canUse("okbtn"));
    clerk.click("exitbtn");
    EXPECT_THAT(stored(opitem::table, {"cost"}), ElementsAre("1", "1"));
    // The cursor stood on the second row before the posting, so 0 shows that it was moved.
    EXPECT_EQ(Grid::of(clerk.form()).lineIndex(), 0);
}

} // namespace
} // namespace qnvex::stockdocs
