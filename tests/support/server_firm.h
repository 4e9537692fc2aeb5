#pragma once

#include "core/server/server.h"
#include "core/settings/links.h"
#include "support/test_firm.h"
#include "support/test_server.h"

namespace qnvex {

inline void pointAt(TestFirm& firm, const ServerLogin& login) {
    firm.settings.set(setting::serverName, login.server);
    firm.settings.set(setting::serverDatabase, login.database);
    firm.settings.set(setting::serverDriver, login.driver);
    firm.session.user.code = login.user;
    firm.session.user.password = login.password;
}

/// Gives the firm a server with just these tables, since making them all takes longer than most tests.
inline Store& giveServer(TestFirm& firm, std::vector<const TableDef*> tables,
                         const ServerLogin& login = newTestDatabase()) {
    pointAt(firm, login);
    Store server(std::make_unique<OdbcConnection>(login));
    tables.push_back(&sysinitTable());
    for (const TableDef* table : tables)
        createServerTable(server, *table);
    return firm.session.onServer().store;
}

} // namespace qnvex
