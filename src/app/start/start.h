#pragma once

#include "core/session/program.h"
#include "framework/form/registry.h"

namespace qnvex::app {

/// Records that the data has the program's structures.
void storeDataVersion(Settings& settings);

/// All that comes before the menu: the data's version, the log's archive and the login. False ends the program.
bool admit(Session& session, FormRegistry& forms);

/// The windows that greet a user once the menu is there: reminders, notices and the checkout.
void greet(Session& session, FormRegistry& forms);

} // namespace qnvex::app
