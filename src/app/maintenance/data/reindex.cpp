#include "app/maintenance/data/reindex.h"

#include "app/maintenance/backup/backup.h"
#include "platform/store/sqlite/upkeep.h"

namespace qnvex::app {

void reindex(Session& session, const Reindexing& wanted, const TableProgress& progress) {
    Store& store = session.store;
    // An index that disagrees with its table is what the re-index mends.
    sqlite::checkIntegrity(store, sqlite::Check::pages);
    if (wanted.empties || wanted.command)
        keepPresentData(session);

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
            wanted.command();
            transaction.emplace(store);
        }
        sqlite::rebuildIndexes(store, *table);
        progress(++done, int(tables.size()));
    }
    transaction->commit();
    try {
        sqlite::compact(store);
    } catch (const StoreError& failure) {
        throw Error("資料維護已執行,但資料檔未能壓縮\n" + failure.message());
    }
}

} // namespace qnvex::app
