// Goods placed at a customer's counter leave the warehouse and stand at the counter, and no document leaves less than
// nothing there.

#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cabitembl.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "trade/recheck/recheck.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {
namespace {

struct CounterStock : TradingFirm {
    CounterStock() {
        add(ctm::table, {{ctm::ctmno, "C1"}});
        add(ctm::table, {{ctm::ctmno, "C2"}});
        enter(receiving, 50);
    }

    /// A placement at C1 of `placed` of G, with an accessory line of H issued ("-") or taken back ("+").
    Document placing(Decimal placed, Decimal accessory = 0, const QString& direction = "-") {
        Document document = draft(placement, placed, {{cabinet::ctmno, "C1"}, {cabitem::saleprice, 12.5_d}});
        if (!accessory.isZero())
            document.extraLines.push_back(Row(cabitembl::table)
                                              .set(cabitembl::goodno, "G")
                                              .set(cabitembl::stno, "A")
                                              .set(cabitembl::ttype, direction)
                                              .set(cabitembl::tradeqty, accessory));
        return document;
    }

    /// What stands at C1's counter, and what warehouse A holds, of G.
    QString counterAndWarehouse() {
        return stored(cgoods::tradeqty, cgoods::ctmno == "C1" && cgoods::goodno == "G").toString() + " " +
               stored(dgoods::quantity, dgoods::stno == "A" && dgoods::goodno == "G").toString();
    }

    const DocumentKind placement = kinds::placement();
};

TEST_F(CounterStock, APlacementMovesTheGoodsFromTheWarehouseToTheCounterAndBackWhenUndone) {
    Document placed = save(session, placement, placing(10, 2));
    EXPECT_EQ(counterAndWarehouse(), "12 38");
    EXPECT_EQ(placed.header[cabinet::totqty], 10);
    EXPECT_EQ(placed.header[cabinet::tamount], 125);
    EXPECT_EQ(placed.extraLines[0][cabitembl::ctmno], "C1");

    // Moved to another customer's counter: C1's is empty again, and C2's takes it all.
    placed.header.set(cabinet::ctmno, "C2");
    placed = save(session, placement, placed);
    EXPECT_EQ(counterAndWarehouse(), "0 38");
    EXPECT_EQ(stored(cgoods::tradeqty, cgoods::ctmno == "C2"), 12);

    // What the live posting left is what the re-total rebuilds.
    retotalConsignedStock(session);
    EXPECT_EQ(stored(cgoods::tradeqty, cgoods::ctmno == "C2"), 12);
    remove(placement, placed);
    EXPECT_EQ(stored(cgoods::tradeqty, cgoods::ctmno == "C2").toString() + " " +
                  stored(dgoods::quantity, dgoods::stno == "A").toString(),
              "0 50");
}

TEST_F(CounterStock, NothingTakesFromACounterMoreThanStandsThere) {
    const Document first = save(session, placement, placing(10));
    // A second placement takes back 4 of the ten.
    const Document second = save(session, placement, placing(1, 4, "+"));
    EXPECT_EQ(counterAndWarehouse(), "7 43");

    const QString refusal = "客戶C1寄售庫存不足,貨品代號:G 櫃上僅剩7,不可存檔";
    EXPECT_EQ(refusalOf([&] { save(session, placement, placing(0, 8, "+")); }), refusal);
    // The first placement cannot drop below what has been taken back of it, nor go.
    Document fewer = first;
    fewer.lines[0].set(cabitem::tradeqty, 2);
    EXPECT_EQ(refusalOf([&] { save(session, placement, fewer); }), "客戶C1寄售庫存不足,貨品代號:G 櫃上僅剩7,不可存檔");
    prompter.expect("確定刪除本筆資料", Answer::yes);
    EXPECT_EQ(refusalOf([&] { erase(session, placement, first.header[cabinet::cabino]); }),
              "客戶C1寄售庫存不足,貨品代號:G 櫃上僅剩7,無法刪除");
    EXPECT_EQ(counterAndWarehouse(), "7 43");
    // Once the take-back goes, so may the placement.
    remove(placement, second);
    remove(placement, first);
    EXPECT_EQ(counterAndWarehouse(), "0 50");
}

} // namespace
} // namespace qnvex::trade
