/*
 * Sends reports where the request says: to the printer, the previewer, a file or an export of
 * their data. The paths that make pages meet in deliver(), where a session that diverts its output
 * takes precedence over the mode. A single report is laid out as its pages are needed, several
 * given together are laid out whole and joined, and a series in preview makes its next report when
 * the reader or the background layout gets that far.
 */
#include "core/output/output.h"

#include "core/output/data_export.h"
#include "core/output/output_check.h"
#include "core/output/previewer.h"
#include "core/session/waiting.h"
#include "core/settings/output.h"
#include "platform/report/export/export.h"
#include "platform/values/error.h"

#include <QElapsedTimer>

namespace qnvex {
namespace {

std::unique_ptr<report::PageSource> pagesOf(Session& session, const Report& report) {
    // The notice stands until layOutPages() returns, which is when the first page is ready; later
    // pages come without it.
    const Waiting waiting(session.prompter, session.inLanguage("報表資料整理中,請稍後!....",
                                                               "Report data compilation, please wait!...."));
    return layOutPages(session, report);
}

void deliver(Session& session, QWidget* parent, std::span<const Report> reports,
             std::unique_ptr<report::PageSource> pages, const OutputRequest& request) {
    using enum Previewer::Purpose;
    // This is asked before the mode, so diverted output reaches neither the printer nor a window.
    // It needs the pages whole, hence allPages().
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
        // The inner block takes the waiting notice down before the message that the file is done.
        const Waiting waiting(session.prompter, named);
        report::writeText(layOut(session, report), path);
    }
    session.prompter.inform(named + session.inLanguage("  轉檔完成", "  Conversion to complete"));
}

} // namespace

void checkOutput(Session& session, const OutputRequest& request) {
    // The printer matters only to output that will reach it; diverted output does not.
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
    // Each report is exported by itself, whereas pages are joined below.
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
            // Title and paper come from the first report that has pages, and hold for the whole
            // run.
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

namespace {

// Several reports shown as one run of pages, the later ones made on demand. There is at least one
// part from the constructor on, which title(), paper() and the uses of back() rely on. Only the
// last part may still be growing: next() finishes it before add() puts another behind it, so the
// first page of a part never shifts.
class SeriesPages : public report::PageSource {
public:
    SeriesPages(Session& session, Report first, FurtherReports further)
        : session_(session), further_(std::move(further)) {
        add(std::move(first));
    }

    QString title() const override { return parts_.front().pages->title(); }
    QSizeF paper() const override { return parts_.front().pages->paper(); }

    // With parts that begin at 0, 3 and 5, page 3 steps back from the last part to the second and
    // is its page 0, while page 6 is looked for in the last. A page beyond what is known brings in
    // further reports until it is found or none are left.
    const report::Page* page(int index) override {
        if (index < 0)
            return nullptr;
        // Of a report before the last, all of whose pages are known.
        for (size_t part = parts_.size() - 1; part > 0 && index < parts_[part].first;)
            if (index >= parts_[--part].first)
                return parts_[part].pages->page(index - parts_[part].first);
        for (;;) {
            // Fetched anew in each round, because next() may move the parts to other memory.
            Part& last = parts_.back();
            if (const report::Page* found = last.pages->page(index - last.first))
                return found;
            if (!next())
                return nullptr;
        }
    }

    // The total is unknown until the series has ended, even when the last report so far knows its
    // own count.
    std::optional<int> count() const override {
        const Part& last = parts_.back();
        const std::optional<int> own = last.pages->count();
        return done_ && own ? std::optional(last.first + *own) : std::nullopt;
    }

    int countSoFar() const override { return parts_.back().first + parts_.back().pages->countSoFar(); }

    bool layOutFurther(int milliseconds) override {
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // At least a millisecond is given, even when making the next report has used up the
            // time.
            const int left = std::max(1, milliseconds - int(clock.elapsed()));
            // The next report is made once the last has no more to lay out. False means that the
            // whole series is finished; true after the time is up may still be followed by a call
            // that finds nothing more.
            if (!parts_.back().pages->layOutFurther(left) && !next())
                return false;
            if (clock.elapsed() >= milliseconds)
                return true;
        }
    }

private:
    // The report is declared before the pages, so that it is destroyed after them. It is held by
    // pointer so that it stays in place when the vector grows.
    struct Part {
        std::unique_ptr<Report> report; // which its pages read
        std::unique_ptr<report::PageSource> pages;
        int first; // its first page among all
    };

    void add(Report report) {
        // This must be taken before the new part is added, and is right only because the last part
        // has been laid out to its end.
        const int first = parts_.empty() ? 0 : countSoFar();
        auto held = std::make_unique<Report>(std::move(report));
        std::unique_ptr<report::PageSource> pages = layOutPages(session_, *held);
        parts_.push_back({std::move(held), std::move(pages), first});
    }

    /// Counts the last report's pages and makes the next one. False after the last.
    bool next() {
        // Once `further_` has given nothing, it is not called again.
        if (done_)
            return false;
        // The page count of the last part must be final before add() takes it as the start of the
        // next.
        while (parts_.back().pages->layOutFurther(1000)) {
        }
        std::optional<Report> further = further_();
        if (!further) {
            done_ = true;
            return false;
        }
        add(std::move(*further));
        return true;
    }

    Session& session_;
    FurtherReports further_;
    std::vector<Part> parts_;
    bool done_ = false;
};

} // namespace

std::unique_ptr<report::PageSource> seriesPages(Session& session, Report first, FurtherReports further) {
    return std::make_unique<SeriesPages>(session, std::move(first), std::move(further));
}

void xreport2(Session& session, QWidget* parent, Report first, const FurtherReports& further,
              const OutputRequest& request) {
    // Here the reports are not gathered, so deliver() gets none. That suits a preview, but a
    // diverted output is handed the reports and therefore takes the way below.
    if (request.mode == OutputMode::preview && !session.divertOutput)
        return deliver(session, parent, {}, seriesPages(session, std::move(first), further), request);
    std::vector<Report> reports{std::move(first)};
    while (std::optional<Report> report = further())
        reports.push_back(std::move(*report));
    // A single report goes the way that lays out its pages as needed, rather than whole.
    if (reports.size() == 1)
        return xreport2(session, parent, reports.front(), request);
    xreport2(session, parent, reports, request);
}

void xreport(Session& session, QWidget* parent, const Report& report, OutputMode mode, int fileType) {
    if (mode == OutputMode::file) {
        // Zero stands for the user's setting. If that is zero too, a text file is written, as for
        // 3; numbers other than 0, 1 and 3 write nothing.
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
            // The report is laid out to its end first, so that the question about the range can
            // name the final number of pages.
            while (pages->layOutFurther(1000)) {
            }
        }
        // Without an answer nothing is delivered. When the question is not put, the default range
        // is used.
        if (const auto range = asks ? getpageno(session, parent, pages->countSoFar()) : report::PageRange())
            deliver(session, parent, std::span(&report, 1), std::move(pages), {mode, *range});
    }
}

// To be called before the report is laid out: pagesOfText() takes the paper from it then, and
// stops the layout from turning it.
void set92pzno(Session& session, Report& report) {
    if (session.settings[setting::followPrinterPaper])
        report.paper = session.printer.paper();
}

} // namespace qnvex
