#pragma once

#include "core/output/report.h"
#include "core/session/session.h"
#include "platform/report/pages.h"

class QWidget;

namespace qnvex {

enum class OutputMode { printer = 1, preview = 2, file = 3, exportData = 6 };

struct OutputRequest {
    OutputMode mode = OutputMode::preview;
    report::PageRange range = {}; // for the printer
    QString exportProgram = {};   // for exportData
};

/// Lays a report out with the session's company, date style, decimals and tables. Throws Error for a bad layout.
report::Pages layOut(Session& session, const Report& report);

/// Prints, previews or exports a report, and returns when the person is done with it.
void xreport2(Session& session, QWidget* parent, const Report& report, const OutputRequest& request);

/// The page-range window. Nothing when it is cancelled or closed.
std::optional<report::PageRange> getppage(Session& session, QWidget* parent);
/// The printer set-up that the settings choose, and the plain choice of a printer.
void setUpPrinter(Session& session, QWidget* parent);
void choosePrinter(Session& session, QWidget* parent);

} // namespace qnvex
