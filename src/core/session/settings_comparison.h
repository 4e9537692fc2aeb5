#pragma once

#include "core/session/session.h"

namespace qnvex {

/// "INIT" takes a snapshot of settings strings 1 to 9 and 0. "COMP" returns what has changed since, as
/// "<參 >  12:0/1,", and shows it when the settings ask for that. Any other mode does nothing.
QString chksysMark(Session& session, const QString& mode);

} // namespace qnvex
