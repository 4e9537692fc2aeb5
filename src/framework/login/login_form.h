#pragma once

#include "framework/form/registry.h"

namespace qnvex {

/// The login of both programs: "getpass" on the desktop, "mgetpass" on the companion's small screen, which names the
/// moment and the workstation in its title and can call the on-screen keyboard.
void registerLoginForms(FormRegistry& forms);

/// The login that `loginForm` asks for when user rights are on, between the log's rows of the entry and, for a user
/// who gave up, of the refusal. While data groups are on (8:384) the user sees only the rows of the user's groups and
/// those of no group. False when nobody logged in.
bool admitUser(Session& session, FormRegistry& forms, const QString& loginForm);

} // namespace qnvex
