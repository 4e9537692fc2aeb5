#include "app/maintenance/data/reindex.h"

#include "app/maintenance/backup/backup.h"
#include "platform/store/sqlite/upkeep.h"
#include "schema/creation.h"

#include <QDirIterator>
#include <QScopeGuard>

namespace qnvex::app {
namespace {

/// Rows that this connection has written so far, those rolled back included.
qint64 rowsWritten(Store& store) {
    constexpr auto written = integerColumn("written");
    return store.fetch(Sql{"SELECT total_changes() AS written"}, {written})[0][written];
}

/// Whether every file that `kept` holds beside the store is still so in the program folder.
bool filesAsKept(const Session& session, const QDir& kept) {
    const auto contentOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? std::optional(file.readAll()) : std::nullopt;
    };
    for (QDirIterator each(kept.path(), QDir::Files, QDirIterator::Subdirectories); each.hasNext();) {
        const QString file = each.next();
        if (file != storePath(kept) &&
            contentOf(file) != contentOf(session.folder.filePath(kept.relativeFilePath(file))))
            return false;
    }
    return true;
}

} // namespace

void reindex(Session& session, const Reindexing& wanted, const TableProgress& progress) {
    Store& store = session.store;
    // An index that disagrees with its table is what the re-index mends.
    sqlite::checkIntegrity(store, sqlite::Check::pages);
    std::optional<QDir> kept;
    if (wanted.empties || wanted.command)
        kept = keepPresentData(session);
    // A run that has changed nothing, because it failed or found nothing to do, needs no copy of the data. Rows count
    // once they are committed; a typed command may also have changed the settings or the site's files.
    const qint64 before = rowsWritten(store);
    bool changed = false;
    const auto settle = [&]() noexcept {
        try {
            changed = changed || rowsWritten(store) != before;
        } catch (const StoreError&) {
            changed = true;
        }
    };
    const auto removal = qScopeGuard([&] {
        if (kept && !changed && filesAsKept(session, *kept))
            kept->removeRecursively();
    });

    std::vector<ListedTable> tables = listedTables(session.settings);
    // What an older store lacks is for the structure update to add.
    const QStringList stored = sqlite::tableNames(store);
    std::erase_if(tables, [&](const ListedTable& each) { return !stored.contains(each.name, Qt::CaseInsensitive); });

    std::optional<Transaction> transaction(store);
    for (int done = 0; const auto& [name, table] : tables) {
        if (wanted.empties && name != "HELPZR")
            store.remove(*table, Condition());
        if (wanted.command && name == wanted.table) {
            transaction->commit(); // the command may ask something
            settle();
            try {
                wanted.command();
            } catch (...) {
                settle(); // its writes are committed as it goes
                throw;
            }
            settle();
            transaction.emplace(store);
        }
        sqlite::rebuildIndexes(store, *table);
        progress(++done, int(tables.size()));
    }
    transaction->commit();
    settle();
    try {
        sqlite::compact(store);
    } catch (const StoreError& failure) {
        throw Error("資料維護已執行,但資料檔未能壓縮\n" + failure.message());
    }
}

} // namespace qnvex::app
