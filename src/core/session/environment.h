#pragma once

#include "core/session/session.h"
#include "platform/store/folder_lock.h"

namespace qnvex {

/// What a program opens in its working folder before it shows a form, and holds until it ends.
class Environment {
public:
    enum class Program { desktop, companion };

    /// An empty folder gets factory settings and an empty store. Throws Error when the settings or the store are
    /// damaged or another workstation does maintenance, and a silent Refusal when the person gives the start up.
    Environment(const QDir& workingFolder, Prompter& prompter, Program program = Program::desktop);

    Session& session() { return session_; }

private:
    Settings settings_;
    FolderLock lock_;
    Store store_;
    Session session_;
};

/// A database that another system may keep, and the settings that say so.
struct SystemLink {
    const char* database;
    Setting<bool> linked;
    Setting<QString> folder;
};
std::span<const SystemLink> systemLinks();

QString settingsPath(const QDir& workingFolder);
QDir dataFolder(const QDir& workingFolder);

/// A marker file turns one start into a session of the parameter console. Ask before making an Environment, so that
/// the console can mend settings that keep the store from opening.
bool consoleRequested(const QDir& workingFolder);
void withdrawConsoleRequest(const QDir& workingFolder);

} // namespace qnvex
