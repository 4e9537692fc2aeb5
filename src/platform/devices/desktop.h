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
