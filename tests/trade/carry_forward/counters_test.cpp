// A firm with counters carries its counter documents forward as the other kinds, with the slips that they make and the
// receipts that settle those: what stands at each counter, by goods and by lot, the counter ledger, and what a return
// may still take back, come to the same after a carry-forward and after a second one on top.

#include "core/settings/cost.h"
#include "schema/catalogue.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "support/refusal_of.h"
#include "support/server_session.h"
#include "support/test_database.h"
#include "support/test_firm.h"
#include "support/test_server.h"
#include "trade/carry_forward/carried_month.h"
#include "trade/consignment/distribution.h"
#include "trade/movements/counter_stock.h"

#include <gmock/gmock.h>

namespace qnvex::trade {
namespace {

using testing::ElementsAreArray;

/// On the file, and on the server route where a test server is at hand.
class CarryingForwardCounters : public testing::TestWithParam<bool>, public TestFirm {
protected:
    /// Ten of G into lot L1 and five into L2, paid. On the day: 5 of L1 and 3 of L2 placed at C1's counter, 4 sold
    /// there and settled, 2 taken back with no lot typed. Five days on: 2 more of L1 placed, a count that finds one
    /// missing billed and settled. Later still, one of L2 placed at C2's counter.
    void SetUp() override {
        if (GetParam()) {
            NEEDS_TEST_SERVER();
            books = &keepBooksIn(session, newTestDatabase());
        }
        month.emplace(*books);
        // So that the month's reports count the counters too.
        books->settings.set(setting::closingCountsConsignment, true);
        r1 = month->slip(kinds::receiving(), {{inp::supno, "S1"}}, {{"G", "L1", 10, 50}, {"G", "L2", 5, 50}});
        month->writeOff(payables(), "S1", {{r1, month->total(inp::table, r1)}}, {}, month->total(inp::table, r1));
        pl1 = place("C1", "L1", 5, day);
        pl2 = place("C1", "L2", 3, day);
        Document selling{
            Row(upoi::table).set(upoi::tradedate, day).set(upoi::ctmno, "C1").set(upoi::stno, "A"),
            {Row(upoitem::table).set(upoitem::goodno, "G").set(upoitem::tradeqty, 4).set(upoitem::saleprice, 100)}};
        const Document sold = save(*books, kinds::counterSale(), selling);
        cs1 = sold.header[upoi::upno];
        saleSlip = sold.header[upoi::tradeno];
        e1 = settle(saleSlip);
        b1 = takeBack(2, "", day).header[upob::upno];
        pl3 = place("C1", "L1", 2, day.addDays(5));
        Document counting{Row(ctmgchk::table)
                              .set(ctmgchk::ctmno, "C1")
                              .set(ctmgchk::stno, "A")
                              .set(ctmgchk::datadate, day.addDays(6)),
                          {Row(cgkitem::table).set(cgkitem::goodno, "G").set(cgkitem::qtyb, 3)}};
        k1 = save(*books, kinds::counterCount(), counting).header[ctmgchk::ctmgkno];
        countSlip = billCount(*books, k1);
        e2 = settle(countSlip);
        pl4 = place("C2", "L2", 1, day.addDays(15));
        month->retotal();
    }

    QString place(const char* customer, const char* lot, int quantity, Date on) {
        Document placing{
            Row(cabinet::table).set(cabinet::datadate, on).set(cabinet::ctmno, customer).set(cabinet::stno, "A"),
            {Row(cabitem::table)
                 .set(cabitem::goodno, "G")
                 .set(cabitem::lotno, lot)
                 .set(cabitem::tradeqty, quantity)
                 .set(cabitem::saleprice, 80)}};
        return save(*books, kinds::placement(), placing).header[cabinet::cabino];
    }

    Document takeBack(int quantity, const QString& lot, Date on, const QString& placement = {}) {
        Document back{Row(upob::table)
                          .set(upob::tradedate, on)
                          .set(upob::ctmno, "C1")
                          .set(upob::stno, "A")
                          .set(upob::cabino, placement),
                      {Row(upitem::table)
                           .set(upitem::goodno, "G")
                           .set(upitem::lotno, lot)
                           .set(upitem::tradeqty, quantity)
                           .set(upitem::saleprice, 80)}};
        return save(*books, kinds::counterReturn(), back);
    }

    QString settle(const QString& slip) {
        const Decimal owed = month->total(outp::table, slip);
        return month->writeOff(receivables(), "C1", {{slip, owed}}, {}, owed);
    }

    CarryForwardCriteria until(Date last) const {
        CarryForwardCriteria criteria = month->everything();
        criteria.until = last;
        return criteria;
    }

    /// What would move, once the month is closed, as the carry-forward asks.
    WorkTable preview(const CarryForwardCriteria& criteria) {
        books->settings.set(setting::closingDate, day.addDays(20));
        return previewCarryForward(*books, criteria);
    }

    CarriedForward carry(Date last) { return carryForward(*books, until(last), preview(until(last)), "outptran"); }

    /// Every counter figure, and the firm's stock and balances, as text to compare.
    std::vector<QString> figures() {
        std::vector<QString> all = month->figures();
        const auto add = [&](const QString& what, const WorkTable& rows) {
            for (const Row& row : rows) {
                QStringList line{what};
                for (int at = 0; at < row.shape()->size(); ++at)
                    line << row.at(at).toText();
                all.push_back(line.join(' '));
            }
        };
        add("stock", counterStock(*books, {}));
        add("stock on the day", counterStock(*books, {.until = day}));
        add("ledger", counterLedger(*books, {}));
        add("ledger of the second week", counterLedger(*books, {.from = day.addDays(3), .until = day.addDays(12)}));
        add("month's ledger",
            counterLedger(*books, {.from = day.addDays(-9), .profile = MovementProfile::monthlyReport}));
        for (const Date on : {day, day.addDays(5), day.addDays(20)})
            all.push_back("as of " + books->format(on) + " " + counterStockAsOf(*books, "C1", "G", on).toString());
        Transaction reading(books->store, Transaction::Mode::read);
        for (const char* customer : {"C1", "C2"})
            for (const CounterLot& lot : counterLots(books->store, customer, "G"))
                all.push_back(QString("lot %1 %2 %3 sent %4 out %5")
                                  .arg(customer, lot.warehouse, lot.lotno, lot.sent.toString(), lot.out.toString()));
        reading.commit();
        return all;
    }

    bool carried(const TableDef& live, const Column<QString>& number, const QString& code) {
        return month->carried(*historyTwin(live), number, code);
    }

    Session* books = &session;
    std::optional<Month> month;
    const Date day{2025, 3, 10};
    QString r1, pl1, pl2, cs1, saleSlip, e1, b1, pl3, k1, countSlip, e2, pl4;
};

TEST_P(CarryingForwardCounters, EveryCounterFigureStaysAcrossACarryForwardAndASecondOneOnTop) {
    const std::vector<QString> before = figures();
    ASSERT_THAT(before, testing::Contains("lot C1 A L1 sent 7 out 2"));
    ASSERT_THAT(before, testing::Contains("lot C1 A L2 sent 3 out 2"));
    ASSERT_THAT(before, testing::Contains("month's ledger C1 G 0 10 2 4 -1 3"));
    struct Case {
        const char* what;
        Date until;
        std::vector<std::pair<const Column<QString>*, QString>> moved, live;
    };
    const std::vector<Case> cases{
        {"the day's documents",
         day,
         {{&cabinet::cabino, pl1},
          {&cabinet::cabino, pl2},
          {&upoi::upno, cs1},
          {&outp::tradeno, saleSlip},
          {&cashin::cashino, e1},
          {&upob::upno, b1},
          {&inp::tradeno, r1}},
         {{&cabinet::cabino, pl3}, {&ctmgchk::ctmgkno, k1}, {&outp::tradeno, countSlip}}},
        {"then the next week's on top",
         day.addDays(10),
         {{&cabinet::cabino, pl3}, {&ctmgchk::ctmgkno, k1}, {&outp::tradeno, countSlip}, {&cashin::cashino, e2}},
         {{&cabinet::cabino, pl4}}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        const CarriedForward done = carry(each.until);
        EXPECT_THAT(done.changedMeanwhile, testing::IsEmpty());
        for (const auto& [number, code] : each.moved) {
            const TableDef& table = tableOf(*number);
            EXPECT_TRUE(carried(table, *number, code)) << code.toStdString() << " carried forward";
            EXPECT_FALSE(books->store.any(from(table).where(*number == code)))
                << code.toStdString() << " no longer live";
        }
        for (const auto& [number, code] : each.live)
            EXPECT_TRUE(books->store.any(from(tableOf(*number)).where(*number == code)))
                << code.toStdString() << " live";
        EXPECT_THAT(figures(), ElementsAreArray(before)) << "as the documents left them";
        month->retotal();
        EXPECT_THAT(figures(), ElementsAreArray(before)) << "as the re-totals find them";
    }
    // The carried lines are carried once: the counter's lines in history are those that the firm wrote.
    EXPECT_EQ(books->store.count(from(*historyTwin(cabitem::table))), 3);
    EXPECT_EQ(books->store.count(from(*historyTwin(upoitem::table))), 1);
}

TEST_P(CarryingForwardCounters, AReturnAfterwardsTakesBackWhatTheLotsStillHaveOutAndNamesACarriedPlacement) {
    carry(day);
    carry(day.addDays(10));
    // L2 sent 3, of which none was sold, the sale taking L1's first, and one came back: two are still out.
    EXPECT_EQ(refusalOf([&] { takeBack(3, "L2", day.addDays(25)); }),
              "第1行 貨品代號:G 批號L2 由庫別A上櫃至客戶C1尚未退回2,退回數量3超過可退數量");
    const Document back = takeBack(1, "L2", day.addDays(25), pl2);
    EXPECT_EQ(back.header[upob::cabino], pl2) << "the placement is on file in history";
    // With no lot typed, the rest comes back first placed first: L1's two.
    const Document rest = takeBack(2, "", day.addDays(25));
    ASSERT_EQ(rest.lines.size(), 1u);
    EXPECT_EQ(rest.lines[0][upitem::lotno], "L1");
    EXPECT_EQ(refusalOf([&] { takeBack(1, "", day.addDays(25)); }), "客戶C1寄售庫存不足,貨品代號:G 櫃上僅剩0,不可存檔");
}

TEST_P(CarryingForwardCounters, ACarriedCounterDocumentIsNoLongerChangedAndWhatStaysSaysWhy) {
    // A counter sale whose slip is still owed stays with the slip, and the slip with it.
    Document selling{
        Row(upoi::table).set(upoi::tradedate, day).set(upoi::ctmno, "C1").set(upoi::stno, "A"),
        {Row(upoitem::table).set(upoitem::goodno, "G").set(upoitem::tradeqty, 1).set(upoitem::saleprice, 100)}};
    const Document owed = save(*books, kinds::counterSale(), selling);
    const QString owedSlip = owed.header[upoi::tradeno];
    const auto said = Month::listed(preview(until(day)));
    EXPECT_EQ(said.at(owedSlip), "未沖帳");
    EXPECT_EQ(said.at(owed.header[upoi::upno]), "與銷貨單 " + owedSlip + " 相關,其未沖帳");
    EXPECT_EQ(said.at(cs1), "moves");
    EXPECT_EQ(said.at(saleSlip), "moves");
    // A counter's documents not chosen keep the slips that they made, and the receipts that settle those.
    CarryForwardCriteria withoutCounterSales = until(day);
    std::erase(withoutCounterSales.kinds, &upoi::table);
    const auto without = Month::listed(preview(withoutCounterSales));
    EXPECT_EQ(without.at(saleSlip), "與寄售銷貨單 " + cs1 + " 相關,其不在結轉條件內");
    EXPECT_EQ(without.at(e1), "與寄售銷貨單 " + cs1 + " 相關,其不在結轉條件內");

    carry(day);
    prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    for (const auto& [kind, number] : std::vector<std::pair<DocumentKind, QString>>{
             {kinds::placement(), pl1}, {kinds::counterSale(), cs1}, {kinds::counterReturn(), b1}}) {
        // As any document carried forward: it is no longer on file to delete.
        EXPECT_EQ(messageOf([&] { erase(*books, kind, number); }), "單據 " + number + " 已被其他使用者刪除");
        EXPECT_TRUE(carried(*kind.table, kind.number, number)) << number.toStdString();
    }
    // The numbers carried forward stay taken: the day's next placement is numbered after them.
    books->settings.set(setting::closingDate, Date());
    const QString next = place("C1", "L1", 1, day);
    EXPECT_GT(next, pl2);
    EXPECT_FALSE(carried(cabinet::table, cabinet::cabino, next));
}

TEST_P(CarryingForwardCounters, APlacementThatADistributionMadeStaysWithTheDistribution) {
    // C1 sends one of G to C2 by a distribution: its 轉單 makes a counter return from C1 and a placement at C2.
    Document distributing{Row(zb_dsorder::table).set(zb_dsorder::datadate, day).set(zb_dsorder::ocstno, "A"),
                          {Row(zb_dsitem::table)
                               .set(zb_dsitem::goodno, "G")
                               .set(zb_dsitem::octmno, "C1")
                               .set(zb_dsitem::ictmno, "C2")
                               .set(zb_dsitem::dtqty, 1)}};
    const QString order = save(*books, kinds::counterDistribution(), distributing).header[zb_dsorder::tradeno];
    distribute(*books, order);
    const auto said = Month::listed(preview(until(day)));
    const QString made = books->store.value(cabinet::cabino, from(cabinet::table).where(cabinet::dsno == order));
    ASSERT_FALSE(made.isEmpty());
    EXPECT_EQ(said.at(made), "與寄售配貨單 " + order + " 相關,其無歷史資料表");
    EXPECT_EQ(said.at(pl1), "moves");
}

INSTANTIATE_TEST_SUITE_P(Where, CarryingForwardCounters, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& where) {
                             return where.param ? "OnTheServerRoute" : "OnFile";
                         });

} // namespace
} // namespace qnvex::trade
