#pragma once

#include "core/look/icons.h"
#include "core/session/session.h"
#include "platform/report/pages.h"

#include <span>

class QWidget;

namespace qnvex {

/// A kind of file that the previewer offers.
struct ExportFormat {
    const char* code; // and the extension that is offered
    const char* name;
    const char* toolTip;
    Icon icon;
    char key; // with Alt
    QString hint;
    void (*write)(report::PageSource& pages, report::PageRange range, const QString& path); // null: a picture per page
};

std::span<const ExportFormat> exportFormats();

/// Asks for a file name and pages, and writes them. Gives the path of the (first) file; nothing when cancelled.
std::optional<QString> exportToFile(Session& session, QWidget* parent, report::PageSource& pages,
                                    const ExportFormat& format);

} // namespace qnvex
