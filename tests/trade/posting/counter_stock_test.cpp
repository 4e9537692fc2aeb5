// Goods placed at a customer's counter leave the warehouse and stand at the counter, and no document leaves less than
// nothing there.

#include "core/settings/modules.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cabitembl.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "trade/movements/counter_stock.h"
#include "trade/recheck/recheck.h"
#include "trade/trading_firm.h"

#include <gmock/gmock.h>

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

struct CounterReturnsAndCounts : CounterStock {
    /// A return from C1's counter of G, in lot `lot`, into warehouse A.
    Document returning(Decimal quantity, const QString& lot = {}) {
        return draft(counterReturn, quantity, {{upob::ctmno, "C1"}, {upitem::lotno, lot}, {upitem::saleprice, 12.5_d}});
    }

    /// A count of C1's counter on `date` that finds `found` of G, the book typed as `typedBook`.
    Document counting(Decimal found, Date date, Decimal typedBook = 0) {
        return {
            Row(ctmgchk::table).set(ctmgchk::ctmno, "C1").set(ctmgchk::datadate, date),
            {Row(cgkitem::table).set(cgkitem::goodno, "G").set(cgkitem::qtya, typedBook).set(cgkitem::qtyb, found)}};
    }

    const DocumentKind counterReturn = kinds::counterReturn();
    const DocumentKind count = kinds::counterCount();
};

TEST_F(CounterReturnsAndCounts, AReturnTakesTheGoodsOffTheCounterBackIntoTheWarehouseAndItsLot) {
    settings.set(setting::lotsModule, true);
    enter(receiving, 20, {{ipitem::lotno, "L1"}});
    save(session, placement, placing(10));
    Document placedFromLot = placing(6);
    placedFromLot.lines[0].set(cabitem::lotno, "L1");
    save(session, placement, placedFromLot);
    EXPECT_EQ(counterAndWarehouse(), "16 54");
    const Condition lot = bgoods::stno == "A" && bgoods::goodno == "G" && bgoods::lotno == "L1";
    EXPECT_EQ(stored(bgoods::quantity, lot), 14);

    Document back = save(session, counterReturn, returning(5, "L1"));
    EXPECT_EQ(counterAndWarehouse(), "11 59");
    EXPECT_EQ(stored(bgoods::quantity, lot), 19);
    EXPECT_EQ(back.header[upob::totqty], 5);
    EXPECT_EQ(back.header[upob::tamount], 63);
    EXPECT_EQ(back.lines[0][upitem::ctmno], "C1");

    // No more comes back than stands at the counter, also when a correction raises it.
    EXPECT_EQ(refusalOf([&] { save(session, counterReturn, returning(12)); }),
              "客戶C1寄售庫存不足,貨品代號:G 櫃上僅剩11,不可存檔");
    back.lines[0].set(upitem::tradeqty, 17);
    EXPECT_EQ(refusalOf([&] { save(session, counterReturn, back); }),
              "客戶C1寄售庫存不足,貨品代號:G 櫃上僅剩11,不可存檔");
    // Lot L1 sent 6 of them: the rest came from the blank lot, which they go back into.
    back.lines[0].set(upitem::tradeqty, 16);
    EXPECT_EQ(refusalOf([&] { save(session, counterReturn, back); }),
              "第1行 貨品代號:G 批號L1 由庫別A上櫃至客戶C1尚未退回6,退回數量16超過可退數量");
    back.lines[0].set(upitem::lotno, QString());
    back = save(session, counterReturn, back);
    EXPECT_EQ(counterAndWarehouse(), "0 70");
    EXPECT_EQ(stored(bgoods::quantity, lot), 20);
    // Nor may the placements go while their goods are back in the warehouse.
    retotalConsignedStock(session);
    retotalStock(session);
    EXPECT_EQ(counterAndWarehouse(), "0 70");
    remove(counterReturn, back);
    EXPECT_EQ(counterAndWarehouse(), "16 54");
    EXPECT_EQ(stored(bgoods::quantity, lot), 14);
}

// Goods placed from two lots come back into them in the order in which the counter received them, and no lot takes back
// more than it sent there, whatever is typed, corrected or deleted afterwards.
TEST_F(CounterReturnsAndCounts, AReturnComesBackIntoTheLotsThatTheCounterReceivedAndNoLotTakesBackMoreThanItSent) {
    settings.set(setting::lotsModule, true);
    enter(receiving, 20, {{ipitem::lotno, "L1"}});
    enter(receiving, 20, {{ipitem::lotno, "L2"}});
    const auto placedFrom = [&](Decimal quantity, const QString& number) {
        Document placed = placing(quantity);
        placed.lines[0].set(cabitem::lotno, number);
        return save(session, placement, placed);
    };
    const Document first = placedFrom(5, "L1");
    placedFrom(5, "L2");
    const auto lots = [&] {
        QStringList held;
        for (const char* number : {"", "L1", "L2"})
            held << stored(bgoods::quantity, bgoods::stno == "A" && bgoods::goodno == "G" && bgoods::lotno == number)
                        .toString();
        return held.join(' ');
    };
    EXPECT_EQ(lots(), "50 15 15");

    // Eight without a lot: five into L1, which sent first, and three into L2.
    Document back = save(session, counterReturn, returning(8));
    ASSERT_EQ(back.lines.size(), 2u);
    EXPECT_EQ(back.lines[0][upitem::lotno], "L1");
    EXPECT_EQ(back.lines[0][upitem::tradeqty], 5);
    EXPECT_EQ(back.lines[1][upitem::lotno], "L2");
    EXPECT_EQ(back.lines[1][upitem::tradeqty], 3);
    EXPECT_EQ(back.lines[1][upitem::line_no], 2);
    EXPECT_EQ(lots(), "50 20 18");
    EXPECT_EQ(counterAndWarehouse(), "2 88");

    // L1 has nothing out any more; L3 never went to the counter, nor did the blank lot.
    for (const auto& [number, refusal] :
         {std::pair{"L1", "第1行 貨品代號:G 批號L1 由庫別A上櫃至客戶C1尚未退回0,退回數量1超過可退數量"},
          {"L3", "第1行 貨品代號:G 批號L3 未曾由庫別A上櫃至客戶C1,不可退回此批號"}})
        EXPECT_EQ(refusalOf([&] { save(session, counterReturn, returning(1, number)); }), refusal) << number;
    // Nor did any lot of warehouse B.
    Document elsewhere = returning(1);
    elsewhere.header.set(upob::stno, "B");
    EXPECT_EQ(refusalOf([&] { save(session, counterReturn, elsewhere); }),
              "第1行 貨品代號:G 無批號 未曾由庫別B上櫃至客戶C1,不可退回此批號");
    // The return's own correction counts what it took back before.
    back.lines[1].set(upitem::tradeqty, 5);
    back = save(session, counterReturn, back);
    EXPECT_EQ(lots(), "50 20 20");
    EXPECT_EQ(lots(), "50 20 20");

    // With more at the counter from the blank lot, L1 still takes back no more than it sent; nor may its placement
    // send less than came back into it, nor go.
    save(session, placement, placing(6));
    back.lines[0].set(upitem::tradeqty, 6);
    EXPECT_EQ(refusalOf([&] { save(session, counterReturn, back); }),
              "第1行 貨品代號:G 批號L1 由庫別A上櫃至客戶C1尚未退回5,退回數量6超過可退數量");
    Document fewer = *load(store, placement, first.header[cabinet::cabino]);
    fewer.lines[0].set(cabitem::tradeqty, 3);
    EXPECT_EQ(refusalOf([&] { save(session, placement, fewer); }),
              "客戶C1寄售貨品代號:G 庫別:A 批號L1 已退回5,上櫃數量不可小於已退數量,不可存檔");
    prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    EXPECT_EQ(refusalOf([&] { erase(session, placement, first.header[cabinet::cabino]); }),
              "客戶C1寄售貨品代號:G 庫別:A 批號L1 已退回5,上櫃數量不可小於已退數量,無法刪除");
    EXPECT_EQ(lots(), "44 20 20");
    EXPECT_EQ(counterAndWarehouse(), "6 84");
    retotalConsignedStock(session);
    EXPECT_EQ(counterAndWarehouse(), "6 84");
}

// What the counter sold left it first placed first sold, so a return without a lot comes back into the lots that still
// have goods out there, and none takes back more than the counter still holds of it.
TEST_F(CounterReturnsAndCounts, ACounterSaleTakesItsLotsFirstPlacedFirstSoldAndAReturnOnlyWhatTheyStillHaveOut) {
    settings.set(setting::lotsModule, true);
    enter(receiving, 10, {{ipitem::lotno, "L1"}});
    enter(receiving, 10, {{ipitem::lotno, "L2"}});
    const DocumentKind sale = kinds::counterSale();
    const auto lotsOut = [&] {
        QStringList out;
        Transaction reading(store, Transaction::Mode::read);
        for (const CounterLot& lot : counterLots(store, "C1", "G"))
            out << lot.lotno + ":" + lot.out.toString();
        return out.join(' ');
    };
    const auto held = [&](const char* number) {
        return stored(bgoods::quantity, bgoods::stno == "A" && bgoods::goodno == "G" && bgoods::lotno == number);
    };
    struct Case {
        const char* what;
        std::vector<std::pair<Decimal, QString>> placedBefore, placedAfter;
        Decimal sold;
        QString outAfterSale;
        Decimal returned;
        QString returnedInto;
        Decimal l1;
        QString oneMoreIntoL1;
    };
    const std::vector<Case> cases{
        {"two lots, then a sale",
         {{5, "L1"}, {3, "L2"}},
         {},
         4,
         "L1:1 L2:3",
         3,
         "L1:1 L2:2",
         6,
         "第1行 貨品代號:G 批號L1 由庫別A上櫃至客戶C1尚未退回0,退回數量1超過可退數量"},
        {"restocked from the blank lot after a sale",
         {{5, "L1"}},
         {{3, ""}},
         3,
         "L1:2",
         5,
         "L1:2 :3",
         7,
         "客戶C1寄售庫存不足,貨品代號:G 櫃上僅剩0,不可存檔"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        std::vector<Document> made;
        const auto place = [&](const std::vector<std::pair<Decimal, QString>>& placings) {
            for (const auto& [quantity, lot] : placings) {
                Document placed = placing(quantity);
                placed.lines[0].set(cabitem::lotno, lot);
                made.push_back(save(session, placement, placed));
            }
        };
        place(each.placedBefore);
        const Document sold =
            save(session, sale, draft(sale, each.sold, {{upoi::ctmno, "C1"}, {upoitem::saleprice, 1}}));
        EXPECT_EQ(lotsOut(), each.outAfterSale);
        place(each.placedAfter);

        const Document back = save(session, counterReturn, returning(each.returned));
        QStringList into;
        for (const Row& line : back.lines)
            into << line[upitem::lotno] + ":" + line[upitem::tradeqty].toString();
        EXPECT_EQ(into.join(' '), each.returnedInto);
        EXPECT_EQ(held("L1"), each.l1);
        // Nor may a lot typed take back more than the sale left of it there.
        EXPECT_EQ(refusalOf([&] { save(session, counterReturn, returning(1, "L1")); }), each.oneMoreIntoL1);

        remove(counterReturn, back);
        remove(sale, sold);
        for (const Document& placed : made)
            remove(placement, placed);
        EXPECT_EQ(lotsOut(), "");
    }
}

TEST_F(CounterReturnsAndCounts, ACountSetsTheCounterToWhatWasCountedOnItsDay) {
    save(session, placement, placing(10));
    // Placed after the count's day: the count does not see it, and keeps it.
    Document later = placing(3);
    later.header.set(cabinet::datadate, day.addDays(5));
    save(session, placement, later);
    EXPECT_EQ(counterAndWarehouse(), "13 37");

    // The book is the counter's, whatever the clerk typed.
    Document counted = save(session, count, counting(7, day.addDays(1), 99));
    EXPECT_EQ(counted.lines[0][cgkitem::qtya], 10);
    EXPECT_EQ(counted.lines[0][cgkitem::datadate], day.addDays(1));
    EXPECT_EQ(counterAndWarehouse(), "10 37") << "the warehouses are not counted";
    EXPECT_EQ(counterStockAsOf(session, "C1", "G", day.addDays(1)), 7);

    // A return of the same day, saved meanwhile: the count's edit reads the book again, and the count stands.
    Document back = returning(2);
    back.header.set(upob::tradedate, day);
    save(session, counterReturn, back);
    counted.lines[0].set(cgkitem::qtyb, 6);
    counted = save(session, count, counted);
    EXPECT_EQ(counted.lines[0][cgkitem::qtya], 8);
    EXPECT_EQ(counterAndWarehouse(), "9 39");
    retotalConsignedStock(session);
    EXPECT_EQ(counterAndWarehouse(), "9 39");

    // One goods is counted once.
    Document twice = counting(1, day);
    twice.lines.push_back(twice.lines[0]);
    EXPECT_EQ(refusalOf([&] { save(session, count, twice); }), "貨品代號:G 重複盤點,每項貨品只可盤點一次");
    // A count that finds nothing takes off the counter what stood there that day, as far as what has left it since
    // leaves any.
    Document since = returning(4);
    since.header.set(upob::tradedate, day.addDays(6));
    save(session, counterReturn, since);
    EXPECT_EQ(refusalOf([&] { save(session, count, counting(0, day.addDays(1))); }),
              "客戶C1寄售庫存不足,貨品代號:G 櫃上僅剩5,不可存檔");
    remove(count, counted);
    EXPECT_EQ(counterAndWarehouse(), "7 43");
}

TEST_F(CounterReturnsAndCounts, TheLedgerPutsEachKindInItsColumnAndWhatCameBeforeInTheOpening) {
    save(session, placement, placing(10, 2));
    Document second = placing(0, 3, "+");
    second.header.set(cabinet::datadate, day.addDays(1));
    save(session, placement, second);
    Document back = returning(1);
    back.header.set(upob::tradedate, day.addDays(2));
    save(session, counterReturn, back);
    save(session, count, counting(7, day.addDays(3)));
    const auto ledger = [&](std::optional<Date> from, std::optional<Date> until) {
        QStringList rows;
        for (const Row& row : counterLedger(session, {.from = from, .until = until}))
            rows << QStringList{row[atCounter::ctmno],
                                row[atCounter::goodno],
                                row[atCounter::opening].toString(),
                                row[atCounter::placed].toString(),
                                row[atCounter::returned].toString(),
                                row[atCounter::sold].toString(),
                                row[atCounter::counted].toString(),
                                row[atCounter::closing].toString()}
                        .join(' ');
        return rows;
    };
    // The accessories issued are placed, those taken back are returned; the count is what it found over the book.
    EXPECT_THAT(ledger({}, {}), testing::ElementsAre("C1 G 0 12 4 0 -1 7"));
    EXPECT_THAT(ledger(day.addDays(1), day.addDays(2)), testing::ElementsAre("C1 G 12 0 4 0 0 8"));
    EXPECT_THAT(ledger({}, day), testing::ElementsAre("C1 G 0 12 0 0 0 12"));
    EXPECT_THAT(ledger(day.addDays(4), {}), testing::ElementsAre("C1 G 7 0 0 0 0 7"));
    EXPECT_EQ(counterStock(session, {})[0][atCounter::closing], 7);
    EXPECT_EQ(counterStock(session, {.until = day.addDays(1)})[0][atCounter::closing], 9);
}

TEST_F(CounterReturnsAndCounts, AReturnHoldsThePlacementThatItNames) {
    const Document placed = save(session, placement, placing(10));
    const QString number = placed.header[cabinet::cabino];
    Document back = returning(4);
    back.header.set(upob::cabino, "NONE");
    EXPECT_EQ(refusalOf([&] { save(session, counterReturn, back); }), "寄售上櫃單 NONE 不在檔內,無法退回");
    back.header.set(upob::cabino, number);
    back = save(session, counterReturn, back);

    prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    EXPECT_EQ(refusalOf([&] { erase(session, placement, number); }),
              "此寄售上櫃單已由寄櫃退貨單 " + back.header[upob::upno] + " 退回,無法刪除");
    Document moved = placed;
    moved.header.set(cabinet::ctmno, "C2");
    EXPECT_EQ(refusalOf([&] { save(session, placement, moved); }),
              "此寄售上櫃單已由寄櫃退貨單 " + back.header[upob::upno] + " 退回,客戶代號不可變更");
    // Another customer's return cannot name it.
    Document other = back;
    other.header.set(upob::ctmno, "C2");
    EXPECT_EQ(refusalOf([&] { save(session, counterReturn, other); }),
              "寄售上櫃單 " + number + " 的客戶為 C1,本單為 C2");

    // Once the return names none, it holds the placement no more: only the counter does.
    back.header.set(upob::cabino, QString());
    back = save(session, counterReturn, back);
    EXPECT_EQ(refusalOf([&] { erase(session, placement, number); }),
              "客戶C1寄售庫存不足,貨品代號:G 櫃上僅剩6,無法刪除");
    erase(session, counterReturn, back.header[upob::upno]);
    erase(session, placement, number);
    EXPECT_EQ(counterAndWarehouse(), "0 50");
}

} // namespace
} // namespace qnvex::trade
