/*
 * Hands a wave file to winmm on Windows, or elsewhere to a player started as a process of its own.
 */
#include "platform/devices/sound.h"

#include <QDir>
#include <QLibrary>
#include <QProcess>

namespace qnvex {

bool playSound(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    // An absolute path cannot be taken for an option.
    const QString absolute = QDir::toNativeSeparators(file.absoluteFilePath());
#ifdef Q_OS_WIN
    constexpr unsigned fileWithoutWaiting = 0x20001; // SND_FILENAME | SND_ASYNC
    using Play = int(__stdcall*)(const void*, void*, unsigned);
    const auto play = reinterpret_cast<Play>(QLibrary::resolve("winmm", "PlaySoundW"));
    return play && play(absolute.utf16(), nullptr, fileWithoutWaiting);
#else
    // The second player is tried only when the first cannot be started; a player that starts and
    // then fails still counts as success.
    return QProcess::startDetached("paplay", {absolute}) || QProcess::startDetached("aplay", {"-q", absolute});
#endif
}

} // namespace qnvex
