#include "core/output/data_export.h"

#include "core/output/layout_run.h"
#include "core/scripts/library.h"
#include "core/session/site_files.h"
#include "platform/dbf/csv.h"

namespace qnvex {
namespace {

void openRawRows(Session& session, const WorkTable& rows) {
    const QString path = session.tempfile() + ".csv";
    writeCsv(path, rows);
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

} // namespace

void exportData(Session& session, const Report& report, const QString& program) {
    const QString fileName = program + ".js";
    if (findSiteFile(session.folder, "prg", fileName))
        return runExportScript(session, report, readProgram(session, program), fileName);
    const QString question =
        session.inLanguage("匯出格式檔未製作,檔名:%1  !以原始資料匯出EXCEL",
                           "Export format file is not produced,filename:%1  !Export raw excel data");
    if (session.prompter.confirm(question.arg(fileName)))
        openRawRows(session, withinPriceRight(session, report).rows);
    else
        offerNewProgram(session, program);
}

void runExportScript(Session& session, const Report& whole, const QString& source, const QString& fileName) {
    const Report report = withinPriceRight(session, whole);
    // A long listing computes for far longer than a form's script may.
    Script script(std::chrono::minutes(2));
    bindLibrary(script, session);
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

    const auto clearWaitingText = qScopeGuard([&] { session.prompter.progress({}); });
    script.run(source, fileName);
}

} // namespace qnvex
