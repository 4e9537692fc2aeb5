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

/// For tests that run against both stores.
enum class Engine { file, server };

#define ON_BOTH_STORES(Suite)                                                                                          \
    INSTANTIATE_TEST_SUITE_P(, Suite, testing::Values(Engine::file, Engine::server),                                   \
                             [](const auto& info) { return info.param == Engine::file ? "File" : "Server"; })

} // namespace qnvex
