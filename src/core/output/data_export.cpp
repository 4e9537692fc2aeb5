#include "core/output/data_export.h"

#include "core/output/layout_run.h"
#include "core/output/output.h"
#include "core/scripts/library.h"
#include "core/session/site_files.h"
#include "platform/dbf/csv.h"
#include "platform/report/pdf.h"

namespace qnvex {
namespace {

/// Each part of the report's rows in order: a stream's a part at a time, so that a long list is never held.
void eachPart(const Report& report, const std::function<void(const WorkTable& part)>& use) {
    if (!report.stream) {
        use(report.rows);
        return;
    }
    for (RowStream::Part part{.next = {}}; !part.isLast;) {
        part = report.stream->read(part.next);
        use(part.rows);
    }
}

/// The columns that the report shows, under its captions; all of them under their names where it shows none so.
void openRawRows(Session& session, const Report& report) {
    const QString path = session.tempfile() + ".csv";
    const auto shown = shownColumns(session, report);
    if (shown.empty()) {
        writeCsv(path, report.shape(), [&](const auto& write) { eachPart(report, write); });
    } else {
        std::vector<ColumnDef> columns;
        QStringList captions;
        for (const auto& [column, caption] : shown) {
            columns.push_back(column);
            captions << caption;
        }
        const WorkTable narrowed(columns);
        writeCsv(
            path, narrowed.shape(),
            [&](const auto& write) {
                eachPart(report, [&](const WorkTable& part) {
                    WorkTable rows(narrowed.shape());
                    for (const Row& row : part)
                        rows.append(row);
                    write(rows);
                });
            },
            captions);
    }
    session.prompter.openInDesktop(path);
}

void offerNewProgram(Session& session, const QString& program) {
    const QString english = "Automatically generate the export format file:";
    if (!session.prompter.confirm(session.inLanguage("自動產生匯出格式檔:", english) + program + ".js"))
        return;
    writeSiteFile(session.folder, "prg", program + ".js", readProgram(session, "stdrptexport"));
    session.prompter.inform(session.inLanguage("自生匯出格式檔:", english) +
                            QDir::toNativeSeparators("prg/" + program + ".*") +
                            session.inLanguage(" 已完成,修改格式請至調整功能修改",
                                               " Completed, modify the format to adjust the function to modify"));
}

/// bz_rpt2pdf(printer, layout, file, userPassword, ownerPassword, confirmOverwrite, showSaveAs, showSettings, showPdf,
/// showProgress, showFinished) lays out `rows` as the script has left them. No printer or settings window takes part.
void writePdfFile(Script& script, Session& session, Report report, const Script::Arguments& given) {
    const auto text = [&](size_t index) { return argument(given, index).toText(); };
    const auto password = [&](size_t index) { return text(index).trimmed().isEmpty() ? QString() : text(index); };
    const auto says = [&](size_t index, const char* word) { return text(index).trimmed().toLower() == word; };
    Prompter& prompter = session.prompter;
    std::optional<QString> path = session.pathOf(text(2));
    if (says(6, "always") || (says(6, "nofile") && text(2).isEmpty()))
        path = prompter.chooseFile({.purpose = FileRequest::Purpose::save, .filter = "PDF (*.pdf)", .start = *path});
    else if (says(5, "yes") && QFile::exists(*path) && !prompter.confirm("檔案已存在,是否覆蓋? " + text(2)))
        path.reset();
    if (!path)
        return;
    const QString named = session.inLanguage("檔案名稱:", "Filename:") + QDir::toNativeSeparators(*path);
    prompter.progress(says(9, "yes") ? named : QString());
    report.layout = text(1);
    report.rows = script.rows("rows", report.rows.shape());
    report::writePdf(*layOutPages(session, report), *path, {}, {password(3), password(4)});
    prompter.progress({});
    if (says(10, "yes"))
        prompter.inform(named + session.inLanguage("  轉檔完成", "  Conversion to complete"));
    if (says(8, "yes"))
        prompter.openInDesktop(*path);
}

} // namespace

void exportData(Session& session, const Report& report, const QString& program) {
    const QString fileName = program + ".js";
    if (findSiteFile(session.folder, "prg", fileName))
        return runExportScript(session, report, readProgram(session, program), fileName);
    const QString question =
        session.inLanguage("匯出格式檔未製作,檔名:", "Export format file is not produced,filename:") +
        QDir::toNativeSeparators("prg/" + fileName) +
        session.inLanguage("  !以原始資料匯出EXCEL", "  !Export raw excel data");
    if (session.prompter.confirm(question))
        openRawRows(session, withinRights(session, report));
    else
        offerNewProgram(session, program);
}

void runExportScript(Session& session, const Report& whole, const QString& source, const QString& fileName) {
    const Report report = withinRights(session, whole.held());
    // A long listing computes for far longer than a form's script may.
    Script script(std::chrono::minutes(2));
    bindLibrary(script, session);
    script.bindFunction("bz_rpt2pdf", [&](const Script::Arguments& given) {
        writePdfFile(script, session, report, given);
        return Value();
    });
    std::vector<Value> fields;
    for (const ColumnDef& column : report.rows.shape()->columns()) {
        if (!column.isHidden())
            fields.emplace_back(column.name.toString());
    }
    script.bindRows("rows", report.rows);
    script.bindList("fields", fields);
    script.bindList("criteria", {report.criteria.begin(), report.criteria.end()});
    for (const auto& [name, value] : report.variables)
        script.bind(name, value);
    for (const auto& [name, values] : report.arrays) {
        std::vector<Value> counted{Value()};
        counted.insert(counted.end(), values.begin(), values.end());
        script.bindList(name, counted);
    }

    const auto clearWaitingText = qScopeGuard([&] { session.prompter.progress({}); });
    script.run(source, fileName);
}

} // namespace qnvex
