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

/// Makes an empty database on a server of postgres.sh. It goes when the server does.
inline ServerLogin newTestDatabase(const QDir& folder = testServerFolder()) {
    const auto read = [&](const char* name) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::ReadOnly);
        return QString::fromLatin1(file.readAll());
    };
    ServerLogin login{"127.0.0.1," + read("port"), "postgres", "tester", read("password"), "PostgreSQL Unicode"};
    const QString name = "t" + QUuid::createUuid().toString(QUuid::Id128);
    OdbcConnection(login).run({"CREATE DATABASE " + name.toStdString()});
    login.database = name;
    return login;
}

} // namespace qnvex
