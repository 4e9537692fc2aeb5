// The warehouse stock report worked out afresh from the documents, run by its form to the first page of the preview,
// against bare SQLite adding up every way that goods move by warehouse and goods, each pair given its goods item's
// columns. Its measure against the small firm is among the other reports' (`reports.cpp`).

#include "desk.h"
#include "firms.h"
#include "measure.h"
#include "stock.h"

namespace qnvex::bench {
namespace {

constexpr auto recomputes = logicalColumn("recompute");

/// Every goods item in every warehouse, up to today, the form's end date.
void previewingRecomputed(benchmark::State& state, Firm& firm) {
    Desk desk(firm, "pdgqty");
    desk.form().set(recomputes, true);
    desk.paint();
    previewing(state, desk);
}

/// Repetitions of what takes seconds.
constexpr int few = 5;

void previewingLarge(benchmark::State& state) {
    previewingRecomputed(state, Firm::large());
}

const Measure measures[] = {
    {"preview the recomputed warehouse stock report against bare SQLite adding up every way goods move", 3,
     previewingLarge, recomputeStockBarely, few},
};

} // namespace
} // namespace qnvex::bench
