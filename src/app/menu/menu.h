#pragma once

#include "core/session/session.h"

namespace qnvex {
class FormRegistry;
}

namespace qnvex::app {

/// A pad or a sub-menu with its entries, a bar, or, without a prompt, a separator line.
struct MenuEntry {
    enum class Action {
        open,     // the form, beside others
        dialog,   // the form, above all others
        transfer, // the form or a separate program, as the settings say
        reindex,  // as `last`, with a row in the activity log
        last,     // the form as a dialog, after which the program ends
        leave,
    };

    int number = 0; // of a pad, or a bar's row in its pad; 0 for a bar that needs no right
    const char* prompt = nullptr;
    const char* form = nullptr;
    Action action = Action::open;
    int wizard = 0; // the module whose settings `advmark` shows
    std::vector<MenuEntry> entries = {};
};

const std::vector<MenuEntry>& menuPads();

/// A bar with its place in the menu.
struct Bar {
    const MenuEntry& entry;
    MenuCell cell;
    const char* within; // the prompt of its pad or sub-menu
};

/// Every bar, in the order of the menu.
std::vector<Bar> menuBars();

/// Some forms have a second variant that a print format selects. Any other name comes back as it is.
QString formVariant(const Settings& settings, const QString& form);
/// Tells the registry each form's own cell.
void assignMenuCells(FormRegistry& forms);

/// The functions that rights are given for, as rows of `useritem` without a user or any right.
WorkTable menuitem();

} // namespace qnvex::app
