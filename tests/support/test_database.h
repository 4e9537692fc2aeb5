#pragma once

// The PostgreSQL that scripts/test starts, for the tests and the bench alike.

#include "platform/store/odbc/odbc_connection.h"

#include <QDir>
#include <QUuid>

namespace qnvex {

/// The folder of the PostgreSQL that scripts/test has started; empty when a program is run by hand.
inline QString testServerFolder() {
    return qEnvironmentVariable("QNVEX_TEST_SERVER");
}

/// The server of postgres.sh in the folder, as its own user, in its first database.
inline ServerLogin testServerLogin(const QDir& folder = testServerFolder()) {
    const auto read = [&](const char* name) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::ReadOnly);
        return QString::fromLatin1(file.readAll());
    };
    return {"127.0.0.1," + read("port"), "postgres", "tester", read("password"), "PostgreSQL Unicode"};
}

/// What this process made on a test server, which `dropMadeOnServer` takes away again: a server kept between runs
/// would otherwise keep every test's books.
struct MadeOnServer {
    ServerLogin server;
    std::vector<QString> databases, roles;
};
inline MadeOnServer& madeOnServer() {
    static MadeOnServer made;
    return made;
}

/// Drops the databases and roles that this process made, those still in use included. A server that has gone keeps
/// nothing anyway.
inline void dropMadeOnServer() {
    MadeOnServer& made = madeOnServer();
    if (made.databases.empty() && made.roles.empty())
        return;
    try {
        OdbcConnection server(made.server);
        for (const QString& database : made.databases)
            server.run({"DROP DATABASE IF EXISTS " + database.toStdString() + " WITH (FORCE)"});
        // A role goes once nothing of any database is granted to it.
        for (const QString& role : made.roles)
            server.run({"DROP ROLE IF EXISTS " + role.toStdString()});
    } catch (const StoreError&) {
    }
    made.databases.clear();
    made.roles.clear();
}

/// Makes an empty database on a server of postgres.sh, which `dropMadeOnServer` drops.
inline ServerLogin newTestDatabase(const QDir& folder = testServerFolder()) {
    ServerLogin login = testServerLogin(folder);
    const QString name = "t" + QUuid::createUuid().toString(QUuid::Id128);
    OdbcConnection(login).run({"CREATE DATABASE " + name.toStdString()});
    madeOnServer().server = login;
    madeOnServer().databases.push_back(name);
    login.database = name;
    return login;
}

} // namespace qnvex
