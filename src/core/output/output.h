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

/// Lays a report out with the session's company, date style, decimals and tables, as its pages are asked for; the
/// first is laid out at once. Throws Error for a bad layout. The report must outlive its pages.
std::unique_ptr<report::PageSource> layOutPages(Session& session, const Report& report);
/// All its pages at once, for a slip or for a count of its pages.
report::Pages layOut(Session& session, const Report& report);

/// The pages of reports that are made one after another, as one document: `further` gives the report after those it
/// gave, or none after the last, and is asked only once every page before has been laid out, as a preview reaches them
/// or counts on to them. Each report's pages are as it alone would have them.
using FurtherReports = std::function<std::optional<Report>()>;
std::unique_ptr<report::PageSource> seriesPages(Session& session, Report first, FurtherReports further);

/// Prints, previews or exports a report, and returns when the person is done with it.
void xreport2(Session& session, QWidget* parent, const Report& report, const OutputRequest& request);
/// Several reports as one: their pages in order in one preview, print job or file. Each is exported by itself.
void xreport2(Session& session, QWidget* parent, const std::vector<Report>& reports, const OutputRequest& request);
/// The same of reports that are made as they are reached: a preview shows the first one's pages at once and makes each
/// further one as it is reached (`seriesPages`); any other output, and a preview that the session diverts, makes them
/// all first.
void xreport2(Session& session, QWidget* parent, Report first, const FurtherReports& further,
              const OutputRequest& request);

/// The older entry, for slips that go straight to the printer; the settings may ask for a page range first.
/// OutputMode::file gives a spreadsheet for `fileType` 1 and a text file for 3; 0 takes the type from the settings.
void xreport(Session& session, QWidget* parent, const Report& report, OutputMode mode, int fileType = 0);

/// The older page-range window, which offers 1 to `total` and turns a reversed range round.
std::optional<report::PageRange> getpageno(Session& session, QWidget* parent, int total = 100);

/// Makes the report follow the paper of the current printer instead of its layout's, unless the settings forbid it.
void set92pzno(Session& session, Report& report);

} // namespace qnvex
