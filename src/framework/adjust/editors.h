#pragma once

#include "core/output/report.h"

namespace qnvex {

class Form;

// Both editors wait until they are closed, and save to the working folder, never over what came with the program.

inline constexpr auto screenScript = "欄位名稱調整檔";

/// What adjustScript() says, where a form has words of its own. `%1` stands for the script's path.
struct ScriptWords {
    /// Of a missing script that has no starter: "(path),不存在" follows.
    QString missing = screenScript;
    QString compiling = "請按確定鈕開始編譯程式!";
    /// In place of the compiler's own message.
    std::optional<QString> fault = {};
};

/// Edits and compiles prg/<name>.js. The editor comes back at the faulty line for as long as something that does not
/// compile is saved. A missing script begins as `starter`; without one it is refused.
void adjustScript(Form& caller, const QString& name, const std::optional<QString>& starter = {},
                  const ScriptWords& words = {});

/// Edits rpt/<name>.yaml, or starts it as a variant of `base`, beside a preview of the report's rows or else of
/// made-up ones.
void editLayout(Form& caller, const QString& name, const QString& base, std::optional<Report> report);

} // namespace qnvex
