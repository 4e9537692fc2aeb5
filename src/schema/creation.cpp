#include "schema/creation.h"

#include "platform/files/durable.h"

#include <QLockFile>
#include <QScopeGuard>
#include <QUuid>

#include <algorithm>

namespace qnvex {
namespace {

using Reason = StoreError::Reason;

std::vector<const Database*> inCreationOrder() {
    std::vector<const Database*> ordered{findDatabase("qn"), findDatabase("vj"), findDatabase("kw"),
                                         findDatabase("tax")};
    for (const Database& database : databases())
        if (!std::ranges::count(ordered, &database))
            ordered.push_back(&database);
    return ordered;
}

QString shown(const QDir& folder) {
    return QDir::toNativeSeparators(folder.absolutePath());
}

/// Builds aside and renames, so that nobody ever finds half a store, whatever stops the work.
void createStore(const QDir& folder, const CreationStatus& status) {
    const auto failure = [&](Reason reason) {
        return StoreError(reason, QString("無法在 %1 建立資料檔，請檢查資料夾的權限及網路連線").arg(shown(folder)));
    };
    if (!folder.mkpath(folder.absolutePath()))
        throw failure(Reason::readOnly);
    // In the folder itself: a file made in a temporary folder could keep rights that shut other users out.
    const QString path = storePath(folder);
    const QString built = path + ".new-" + QUuid::createUuid().toString(QUuid::Id128);
    const auto removal = qScopeGuard([&] {
        QFile::remove(built);
        QFile::remove(built + "-journal");
    });
    {
        Store store = Store::create(built);
        createDatabases(store, status);
    }

    // Of two workstations that start at once, the second takes the store of the first.
    QLockFile turn(path + ".creating");
    if (!turn.lock())
        throw failure(Reason::locked);
    if (QFile::exists(path))
        return;
    // The journal of a store that was taken away would be played back into the new one.
    QFile::remove(path + "-journal");
    try {
        files::moveDurably(built, path);
    } catch (const Error&) {
        throw failure(Reason::other);
    }
}

} // namespace

void createDatabase(Store& store, const Database& database, const CreationStatus& status) {
    const auto announce = [&](const QString& step) {
        if (status)
            status(step);
    };
    announce("Creating database...");
    Transaction transaction(store);
    for (const TableDef* table : database.tables) {
        announce(QString("Creating table %1...").arg(table->name.toString().toUpper()));
        store.createTable(*table);
    }
    // A view lives in the catalogue, and is ready once its tables are.
    for (const ViewDef* view : database.views)
        announce(QString("Creating view %1...").arg(view->name.toString().toUpper()));
    transaction.commit();
    announce("Finished.");
}

void createDatabases(Store& store, const CreationStatus& status) {
    Transaction transaction(store);
    for (const Database* database : inCreationOrder())
        createDatabase(store, *database, status);
    transaction.commit();
}

QString storePath(const QDir& dataFolder) {
    return dataFolder.absoluteFilePath("qnvex.sqlite");
}

Store openDataFolder(const QDir& dataFolder, const DatabaseLinks& links, const CreationStatus& status) {
    if (!QFile::exists(storePath(dataFolder)))
        createStore(dataFolder, status);
    Store store = Store::open(storePath(dataFolder));
    for (const auto& [database, folder] : links)
        linkDatabase(store, database, folder);
    return store;
}

void linkDatabase(Store& store, const Name& database, const QDir& dataFolder) {
    const Database* linked = findDatabase(database);
    if (!linked)
        throw std::logic_error("there is no database " + std::string(database.view()));
    try {
        store.attach(storePath(dataFolder), database);
        for (const TableDef* table : linked->tables)
            store.any(from(*table));
    } catch (const StoreError& error) {
        if (error.reason != Reason::missing)
            throw;
        throw StoreError(Reason::missing, QString("在 %1 找不到連結的資料庫 %2，請檢查連結設定及網路連線")
                                              .arg(shown(dataFolder), database.toString().toUpper()));
    }
}

} // namespace qnvex
