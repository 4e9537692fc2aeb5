/*
 * Supplies the toolbar buttons and the leaving rules for forms that switch between browsing and
 * editing. A snapshot of the edited values is taken when an edit begins, hasChanges compares the
 * present values with it, and mayDiscard asks the person when they differ; Undo runs its action
 * after that answer. Escape does nothing during an edit, so the edit has to be ended first.
 */
#include "framework/kinds/entry_form.h"

#include "core/settings/printing.h"

namespace qnvex {

Command EntryForm::editButton(Handler action) {
    return button("修改", action).named("editbtn").hotKey('E').icon(Icon::edit).needs(Right::edit).whileBrowsing();
}

Command EntryForm::saveButton(Handler action) {
    return qnvex::saveButton(action).tip("存檔 (F3)").whileEditing();
}

Command EntryForm::undoButton(Handler action) {
    // Returns true even when the person declines, without running the action.
    const auto discarding = [this, action](Entry& at) { return mayDiscard() ? action(at) : true; };
    return button("還原", discarding)
        .named("abortbtn")
        .hotKey('U')
        .icon(Icon::undo)
        .tip("放棄 (F4)")
        .whileEditing()
        .alwaysGetsThrough();
}

Command EntryForm::printButton(Handler action) {
    return button("列印", action).named("prnbtn").hotKey('P').icon(Icon::print).needs(Right::print).whileBrowsing();
}

Command EntryForm::adjustButton() {
    return button("調整", [this] { adjust(); })
        .named("showbtn")
        .hotKey('O')
        .icon(Icon::adjust)
        .tip("劃面及報表調整功能")
        .needs(Right::adjust)
        .whileBrowsing()
        .shownIf(!settings[setting::hideAdjustButtons]);
}

Command EntryForm::closeButton() {
    return qnvex::closeButton([this] { escape(); }).whileBrowsing();
}

std::vector<Command> EntryForm::deskTools() {
    // Blank at first, which keeps the help button hidden until a topic is set in this switch.
    switches["ptopic"] = "";
    const auto hasTopic = [this] { return !switches["ptopic"].isBlank(); };
    return {
        button("計算", [this] { ask("calculator"); })
            .named("cacul")
            .hotKey('X')
            .icon(Icon::calculator)
            .tip("計算機")
            .alwaysGetsThrough(),
        button("日曆", [this] { ask("zrcalendar"); })
            .named("cale")
            .hotKey('Y')
            .icon(Icon::calendar)
            .tip("萬年曆")
            .alwaysGetsThrough(),
        button("說明", [this] { ask("helpview", {.key = switches["ptopic"].toText()}); })
            .named("zrhelp")
            .hotKey('Z')
            .icon(Icon::help)
            .tip("操作說明")
            .shownIf(hasTopic)
            .alwaysGetsThrough(),
    };
}

bool EntryForm::mayDiscard() {
    return !hasChanges() || prompter.confirmRisk("資料尚未存檔,是否放棄?");
}

bool EntryForm::hasChanges() {
    // Text still in the focused box may not have reached the row, so it is checked separately. The
    // snapshot is compared by value: changing 5 to 6 and back to 5 counts as no change.
    return isEditing() && ((current() && current()->holdsTyping()) || editedValues() != opened_);
}

void EntryForm::escape() {
    if (isEditing())
        return;
    log(loggedNumber(), "closebtn");
    cancel();
}

} // namespace qnvex
