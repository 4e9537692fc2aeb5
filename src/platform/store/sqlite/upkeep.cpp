#include "platform/store/sqlite/upkeep.h"

#include "platform/files/durable.h"
#include "platform/store/sqlite/sqlite_connection.h"

#include <QDir>
#include <QScopeGuard>

#include <sqlite3.h>

namespace qnvex::sqlite {
namespace {

using Reason = StoreError::Reason;

SqliteConnection& connectionOf(Store& store) {
    return dynamic_cast<SqliteConnection&>(store.connection());
}

QStringList texts(Store& store, const Sql& sql) {
    QStringList found;
    store.connection().query(sql, [&](std::span<const Value> row) { found << row[0].toText(); });
    return found;
}

void removeWithJournal(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + "-journal");
}

std::vector<ColumnDef> columnsOf(SqliteConnection& connection, const Sql& sql) {
    sqlite3_stmt* prepared = nullptr;
    connection.check(sqlite3_prepare_v2(connection.handle(), sql.text.c_str(), -1, &prepared, nullptr));
    const auto release = qScopeGuard([&] { sqlite3_finalize(prepared); });
    std::vector<ColumnDef> columns;
    for (int index = 0; index < sqlite3_column_count(prepared); ++index) {
        const std::string_view name = sqlite3_column_name(prepared, index);
        const bool usable =
            name.size() <= Name::maxLength && !std::ranges::count(columns, Name(name), &ColumnDef::name);
        columns.push_back(memoColumn(usable ? Name(name) : Name(QString("column%1").arg(index + 1))));
    }
    return columns;
}

} // namespace

void overwrite(Store& target, Store& source) {
    SqliteConnection& written = connectionOf(target);
    sqlite3_backup* backup = sqlite3_backup_init(written.handle(), "main", connectionOf(source).handle(), "main");
    if (!backup)
        return written.check(sqlite3_extended_errcode(written.handle()));
    // In one step: a copy in several starts over whenever somebody saves.
    const auto finish = qScopeGuard([&] { sqlite3_backup_finish(backup); });
    written.commitBy([&] { written.check(sqlite3_backup_step(backup, -1)); });
}

void backUp(Store& store, const QString& path) {
    const QString aside = path + ".part";
    removeWithJournal(aside);
    const auto removal = qScopeGuard([&] { removeWithJournal(aside); });
    {
        Store copy = Store::create(aside);
        overwrite(copy, store);
    }
    // A journal of the former file would be played back into the new one. Moving syncs the folder, and its removal.
    QFile::remove(path + "-journal");
    try {
        files::moveDurably(aside, path);
    } catch (const Error& failure) {
        throw StoreError(Reason::other, "無法寫入備份檔 " + QDir::toNativeSeparators(path) + "\n" + failure.message());
    }
}

void checkIntegrity(Store& store, Check check) {
    const Sql pragma{check == Check::whole ? "PRAGMA main.integrity_check(1)" : "PRAGMA main.quick_check(1)"};
    const QString finding = texts(store, pragma).join(u'\n');
    if (finding != "ok")
        throw StoreError(
            Reason::damaged,
            QString("資料檔已損毀\n%1 (%2)")
                .arg(QDir::toNativeSeparators(sqlite3_db_filename(connectionOf(store).handle(), "main")), finding));
}

void rebuildIndexes(Store& store, const TableDef& table) {
    store.execute(Sql{"REINDEX main."} << table.name);
}

void compact(Store& store) {
    // The engine compacts a file only outside a transaction, and does it whole or not at all.
    const Store::Unguarded compacting(store);
    store.execute({"VACUUM main"});
}

QStringList tableNames(Store& store) {
    return texts(store, {"SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT GLOB 'sqlite_*'"});
}

std::vector<ColumnDef> storedColumns(Store& store, const TableDef& table) {
    const QStringList names =
        texts(store, Sql{"SELECT lower(name) FROM pragma_table_info("}.bind(table.name.toString()) << ", 'main')");
    std::vector<ColumnDef> columns;
    std::ranges::copy_if(table.columns, std::back_inserter(columns),
                         [&](const ColumnDef& column) { return names.contains(column.name.toString()); });
    return columns;
}

void adoptTable(Store& store, const QString& path, const QString& table) {
    {
        // A file is attached only outside a transaction; attaching writes nothing of the firm's.
        const Store::Unguarded attaching(store);
        store.execute(Sql{"ATTACH "}.bind(path) << " AS former");
    }
    const auto detach =
        qScopeGuard([&] { sqlite3_exec(connectionOf(store).handle(), "DETACH former", nullptr, nullptr, nullptr); });
    Transaction transaction(store);
    const Sql definitions = Sql{"SELECT sql FROM former.sqlite_master WHERE tbl_name = "}.bind(table)
                            << " AND type IN ('table', 'index') AND sql NOT NULL ORDER BY type DESC";
    for (const QString& definition : texts(store, definitions))
        store.execute({definition.toStdString()});
    const QString name = QString(table).replace(u'"', "\"\"");
    store.execute({QString(R"(INSERT INTO main."%1" SELECT * FROM former."%1")").arg(name).toStdString()});
    transaction.commit();
}

Outcome run(Store& store, const Sql& statement) {
    SqliteConnection& connection = connectionOf(store);
    const ShapePtr shape = Shape::of(columnsOf(connection, statement));
    const qint64 before = sqlite3_total_changes64(connection.handle());
    std::vector<Row> rows;
    connection.query(statement, [&](std::span<const Value> row) {
        rows.emplace_back(shape, QList<Value>(row.begin(), row.end()), 0);
    });
    return {{shape, std::move(rows)}, sqlite3_total_changes64(connection.handle()) - before};
}

} // namespace qnvex::sqlite
