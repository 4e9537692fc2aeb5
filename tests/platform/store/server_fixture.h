#pragma once

// A store on a database of its own on the test server, with the two sample tables.

#include "platform/store/sample_tables.h"

namespace qnvex::sample {

struct Server : testing::Test {
    void SetUp() override {
        NEEDS_TEST_SERVER();
        login = newTestDatabase();
        store = withTables(connect());
    }
    Store connect() const { return Store(std::make_unique<OdbcConnection>(login)); }
    QString stored() { return listed(store.fetch(from(slip::table)), slip::no); }

    ServerLogin login;
    Store store = Store::inMemory();
};

} // namespace qnvex::sample
