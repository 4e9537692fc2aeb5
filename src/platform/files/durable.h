#pragma once

// Changes to the names in a folder reach the disk only when the folder is synced. Until then a power cut can undo a
// rename that was reported done, even though the file itself was synced.

#include <QString>

namespace qnvex::files {

/// Makes the names in the folder, as they are now, survive a power cut.
void syncFolder(const QString& folder);

/// Makes the folder, and those above it that are missing, for good. Throws an Error naming it.
void makeFolder(const QString& path);

/// Renames a file or a folder to `to`, which it replaces if it is a file, and returns once a power cut can no longer
/// undo that. Throws an Error naming `to`.
void moveDurably(const QString& from, const QString& to);

/// Told of every folder made, durable move and folder sync before it is done, so that a test can play a power cut.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
    virtual void making(const QString& folder) = 0;
    virtual void moving(const QString& from, const QString& to) = 0;
    virtual void syncing(const QString& folder) = 0;
};
/// One at a time; nullptr to stop.
void watchFolders(FolderWatch* watch);

} // namespace qnvex::files
