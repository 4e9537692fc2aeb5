/*
 * Makes two double-click commands, one that shows a picture and one that opens a sheet, both
 * starting from the path that heldOrChosen gives.
 */
#include "framework/popups/path_popups.h"

#include "framework/form/form.h"

namespace qnvex {
namespace {

// Empty when the box is empty and the form is not being edited, or when the user chooses no file.
QString heldOrChosen(Entry& at, const ColumnDef& path) {
    const QString held = at.row.value(path.name).toText().trimmed();
    return held.isEmpty() && at.form.isEditing() ? at.form.prompter.chooseFile({}).value_or(QString()) : held;
}

} // namespace

Handler photoPopUp(const ColumnDef& path) {
    return [path](Entry& at) {
        if (const auto chosen = at.form.ask("showphoto", {.key = heldOrChosen(at, path)});
            chosen && at.form.isEditing())
            at.row.set(path, chosen->key);
    };
}

Handler spreadsheetPopUp(const ColumnDef& path) {
    return [path](Entry& at) {
        const QString file = heldOrChosen(at, path);
        if (file.isEmpty())
            return;
        // The desktop would run a program as readily as it opens a sheet.
        if (!QStringList{"xls", "xlsx", "ods", "csv", "dbf", "txt"}.contains(QFileInfo(file).suffix().toLower()))
            throw Refusal("此檔案不是試算表: " + file);
        // The path is stored only after its suffix has passed.
        at.row.set(path, file);
        at.form.prompter.openInDesktop(at.session.folder.filePath(file));
    };
}

} // namespace qnvex
