// A year of the period sales details of the large firm exported through 報表轉檔, as the previewer hands its pages to
// each format: the formats that line up the columns of all pages against the PDF, which takes the pages one at a time,
// and the peak memory of each.

#include "desk.h"
#include "firms.h"
#include "measure.h"
#include "sales_form.h"

#include "core/output/file_export.h"
#include "core/output/layout_run.h"
#include "framework/kinds/report_form.h"
#include "schema/tables/outp.h"

namespace qnvex::bench {
namespace {

const ExportFormat& formatOf(const char* code) {
    const auto formats = exportFormats();
    return *std::ranges::find_if(formats, [&](const ExportFormat& format) { return qstrcmp(format.code, code) == 0; });
}

/// The year to the last day of last month, as the form hands it to its layout.
Report aYearOfSales(Desk& desk) {
    const Date first = Firm::large().session().today().firstOfMonth();
    desk.form().set(outp::tradedate, first.addMonths(-12));
    desk.form().set(rangeEnd(outp::tradedate), first.addDays(-1));
    return dynamic_cast<ReportForm&>(desk.form()).gather(ReportForm::Gathering::forLayout);
}

/// Gathered and laid out anew each time, as a press of the preview and then of the format's button does.
void exporting(benchmark::State& state, const char* code) {
    Desk desk(Firm::large(), "pdayo");
    Session& session = Firm::large().session();
    const QTemporaryDir folder;
    for (auto _ : state) {
        const auto pages = layOutPages(session, aYearOfSales(desk));
        formatOf(code).write(*pages, {}, folder.filePath(QString("year.") + code));
    }
}

double peakExporting(const char* code) {
    forgetPeakMemory();
    Desk desk(Firm::large(), "pdayo");
    const QTemporaryDir folder;
    const auto pages = layOutPages(Firm::large().session(), aYearOfSales(desk));
    formatOf(code).write(*pages, {}, folder.filePath(QString("year.") + code));
    return peakMemory();
}

constexpr int once = 1;

const Measure measures[] = {
    {"export a year of the period sales details to XLSX against the same to PDF", 1,
     [](auto& state) { exporting(state, "XLSX"); }, [](auto& state) { exporting(state, "PDF"); }, once},
    {"export a year of the period sales details to TXT against the same to PDF", 1,
     [](auto& state) { exporting(state, "TXT"); }, [](auto& state) { exporting(state, "PDF"); }, once},
    {"export a year of the period sales details to HTML against the same to PDF", 1,
     [](auto& state) { exporting(state, "HTML"); }, [](auto& state) { exporting(state, "PDF"); }, once},
};

} // namespace

double peakMemoryExportingAYearOfSalesToXlsx() {
    return peakExporting("XLSX");
}

double peakMemoryExportingAYearOfSalesToText() {
    return peakExporting("TXT");
}

double peakMemoryExportingAYearOfSalesToHtml() {
    return peakExporting("HTML");
}

double peakMemoryExportingAYearOfSalesToPdf() {
    return peakExporting("PDF");
}

} // namespace qnvex::bench
