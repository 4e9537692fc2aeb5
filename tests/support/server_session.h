#pragma once

#include "core/session/session.h"
#include "core/settings/links.h"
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

} // namespace qnvex
