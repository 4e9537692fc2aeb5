/*
 * Writes bytes to files that take their place only on commit, and turns the errors that a stream
 * cannot pass on into one thrown at the end.
 */
#include "platform/report/export/files.h"

#include <QBuffer>

namespace qnvex::report {

void saveFile(const QString& path, const QByteArray& bytes) {
    OutputFile file(path);
    file.write(bytes);
    file.commit();
}

StreamedFile::StreamedFile(const QString& path) : file_(path) {
    open(QIODevice::WriteOnly);
}

qint64 StreamedFile::writeData(const char* data, qint64 size) {
    // A stream's writer knows nothing of exceptions, so the failure waits for the commit.
    if (failure_)
        return -1;
    try {
        file_.write({data, size});
    } catch (const Error& failure) {
        failure_ = failure;
        return -1;
    }
    return size;
}

void StreamedFile::commit() {
    close();
    // A failed write ends here, before file_ is committed, so a file with a gap never replaces the
    // old one.
    if (failure_)
        throw *failure_;
    file_.commit();
}

QByteArray encoded(const QImage& image, const char* format, int quality) {
    QBuffer buffer;
    // A null image gives empty bytes and no error.
    if (!image.isNull() && !image.save(&buffer, format, quality))
        throw Error(QString("無法產生 %1 圖檔").arg(format));
    return buffer.data();
}

} // namespace qnvex::report
