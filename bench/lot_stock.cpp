// The lot stock report, every goods item's lots in every warehouse as of today, run by its form to the first page of
// the preview, and the lot ledger that it reads, against one GROUP BY of the lines by goods and lot.

#include "desk.h"
#include "firms.h"
#include "measure.h"

#include "trade/movements/movements.h"

namespace qnvex::bench {
namespace {

/// Over the tables in which the sample firm has movements, each line by its own lot. Equal codes are equal bytes, so
/// the groups are the same without Big5 order.
constexpr char groupingByLot[] = R"(
    SELECT goodno, lotno, sum(moved) FROM (
        SELECT goodno, lotno, -tradeqty AS moved FROM opitem UNION ALL SELECT goodno, lotno, tradeqty FROM ipitem
        UNION ALL SELECT goodno, lotno, tradeqty FROM obitem UNION ALL SELECT goodno, lotno, -tradeqty FROM ibitem)
    GROUP BY goodno COLLATE binary, lotno COLLATE binary)";

void groupLinesByLot(benchmark::State& state) {
    const Bare totals(Firm::large().bare(), groupingByLot);
    for (auto _ : state)
        totals.run();
}

void previewLotStock(benchmark::State& state) {
    Desk desk(Firm::large(), "plgqty");
    desk.paint();
    previewing(state, desk);
}

void workOutLedger(benchmark::State& state) {
    Session& session = Firm::large().session();
    for (auto _ : state)
        trade::lotTotals(session, trade::MovementProfile::stockReport, {.until = session.today()});
}

/// Repetitions of what takes seconds.
constexpr int few = 5;

const Measure measures[] = {
    {"preview the lot stock report against one GROUP BY of the lines by goods and lot", 3, previewLotStock,
     groupLinesByLot, few},
    {"work out the lot ledger against one GROUP BY of the lines by goods and lot", 3, workOutLedger, groupLinesByLot,
     few},
};

} // namespace
} // namespace qnvex::bench
