#pragma once

// The shortcut menus that offer a side's statement forms in one pop-up: the same forms, rights cells and rules as the
// statement bars of the main menu.

#include "framework/forms.h"

namespace qnvex::accounts {

/// One bar of a shortcut menu.
struct ShortcutBar {
    const char* caption;
    const char* form;
    MenuCell cell;
    /// The form that the bar opens instead when this setting holds `variantValue`.
    const Setting<int>* variantFormat = nullptr;
    int variantValue = 0;
    const char* variant = nullptr;

    /// The form that the bar opens now.
    QString formFor(const Settings& settings) const;
};

struct ShortcutMenu {
    const char* name;
    std::vector<ShortcutBar> bars;
};

/// Every shortcut menu, by name: `ctmpay` for the customers' statements, `suppay` for the suppliers'.
const std::vector<ShortcutMenu>& shortcutMenus();
const ShortcutMenu& shortcutMenu(const QString& name);

/// A bar as the pop-up shows it: dimmed while its form is open, or where the user has no right to its cell.
struct OfferedBar {
    QString caption;
    QString form;
    MenuCell cell;
    bool available;
};
std::vector<OfferedBar> offeredBars(Session& session, const FormRegistry& forms, const QString& menu);

/// Shows the menu at the mouse and opens the form chosen, with the rights of its cell.
void popUpShortcutMenu(Form& form, const QString& menu);
/// A button that shows the menu.
Command shortcutMenuButton(const QString& menu);

} // namespace qnvex::accounts
