#include "platform/report/export/table.h"

#include "platform/values/error.h"

#include <QRegularExpression>
#include <QTemporaryFile>

#include <cstring>

#include <set>

namespace qnvex::report {
namespace {

constexpr double tolerance = 1.5; // edges closer than this are one edge

bool isHeader(Band band) {
    return band == Band::pageHeader || band == Band::columnHeadings;
}

bool isFooter(Band band) {
    return band == Band::pageFooter;
}

/// What those bands say, apart from the number of the page.
QStringList wording(const Page& page, bool (*belongs)(Band)) {
    static const QRegularExpression pageNumber(R"((頁次?|第|[Pp]age)[\s:：]*\d+(?=\s*(頁|/|of|$)))");
    QStringList texts;
    for (const TextItem& item : page.texts) {
        if (belongs(item.band))
            texts << QString(item.text).remove(pageNumber);
    }
    return texts;
}

/// Hands on the chosen pages in order, as eachPage does, or as they are laid out where the count need not be known
/// first.
void eachChosen(PageSource& pages, PageRange range, bool waitsForCount,
                const std::function<void(const Page& page)>& use) {
    if (waitsForCount || pages.count()) {
        eachPage(pages, range, [&](const Page& page, int) { use(page); });
        return;
    }
    const bool isAll = range.first <= 0 || range.last <= 0;
    int index = isAll ? 0 : range.first - 1;
    for (; isAll || index < range.last; ++index) {
        const Page* page = pages.page(index);
        if (!page)
            break;
        use(*page);
    }
    if (index == (isAll ? 0 : range.first - 1))
        throw Error(QString("頁次超出範圍,本報表共 %1 頁").arg(pages.countSoFar()));
}

/// Each line of the chosen pages that is kept, in order, while its page and the next are held. A whole report that
/// flows is taken without its pages, a strip at a time.
void eachKeptLine(PageSource& pages, PageRange range, bool waitsForCount,
                  const std::function<void(const TextLine& line)>& use) {
    if (flowsWhole(pages, range)) {
        pages.eachStrip([&](const Page& strip) {
            for (const TextLine& line : linesOf(strip))
                use(line);
        });
        return;
    }
    std::optional<Page> current;
    QStringList headerBefore;
    bool isFirst = true;
    const auto takeOn = [&](const Page* next) {
        if (current) {
            QStringList header = wording(*current, isHeader);
            const bool oldHeader = !isFirst && header == headerBefore;
            const bool earlyFooter = next && wording(*current, isFooter) == wording(*next, isFooter);
            for (const TextLine& line : linesOf(*current)) {
                const Band band = line.front()->band;
                if (!(oldHeader && isHeader(band)) && !(earlyFooter && isFooter(band)))
                    use(line);
            }
            headerBefore = std::move(header);
            isFirst = false;
        }
        current = next ? std::optional(*next) : std::nullopt;
    };
    eachChosen(pages, range, waitsForCount, [&](const Page& page) { takeOn(&page); });
    takeOn(nullptr);
}

PagedTable::Row cellsOf(const TextLine& line, const std::vector<double>& edges) {
    const auto columnAt = [&](double x) { return int(std::ranges::upper_bound(edges, x) - edges.begin()) - 1; };
    PagedTable::Row cells;
    for (const TextItem* item : line) {
        const int first = std::max(columnAt(item->box.left() + tolerance), cells.empty() ? 0 : cells.back().first + 1);
        if (!cells.empty())
            cells.back().last = std::min(cells.back().last, first - 1);
        cells.push_back({item, first, std::max(first, columnAt(item->box.right() - tolerance))});
    }
    return cells;
}

/// Lines that lie alike fall into the same columns.
bool liesAs(const TextLine& line, const std::vector<TextItem>& items) {
    return std::ranges::equal(line, items, [](const TextItem* item, const TextItem& other) {
        return item->box.left() == other.box.left() && item->box.right() == other.box.right() &&
               item->band == other.band;
    });
}

/// The left edges of the columns, which the body of the report decides when it has one, and their widths.
class Columns {
public:
    void add(const TextLine& line) {
        for (const TextItem* item : line)
            (item->band == Band::detail || item->band == Band::columnHeadings ? body_ : all_).insert(item->box.left());
        right_ = std::max(right_, line.back()->box.right());
    }

    std::vector<double> edges() const {
        std::vector<double> edges;
        for (double left : body_.empty() ? all_ : body_) {
            if (edges.empty() || left - edges.back() > tolerance)
                edges.push_back(left);
        }
        return edges;
    }

    std::vector<double> widths(const std::vector<double>& edges) const {
        std::vector<double> widths;
        for (size_t i = 0; i < edges.size(); ++i)
            widths.push_back((i + 1 < edges.size() ? edges[i + 1] : right_) - edges[i]);
        return widths;
    }

private:
    std::set<double> body_, all_;
    double right_ = 0;
};

} // namespace

/// Each kept line as the number of the way it lies and, for each of its texts, its alignment and its text, in a file
/// that is gone with it: laying the report out again would take as long as the first pass.
class PagedTable::Spool {
public:
    Spool() {
        if (!file_.open())
            throw Error("暫存檔無法建立: " + file_.errorString());
    }

    void add(size_t shape, const TextLine& line) {
        put(uint32_t(shape));
        for (const TextItem* item : line) {
            put(uint32_t(item->alignment.toInt()));
            put(uint32_t(item->text.size()));
            buffer_.append(reinterpret_cast<const char*>(item->text.utf16()), item->text.size() * 2);
        }
        if (buffer_.size() >= chunk)
            flush();
    }

    /// Each line again, its items where the way it lies puts them, while the next is not yet read.
    void eachLine(const std::vector<Shape>& shapes, const std::function<void(const TextLine& line)>& use) {
        flush();
        if (!file_.seek(0))
            throw Error("暫存檔無法讀取: " + file_.errorString());
        std::vector<TextItem> items;
        TextLine line;
        buffer_.clear();
        at_ = 0;
        while (has(4)) {
            const Shape& shape = shapes[take()];
            items.assign(shape.items.begin(), shape.items.end());
            line.clear();
            for (TextItem& item : items) {
                item.alignment = Qt::Alignment::fromInt(int(take()));
                const qsizetype length = take();
                has(length * 2);
                item.text = QString(reinterpret_cast<const QChar*>(buffer_.constData() + at_), length);
                at_ += length * 2;
                line.push_back(&item);
            }
            use(line);
        }
    }

private:
    static constexpr qsizetype chunk = 1 << 20;

    void put(uint32_t number) { buffer_.append(reinterpret_cast<const char*>(&number), sizeof number); }
    void flush() {
        if (file_.write(buffer_) != buffer_.size())
            throw Error("暫存檔無法寫入: " + file_.errorString());
        buffer_.clear();
    }
    /// Whether so many bytes are there to be read, reading on where the buffer holds fewer.
    bool has(qsizetype bytes) {
        if (buffer_.size() - at_ < bytes) {
            buffer_.remove(0, at_);
            at_ = 0;
            buffer_ += file_.read(std::max(chunk, bytes));
        }
        return buffer_.size() - at_ >= bytes;
    }
    uint32_t take() {
        has(4);
        uint32_t number = 0;
        std::memcpy(&number, buffer_.constData() + at_, sizeof number);
        at_ += sizeof number;
        return number;
    }

    QTemporaryFile file_;
    QByteArray buffer_;
    qsizetype at_ = 0;
};

PagedTable::~PagedTable() = default;

bool flowsWhole(const PageSource& pages, PageRange range) {
    return (range.first <= 0 || range.last <= 0) && pages.flows();
}

std::vector<TextLine> linesOf(const Page& page) {
    TextLine items;
    for (const TextItem& item : page.texts) {
        if (!item.text.isEmpty())
            items.push_back(&item);
    }
    std::ranges::stable_sort(items, {}, [](const TextItem* item) { return item->box.top(); });
    std::vector<TextLine> lines;
    for (const TextItem* item : items) {
        if (lines.empty() || item->box.top() - lines.back().front()->box.top() > tolerance)
            lines.emplace_back();
        lines.back().push_back(item);
    }
    for (TextLine& line : lines)
        std::ranges::stable_sort(line, {}, [](const TextItem* item) { return item->box.left(); });
    return lines;
}

PagedTable::PagedTable(PageSource& pages, PageRange range, Measure measure) : pages_(pages), range_(range) {
    if (measure && flowsWhole(pages, range))
        spool_ = std::make_unique<Spool>();
    Columns columns;
    size_t lastShape = 0;
    // What a page repeats, or the columns' edges, do not change with the count of pages, which this pass can learn on
    // the way where it takes every page.
    eachKeptLine(pages, range, false, [&](const TextLine& line) {
        columns.add(line);
        if (!measure)
            return;
        // Most lines lie as the one before.
        const auto lies = [&](const Shape& shape) { return liesAs(line, shape.items); };
        auto shape = lastShape < shapes_.size() && lies(shapes_[lastShape]) ? shapes_.begin() + lastShape
                                                                            : std::ranges::find_if(shapes_, lies);
        if (shape == shapes_.end()) {
            Shape made;
            for (const TextItem* item : line)
                made.items.push_back({.box = item->box, .band = item->band});
            made.greatest.resize(line.size());
            shape = shapes_.insert(shapes_.end(), std::move(made));
        }
        for (size_t index = 0; index < line.size(); ++index)
            shape->greatest[index] = std::max(shape->greatest[index], measure(*line[index]));
        lastShape = size_t(shape - shapes_.begin());
        if (spool_)
            spool_->add(lastShape, line);
    });
    edges_ = columns.edges();
    widths_ = columns.widths(edges_);
}

bool PagedTable::inOnePass(PageSource& pages, const std::function<void(const std::vector<double>& widths)>& begin,
                           const std::function<void(const Row& row)>& use) {
    Columns first, whole;
    std::vector<double> edges;
    bool hasBegun = false;
    pages.eachStrip([&](const Page& strip) {
        const std::vector<TextLine> lines = linesOf(strip);
        for (const TextLine& line : lines) {
            whole.add(line);
            if (!hasBegun)
                first.add(line);
        }
        if (!std::exchange(hasBegun, true)) {
            edges = first.edges();
            begin(first.widths(edges));
        }
        for (const TextLine& line : lines)
            use(cellsOf(line, edges));
    });
    return whole.edges() == edges && whole.widths(edges) == first.widths(edges);
}

void PagedTable::eachShape(const std::function<void(const Row& row, const std::vector<int>& greatest)>& use) const {
    for (const Shape& shape : shapes_) {
        TextLine line;
        for (const TextItem& item : shape.items)
            line.push_back(&item);
        use(cellsOf(line, edges_), shape.greatest);
    }
}

void PagedTable::eachRow(const std::function<void(const Row& row)>& use) {
    if (spool_)
        return spool_->eachLine(shapes_, [&](const TextLine& line) { use(cellsOf(line, edges_)); });
    eachKeptLine(pages_, range_, true, [&](const TextLine& line) { use(cellsOf(line, edges_)); });
}

} // namespace qnvex::report
