#include "platform/report/export/table.h"

#include <QRegularExpression>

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

std::vector<TextLine> linesWithoutRepeats(const std::vector<Page>& pages) {
    std::vector<TextLine> kept;
    for (size_t i = 0; i < pages.size(); ++i) {
        const bool oldHeader = i > 0 && wording(pages[i], isHeader) == wording(pages[i - 1], isHeader);
        const bool earlyFooter = i + 1 < pages.size() && wording(pages[i], isFooter) == wording(pages[i + 1], isFooter);
        for (TextLine& line : linesOf(pages[i])) {
            const Band band = line.front()->band;
            if (!(oldHeader && isHeader(band)) && !(earlyFooter && isFooter(band)))
                kept.push_back(std::move(line));
        }
    }
    return kept;
}

/// The left edges of the columns, which the body of the report decides when it has one.
std::vector<double> columnEdges(const std::vector<TextLine>& lines) {
    std::set<double> body, all;
    for (const TextLine& line : lines) {
        for (const TextItem* item : line)
            (item->band == Band::detail || item->band == Band::columnHeadings ? body : all).insert(item->box.left());
    }
    std::vector<double> edges;
    for (double left : body.empty() ? all : body) {
        if (edges.empty() || left - edges.back() > tolerance)
            edges.push_back(left);
    }
    return edges;
}

std::vector<Table::Cell> cellsOf(const TextLine& line, const std::vector<double>& edges) {
    const auto columnAt = [&](double x) { return int(std::ranges::upper_bound(edges, x) - edges.begin()) - 1; };
    std::vector<Table::Cell> cells;
    for (const TextItem* item : line) {
        const int first = std::max(columnAt(item->box.left() + tolerance), cells.empty() ? 0 : cells.back().first + 1);
        if (!cells.empty())
            cells.back().last = std::min(cells.back().last, first - 1);
        cells.push_back({item, first, std::max(first, columnAt(item->box.right() - tolerance))});
    }
    return cells;
}

} // namespace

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

Table tableOf(const Pages& pages) {
    const std::vector<TextLine> lines = linesWithoutRepeats(pages.pages);
    const std::vector<double> edges = columnEdges(lines);
    Table table;
    double right = 0;
    for (const TextLine& line : lines) {
        table.rows.push_back(cellsOf(line, edges));
        right = std::max(right, line.back()->box.right());
    }
    for (size_t i = 0; i < edges.size(); ++i)
        table.widths.push_back((i + 1 < edges.size() ? edges[i + 1] : right) - edges[i]);
    return table;
}

} // namespace qnvex::report
