#pragma once

#include <QDir>

namespace qnvex {

/// The system's name and version, then "(64-bit)" or "(32-bit)".
QString systemVersion();

/// Why no window can open here, for the person who started the program; empty where one can. It is asked before the
/// windows are set up, which would otherwise end the program with nothing but "Aborted".
QString missingDisplay();

/// Makes Chinese (Taiwan) the active keyboard, with US English beside it. Where the desktop offers no way, nothing.
void activateChineseKeyboard();
/// Starts the system's on-screen keyboard without waiting for it: osk on Windows, elsewhere the first of the usual
/// ones that is installed. False where there is none.
bool startScreenKeyboard();

struct Shortcut {
    QString name;
    QString target;
    QString icon;
    QString workingFolder;
    QString description;
};

/// Makes or replaces the shortcut in a folder. Throws Error when that fails.
void writeShortcut(const QDir& folder, const Shortcut& shortcut);

} // namespace qnvex
