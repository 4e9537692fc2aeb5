#include "firms.h"
#include "measure.h"
#include "save_slip.h"

#include <QScopeGuard>

namespace qnvex::bench {
namespace {

QString journalModeOf(Store& store) {
    constexpr auto mode = textColumn("journal_mode", 10);
    return store.fetch(Sql{"PRAGMA journal_mode"}, {mode})[0][mode];
}

/// A commit that deletes its journal is lost when the power fails before the folder is on the disk.
void savingWithJournal(benchmark::State& state, const char* journal) {
    Store& store = Firm::large().session().store;
    const QString own = journalModeOf(store);
    // The engine changes the journal only outside a transaction.
    const auto journalled = [&](const std::string& mode) {
        const Store::Unguarded unguarded(store);
        store.execute(Sql{"PRAGMA journal_mode = "} << mode);
    };
    journalled(journal);
    const auto asConnected = qScopeGuard([&] { journalled(own.toStdString()); });
    savingSlips(state, 10);
}

const Measure measure(
    "save a sales slip of 10 lines with the journal emptied and synced against deleted", 1.5,
    [](auto& state) { savingWithJournal(state, "TRUNCATE"); }, [](auto& state) { savingWithJournal(state, "DELETE"); });

} // namespace
} // namespace qnvex::bench
