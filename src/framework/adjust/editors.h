#pragma once

#include "core/output/report.h"

namespace qnvex {

class Form;

// Both editors wait until they are closed, and save to the working folder, never over what came with the program.

/// Edits prg/<name>.js, which starts as `source`, with the caret in `line`. True when it was saved.
bool editScript(Form& caller, const QString& name, const QString& source, int line = 1);

/// Edits rpt/<name>.yaml, or starts it as a variant of `base`, beside a preview of the report's rows or else of
/// made-up ones.
void editLayout(Form& caller, const QString& name, const QString& base, std::optional<Report> report);

} // namespace qnvex
