#include "platform/store/folder_lock.h"

#include "platform/store/store.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#endif

namespace qnvex {
namespace {

using Reason = StoreError::Reason;

// Two bytes of the lock file. Everybody inside shares `presence`. Windows cannot turn a shared lock into an exclusive
// one, so whoever looks around has to let go of it for a moment, and holds `gate` so that nobody comes or looks then.
enum Byte { gate, presence };
enum class Hold { shared, exclusive };

[[noreturn]] void cannotLock(Reason reason, const QFile& file, const QString& detail) {
    throw StoreError(reason, QString("無法鎖定資料夾 %1 (%2)").arg(QDir::toNativeSeparators(file.fileName()), detail));
}

#ifdef Q_OS_WIN

bool tryLock(QFile& file, Byte byte, Hold hold) {
    OVERLAPPED place{};
    place.Offset = byte;
    const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (hold == Hold::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
    if (LockFileEx(HANDLE(_get_osfhandle(file.handle())), flags, 0, 1, 0, &place))
        return true;
    if (GetLastError() != ERROR_LOCK_VIOLATION)
        cannotLock(Reason::other, file, qt_error_string());
    return false;
}

void unlock(QFile& file, Byte byte) {
    UnlockFile(HANDLE(_get_osfhandle(file.handle())), byte, 0, 1, 0);
}

#else

/// A lock of the open file rather than of the process, which any other descriptor's closing would drop.
bool setLock(QFile& file, Byte byte, short type) {
    struct flock place = {.l_type = type, .l_whence = SEEK_SET, .l_start = byte, .l_len = 1};
    return fcntl(file.handle(), F_OFD_SETLK, &place) == 0;
}

bool tryLock(QFile& file, Byte byte, Hold hold) {
    if (setLock(file, byte, hold == Hold::exclusive ? F_WRLCK : F_RDLCK))
        return true;
    if (errno != EAGAIN && errno != EACCES)
        cannotLock(Reason::other, file, qt_error_string());
    return false;
}

void unlock(QFile& file, Byte byte) {
    setLock(file, byte, F_UNLCK);
}

#endif

/// Waits for those who hold the gate only in passing.
bool takeGate(QFile& file, Hold hold) {
    const QDeadlineTimer deadline(std::chrono::seconds(1));
    while (!tryLock(file, gate, hold)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

} // namespace

FolderLock::FolderLock(const QString& folder) : file_(QDir(folder).filePath("qnvex.lock")) {
    if (!file_.open(QIODevice::ReadWrite))
        cannotLock(QDir(folder).exists() ? Reason::readOnly : Reason::missing, file_, file_.errorString());
    if (!takeGate(file_, Hold::shared) || !tryLock(file_, presence, Hold::shared))
        throw StoreError(Reason::locked, "資料正在維護中，請稍後再進入");
    unlock(file_, gate);
}

bool FolderLock::othersPresent() {
    if (!shutOut())
        return true;
    reopen();
    return false;
}

bool FolderLock::shutOut() {
    if (shutOuts_ == 0) {
        if (!takeGate(file_, Hold::exclusive))
            return false;
        unlock(file_, presence);
        const bool alone = tryLock(file_, presence, Hold::exclusive);
        if (alone)
            unlock(file_, presence);
        tryLock(file_, presence, Hold::shared);
        if (!alone) {
            unlock(file_, gate);
            return false;
        }
    }
    ++shutOuts_;
    return true;
}

void FolderLock::reopen() {
    if (--shutOuts_ == 0)
        unlock(file_, gate);
}

FolderLock::Alone::Alone(FolderLock& lock) : lock_(lock) {
    if (!lock_.shutOut())
        throw StoreError(Reason::locked, "尚有其他使用者正在使用資料，請所有人離開系統後再試");
}

FolderLock::Alone::~Alone() {
    lock_.reopen();
}

} // namespace qnvex
