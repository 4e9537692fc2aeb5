#pragma once

#include "platform/values/error.h"

#include <QFile>

namespace qnvex {

/// A file that replaces the one at its path only when committed, and for good: a power cut after `commit` leaves the
/// new one, before it the former one, and never a part of either. Every failure throws an Error naming it.
class OutputFile {
public:
    explicit OutputFile(const QString& path);
    OutputFile(const OutputFile&) = delete;
    ~OutputFile();

    qint64 position() const { return file_.pos(); }
    void write(QByteArrayView bytes) { check(file_.write(bytes.data(), bytes.size()) == bytes.size()); }
    void rewind() { check(file_.seek(0)); }
    void flush() { check(file_.flush()); }
    void commit();

    [[noreturn]] void fail(const QString& reason) const;

private:
    void check(bool done) const {
        if (!done)
            fail(file_.errorString());
    }

    QString path_;
    QFile file_; // beside the final one, so that the rename stays in its folder
    bool committed_ = false;
};

/// Replaces `to` by a copy of `from` as an OutputFile does. Throws an Error naming the file that failed.
void copyFile(const QString& from, const QString& to);

} // namespace qnvex
