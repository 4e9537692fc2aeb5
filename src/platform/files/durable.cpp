/*
 * Makes folders and renames in such an order that each change of a name is followed by a sync of
 * the folder that holds it. The two systems differ only in `rename` and `syncNames`; the public
 * functions are shared, and tell the watch, if one is set, before each step.
 */
#include "platform/files/durable.h"

#include "platform/values/error.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qnvex::files {
namespace {

// Borrowed, not owned: the watch must stay alive until it is replaced or set to nullptr.
FolderWatch* watching = nullptr;

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

#ifdef Q_OS_WIN

// Windows has no sync of a folder; a rename that is written through is on the disk when it returns.
void syncNames(const QString&) {}

bool rename(const QString& from, const QString& to) {
    const QString source = QDir::toNativeSeparators(from), target = QDir::toNativeSeparators(to);
    // Windows refuses the replacing flag for a folder, so a folder cannot be moved onto a name in
    // use.
    const DWORD replacing = QFileInfo(from).isDir() ? 0 : MOVEFILE_REPLACE_EXISTING;
    return MoveFileExW(reinterpret_cast<LPCWSTR>(source.utf16()), reinterpret_cast<LPCWSTR>(target.utf16()),
                       replacing | MOVEFILE_WRITE_THROUGH);
}

#else

void syncNames(const QString& folder) {
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0)
        throw Error(QString("無法開啟資料夾 %1：%2").arg(QDir::toNativeSeparators(folder), qt_error_string()));
    // Some shared folders cannot sync a folder, and write their names through instead.
    const bool synced = ::fsync(handle) == 0 || errno == EINVAL || errno == ENOTSUP;
    // Taken before `close`, which may change the error number.
    const QString failure = qt_error_string();
    ::close(handle);
    if (!synced)
        throw Error(QString("無法寫入資料夾 %1：%2").arg(QDir::toNativeSeparators(folder), failure));
}

bool rename(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

#endif

} // namespace

void syncFolder(const QString& folder) {
    const QString path = QFileInfo(folder).absoluteFilePath();
    if (watching)
        watching->syncing(path);
    syncNames(path);
}

void makeFolder(const QString& path) {
    QStringList missing;
    // Climbs to the nearest folder that exists, putting the outermost first: with only /a there,
    // /a/b/c gives /a/b, then /a/b/c.
    for (QFileInfo folder(QFileInfo(path).absoluteFilePath()); !folder.exists() && !folder.isRoot();
         folder.setFile(folder.absolutePath()))
        missing.prepend(folder.absoluteFilePath());
    for (const QString& folder : missing) {
        if (watching)
            watching->making(folder);
        // A failed `mkdir` is no error when the folder is there by now, as when another process
        // has just made it.
        if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
            throw Error("無法建立資料夾 " + QDir::toNativeSeparators(path));
        syncFolder(folderOf(folder));
    }
}

void moveDurably(const QString& from, const QString& to) {
    const QString source = QFileInfo(from).absoluteFilePath(), target = QFileInfo(to).absoluteFilePath();
    if (watching)
        watching->moving(source, target);
    if (!rename(source, target))
        throw Error(QString("無法更名為 %1：%2").arg(QDir::toNativeSeparators(target), qt_error_string()));
    // The new name is synced before the loss of the old one, so that a power cut between them does
    // not take both.
    syncFolder(folderOf(target));
    if (folderOf(source) != folderOf(target))
        syncFolder(folderOf(source));
}

void watchFolders(FolderWatch* watch) {
    watching = watch;
}

} // namespace qnvex::files
