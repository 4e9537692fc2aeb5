#pragma once

#include "core/server/server.h"
#include "support/server_session.h"
#include "support/test_firm.h"
#include "support/test_server.h"

namespace qnvex {

/// Gives the firm a server with just these tables, since making them all takes longer than most tests.
inline Store& giveServer(TestFirm& firm, std::vector<const TableDef*> tables,
                         const ServerLogin& login = newTestDatabase()) {
    pointAt(firm.session, login);
    Store server(std::make_unique<OdbcConnection>(login));
    tables.push_back(&sysinitTable());
    for (const TableDef* table : tables)
        createServerTable(server, *table);
    noteServerStructure(server);
    return firm.session.onServer().store;
}

} // namespace qnvex
