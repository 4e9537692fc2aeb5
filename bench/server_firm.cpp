#include "firms.h"

#include "core/server/server.h"
#include "schema/catalogue.h"
#include "support/server_session.h"
#include "support/test_database.h"

namespace qnvex::bench {

Firm* Firm::onServer() {
    if (testServerFolder().isEmpty())
        return nullptr;
    static const std::unique_ptr<Firm> firm = [] {
        std::unique_ptr<Firm> made(new Firm("small"));
        made->moveToServer();
        return made;
    }();
    return firm.get();
}

void Firm::moveToServer() {
    serverLogin_ = newTestDatabase();
    pointAt(session(), serverLogin_);
    Store& file = session().store;
    Store& server = session().onServer().store;
    Transaction transaction(server);
    for (const Database& database : databases())
        for (const TableDef* table : database.tables)
            if (file.hasTable(table->name))
                file.forEach(from(*table), [&](const Row& row) { server.insert(*table, row); });
    transaction.commit();
}

} // namespace qnvex::bench
