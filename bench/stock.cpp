#include "firms.h"
#include "measure.h"

#include "trade/movements/movements.h"
#include "trade/recheck/recheck.h"

namespace qnvex::bench {
namespace {

/// Of the four tables in which the sample firm has movements.
void groupLines(benchmark::State& state) {
    const Bare totals(Firm::large().session().store, R"(
        SELECT goodno, sum(moved) FROM (
            SELECT goodno, -tradeqty AS moved FROM opitem UNION ALL SELECT goodno, tradeqty FROM ipitem UNION ALL
            SELECT goodno, tradeqty FROM obitem UNION ALL SELECT goodno, -tradeqty FROM ibitem)
        GROUP BY goodno)");
    for (auto _ : state)
        totals.run();
}

void recompute(benchmark::State& state) {
    Session& session = Firm::large().session();
    for (auto _ : state)
        trade::stockTotals(session, trade::MovementProfile::stockReport, {.until = session.today()});
}

void retotal(benchmark::State& state) {
    Session& session = Firm::large().session();
    for (auto _ : state)
        trade::retotalStock(session);
}

const Measure measures[] = {
    {"recompute the stock report's rows against one GROUP BY", 3, recompute, groupLines},
    {"re-total the stock against one GROUP BY", 3, retotal, groupLines},
};

} // namespace
} // namespace qnvex::bench
