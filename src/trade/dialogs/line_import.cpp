/*
 * Reads goods, quantities and prices from a text file and hands them back as rows. The path chosen
 * or typed goes to importedText, which lets a site's script rework the text, and parseLines makes
 * the rows of what comes out.
 */
#include "core/scripts/library.h"
#include "core/session/site_files.h"
#include "platform/script/script.h"
#include "trade/dialogs/dialogs.h"
#include "trade/lines/line_file.h"
#include "trade/refusals.h"

namespace qnvex::trade {
namespace {

/// The file's text, after the site's script of that name has had its say.
QString importedText(Session& session, const QString& path, const QString& scriptName) {
    const QString text = readTextFile(path);
    const auto file = findSiteFile(session.folder, "prg", scriptName + ".js");
    if (!file)
        return text;
    Script script;
    bindLibrary(script, session);
    // Bound before the run and read back after it: a script alters the import by assigning to
    // `text`, and one that leaves it alone changes nothing.
    script.bind("text", text);
    script.run(readTextFile(*file), scriptName + ".js");
    return script.value("text").toText();
}

} // namespace

std::unique_ptr<Form> LineImport::make(FormContext context) const {
    static constexpr auto path = textColumn("path", 250);
    const auto browse = [](Entry& at) {
        if (const auto chosen = at.form.prompter.chooseFile({.prompt = "請選擇檔案", .filter = "文字檔 (*.txt *.csv)"}))
            at.row.set(path, *chosen);
    };
    const auto read = [](Entry& at) {
        const QString text = importedText(at.session, at.session.folder.filePath(at.row[path]), at.form.name);
        // A relative path is taken from the session's folder, an absolute one as it stands.
        const WorkTable lines = parseLines(at.session.store, text);
        if (lines.empty())
            throw Refusal(refusals::nothingToFill);
        at.form.finish({.rows = lines});
    };
    return Prompt{caption,
                  stack({beside({field(path, "檔案名稱").width(44).onDoubleClick(browse),
                                 button(Icon::folder, "選擇檔案 (F2)", browse)}),
                         label("每行一筆: 貨品代號或條碼,數量,單價(單價可省略)")}),
                  read}
        .make(std::move(context));
}

} // namespace qnvex::trade
