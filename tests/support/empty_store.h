#pragma once

#include "platform/store/sqlite/sqlite_connection.h"
#include "schema/catalogue.h"

#include <QCoreApplication>

#include <sqlite3.h>

namespace qnvex {

/// A store in memory with every table and no rows: a copy of the one that make_empty_store leaves beside the test
/// programs, since creating the tables takes longer than most tests.
inline Store emptyStore() {
    const auto original = SqliteConnection::open(QCoreApplication::applicationDirPath() + "/empty.sqlite");
    auto copy = SqliteConnection::inMemory();
    sqlite3_backup* backup = sqlite3_backup_init(copy->handle(), "main", original->handle(), "main");
    const int copied = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    copy->check(copied);
    return Store(std::move(copy));
}

} // namespace qnvex
