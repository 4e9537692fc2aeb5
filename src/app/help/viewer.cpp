/*
 * Shows the help topics as a list beside the text of the chosen one, narrowed while the user
 * types. `listTopics` builds the list anew from the table and the built-in keyboard guide each
 * time: on opening, on typing and after editing. The text is computed from the grid's current
 * line, so moving in the list only needs a refresh.
 */
#include "app/forms.h"
#include "framework/forms.h"
#include "schema/tables/helpzr.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace qnvex::app {
namespace {

constexpr auto sought = textColumn("sought", 40);

/// Listed after the firm's own topics.
constexpr const char* keyboardGuide = R"(Enter、Tab	下一欄;Shift+Tab 回上一欄
F2	選擇代號、日期或片語(同按滑鼠二下)
Shift+F2	查詢視窗(同按滑鼠右鍵)
F3	存檔或確定
F4	還原
F5 至 F12	跳到畫面上標示的欄位;F6 為明細
Esc	離開
Alt+字母	按下標示該字母的按鈕
Ctrl+PgDn	下一頁;Ctrl+PgUp 上一頁

明細中
Insert	插入一行
Ctrl+Del	刪除一行
Ctrl+D	複製一行
Ctrl+Enter	離開明細)";

class HelpViewer : public Form {
public:
    explicit HelpViewer(FormContext context) : Form(std::move(context), "系統使用說明") {
        const Item list = grid(shown_, {.columns = {field(helpzr::topic, "說明主題")},
                                        .use = GridSpec::Use::list,
                                        .shownLines = 16,
                                        .onLineEntered = [this] { refresh(); }});
        Field details = field(helpzr::details).readOnly().width(64).lines(0);
        // A search may leave no line at all, and then there is no current line to read.
        details.computation = [this](Entry&) { return shown_.empty() ? "" : Grid::of(*this).line()[helpzr::details]; };
        arrange(stack({
            field(sought, "搜尋").onTyping([this] { listTopics(); }),
            beside({list, details}),
            beside({button("編輯說明", [this] { editTopics(); }).hotKey('E').icon(Icon::edit), gap(),
                    label("Ctrl+PgDn、Ctrl+PgUp 捲動內容"), closeButton([this] { cancel(); })}),
        }));
    }

private:
    void opened() override {
        listTopics();
        const auto asked = std::ranges::find_if(shown_, [this](const Row& topic) {
            return topic[helpzr::topic] == arguments.key || topic[helpzr::helpno] == arguments.key;
        });
        // An empty key could match a line without a number, such as the keyboard guide's, so it
        // must not select anything.
        if (!arguments.key.isEmpty() && asked != shown_.end())
            Grid::of(*this).select(int(asked - shown_.begin()));
        moveTo("xbrowse1");
    }

    /// The text cannot be entered, so the keys that turn pages elsewhere scroll it.
    bool eventFilter(QObject* target, QEvent* event) override {
        const auto* press = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        // Only Ctrl alone counts; with Shift or Alt added the keys go on to `Form`.
        if (!press || press->modifiers() != Qt::ControlModifier ||
            (press->key() != Qt::Key_PageDown && press->key() != Qt::Key_PageUp))
            return Form::eventFilter(target, event);
        findChild<QPlainTextEdit*>()->verticalScrollBar()->triggerAction(
            press->key() == Qt::Key_PageDown ? QScrollBar::SliderPageStepAdd : QScrollBar::SliderPageStepSub);
        // Marks the key as handled, so that it does not also turn a page elsewhere.
        return true;
    }

    void listTopics() {
        shown_ = store.fetch(from(helpzr::table).orderBy({helpzr::context, helpzr::helpno}));
        // Added before the filter, so the guide is searched like any topic.
        shown_.append().set(helpzr::topic, "鍵盤操作").set(helpzr::details, keyboardGuide);
        // An empty search text is contained in every string, so it keeps all lines.
        shown_.removeIf([wanted = get(sought)](const Row& topic) {
            return !(topic[helpzr::topic] + topic[helpzr::details]).contains(wanted, Qt::CaseInsensitive);
        });
        Grid::of(*this).select(0);
    }

    void editTopics() {
        ask("helpzr");
        listTopics();
    }

    // Has the shape of the table from the start, before `listTopics` first fills it.
    WorkTable shown_{Row(helpzr::table).shape()};
};

} // namespace

void registerHelpViewer(FormRegistry& forms) {
    forms.add<HelpViewer>("helpview");
}

} // namespace qnvex::app
