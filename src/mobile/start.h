#pragma once

#include "framework/form/registry.h"

namespace qnvex::mobile {

/// All that comes before the tiles: the log's archive and the login with the settings' data groups. The tile screen of
/// the screen's size opens only for a user who logged in; false ends the program.
bool startCompanion(Session& session, FormRegistry& forms);

} // namespace qnvex::mobile
