#pragma once

// A report after it has been laid out. Preview, printer and every export work from these pages.
// All measures are millimetres from the top left corner of the paper.

#include "platform/values/value.h"

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRectF>

#include <span>
#include <vector>

class QPainter;

namespace qnvex::report {

/// The band that an item came from; spreadsheet and text exports use it to leave out what every page repeats.
enum class Band { pageHeader, columnHeadings, groupHeader, detail, groupFooter, summary, pageFooter };

struct TextItem {
    QRectF box;
    QString text; // already broken into lines with '\n'
    Value value;  // the number or date that the text shows; null for plain text
    int decimals = 0;
    double points = 10;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Band band = Band::detail;
};

/// Rules, frames, the bars of a barcode and the parts of a chart. Two points make a line.
struct ShapeItem {
    QPolygonF points;
    bool closed = false;
    double lineWidth = 0.2; // 0: no outline
    QColor line = Qt::black;
    QColor fill = Qt::transparent;
};

struct PictureItem {
    QRectF box;
    QImage image;
};

struct Page {
    std::vector<ShapeItem> shapes; // painted first
    std::vector<PictureItem> pictures;
    std::vector<TextItem> texts;
};

struct Pages {
    QString title;
    QSizeF paper;
    std::vector<Page> pages;
};

/// Pages counted from 1, both ends included. A 0 at either end means all pages.
struct PageRange {
    int first = 0;
    int last = 0;
};

/// The pages of the range that exist.
inline std::span<const Page> pagesIn(const Pages& pages, PageRange range) {
    const int count = int(pages.pages.size());
    if (range.first <= 0 || range.last <= 0)
        return pages.pages;
    const int first = std::min(range.first - 1, count);
    return std::span(pages.pages).subspan(first, std::clamp(range.last, first, count) - first);
}

/// Paints one page with the paper's corner at the painter's origin.
void paint(QPainter& painter, const Page& page, double pixelsPerMillimetre);

} // namespace qnvex::report
