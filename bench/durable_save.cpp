#include "firms.h"
#include "measure.h"

#include "salesdocs/slips/rules.h"
#include "trade/document/save.h"

#include <QScopeGuard>

namespace qnvex::bench {
namespace {

/// A commit that deletes its journal is lost when the power fails before the folder is on the disk.
void savingWithJournal(benchmark::State& state, const char* journal) {
    Firm& firm = Firm::large();
    Store& store = firm.session().store;
    store.execute(Sql{"PRAGMA journal_mode = "} << journal);
    const auto asConnected = qScopeGuard([&] { store.execute({"PRAGMA journal_mode = TRUNCATE"}); });
    const trade::DocumentKind kind = salesdocs::salesSlip();
    for (auto _ : state) {
        state.PauseTiming();
        const trade::Document draft = firm.draftSale(10);
        state.ResumeTiming();
        trade::save(firm.session(), kind, draft);
    }
}

const Measure measure(
    "save a sales slip of 10 lines with the journal emptied and synced against deleted", 1.5,
    [](auto& state) { savingWithJournal(state, "TRUNCATE"); }, [](auto& state) { savingWithJournal(state, "DELETE"); });

} // namespace
} // namespace qnvex::bench
