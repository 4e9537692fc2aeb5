/*
 * Draws a page on a white image at a chosen resolution, and saves such an image as a JPEG.
 */
#include "platform/report/export/export.h"
#include "platform/report/export/files.h"
#include "platform/values/error.h"

#include <QPainter>

namespace qnvex::report {

QImage toImage(const Page& page, QSizeF paper, int dotsPerInch) {
    // Pixels per millimetre: 150 dots per inch give about 5.906, so paper of 210 by 297 becomes
    // 1240 by 1754 pixels.
    const double scale = dotsPerInch / 25.4;
    QImage image((paper * scale).toSize(), QImage::Format_RGB32);
    if (image.isNull())
        throw Error("紙張過大,無法轉為圖檔");
    image.setDotsPerMeterX(qRound(scale * 1000));
    image.setDotsPerMeterY(qRound(scale * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    paint(painter, page, scale);
    painter.end();
    return image;
}

void writeJpeg(const Page& page, QSizeF paper, const QString& path) {
    saveFile(path, encoded(toImage(page, paper, 150), "JPG", 80));
}

} // namespace qnvex::report
