/*
 * Draws the items of a laid-out page: shapes first, then pictures over them, then texts on top.
 * Shapes and pictures are drawn under a scale of one unit to a millimetre, texts under a second,
 * finer scale set on top of it. The text helper relies on its caller having set that scale, the
 * pen and the font.
 */
#include "platform/report/pages.h"
#include "platform/report/type.h"

#include <QPainter>

namespace qnvex::report {
namespace {

void paintShape(QPainter& painter, const ShapeItem& shape) {
    // Qt draws a pen of width 0 as a hairline, so no outline needs NoPen.
    painter.setPen(shape.lineWidth > 0 ? QPen(shape.line, shape.lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin)
                                       : QPen(Qt::NoPen));
    painter.setBrush(shape.fill.alpha() > 0 ? QBrush(shape.fill) : QBrush());
    if (shape.closed)
        painter.drawPolygon(shape.points);
    else
        painter.drawPolyline(shape.points);
}

/// Type is set in tenths of a point, because a font's size in drawing units is a whole number.
constexpr double typeUnit = millimetresPerPoint / 10;

void paintText(QPainter& painter, const TextItem& item) {
    const auto share = [&](Qt::Alignment middle, Qt::Alignment end) {
        return item.alignment & middle ? 0.5 : item.alignment & end ? 1.0 : 0.0;
    };
    const double across = share(Qt::AlignHCenter, Qt::AlignRight);
    const double down = share(Qt::AlignVCenter, Qt::AlignBottom);
    // Text taller than its box makes the difference negative: centred, it overflows equally above
    // and below. A 4 mm text centred in a 10 mm box starts 3 mm down.
    const double top = item.box.top() + (item.box.height() - textHeight(item.text, item.points)) * down;
    double baseline = top + lineHeight(item.points) / 2 + em(item.points) * 0.36;
    for (const QString& line : item.text.split(u'\n')) {
        const double left = item.box.left() + (item.box.width() - textWidth(line, item.points)) * across;
        painter.drawText(QPointF(left, baseline) / typeUnit, line);
        baseline += lineHeight(item.points);
    }
}

} // namespace

void paint(QPainter& painter, const Page& page, double pixelsPerMillimetre) {
    painter.save();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.scale(pixelsPerMillimetre, pixelsPerMillimetre);
    for (const ShapeItem& shape : page.shapes)
        paintShape(painter, shape);
    for (const PictureItem& picture : page.pictures)
        painter.drawImage(picture.box, picture.image);

    // Scales multiply, so this must follow the shapes and pictures, whose coordinates are plain
    // millimetres.
    painter.scale(typeUnit, typeUnit);
    painter.setPen(Qt::black);
    const TextItem* previous = nullptr;
    for (const TextItem& text : page.texts) {
        // The font is set only when size or weight changes, and for the first text.
        if (!previous || previous->points != text.points || previous->bold != text.bold)
            painter.setFont(typeface(qRound(text.points * 10), text.bold));
        paintText(painter, text);
        previous = &text;
    }
    painter.restore();
}

} // namespace qnvex::report
