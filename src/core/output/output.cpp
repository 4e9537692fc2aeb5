#include "core/output/output.h"

#include "core/output/data_export.h"
#include "core/output/output_check.h"
#include "core/output/previewer.h"
#include "core/output/waiting.h"
#include "core/settings/output.h"
#include "platform/report/export/export.h"
#include "platform/values/error.h"

namespace qnvex {
namespace {

std::unique_ptr<report::PageSource> pagesOf(Session& session, const Report& report) {
    const Waiting waiting(session.prompter, session.inLanguage("報表資料整理中,請稍後!....",
                                                               "Report data compilation, please wait!...."));
    return layOutPages(session, report);
}

void deliver(Session& session, QWidget* parent, std::span<const Report> reports,
             std::unique_ptr<report::PageSource> pages, const OutputRequest& request) {
    using enum Previewer::Purpose;
    if (session.divertOutput) {
        std::vector<Report> held;
        for (const Report& report : reports)
            held.push_back(report.held());
        session.divertOutput(session, held, pages->allPages(), request);
    } else if (request.mode == OutputMode::printer)
        session.printer.print(*pages, request.range);
    else
        Previewer(session, parent, std::move(pages), request.mode == OutputMode::file ? file : look).exec();
}

void writeTextFile(Session& session, const Report& report) {
    const QString path = session.tempfile() + ".txt";
    const QString named = session.inLanguage("檔案名稱:", "Filename:") + QDir::toNativeSeparators(path);
    {
        const Waiting waiting(session.prompter, named);
        report::writeText(layOut(session, report), path);
    }
    session.prompter.inform(named + session.inLanguage("  轉檔完成", "  Conversion to complete"));
}

} // namespace

void checkOutput(Session& session, const OutputRequest& request) {
    if (session.divertOutput || request.mode != OutputMode::printer)
        return;
    session.printer.checkReady();
}

void xreport2(Session& session, QWidget* parent, const Report& report, const OutputRequest& request) {
    switch (request.mode) {
    case OutputMode::printer:
    case OutputMode::preview:
    case OutputMode::file:
        return deliver(session, parent, std::span(&report, 1), pagesOf(session, report), request);
    case OutputMode::exportData:
        return exportData(session, report, request.exportProgram);
    }
}

void xreport2(Session& session, QWidget* parent, const std::vector<Report>& reports, const OutputRequest& request) {
    if (reports.empty())
        return;
    if (request.mode == OutputMode::exportData) {
        for (const Report& report : reports)
            exportData(session, report, request.exportProgram);
        return;
    }
    report::Pages all;
    {
        const Waiting waiting(session.prompter, session.inLanguage("報表資料整理中,請稍後!....",
                                                                   "Report data compilation, please wait!...."));
        for (const Report& report : reports) {
            report::Pages pages = layOut(session, report);
            if (all.pages.empty()) {
                all.title = pages.title;
                all.paper = pages.paper;
            }
            std::ranges::move(pages.pages, std::back_inserter(all.pages));
        }
    }
    // A run of invoices, each a few pages: they are laid out whole and shown as one.
    deliver(session, parent, reports, std::make_unique<report::PagesInMemory>(std::move(all)), request);
}

void xreport(Session& session, QWidget* parent, const Report& report, OutputMode mode, int fileType) {
    if (mode == OutputMode::file) {
        if (fileType == 0)
            fileType = session.settings[setting::reportFileType];
        if (fileType == 1)
            runExportScript(session, report, "eprint()", "eprint");
        else if (fileType == 0 || fileType == 3)
            writeTextFile(session, report);
    } else if (mode == OutputMode::printer || mode == OutputMode::preview) {
        std::unique_ptr<report::PageSource> pages = layOutPages(session, report);
        const bool asks = mode == OutputMode::printer && session.settings[setting::askPageRange];
        if (asks) {
            while (pages->layOutFurther(1000)) {
            }
        }
        if (const auto range = asks ? getpageno(session, parent, pages->countSoFar()) : report::PageRange())
            deliver(session, parent, std::span(&report, 1), std::move(pages), {mode, *range});
    }
}

} // namespace qnvex
