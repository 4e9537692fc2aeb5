/*
 * Builds a read-only prompt with the program's version beside the data's version, which comes from
 * the session's settings, above a fixed text of notes.
 */
#include "app/forms.h"
#include "core/session/program.h"
#include "core/settings/variables.h"
#include "framework/forms.h"

namespace qnvex::app {
namespace {

constexpr auto notes = "基本資料、進貨、銷貨、庫存報表及成本月結。\n"
                       "所有資料存於資料夾 data 的單一檔案,每張單據整筆存檔或整筆不存。\n"
                       "使用者密碼僅以無法還原的方式保存。\n"
                       "選單中灰色的項目: 視窗已開啟、沒有使用權限,或本版未提供。";

Prompt versionNotes(Session& session) {
    // The name serves only to give each field a column of its own; what is shown is the initial
    // text, which cannot be edited.
    const auto shown = [](const char* name, const QString& caption, const QString& text) {
        return field(textColumn(name, 12), caption).initially(text).readOnly();
    };
    return {"軟體版本說明", stack({rows({{shown("program", "軟體版本", programVersion),
                                          shown("data", "資料版本", session.settings[setting::dataVersion])}}),
                                   framed("版本說明", label(notes))})};
}

} // namespace

void registerVersionNotes(FormRegistry& forms) {
    forms.add("versview", versionNotes);
}

} // namespace qnvex::app
