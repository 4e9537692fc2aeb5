#pragma once

#include "core/output/report.h"
#include "core/session/session.h"

namespace qnvex {

/// Runs the export program of that name in prg/. Without one, offers the raw rows or a new program from the template.
void exportData(Session& session, const Report& report, const QString& program);

/// Runs a script that sees the library and the report: `rows`, `fields`, `criteria` and its variables.
void runExportScript(Session& session, const Report& report, const QString& source, const QString& fileName);

} // namespace qnvex
