#include "stock.h"

#include "firms.h"
#include "measure.h"

#include "schema/tables/goods.h"
#include "stockdocs/costing/closing.h"
#include "stockdocs/reports/stock_rows.h"
#include "trade/recheck/recheck.h"

namespace qnvex::bench {
namespace {

/// Over the four tables in which the sample firm has movements.
void groupLines(benchmark::State& state, const QString& where) {
    const QString sql = R"(
        SELECT goodno, sum(moved) FROM (
            SELECT goodno, -tradeqty AS moved FROM opitem %1 UNION ALL SELECT goodno, tradeqty FROM ipitem %1 UNION ALL
            SELECT goodno, tradeqty FROM obitem %1 UNION ALL SELECT goodno, -tradeqty FROM ibitem %1)
        GROUP BY goodno)";
    const Bare totals(Firm::large().session().store, qPrintable(sql.arg(where)));
    for (auto _ : state)
        totals.run();
}

void groupAllLines(benchmark::State& state) {
    groupLines(state, {});
}

void recompute(benchmark::State& state) {
    Session& session = Firm::large().session();
    for (auto _ : state)
        stockdocs::recomputedStock(session, {.until = session.today()});
}

void retotal(benchmark::State& state) {
    Session& session = Firm::large().session();
    for (auto _ : state)
        trade::retotalStock(session);
}

stockdocs::Month lastMonth() {
    const Date first = Date::today().firstOfMonth().addMonths(-1);
    return {"earlier", "last", first, first.lastOfMonth()};
}

void groupMonthLines(benchmark::State& state) {
    const stockdocs::Month month = lastMonth();
    groupLines(state, QString("WHERE tradedate BETWEEN '%1' AND '%2'").arg(month.first.toIso(), month.last.toIso()));
}

using Closing = bool (*)(Session& session, const stockdocs::Month& month);

void close(benchmark::State& state, const stockdocs::Month& month, Closing closing = stockdocs::closeMonth) {
    Session& session = Firm::large().session();
    for (auto _ : state) {
        state.PauseTiming();
        stockdocs::deleteMonth(session, month.code);
        // Or a repeated closing would find no cost to change.
        session.store.update(goods::table, {{goods::cost, goods::scost}}, {});
        state.ResumeTiming();
        closing(session, month);
    }
}

/// An ordinary closing: one month's lines, and an opening row for every goods item.
void closeLastMonth(benchmark::State& state, Closing closing) {
    Session& session = Firm::large().session();
    const stockdocs::Month month = lastMonth();
    if (!session.store.any(stockdocs::linesOfMonth(month.previous)))
        stockdocs::closeMonth(session, {.code = month.previous, .last = month.first.addDays(-1)});
    close(state, month, closing);
}

void closeMonth(benchmark::State& state) {
    closeLastMonth(state, stockdocs::closeMonth);
}

void closeMonthBarely(benchmark::State& state) {
    closeLastMonth(state, closeBarely);
}

/// A firm's first closing, which takes in all its lines.
void closeEverything(benchmark::State& state) {
    close(state, {.code = "all", .last = Date::today()});
}

/// Repetitions of what takes seconds.
constexpr int few = 5;

const Measure measures[] = {
    {"recompute the stock report's rows against one GROUP BY", 3, recompute, groupAllLines, few},
    {"re-total the stock against one GROUP BY", 3, retotal, groupAllLines, few},
    {"close all months at once against one GROUP BY", 3, closeEverything, groupAllLines, few},
    {"close one month against one GROUP BY of its lines", 3, closeMonth, groupMonthLines},
    {"recompute the warehouse stock report against bare SQLite giving the same totals", 1.5, recompute,
     groupLinesBarely, few},
    {"close one month against bare SQLite doing the same reads and writes", 2, closeMonth, closeMonthBarely},
};

} // namespace
} // namespace qnvex::bench
