#pragma once

#include "support/test_database.h"

#include <gtest/gtest.h>

namespace qnvex {

#define NEEDS_TEST_SERVER()                                                                                            \
    if (testServerFolder().isEmpty())                                                                                  \
    GTEST_SKIP() << "run it with scripts/test"

inline WorkTable runOnServer(Store& server, const std::string& statement) {
    return dynamic_cast<OdbcConnection&>(server.connection()).run({statement});
}

/// Makes a role that logs in with the password, which `dropMadeOnServer` drops after the databases.
inline void newTestRole(Store& server, const QString& name, const QString& password) {
    runOnServer(server, "CREATE ROLE " + name.toStdString() + " LOGIN PASSWORD '" + password.toStdString() + "'");
    madeOnServer().roles.push_back(name);
}

/// For tests that run against both stores.
enum class Engine { file, server };

#define ON_BOTH_STORES(Suite)                                                                                          \
    INSTANTIATE_TEST_SUITE_P(, Suite, testing::Values(Engine::file, Engine::server),                                   \
                             [](const auto& info) { return info.param == Engine::file ? "File" : "Server"; })

} // namespace qnvex
