#pragma once

#include "platform/report/pages.h"

namespace qnvex::report {

struct PdfPasswords {
    QString user;  // to open the file
    QString owner; // to change it
};

/// Writes a searchable PDF, replacing the file only when all of it is written. Throws Error when that fails, or when
/// the range holds no page.
/// The pages are taken one at a time.
void writePdf(PageSource& pages, const QString& path, PageRange range = {}, const PdfPasswords& passwords = {});
void writePdf(const Pages& pages, const QString& path, PageRange range = {}, const PdfPasswords& passwords = {});

} // namespace qnvex::report
