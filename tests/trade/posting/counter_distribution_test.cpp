// A distribution moves goods from one customer's counter to another's: its 轉單 makes a counter return off the one and
// a placement onto the other, through the warehouse, each once; what it made holds it, and deleting what it made frees
// its lines.

#include "core/settings/modules.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "trade/consignment/distribution.h"
#include "trade/movements/counter_stock.h"
#include "trade/recheck/recheck.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {
namespace {

struct CounterDistributions : TradingFirm {
    CounterDistributions() {
        for (const char* customer : {"C1", "C2", "C3"})
            add(ctm::table, {{ctm::ctmno, customer}});
        enter(receiving, 50);
        save(session, placement,
             draft(placement, 10,
                   {{cabinet::ctmno, "C1"},
                    {cabitem::saleprice2, 150},
                    {cabitem::discrate, 80},
                    {cabitem::saleprice, 120}}));
        other.answerWhenever("確定刪除本筆資料", Answer::yes);
        prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    }

    /// From C1's counter, 4 of G to C2's and 3 to C3's, through warehouse A.
    Document planned() const {
        Document plan{Row(zb_dsorder::table).set(zb_dsorder::datadate, day).set(zb_dsorder::ocstno, "A")};
        for (const auto& [to, quantity] : {std::pair{"C2", 4}, {"C3", 3}})
            plan.lines.push_back(Row(zb_dsitem::table)
                                     .set(zb_dsitem::goodno, "G")
                                     .set(zb_dsitem::octmno, "C1")
                                     .set(zb_dsitem::ictmno, to)
                                     .set(zb_dsitem::dtqty, quantity));
        return plan;
    }

    /// What stands of G at the counters of C1, C2 and C3, and in warehouse A.
    QString counters() {
        QStringList shown;
        for (const char* customer : {"C1", "C2", "C3"})
            shown << stored(cgoods::tradeqty, cgoods::ctmno == customer && cgoods::goodno == "G").toString();
        return shown.join(' ') + " " + stored(dgoods::quantity, dgoods::stno == "A").toString();
    }

    qint64 countOf(const TableDef& table) { return store.count(from(table)); }

    const DocumentKind distribution = kinds::counterDistribution();
    const DocumentKind placement = kinds::placement();
    const DocumentKind counterReturn = kinds::counterReturn();
    ScriptedPrompter other;
    Session workstation{QDir(folder.path()), settings, store, other};
};

TEST_F(CounterDistributions, MoveTheGoodsFromOneCounterToTheOthersOnceAndHoldWhatTheyMade) {
    settings.set(setting::lotsModule, true);
    const Document plan = save(session, distribution, planned());
    const QString number = plan.header[zb_dsorder::tradeno];
    EXPECT_EQ(counters(), "10 0 0 40");

    const Distribution made = distribute(session, number);
    EXPECT_EQ(made.returns.size(), 1);
    EXPECT_EQ(made.placements.size(), 2);
    // The goods passed through the warehouse and its blank lot, which hold what they held.
    EXPECT_EQ(counters(), "3 4 3 40");
    EXPECT_EQ(stored(bgoods::quantity, bgoods::stno == "A" && bgoods::lotno == QString()), 40);
    // Both carry the distribution; the return names each line, at the price that the goods stood at.
    EXPECT_EQ(stored(upob::dsno), number);
    EXPECT_EQ(store.count(from(cabinet::table).where(cabinet::dsno == number)), 2);
    EXPECT_EQ(stored(upitem::saleprice), 120);
    EXPECT_EQ(store.count(from(zb_dsitem::table).where(zb_dsitem::upno == made.returns[0])), 2);

    // A second 轉單 makes nothing.
    EXPECT_EQ(refusalOf([&] { distribute(session, number); }), "此配貨單已轉單,不可以再轉");
    EXPECT_EQ(countOf(upob::table), 1);
    EXPECT_EQ(countOf(cabinet::table), 3);

    // What it made holds it: it is not deleted, nor are its moved lines changed.
    EXPECT_EQ(refusalOf([&] { erase(session, distribution, number); }),
              "此寄售配貨單已由寄櫃退貨單 " + made.returns[0] + " 調出,無法刪除");
    Document changed = *load(store, distribution, number);
    changed.lines[0].set(zb_dsitem::dtqty, 5);
    EXPECT_EQ(refusalOf([&] { save(session, distribution, changed); }),
              "此寄售配貨單已由寄櫃退貨單 " + made.returns[0] +
                  " 調出,貨品代號:G 已轉單,不可刪除或變更貨品、客戶及數量");
    // A line added later goes at the next 轉單, alone.
    changed = *load(store, distribution, number);
    changed.lines.push_back(Row(zb_dsitem::table)
                                .set(zb_dsitem::goodno, "G")
                                .set(zb_dsitem::octmno, "C1")
                                .set(zb_dsitem::ictmno, "C2")
                                .set(zb_dsitem::dtqty, 1));
    save(session, distribution, changed);
    const Distribution more = distribute(session, number);
    EXPECT_EQ(more.returns.size() + more.placements.size(), 2u);
    EXPECT_EQ(counters(), "2 5 3 40");

    // Deleting the placement to C3 frees its line, and the next 轉單 puts it there again, and nothing else.
    const QString toC3 = store.value(cabinet::cabino, from(cabinet::table).where(cabinet::ctmno == "C3"));
    erase(session, placement, toC3);
    EXPECT_EQ(counters(), "2 5 0 43");
    const Distribution again = distribute(session, number);
    EXPECT_TRUE(again.returns.isEmpty());
    EXPECT_EQ(again.placements.size(), 1);
    EXPECT_EQ(counters(), "2 5 3 40");
    // Deleting the first return takes its number off the lines; the next 轉單 takes the goods off C1 once more.
    erase(session, counterReturn, made.returns[0]);
    EXPECT_EQ(store.count(from(zb_dsitem::table).where(zb_dsitem::upno == QString())), 2);
    EXPECT_EQ(counters(), "9 5 3 33");
    const Distribution back = distribute(session, number);
    EXPECT_EQ(back.returns.size(), 1);
    EXPECT_TRUE(back.placements.isEmpty());
    EXPECT_EQ(counters(), "2 5 3 40");

    // The re-totals find nothing to correct.
    retotalConsignedStock(session);
    retotalStock(session);
    EXPECT_EQ(counters(), "2 5 3 40");
}

// Goods come back from the counter into the lots that sent them there, in the order in which it received them, and
// leave those lots again for the other counters, whatever the blank lot of the warehouse holds.
TEST_F(CounterDistributions, PassTheGoodsThroughTheLotsThatTheyWentToTheCounterFrom) {
    settings.set(setting::lotsModule, true);
    enter(receiving, 20, {{ipitem::lotno, "L1"}});
    Document fromLot = draft(placement, 6, {{cabinet::ctmno, "C1"}});
    fromLot.lines[0].set(cabitem::lotno, "L1");
    save(session, placement, fromLot);
    const auto lot = [&](const QString& number) {
        return stored(bgoods::quantity, bgoods::stno == "A" && bgoods::goodno == "G" && bgoods::lotno == number);
    };
    EXPECT_EQ(lot("L1"), 14);
    // Four to C2 and eight to C3: the ten of the blank lot, placed first, and two of L1.
    Document plan = planned();
    plan.lines[1].set(zb_dsitem::dtqty, 8);
    const QString number = save(session, distribution, plan).header[zb_dsorder::tradeno];
    distribute(session, number);
    const auto parts = [&](const TableDef& lines, const Column<QString>& lotno, const Column<Decimal>& quantity) {
        QStringList shown;
        for (const Row& line : store.fetch(from(lines).orderBy({rowId(lines)})))
            if (!line.value("dpkno").toDecimal().isZero())
                shown << line.value(lotno.name).toText() + ":" + line[quantity].toString();
        return shown.join(' ');
    };
    EXPECT_EQ(parts(upitem::table, upitem::lotno, upitem::tradeqty), ":4 :6 L1:2");
    EXPECT_EQ(parts(cabitem::table, cabitem::lotno, cabitem::tradeqty), ":4 :6 L1:2");
    EXPECT_EQ(lot("L1"), 14);
    EXPECT_EQ(lot(""), 40);
    EXPECT_EQ(counters(), "4 4 8 54");
}

// What a 轉單 makes is of the distribution's day, whenever it is made: the counters stand moved at that month's end.
TEST_F(CounterDistributions, DateWhatTheyMakeWithTheDistributionsDay) {
    const QString number = save(session, distribution, planned()).header[zb_dsorder::tradeno];
    distribute(session, number);
    const Date monthEnd{2025, 3, 31};
    EXPECT_EQ(counterStockAsOf(session, "C1", "G", monthEnd), 3);
    EXPECT_EQ(counterStockAsOf(session, "C2", "G", monthEnd), 4);
    EXPECT_EQ(stored(upob::tradedate), day);
    EXPECT_EQ(store.count(from(cabinet::table).where(cabinet::dsno == number && cabinet::datadate == day)), 2);
}

// What a 轉單 made changes only with its distribution; it may still be deleted, which frees the lines that it made.
TEST_F(CounterDistributions, MakeReturnsAndPlacementsThatAreNotChangedDirectly) {
    const QString number = save(session, distribution, planned()).header[zb_dsorder::tradeno];
    const Distribution made = distribute(session, number);
    const QString says =
        "此單據由寄售配貨單 " + number + " 轉單產生,不可直接修改;若要修改,請刪除此單據,修改寄售配貨單後再轉單";
    Document back = *load(store, counterReturn, made.returns[0]);
    back.lines[0].set(upitem::tradeqty, 1);
    EXPECT_EQ(refusalOf([&] { save(session, counterReturn, back); }), says);
    Document placed = *load(store, placement, made.placements[0]);
    placed.lines[0].set(cabitem::tradeqty, 1);
    EXPECT_EQ(refusalOf([&] { save(session, placement, placed); }), says);
    EXPECT_EQ(counters(), "3 4 3 40");
}

TEST_F(CounterDistributions, ATransferOfMoreThanStandsAtTheCounterMakesNothing) {
    Document plan = planned();
    plan.lines[0].set(zb_dsitem::dtqty, 8);
    const QString number = save(session, distribution, plan).header[zb_dsorder::tradeno];
    EXPECT_EQ(refusalOf([&] { distribute(session, number); }), "客戶C1寄售庫存不足,貨品代號:G 櫃上僅剩10,不可存檔");
    EXPECT_EQ(counters(), "10 0 0 40");
    EXPECT_EQ(countOf(upob::table), 0);
    EXPECT_EQ(countOf(cabinet::table), 1);
    EXPECT_EQ(stored(zb_dsitem::upno), QString());

    // A line that names no counter to go to, or the one it leaves, is refused as it is saved.
    plan.lines[0].set(zb_dsitem::ictmno, "C1");
    EXPECT_EQ(refusalOf([&] { save(session, distribution, plan); }), "貨品代號:G 調出客戶與調入客戶相同,故不可存檔");
    plan.lines[0].set(zb_dsitem::ictmno, "");
    EXPECT_EQ(refusalOf([&] { save(session, distribution, plan); }), "貨品代號:G 未輸入調入客戶,故不可存檔");
}

// Another workstation corrects the distribution, or makes its 轉單, after the clerk saw it: the 轉單 takes the
// distribution as it is stored then.
TEST_F(CounterDistributions, TakeTheDistributionAsAnotherWorkstationLeftIt) {
    const QString number = save(session, distribution, planned()).header[zb_dsorder::tradeno];
    Document corrected = *load(store, distribution, number);
    corrected.lines[0].set(zb_dsitem::dtqty, 6);
    corrected.lines.pop_back();
    save(workstation, distribution, corrected);
    distribute(session, number);
    EXPECT_EQ(counters(), "4 6 0 40");
    // Converted meanwhile at the other workstation, it is converted no more.
    EXPECT_EQ(refusalOf([&] { distribute(workstation, number); }), "此配貨單已轉單,不可以再轉");
    // Deleted meanwhile, there is nothing to convert.
    const QString gone = save(session, distribution, planned()).header[zb_dsorder::tradeno];
    erase(workstation, distribution, gone);
    EXPECT_EQ(refusalOf([&] { distribute(session, gone); }), "單據 " + gone + " 已被其他使用者刪除");
    EXPECT_EQ(counters(), "4 6 0 40");
}

} // namespace
} // namespace qnvex::trade
