#pragma once

#include "core/session/session.h"
#include "core/settings/links.h"
#include "core/settings/server.h"
#include "platform/store/odbc/server_login.h"

namespace qnvex {

/// Its server is the database, which it reaches as the database's user.
inline void pointAt(Session& session, const ServerLogin& login) {
    session.settings.set(setting::serverName, login.server);
    session.settings.set(setting::serverDatabase, login.database);
    session.settings.set(setting::serverDriver, login.driver);
    session.user.code = login.user;
    session.user.password = login.password;
}

/// The firm keeps its books in the database, where every form then works; the first connection makes the tables.
inline Session& keepBooksIn(Session& session, const ServerLogin& login) {
    session.settings.set(setting::dataRoute, "SQL");
    pointAt(session, login);
    return session.books();
}

} // namespace qnvex
