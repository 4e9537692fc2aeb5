#pragma once

// A backup is a folder with the store, the settings file, and the site's layouts and scripts.

#include "core/server/server.h"
#include "core/session/session.h"
#include "platform/store/folder_lock.h"

#include <functional>

namespace qnvex::app {

/// Keeps everybody else out of the data for as long as it lives: out of the folder, and out of the books on the
/// server where they are there, whatever folder a workstation started from. Refuses when somebody is in.
class SoleUse {
public:
    explicit SoleUse(Session& session);

private:
    std::optional<FolderLock::Alone> alone_;
    std::optional<AloneOnServer> aloneOnServer_;
};

/// A copy in a new folder in `bak`, made by `fill`: the folder is made under a name that no reader of `bak` takes for a
/// backup, and takes its own, after this moment, only once `fill` has made it whole, so that a copy cut short is never
/// taken for one. Returns it under that name.
QDir keepWhole(const Session& session, const std::function<void(const QDir& making)>& fill);
/// Backs up the data into such a folder. Whatever replaces data does this first.
QDir keepPresentData(Session& session);
/// Removes what a backup cut short left in `bak`. Only while nobody can be making one, as at the start.
void clearCutKeeping(const QDir& folder);

/// The folder that holds the weekday folders, by the settings.
QString backupRoot(const Session& session);

enum class FolderNames { plain, bracketed };
/// Replaces the backup of a day of the week, 1 for Monday, while others may go on working, and tells how it went.
/// False when it did not get as far as copying; otherwise the program is to end.
bool backUpWeekday(Session& session, int weekday, FolderNames shown = FolderNames::plain);

struct Backup {
    QString folder;
    QDateTime made;
};
/// The weekday backups and those in `bak`, the latest first.
std::vector<Backup> knownBackups(const Session& session);

/// Checks the backup, keeps the present data and puts the backup in its place. Returns where that data was kept.
/// Until the backup is wholly in place a note beside the data says so.
QDir restore(Session& session, const QDir& backup);

/// A restore that the power or a crash cut short: the backup that was being put in place, and the data kept before.
struct UnfinishedRestore {
    QString backup;
    QString kept;
};
std::optional<UnfinishedRestore> unfinishedRestore(const QDir& folder);
/// At the start: clears what a backup cut short left (`clearCutKeeping`); where a restore was cut short, asks whether
/// to finish it or to go back to the kept data, and does so. False when the program is to end.
bool finishUnfinishedRestore(Session& session);

/// A folder as messages name it.
QString shown(const QDir& folder);

} // namespace qnvex::app
