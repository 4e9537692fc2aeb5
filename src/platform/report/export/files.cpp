#include "platform/report/export/files.h"

#include "platform/files/output_file.h"

#include <QBuffer>

namespace qnvex::report {

void saveFile(const QString& path, const QByteArray& bytes) {
    OutputFile file(path);
    file.write(bytes);
    file.commit();
}

QByteArray encoded(const QImage& image, const char* format, int quality) {
    QBuffer buffer;
    if (!image.isNull() && !image.save(&buffer, format, quality))
        throw Error(QString("無法產生 %1 圖檔").arg(format));
    return buffer.data();
}

} // namespace qnvex::report
