// The lot stock report, every goods item's lots in every warehouse as of today, run by its form to the first page of
// the preview against the lot rows that it reads, read barely; and the lot ledger that the reports of a past day and of
// a period read, against the same ledger worked out barely.

#include "bare_lots.h"
#include "desk.h"
#include "firms.h"
#include "measure.h"

#include "trade/movements/movements.h"

namespace qnvex::bench {
namespace {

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
    {"preview the lot stock report of today against its lot rows read barely", 3, previewLotStock,
     readLotsOfTodayBarely, few},
    {"work out the lot ledger against the same worked out barely on four threads", 1.3, workOutLedger,
     workOutLotsBarely, few},
};

} // namespace
} // namespace qnvex::bench
