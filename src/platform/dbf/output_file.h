#pragma once

#include "platform/values/error.h"

#include <QDir>
#include <QSaveFile>

namespace qnvex {

/// A file that replaces the one at its path only when committed. Every failure throws an Error naming it.
class OutputFile {
public:
    explicit OutputFile(const QString& path) : file_(path) { check(file_.open(QIODevice::WriteOnly)); }

    qint64 position() const { return file_.pos(); }
    void write(QByteArrayView bytes) { check(file_.write(bytes.data(), bytes.size()) == bytes.size()); }
    void rewind() { check(file_.seek(0)); }
    void flush() { check(file_.flush()); }
    void commit() { check(file_.commit()); }

    [[noreturn]] void fail(const QString& reason) const {
        throw Error(QString("無法寫入檔案 %1：%2").arg(QDir::toNativeSeparators(file_.fileName()), reason));
    }

private:
    void check(bool done) const {
        if (!done)
            fail(file_.errorString());
    }

    QSaveFile file_;
};

} // namespace qnvex
