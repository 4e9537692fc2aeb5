#pragma once

#include "platform/store/sqlite/sqlite_connection.h"

#include <QStringList>
#include <sqlite3.h>

#include <set>

namespace qnvex {

/// The tables of a file store that statements read or write while it watches, as SQLite's authorizer is asked about
/// each statement that is prepared. The engine's own catalogue is left out.
class TouchedTables {
public:
    explicit TouchedTables(Store& store) : handle_(dynamic_cast<SqliteConnection&>(store.connection()).handle()) {
        sqlite3_set_authorizer(handle_, &TouchedTables::heard, this);
    }
    TouchedTables(const TouchedTables&) = delete;
    ~TouchedTables() { sqlite3_set_authorizer(handle_, nullptr, nullptr); }

    QStringList names() const {
        QStringList all;
        for (const QString& name : names_)
            all << name;
        return all;
    }

private:
    static int heard(void* watching, int action, const char* first, const char*, const char*, const char*) {
        const bool namesTable = action == SQLITE_READ || action == SQLITE_INSERT || action == SQLITE_UPDATE ||
                                action == SQLITE_DELETE || action == SQLITE_CREATE_TABLE ||
                                action == SQLITE_DROP_TABLE || action == SQLITE_ALTER_TABLE;
        if (namesTable && first && !QString(first).startsWith("sqlite_"))
            static_cast<TouchedTables*>(watching)->names_.insert(QString(first).toLower());
        return SQLITE_OK;
    }

    sqlite3* handle_;
    std::set<QString> names_;
};

} // namespace qnvex
