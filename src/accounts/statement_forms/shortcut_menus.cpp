/*
 * Keeps the fixed table of statement menus and shows one of them as a pop-up. A button calls
 * popUpShortcutMenu, which has offeredBars settle each bar's form and availability from the
 * settings, the form registry and the user's rights, and then opens what was picked. The state is
 * worked out anew at each showing, so a changed setting or a form opened meanwhile counts the next
 * time.
 */
#include "accounts/statement_forms/shortcut_menus.h"

#include "core/settings/report_formats.h"

#include <QCursor>
#include <QMenu>

namespace qnvex::accounts {

QString ShortcutBar::formFor(const Settings& settings) const {
    // The setting is read only where a bar names one. The first `ctmpay` bar opens `pctmde4` while
    // the sales slip format is 1, and `pctmde` otherwise.
    return variantFormat && settings[*variantFormat] == variantValue ? variant : form;
}

const std::vector<ShortcutMenu>& shortcutMenus() {
    // clang-format off
    static const std::vector<ShortcutMenu> menus{
        {"ctmpay", {
            {"客戶應收對帳單", "pctmde", {9, 4}, &setting::salesSlipFormat, 1, "pctmde4"},
            {"客戶應收總計對帳單", "pctmde3", {9, 5}},
            {"客戶郵寄應收對帳單", "pctmde5", {9, 6}},
            {"客戶應收類別對帳單", "pctmdekd", {9, 7}},
            {"客戶連續應收對帳單", "pctmchr", {9, 8}},
            {"期間客戶應收對帳單", "pctmded", {9, 9}},
            {"客戶應收對帳總表", "ptctmde", {9, 11}},
        }},
        // The cells of the payables pad that opens the same forms, not those of the cost pad's own functions.
        {"suppay", {
            {"廠商應付對帳單", "psupde", {10, 4}},
            {"廠商應付對帳單(2)", "psupde3", {10, 5}},
            {"廠商應付對帳總表", "ptsupde", {10, 6}},
        }},
    };
    // clang-format on
    return menus;
}

// The reference stays valid because the table is static; an unknown name throws.
const ShortcutMenu& shortcutMenu(const QString& name) {
    for (const ShortcutMenu& menu : shortcutMenus())
        if (name == menu.name)
            return menu;
    throw Error("沒有這個快捷選單: " + name);
}

std::vector<OfferedBar> offeredBars(Session& session, const FormRegistry& forms, const QString& menu) {
    std::vector<OfferedBar> offered;
    for (const ShortcutBar& bar : shortcutMenu(menu).bars) {
        const QString form = bar.formFor(session.settings);
        offered.push_back({bar.caption, form, bar.cell,
                           forms.has(form) && !forms.isOpen(form) && session.rightsAt(bar.cell).allows(Right::open)});
    }
    return offered;
}

void popUpShortcutMenu(Form& form, const QString& menu) {
    QMenu popUp(&form);
    for (const OfferedBar& bar : offeredBars(form.session, form.forms, menu)) {
        QAction* action = popUp.addAction(bar.caption);
        action->setEnabled(bar.available);
        // The bar is captured by value, so the action does not depend on the loop's variable,
        // which is gone by the time the user picks.
        QObject::connect(action, &QAction::triggered, &form,
                         [&form, bar] { form.forms.open(bar.form, form.session.rightsAt(bar.cell)); });
    }
    popUp.exec(QCursor::pos());
}

Command shortcutMenuButton(const QString& menu) {
    // The name is copied into the handler because the click comes long after this function has
    // returned.
    return button("對帳單選單", [menu](Entry& at) { popUpShortcutMenu(at.form, menu); })
        .named("shortcutbtn")
        .icon(Icon::list)
        .hotKey('M')
        .tip("按此可選擇其他對帳單");
}

} // namespace qnvex::accounts
