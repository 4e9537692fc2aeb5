#pragma once

#include "support/clerk.h"

namespace qnvex {

/// Imports the file at `path` through the import window `form`, answering `duplicates` for records that are stored
/// already, and expects `outcome` to be said.
inline void importThrough(Clerk& clerk, const QString& form, const QString& path, int duplicates,
                          const QString& outcome) {
    clerk.ask(form).fill("importpath", path).fill("duplicates", QString::number(duplicates));
    clerk.photograph().expect(outcome).click("匯入資料").keys("{Esc}");
}

} // namespace qnvex
