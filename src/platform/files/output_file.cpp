/*
 * Writes to a file beside the target under a passing name, and moves it over the target on commit.
 * Until then the target is untouched, and an OutputFile destroyed without a successful commit
 * takes its passing file along. Failures go through `fail`, which names the target and not the
 * passing file.
 */
#include "platform/files/output_file.h"

#include "platform/files/durable.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#ifdef Q_OS_WIN
#include <io.h>
#include <qt_windows.h>
#else
#include <unistd.h>
#endif

namespace qnvex {
namespace {

// Shared by the constructor and the clean-up, which must agree on it: "a.pdf" is written as
// "a.pdf.part-" and eight random hex digits.
constexpr auto asideMark = ".part-";

/// What a power cut left of an earlier replacement. A day old, so that no other workstation is still writing it.
void removeLeftovers(const QString& path) {
    const QFileInfo target(path);
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    for (const QFileInfo& aside : target.dir().entryInfoList({target.fileName() + asideMark + "*"}, QDir::Files))
        if (aside.lastModified() < dayAgo)
            QFile::remove(aside.filePath());
}

bool syncToDisk(QFile& file) {
#ifdef Q_OS_WIN
    return FlushFileBuffers(HANDLE(_get_osfhandle(file.handle())));
#else
    return ::fsync(file.handle()) == 0;
#endif
}

} // namespace

OutputFile::OutputFile(const QString& path)
    : path_(path), file_(path + asideMark + QUuid::createUuid().toString(QUuid::Id128).left(8)) {
    removeLeftovers(path);
    if (!file_.open(QIODevice::ReadWrite | QIODevice::NewOnly))
        throw Error(QString("無法寫入檔案 %1：%2").arg(QDir::toNativeSeparators(path_), file_.errorString()));
}

OutputFile::~OutputFile() {
    if (!committed_)
        file_.remove();
}

void OutputFile::commit() {
    if (QFileInfo::exists(path_)) // as the former one had them, which may let other users in
        check(file_.setPermissions(QFile::permissions(path_)));
    // `flush` empties Qt's buffer into the system, and the sync brings that to the disk. Both come
    // before the rename, or a power cut could leave the final name on incomplete content.
    check(file_.flush() && syncToDisk(file_));
    file_.close();
    check(file_.error() == QFile::NoError);
    try {
        files::moveDurably(file_.fileName(), path_);
    } catch (const Error& failure) {
        fail(failure.message());
    }
    committed_ = true;
}

void copyFile(const QString& from, const QString& to) {
    QFile source(from);
    OutputFile copy(to);
    if (source.open(QIODevice::ReadOnly))
        while (!source.atEnd() && source.error() == QFile::NoError)
            copy.write(source.read(1 << 20));
    // Also catches a source that could not be opened. Throwing before the commit leaves `to` as it
    // was.
    if (source.error() != QFile::NoError)
        throw Error(QString("無法讀取檔案 %1：%2").arg(QDir::toNativeSeparators(from), source.errorString()));
    copy.commit();
}

void OutputFile::fail(const QString& reason) const {
    throw Error(QString("無法寫入檔案 %1：%2").arg(QDir::toNativeSeparators(path_), reason));
}

} // namespace qnvex
