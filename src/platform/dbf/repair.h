#pragma once

// Mends the header of a closed DBF or FPT file from the file's real size, after a crash left the two at odds.

#include "platform/dbf/header.h"

#include <QFile>

namespace qnvex::dbf {

/// A file whose header is to be mended. A write that fails throws an Error naming it.
class HeaderRepair {
public:
    explicit HeaderRepair(const QString& path);

    /// 0, or the negative error code when the file cannot be written to. A store is never opened.
    int failure() const { return failure_; }
    qint64 size() const { return file_.size(); }
    /// Zeros where the file is too short.
    TableHeader header() const { return partAt<TableHeader>(start_); }

    /// These say whether they had to change anything.
    bool mendType();
    bool mendRecordCount();
    void mendNextFreeBlock();

private:
    void write(qint64 position, QByteArrayView bytes);

    QFile file_;
    QByteArray start_;
    int failure_ = 0;
};

/// 0: the record count was right. The type byte: it was rewritten. Negative: nothing was written, as the file cannot be
/// opened, is too short (-11), is of an unknown type (-12) or has impossible lengths (-13).
int ufixdbf(const QString& path);
/// 0, or negative when the file cannot be opened.
int ufixfpt(const QString& path);

} // namespace qnvex::dbf
