#pragma once

#include "platform/files/output_file.h"

#include <QIODevice>
#include <QImage>

#include <optional>

namespace qnvex::report {

/// Replaces the file as a whole or not at all.
void saveFile(const QString& path, const QByteArray& bytes);

/// A file written a piece at a time, as a stream writes it, which replaces the one at its path as a whole, once
/// committed, or not at all: a long report's file is never held in memory whole.
class StreamedFile : public QIODevice {
public:
    explicit StreamedFile(const QString& path);
    /// Throws the Error of the first write that failed, or of the commit.
    void commit();

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    OutputFile file_;
    std::optional<Error> failure_;
};

QByteArray encoded(const QImage& image, const char* format, int quality = -1);

} // namespace qnvex::report
