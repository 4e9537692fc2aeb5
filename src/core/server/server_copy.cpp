/*
 * Carries our tables between the server and an SQLite file, in either direction. Both ways walk
 * the list that ourTables builds from the fixed tables and the site logs found by name at run
 * time. Each runs in one transaction on the side it writes, so a failure halfway commits no rows.
 * Putting back also gives the books a new mark before it commits.
 */
#include "core/server/server_copy.h"

#include "core/server/presence.h"
#include "core/server/server.h"
#include "core/session/activity_log.h"
#include "platform/store/odbc/odbc_connection.h"
#include "platform/store/sqlite/upkeep.h"

namespace qnvex {
namespace {

/// The structure's own note stays as the program that runs has left it.
std::vector<TableDef> ourTables(const std::set<QString>& logs) {
    std::vector<TableDef> tables;
    for (const TableDef& table : serverTables())
        if (table.name != "pub_structure")
            tables.push_back(table);
    // A site's own activity logs.
    for (const QString& name : logs)
        tables.push_back({syszrlog::table.database, Name(name), syszrlog::table.columns, {}});
    return tables;
}

// The underscore keeps out `syszrlog` itself, which serverTables() lists already and which would
// otherwise be handled twice. A name longer than Name::maxLength is passed over.
bool isSiteLog(const QString& name) {
    return name.startsWith("syszrlog_") && name.size() <= int(Name::maxLength);
}

using Present = std::map<QString, std::set<QString>>;

Present presentOn(Store& server) {
    return dynamic_cast<OdbcConnection&>(server.connection()).tables();
}

std::set<QString> siteLogsOn(const Present& server) {
    std::set<QString> logs;
    for (const auto& [name, columns] : server)
        if (isSiteLog(name))
            logs.insert(name);
    return logs;
}

std::set<QString> siteLogsIn(Store& copy) {
    std::set<QString> logs;
    for (const Row& row : copy.fetch({"SELECT name FROM sqlite_master WHERE type = 'table'"}, {memoColumn("name")}))
        if (const QString name = row.at(0).toText(); isSiteLog(name))
            logs.insert(name);
    return logs;
}

} // namespace

void copyServer(Store& server, const QString& path) {
    Store copy = Store::create(path);
    // Writers wait until every table is read, so the copy is of one moment.
    Transaction reading(server, Transaction::Mode::read);
    // One transaction for all the rows also spares SQLite a commit for every insert.
    Transaction writing(copy);
    const Present present = presentOn(server);
    for (const TableDef& table : ourTables(siteLogsOn(present))) {
        if (!present.contains(table.name.toString()))
            continue;
        copy.createTable(table);
        server.forEach(from(table), [&](const Row& row) { copy.insert(table, row); });
    }
    writing.commit();
}

void putServerBack(Store& server, const QString& path) {
    Store copy = Store::open(path);
    // Comes before the server's transaction opens, so that a file that fails the check leaves the
    // server untouched.
    sqlite::checkIntegrity(copy);
    Transaction writing(server);
    const Present present = presentOn(server);
    std::set<QString> logs = siteLogsIn(copy);
    // Logs of either side count. If the copy has syszrlog_a and the server syszrlog_b, the first
    // is created and filled, and the second is emptied.
    logs.merge(siteLogsOn(present));
    for (const TableDef& table : ourTables(logs)) {
        if (!present.contains(table.name.toString()))
            server.createTable(table);
        server.remove(table, Condition());
        if (copy.hasTable(table.name))
            copy.forEach(from(table), [&](const Row& row) { server.insert(table, row); });
    }
    // Other books now: a workstation that was away while they came learns it as it comes back.
    markBooksAnew(dynamic_cast<OdbcConnection&>(server.connection()));
    writing.commit();
}

} // namespace qnvex
