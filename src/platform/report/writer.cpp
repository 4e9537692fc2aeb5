#include "platform/report/writer.h"

#include "platform/report/chart.h"
#include "platform/report/frame.h"

#include <optional>

namespace qnvex::report {
namespace {

/// The layout's charts: one, none, or for type 0 one of every type.
std::vector<Chart> chartsOf(Run& run, const Place& place) {
    const ChartLayout& layout = run.layout.chart;
    if (layout.type.empty())
        return {};
    Chart chart;
    const std::vector<const Cell*> series = run.applying(layout.values, place);
    for (const Cell* cell : series)
        chart.series.push_back({run.caption(*cell, place)});
    for (Place each = place; each.row < place.end; ++each.row) {
        chart.labels << run.text(layout.label, each);
        for (size_t index = 0; index < series.size(); ++index)
            chart.series[index].values.push_back(
                run.value(*series[index], series[index]->value, each).toDecimal().rounded(0));
    }
    const int chosen = run.value(layout.type.front(), layout.type.front().value, place).to<int>();
    std::vector<Chart> charts;
    for (chart.type = 1; chart.type <= chartTypeNames().size(); ++chart.type) {
        if (chosen == 0 || chosen == chart.type)
            charts.push_back(chart);
    }
    return charts;
}

/// Lets the lines of one list or document flow over its pages.
class Flow {
public:
    Flow(Run& run, Grid& grid, const Listing& listing)
        : run_(run), grid_(grid), sheet_(grid.sheet()), listing_(listing), headings_(grid.headings(listing.place)),
          top_(sheet_.area.top() + pageHeader(run, sheet_, listing.place).height),
          bottom_(sheet_.area.bottom() - pageFooter(run, sheet_, listing.place).height),
          linesPerPage_(run.text(run.layout.lines, listing.place).toInt()) {
        if (bottom_ - top_ - headings_.height < 8)
            throw Error("紙張太小,表頭之下已無空間");
    }

    std::vector<Page> pages() {
        startPage();
        addCharts();
        if (!fits(headings_.height))
            startPage();
        put(headings_);
        for (size_t index = 0; index < listing_.lines.size(); ++index)
            add(index);
        Block end = closing(run_, sheet_, listing_.place);
        // A document's pages keep their count of lines; a list's totals take its last line along.
        if (!fits(end.height) && !run_.layout.isDocument())
            takeLastLineOver(listing_.lines.size() - 1);
        if (!fits(end.height))
            startPage();
        putSplitting(std::move(end));
        for (Page& page : pages_)
            frame(page);
        return std::move(pages_);
    }

private:
    struct GroupHeader {
        Line line;
        bool isPrinted = false;
    };

    /// Where the last detail line began, so that it can be taken over to the next page.
    struct LastLine {
        size_t index;
        size_t page;
        size_t texts, shapes, pictures;
        double y;
        int linesOnPage;
        bool followsOthers; // on its page
        std::vector<GroupHeader> groups;
    };

    bool fits(double height) const { return y_ + height <= bottom_ + 0.01 || height == 0; }

    void put(Block block) {
        stamp(pages_.back(), std::move(block.content), {0, y_});
        y_ += block.height;
    }

    void putSplitting(Block block) {
        while (!fits(block.height)) {
            put(block.splitOff(bottom_ - y_));
            startPage();
            put(headings_);
        }
        put(std::move(block));
    }

    void startPage() {
        pages_.emplace_back();
        y_ = top_;
        linesOnPage_ = 0;
        hasLines_ = false;
    }

    void addCharts() {
        const double room = bottom_ - top_;
        const double height =
            run_.layout.columns.empty() ? room - closing(run_, sheet_, listing_.place).height : room / 2;
        for (const Chart& chart : chartsOf(run_, listing_.place)) {
            if (y_ > top_)
                startPage();
            drawChart(pages_.back(), chart, {sheet_.area.left(), y_ + 2, sheet_.area.width(), height - 5});
            y_ += height;
        }
    }

    /// A group's header waits for its first line, so that it never ends a page, and is repeated on later pages.
    /// A subtotal or total that would begin a page takes the last line with it. What `once` left out of a line
    /// returns when the line begins a page.
    void add(size_t index) {
        const Line& line = listing_.lines[index];
        mustTurn_ |= line.startsPage;
        if (line.band == Band::groupHeader) {
            groups_.resize(line.level);
            groups_.push_back({line});
            return;
        }
        const std::vector<GroupHeader> open = groups_;
        if (line.band != Band::detail)
            groups_.resize(line.band == Band::summary ? 0 : line.level + 1);
        Block block = grid_.draw(line);
        const bool isFull = line.band == Band::detail && linesPerPage_ > 0 && linesOnPage_ == linesPerPage_;
        Block headers = groupHeaders(false);
        const bool overflows = !fits(headers.height + block.height);
        if (hasLines_ && overflows && !mustTurn_ && line.band != Band::detail && takeLastLineOver(index))
            return;
        if (hasLines_ && (mustTurn_ || isFull || overflows)) {
            startPage();
            put(headings_);
            headers = groupHeaders(true);
            if (!line.leftOut.empty())
                block = grid_.draw(line.withWhatWasLeftOut());
        }
        if (line.band == Band::detail) {
            const Page& page = pages_.back();
            lastLine_ = {index,
                         pages_.size() - 1,
                         page.texts.size(),
                         page.shapes.size(),
                         page.pictures.size(),
                         y_,
                         linesOnPage_,
                         hasLines_,
                         open};
        }
        for (GroupHeader& group : groups_)
            group.isPrinted = true;
        putSplitting(std::move(headers));
        putSplitting(std::move(block));
        linesOnPage_ += line.band == Band::detail;
        hasLines_ = true;
        mustTurn_ = false;
    }

    /// Takes the last detail line off its page and lays it out again, with what has followed it, on a new one.
    bool takeLastLineOver(size_t index) {
        if (!lastLine_ || !lastLine_->followsOthers || lastLine_->page + 1 != pages_.size())
            return false;
        const LastLine last = *std::exchange(lastLine_, std::nullopt);
        Page& page = pages_.back();
        page.texts.resize(last.texts);
        page.shapes.resize(last.shapes);
        page.pictures.resize(last.pictures);
        y_ = last.y;
        linesOnPage_ = last.linesOnPage;
        groups_ = last.groups;
        mustTurn_ = true;
        for (size_t again = last.index; again <= index; ++again)
            add(again);
        return true;
    }

    Block groupHeaders(bool repeating) {
        Block block;
        for (const GroupHeader& group : groups_) {
            if (!group.isPrinted) {
                block.append(grid_.draw(group.line));
            } else if (repeating && !group.line.label.isEmpty()) {
                Block repeated = grid_.draw({Band::groupHeader, group.line.label + " (續)", {}, group.line.level});
                repeated.content.texts.front().band = Band::pageHeader;
                block.append(std::move(repeated));
            }
        }
        return block;
    }

    /// Comes last, when the number of pages is known.
    void frame(Page& page) {
        Place place = listing_.place;
        place.page = int(&page - pages_.data()) + 1;
        place.pageCount = int(pages_.size());
        Page whole;
        stamp(whole, pageHeader(run_, sheet_, place).content, {0, sheet_.area.top()});
        stamp(whole, std::move(page), {});
        stamp(whole, placedItems(run_, place), {});
        stamp(whole, pageFooter(run_, sheet_, place).content, {0, bottom_});
        page = std::move(whole);
    }

    Run& run_;
    Grid& grid_;
    const Sheet& sheet_;
    const Listing& listing_;
    const Block headings_;
    const double top_;
    const double bottom_;
    const int linesPerPage_;

    std::vector<Page> pages_;
    std::vector<GroupHeader> groups_; // those that are open, outermost first
    std::optional<LastLine> lastLine_;
    double y_ = 0;
    int linesOnPage_ = 0;
    bool hasLines_ = false;
    bool mustTurn_ = false;
};

Pages writeLists(Run& run) {
    const Listings listings = list(run);
    Grid grid(run, listings);
    Pages pages{.paper = grid.sheet().paper};
    for (const Listing& listing : listings.documents)
        std::ranges::move(Flow(run, grid, listing).pages(), std::back_inserter(pages.pages));
    return pages;
}

/// What gets a label or a page: each row, or each run of rows when the layout says `per`.
std::vector<Place> placesOfLabels(Run& run) {
    if (!run.layout.per.empty())
        return run.split(run.all(), run.layout.per);
    std::vector<Place> places;
    for (Place place = run.all(); place.row < place.end; ++place.row)
        places.push_back(place);
    // A cheque or an envelope may print from variables alone.
    if (places.empty() && !run.layout.label.isValid())
        places.emplace_back();
    return places;
}

/// A page of placed items is a sheet with one label.
Pages writeLabels(Run& run) {
    const Layout& layout = run.layout;
    const QRectF area = QRectF({}, layout.paper) - layout.margins.value_or(QMarginsF());
    const QSizeF pitch = (layout.label.isValid() ? layout.label : layout.paper) + layout.labelGap;
    const QSizeF room = area.size() + layout.labelGap + QSizeF(0.01, 0.01);
    const int across = std::max(int(room.width() / pitch.width()), 1);
    const int perPage = across * std::max(int(room.height() / pitch.height()), 1);

    const std::vector<Place> places = placesOfLabels(run);
    const int pageCount = std::max((int(places.size()) + perPage - 1) / perPage, 1);
    Pages pages{.paper = layout.paper, .pages = std::vector<Page>(pageCount)};
    int index = 0;
    for (Place place : places) {
        place.page = index / perPage + 1;
        place.pageCount = pageCount;
        const int row = index % perPage / across;
        const QPointF corner(index++ % across * pitch.width(), row * pitch.height());
        stamp(pages.pages[place.page - 1], placedItems(run, place), area.topLeft() + corner);
    }
    return pages;
}

} // namespace

Pages write(const Layout& layout, const WorkTable& rows, const Job& job) {
    Run run(layout, rows, job);
    const bool hasOnlyItems =
        !layout.items.empty() && layout.columns.empty() && layout.header.empty() && layout.chart.type.empty();
    Pages pages = hasOnlyItems ? writeLabels(run) : writeLists(run);
    pages.title = run.text(layout.title, run.all()).simplified();
    return pages;
}

} // namespace qnvex::report
