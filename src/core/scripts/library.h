#pragma once

#include "core/session/session.h"
#include "platform/script/script.h"

namespace qnvex {

/// Offers the procedure library to a script under its own names: boxes, settings, look-ups, printing, the spreadsheet
/// engine, mail, fax, the SQL server and the `_x` variables that hold no secret. The session must outlive the script.
void bindLibrary(Script& script, Session& session);

/// The source of prg/<name>.js, the site's own or the shipped one. Throws Error when there is none.
QString readProgram(const Session& session, const QString& name);

} // namespace qnvex
