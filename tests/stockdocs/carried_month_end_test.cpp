#include "core/settings/cost.h"
#include "core/settings/system.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/hcabinet.h"
#include "schema/tables/monthsec.h"
#include "schema/tables/mscost.h"
#include "schema/tables/upob.h"
#include "stockdocs/costing/closing.h"
#include "stockdocs/costing/costs.h"
#include "stockdocs/costing/month.h"
#include "support/server_session.h"
#include "support/test_database.h"
#include "support/test_firm.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/carry_forward/carried_month.h"

#include <gmock/gmock.h>

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

/// The month's goods: code, opening, sold, bought and closing quantities and prices.
QStringList monthOf(Session& session, trade::MovementProfile profile, const Month& month) {
    QStringList rows;
    for (const Row& row : calculateMonth(session, profile, month)) {
        QString line = row[monthly::goodno];
        for (const monthly::Figures& figures : {monthly::opening, monthly::sold, monthly::bought, monthly::closing})
            line += " " + row[figures.quantity].toString() + "@" + row[figures.price].toString();
        rows << line;
    }
    return rows;
}

// The month after a carried-forward one opens from what the closing kept, and counts what came after: the carry-forward
// changes neither.
TEST(CarriedForwardMonthEnd, TheNextMonthIsWorkedOutAsBefore) {
    TestFirm firm;
    trade::Month carried(firm.session);
    carried.make();
    const Date march(2025, 3, 1), april(2025, 4, 1);
    ASSERT_TRUE(closeMonth(firm.session, {"", "1403", march, march.lastOfMonth()}));
    const Month next{"1403", "1404", april, april.lastOfMonth()};
    const QStringList closing = monthOf(firm.session, trade::MovementProfile::monthClosing, next),
                      report = monthOf(firm.session, trade::MovementProfile::monthlyReport, next);
    ASSERT_FALSE(report.isEmpty());

    const trade::CarriedForward done = trade::carryForward(
        firm.session, carried.everything(), trade::previewCarryForward(firm.session, carried.everything()), "outptran");
    ASSERT_EQ(done.documents, 6);
    EXPECT_EQ(monthOf(firm.session, trade::MovementProfile::monthClosing, next), closing);
    EXPECT_EQ(monthOf(firm.session, trade::MovementProfile::monthlyReport, next), report);
}

// Where the month counts the counters, a month whose placement and counter return are carried forward comes to the
// same, closed again, as does the month after it.
TEST(CarriedForwardMonthEnd, AMonthThatCountsItsCountersIsWorkedOutAsBeforeOnceTheyAreCarried) {
    TestFirm firm;
    firm.settings.set(setting::closingCountsConsignment, true);
    trade::Month carried(firm.session);
    carried.make();
    const Date closing = firm.settings[setting::closingDate];
    firm.settings.set(setting::closingDate, Date());
    const QString placed = carried.slip(trade::kinds::placement(), {{cabinet::ctmno, "C1"}}, {{"H", "", 3, 30}});
    carried.slip(trade::kinds::counterReturn(), {{upob::ctmno, "C1"}, {upob::cabino, placed}}, {{"H", "", 1, 30}});
    firm.settings.set(setting::closingDate, closing);
    const Date march(2025, 3, 1), april(2025, 4, 1);
    const Month thisMonth{"", "1403", march, march.lastOfMonth()}, next{"1403", "1404", april, april.lastOfMonth()};
    ASSERT_TRUE(closeMonth(firm.session, thisMonth));
    const auto figures = [&] {
        QStringList all;
        for (const Month& month : {thisMonth, next})
            for (const auto profile : {trade::MovementProfile::monthClosing, trade::MovementProfile::monthlyReport})
                all << monthOf(firm.session, profile, month);
        return all;
    };
    const QStringList before = figures();
    // H: 4 bought at 30, 1 sold, and of the 3 placed 1 back: 1 left.
    ASSERT_TRUE(before.contains("H 0@0 1@0 4@30 1@30")) << before.join(" / ").toStdString();

    trade::carryForward(firm.session, carried.everything(),
                        trade::previewCarryForward(firm.session, carried.everything()), "outptran");
    ASSERT_TRUE(firm.store.any(from(hcabinet::table).where(hcabinet::cabino == placed)));
    EXPECT_EQ(figures(), before);
    deleteMonth(firm.session, thisMonth.code);
    ASSERT_TRUE(closeMonth(firm.session, thisMonth));
    EXPECT_EQ(figures(), before);
}

/// Three months of a small firm without tax, whose slips paid for move at a carry-forward and whose slips on credit
/// stay: January's paid on 2 February, February's on 20 February.
///
/// | Date  | G1                      | G2                 |
/// |-------|-------------------------|--------------------|
/// | 01-05 | in 10 at 60, on credit  | in 5 at 40, credit |
/// | 01-10 | out 2, paid             |                    |
/// | 01-12 | in 10 at 90, paid       |                    |
/// | 01-15 |                         | out 1, on credit   |
/// | 02-03 | in 6 at 100, paid       |                    |
/// | 02-05 | out 4, paid             |                    |
/// | 02-08 |                         | out 2, on credit   |
/// | 03-02 |                         | in 8 at 46, credit |
/// | 03-04 | out 5, paid             |                    |
///
/// Worked out by the weighted average, K = (Q0 × C0 + P × PP) / (Q0 + P), PP = V / P, each to the cent:
/// - January, from nothing: G1 P 20, V 1,500, PP 75.00, K 75.00, 20 − 2 = 18, worth 1,350.00;
///   G2 P 5 at 40.00, K 40.00, 4 left, 160.00.
/// - February: G1 (18 × 75 + 6 × 100) / 24 = 81.25, 18 + 6 − 4 = 20, 1,625.00; G2 bought nothing, 40.00, 2, 80.00.
/// - March: G1 81.25, 20 − 5 = 15, 1,218.75; G2 (2 × 40 + 8 × 46) / 10 = 44.80, 10, 448.00.
class ThreeMonths {
public:
    explicit ThreeMonths(bool standardCost) {
        settings.set(setting::quantityDecimals, 0);
        settings.set(setting::priceDecimals, 2);
        settings.set(setting::stockValueDecimals, 2);
        // With a standard cost the carry-forward's openings stand at it, and without one at nothing.
        const int standard = standardCost ? 50 : 0;
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::cost, standard}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::cost, standard}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"}});
        firm.add(sup::table, {{sup::supno, "S1"}});
        firm.add(stock::table, {{stock::stno, "A"}});

        slip(trade::kinds::receiving(), {1, 5}, {{"G1", 10, 60}, {"G2", 5, 40}});
        const QString s1 = slip(trade::kinds::salesSlip(), {1, 10}, {{"G1", 2, 100}});
        const QString r2 = slip(trade::kinds::receiving(), {1, 12}, {{"G1", 10, 90}});
        slip(trade::kinds::salesSlip(), {1, 15}, {{"G2", 1, 80}});
        const QString r3 = slip(trade::kinds::receiving(), {2, 3}, {{"G1", 6, 100}});
        const QString s3 = slip(trade::kinds::salesSlip(), {2, 5}, {{"G1", 4, 150}});
        slip(trade::kinds::salesSlip(), {2, 8}, {{"G2", 2, 80}});
        slip(trade::kinds::receiving(), {3, 2}, {{"G2", 8, 46}});
        const QString s5 = slip(trade::kinds::salesSlip(), {3, 4}, {{"G1", 5, 150}});
        pay(trade::receivables(), "C1", {2, 2}, s1);
        pay(trade::payables(), "S1", {2, 2}, r2);
        pay(trade::receivables(), "C1", {2, 20}, s3);
        pay(trade::payables(), "S1", {2, 20}, r3);
        pay(trade::receivables(), "C1", {3, 10}, s5);
        settings.set(setting::closingDate, Date(2025, 3, 31));
    }

    struct Line {
        const char* goods;
        int quantity;
        int price;
    };

    static Date day(std::pair<int, int> monthAndDay) { return {2025, monthAndDay.first, monthAndDay.second}; }

    QString slip(const trade::DocumentKind& kind, std::pair<int, int> date, const std::vector<Line>& lines) {
        const bool isSale = kind.table == &outp::table;
        trade::Document draft{Row(*kind.table).set(kind.date, day(date)).set(*kind.table->column("stno"), "A")};
        draft.header.setValue(isSale ? "ctmno" : "supno", QString(isSale ? "C1" : "S1")).setValue("taxmark", 0);
        for (const Line& line : lines) {
            Row row(*kind.lines.table);
            row.setValue("goodno", QString(line.goods)).setValue("tradeqty", Decimal(line.quantity));
            draft.lines.push_back(row.setValue("saleprice", Decimal(line.price)));
        }
        return trade::save(firm.session, kind, draft).header[kind.number];
    }

    /// Pays the whole slip.
    void pay(const trade::Ledger& ledger, const char* partner, std::pair<int, int> date, const QString& slip) {
        const Decimal owed = firm.store.first(from(ledger.slips).where(Term(*ledger.slips.column("tradeno")) == slip))
                                 ->value("tamount")
                                 .toDecimal();
        trade::Document draft{Row(ledger.writeOffs)};
        draft.header.setValue(ledger.partner.name, QString(partner))
            .setValue("datadate", day(date))
            .setValue("cashpay", owed)
            .setValue("totpay", owed);
        draft.lines.push_back(Row(ledger.slipLines).setValue("tradeno", slip).setValue("tpay", owed));
        trade::save(firm.session, trade::writeOffKind(ledger), draft);
    }

    void carryForward(std::pair<int, int> until) {
        trade::CarryForwardCriteria criteria{.until = day(until)};
        for (const trade::CarriedKind& kind : trade::carriedKinds())
            criteria.kinds.push_back(kind.header);
        const trade::CarriedForward done =
            trade::carryForward(firm.session, criteria, trade::previewCarryForward(firm.session, criteria), "outptran");
        ASSERT_GT(done.documents, 0);
    }

    static Month monthCalled(int month) {
        const Date first = day({month, 1});
        return {month == 1 ? "" : QString("14%1").arg(month - 1, 2, 10, QChar('0')),
                QString("14%1").arg(month, 2, 10, QChar('0')), first, first.lastOfMonth()};
    }

    void close(int month) { ASSERT_TRUE(closeMonth(firm.session, monthCalled(month))); }
    void reopen(int month) { deleteMonth(firm.session, monthCalled(month).code); }

    /// Each closed month's value, then its goods: code, quantity, unit cost.
    QStringList closed() {
        QStringList rows;
        for (const Row& month : firm.store.fetch(from(monthsec::table).orderBy({monthsec::monthno}))) {
            rows << month[monthsec::monthno] + " " + month[monthsec::tamount].toString();
            for (const Row& item : firm.store.fetch(linesOfMonth(month[monthsec::monthno])))
                rows << "  " + item[mscost::goodno] + " " + item[mscost::tradeqty].toString() + " " +
                            item[mscost::saleprice].toString();
        }
        return rows;
    }

    /// The monthly report's closing quantity and price of each goods item.
    QStringList reported(int month) {
        QStringList rows;
        for (const Row& row : calculateMonth(firm.session, trade::MovementProfile::monthlyReport, monthCalled(month)))
            rows << row[monthly::goodno] + " " + row[monthly::closing.quantity].toString() + " " +
                        row[monthly::closing.price].toString();
        return rows;
    }

    TestFirm firm;
    Settings& settings = firm.settings;
};

enum class Road { live, closedBetween, closedAfter, closedAgain };

class CarriedMonths : public testing::TestWithParam<std::tuple<Road, bool>>, public ThreeMonths {
protected:
    CarriedMonths() : ThreeMonths(std::get<bool>(GetParam())) {}
};

const QStringList workedOut{"1401 1510", "  G1 18 75",   "  G2 4 40",     "1402 1705",   "  G1 20 81.25",
                            "  G2 2 40", "1403 1666.75", "  G1 15 81.25", "  G2 10 44.8"};

// Whatever the carry-forwards moved and whenever the months are closed, each month's closing quantities, unit costs
// and value are those of its documents, and the monthly report gives the same: no opening that a carry-forward wrote
// is one of a month's purchases.
TEST_P(CarriedMonths, EveryMonthClosesAtTheFiguresOfItsDocuments) {
    switch (std::get<Road>(GetParam())) {
    case Road::live:
        close(1), close(2), close(3);
        break;
    case Road::closedBetween:
        close(1), carryForward({2, 6}), close(2), carryForward({2, 25}), close(3);
        break;
    case Road::closedAfter:
        carryForward({2, 6}), close(1), close(2), carryForward({2, 25}), close(3);
        break;
    case Road::closedAgain:
        close(1), close(2), carryForward({2, 6}), carryForward({2, 25});
        reopen(2), reopen(1), close(1), close(2), close(3);
        break;
    }
    EXPECT_THAT(closed(), ElementsAreArray(workedOut));
    EXPECT_THAT(reported(1), ElementsAre("G1 18 75", "G2 4 40"));
    EXPECT_THAT(reported(2), ElementsAre("G1 20 81.25", "G2 2 40"));
    EXPECT_THAT(reported(3), ElementsAre("G1 15 81.25", "G2 10 44.8"));
    QStringList costs;
    for (const Row& item : firm.store.fetch(from(goods::table).orderBy({goods::goodno})))
        costs << item[goods::goodno] + " " + item[goods::cost].toString();
    EXPECT_THAT(costs, ElementsAre("G1 81.25", "G2 44.8"));
}

// A first closing of February after all of January went to history: stock moved before it, though no live line shows
// it but an opening dated within the month, so the clerk is asked before February opens from nothing.
TEST(CarriedForwardMonthEnd, AFirstClosingAsksWhereOnlyHistoryMovedBefore) {
    ThreeMonths months(false);
    TestFirm& firm = months.firm;
    firm.settings.set(setting::closingDate, Date());
    const QString bought = firm.store.value(inp::tradeno, from(inp::table).where(inp::tradedate == Date(2025, 1, 5)));
    months.pay(trade::payables(), "S1", {2, 6}, bought);
    const QString sold = firm.store.value(outp::tradeno, from(outp::table).where(outp::tradedate == Date(2025, 1, 15)));
    months.pay(trade::receivables(), "C1", {2, 6}, sold);
    firm.settings.set(setting::closingDate, Date(2025, 3, 31));
    months.carryForward({2, 6});
    ASSERT_FALSE(firm.store.any(from(ipitem::table).where(ipitem::tradedate < Date(2025, 2, 1))));
    firm.prompter.expect("上期月份空白,本期之前的庫存異動將不列入期初,期初庫存以零計算,是否繼續處理?", Answer::no);
    EXPECT_FALSE(closeMonth(firm.session, {"", "1402", Date(2025, 2, 1), Date(2025, 2, 28)}));
}

// The average receiving price of January and February, 10 at 60, 10 at 90 and 6 at 100 of G1 and 5 at 40 of G2,
// counts what came in live or carried forward, and no opening.
TEST(CarriedForwardMonthEnd, TheAverageReceivingPriceCountsHistoryAndNoOpening) {
    ThreeMonths months(false);
    const auto averages = [&] {
        QStringList rows;
        for (const Row& item :
             averageCosts(months.firm.session, between(ipitem::tradedate, Date(2025, 1, 1), Date(2025, 2, 28))))
            rows << item[goods::goodno] + " " + item[goods::cost].toString();
        return rows;
    };
    EXPECT_THAT(averages(), ElementsAre("G1 80.77", "G2 40"));
    months.carryForward({2, 6});
    months.carryForward({2, 25});
    EXPECT_THAT(averages(), ElementsAre("G1 80.77", "G2 40"));
}

// On the server the month reads the twins under the live tables' names as in the file: 30 in and 12 out, not the
// opening of 18 that stands for them.
TEST(CarriedForwardMonthEndOnTheServerRoute, IsWorkedOutAsBefore) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    transacted(books.store, [&] {
        books.store.insert(stock::table, Row(stock::table).set(stock::stno, "A"));
        books.store.insert(goods::table, Row(goods::table).set(goods::goodno, "G1"));
    });
    const Date day(2024, 3, 1);
    for (const auto& [kind, quantity] : {std::pair{trade::kinds::receiving(), 30}, {trade::kinds::salesSlip(), 12}}) {
        trade::Document draft{Row(*kind.table).set(kind.date, day).setValue("stno", QString("A"))};
        draft.lines.push_back(
            Row(*kind.lines.table).setValue("goodno", QString("G1")).setValue("tradeqty", Decimal(quantity)));
        trade::save(books, kind, draft);
    }
    const Month march{"", "1303", day, day.lastOfMonth()};
    const QStringList before = monthOf(books, trade::MovementProfile::monthClosing, march),
                      report = monthOf(books, trade::MovementProfile::monthlyReport, march);
    ASSERT_EQ(before, QStringList{"G1 0@0 12@0 30@0 18@0"});
    books.settings.set(setting::closingDate, day);
    const trade::CarryForwardCriteria criteria{.until = day, .kinds = {&inp::table, &outp::table}};
    ASSERT_EQ(trade::carryForward(books, criteria, trade::previewCarryForward(books, criteria), "outptran").documents,
              2);
    EXPECT_EQ(monthOf(books, trade::MovementProfile::monthClosing, march), before);
    EXPECT_EQ(monthOf(books, trade::MovementProfile::monthlyReport, march), report);
}

std::string roadName(const testing::TestParamInfo<std::tuple<Road, bool>>& info) {
    const char* roads[] = {"WithoutACarryForward", "ClosedBetweenCarryForwards", "CarriedBeforeClosing",
                           "ClosedAgainAfterCarryForwards"};
    return std::string(roads[int(std::get<Road>(info.param))]) +
           (std::get<bool>(info.param) ? "WithAStandardCost" : "WithoutAStandardCost");
}

INSTANTIATE_TEST_SUITE_P(Roads, CarriedMonths,
                         testing::Combine(testing::Values(Road::live, Road::closedBetween, Road::closedAfter,
                                                          Road::closedAgain),
                                          testing::Bool()),
                         roadName);

} // namespace
} // namespace qnvex::stockdocs
