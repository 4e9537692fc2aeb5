#pragma once

// A report after it has been laid out. Preview, printer and every export work from these pages.
// All measures are millimetres from the top left corner of the paper.

#include "platform/values/value.h"

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRectF>

#include <functional>
#include <map>
#include <memory>
#include <optional>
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

/// All the pages of a short document, a slip or labels; and of any report, for tests.
struct Pages {
    QString title;
    QSizeF paper;
    std::vector<Page> pages;
};

/// A report's pages, laid out as they are asked for, so that none but those in use are held. The preview, the printer
/// and the files take them from here one at a time.
class PageSource {
public:
    virtual ~PageSource() = default;

    virtual QString title() const = 0;
    virtual QSizeF paper() const = 0;
    /// Counted from 0 and framed, with the count as far as it is known. Null past the last page. It lasts until the
    /// next call. Throws Error when the layout fails on a row.
    virtual const Page* page(int index) = 0;
    /// Known once every page has been laid out.
    virtual std::optional<int> count() const = 0;
    /// The pages known to be there so far: the count once it is known.
    virtual int countSoFar() const = 0;
    /// Lays out further pages in order for about that long, to learn the count. False once it is known.
    virtual bool layOutFurther(int milliseconds) = 0;
    /// Every page, for what needs them all at once.
    virtual Pages allPages();

    /// Whether the report can be had without its pages, as a list that goes on without end.
    virtual bool flows() const { return false; }
    /// Where it flows: the whole report as one page without a foot, handed to `use` in strips from the top, each
    /// strip's items where they stand on that page. What a page begins and ends with comes once, each line once, and
    /// nothing is said again for a new page; the page's number and count are 1. Throws Error when the layout fails on a
    /// row.
    virtual void eachStrip(const std::function<void(const Page& strip)>& use);
};

/// Pages that are all in memory.
class PagesInMemory : public PageSource {
public:
    explicit PagesInMemory(Pages pages) : pages_(std::move(pages)) {}

    QString title() const override { return pages_.title; }
    QSizeF paper() const override { return pages_.paper; }
    const Page* page(int index) override {
        return index >= 0 && index < std::ssize(pages_.pages) ? &pages_.pages[index] : nullptr;
    }
    std::optional<int> count() const override { return int(pages_.pages.size()); }
    int countSoFar() const override { return int(pages_.pages.size()); }
    bool layOutFurther(int) override { return false; }
    Pages allPages() override { return pages_; }

private:
    Pages pages_;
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

/// Hands the pages of the range that exist to `use` one at a time, in order, each with its number counted from 1, once
/// their count is known. Throws Error when the range holds none.
void eachPage(PageSource& pages, PageRange range, const std::function<void(const Page& page, int number)>& use);

/// Paints one page with the paper's corner at the painter's origin.
void paint(QPainter& painter, const Page& page, double pixelsPerMillimetre);

} // namespace qnvex::report
