#include "platform/report/export/files.h"

#include "platform/values/error.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>

namespace qnvex::report {

void saveFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        cannotWrite(path);
}

void cannotWrite(const QString& path) {
    throw Error("無法寫入檔案,請確認資料夾存在且檔案未被開啟: " + QDir::toNativeSeparators(path));
}

QByteArray encoded(const QImage& image, const char* format, int quality) {
    QBuffer buffer;
    if (!image.isNull() && !image.save(&buffer, format, quality))
        throw Error(QString("無法產生 %1 圖檔").arg(format));
    return buffer.data();
}

} // namespace qnvex::report
