#pragma once

#include "platform/store/odbc/odbc_connection.h"

#include <QDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace qnvex {

/// The folder of the PostgreSQL that scripts/test has started; empty when a test program is run by hand.
inline QString testServerFolder() {
    return qEnvironmentVariable("QNVEX_TEST_SERVER");
}

#define NEEDS_TEST_SERVER()                                                                                            \
    if (testServerFolder().isEmpty())                                                                                  \
    GTEST_SKIP() << "run it with scripts/test"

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

inline WorkTable runOnServer(Store& server, const std::string& statement) {
    return dynamic_cast<OdbcConnection&>(server.connection()).run({statement});
}

/// For tests that run against both stores.
enum class Engine { file, server };

#define ON_BOTH_STORES(Suite)                                                                                          \
    INSTANTIATE_TEST_SUITE_P(, Suite, testing::Values(Engine::file, Engine::server),                                   \
                             [](const auto& info) { return info.param == Engine::file ? "File" : "Server"; })

} // namespace qnvex
