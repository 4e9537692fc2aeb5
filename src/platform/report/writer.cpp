#include "platform/report/writer.h"

#include "platform/report/flow.h"
#include "platform/report/frame.h"

#include <QElapsedTimer>

#include <algorithm>

namespace qnvex::report {
namespace {

/// Comes last, when the number of the page is known, and the count if it is: 0 prints as "?".
Page framed(Run& run, const Sheet& sheet, Place place, double bottom, Page page) {
    Page whole;
    stamp(whole, pageHeader(run, sheet, place).content, {0, sheet.area.top()});
    stamp(whole, std::move(page), {});
    stamp(whole, placedItems(run, place), {});
    stamp(whole, pageFooter(run, sheet, place).content, {0, bottom});
    return whole;
}

/// Of a list longer than this, only so many first steps are measured for the columns' widths.
constexpr size_t measuredSteps = 1000;

/// The lines that the columns' widths are measured from, which stay kept for the flow.
std::vector<const Line*> measured(Lines& lines, size_t steps) {
    std::vector<const Line*> found;
    for (size_t step = 0; step < steps && lines.has(step); ++step) {
        if (const Line* line = lines.line(step))
            found.push_back(line);
    }
    return found;
}

/// The layout and job that a run refers to, kept for as long as pages are asked for.
struct Owned {
    Layout layout;
    Job job;
};

/// A list of one document, laid out as its pages are asked for. The pages since the last that was asked for are kept
/// for a while, since a preview and a printer go on to the next.
class FlowPages : public PageSource {
public:
    FlowPages(std::unique_ptr<Owned> owned, Rows rows)
        : owned_(std::move(owned)), run_(owned_->layout, std::move(rows), owned_->job), listings_(listingsOf(run_)),
          lines_(run_, listings_.columns, listings_.documents.front()),
          grid_(run_, listings_.columns, measured(lines_, measuredSteps), growthOf()),
          flow_(run_, grid_, lines_, listings_.documents.front(),
                [this](int page, Page content) { finished(page, std::move(content)); }),
          title_(run_.text(owned_->layout.title, run_.all()).simplified()) {}

    QString title() const override { return title_; }
    QSizeF paper() const override { return grid_.sheet().paper; }
    std::optional<int> count() const override { return count_; }
    int countSoFar() const override {
        // Pages laid out again may go on past where the pages were counted to.
        return count_.value_or(std::max({replaying_ ? frontier_->state.page : 0, flow_.page(), 0}) + 1);
    }

    const Page* page(int index) override {
        if (index < 0 || (count_ && index >= *count_))
            return nullptr;
        wanted_ = index;
        std::erase_if(laidOut_, [&](const auto& page) { return !isKept(page.first); });
        if (!laidOut_.contains(index)) {
            // A page just ahead of those being drawn is drawn on to. Any other is laid out again alone from its
            // beginning, which the pages before it are measured to find when they have not been reached. What was
            // measured is never drawn on from: its lines were made without what keeps to one line, and a line that a
            // total takes over to the next page would come along.
            const bool drawsOnTo =
                !flow_.isDone() && flow_.drawsPage() && index >= flow_.page() && index < flow_.page() + around;
            if (!drawsOnTo) {
                if (replaying_)
                    goBackToFrontier();
                flow_.measure(true);
                while (flow_.page() < index && !flow_.isDone())
                    step();
                flow_.measure(false);
                if (flow_.page() < index)
                    return nullptr;
                frontier_ = flow_.save();
                replaying_ = true;
                flow_.layOutAgainFrom(index);
            }
            while (!laidOut_.contains(index) && !flow_.isDone())
                step();
            if (!laidOut_.contains(index))
                return nullptr;
        }
        Place place = listings_.documents.front();
        place.page = index + 1;
        place.pageCount = count_.value_or(0);
        framed_ = framed(run_, grid_.sheet(), place, flow_.bottom(), laidOut_.at(index));
        return &framed_;
    }

    /// Laid out once, in order.
    Pages allPages() override {
        if (replaying_ || flow_.page() >= 0)
            return PageSource::allPages();
        keepsAll_ = true;
        while (!flow_.isDone())
            step();
        Pages pages{title(), paper()};
        Place place = listings_.documents.front();
        place.pageCount = *count_;
        for (auto& [index, page] : laidOut_) {
            place.page = index + 1;
            pages.pages.push_back(framed(run_, grid_.sheet(), place, flow_.bottom(), std::move(page)));
        }
        laidOut_.clear();
        keepsAll_ = false;
        return pages;
    }

    bool flows() const override { return owned_->layout.items.empty() && owned_->layout.chart.type.empty(); }

    /// Lines of its own, made afresh, on the grid of the pages, so that the pages stay as they were.
    void eachStrip(const std::function<void(const Page& strip)>& use) override {
        // Of a few thousand texts: a file takes them in as a page's worth, and lines them up within it.
        constexpr size_t stripTexts = 4000;
        Lines lines(run_, listings_.columns, listings_.documents.front());
        Place place = listings_.documents.front();
        place.page = place.pageCount = 1;
        const Sheet& sheet = grid_.sheet();
        Page strip;
        stamp(strip, pageHeader(run_, sheet, place).content, {0, sheet.area.top()});
        Flow flow(
            run_, grid_, lines, listings_.documents.front(),
            [&](int, Page content) { stamp(strip, std::move(content), {}); }, Flow::Pages::endless);
        while (!flow.isDone()) {
            flow.step();
            if (flow.textsSoFar() >= stripTexts) {
                stamp(strip, flow.takeContent(), {});
                use(std::exchange(strip, {}));
            }
        }
        stamp(strip, pageFooter(run_, sheet, place).content, {0, flow.y()});
        use(strip);
    }

    /// Measures the pages rather than drawing them.
    bool layOutFurther(int milliseconds) override {
        if (count_)
            return false;
        if (replaying_)
            goBackToFrontier();
        QElapsedTimer timer;
        timer.start();
        flow_.measure(true);
        while (!flow_.isDone() && timer.elapsed() < milliseconds)
            step();
        flow_.measure(false);
        return !count_;
    }

private:
    /// Around the last one asked for: the pages that a preview shows at once, or that a printer takes next.
    static constexpr int around = 8;

    bool isKept(int page) const { return page > wanted_ - around && page < wanted_ + around; }

    /// Of a stream, from what its steps so far suggest, the steps that the columns are measured from and one found.
    int growthOf() {
        lines_.has(measuredSteps);
        const size_t steps = lines_.expectedSteps();
        return steps > measuredSteps ? int((steps + measuredSteps - 1) / measuredSteps) : 1;
    }

    void step() {
        flow_.step();
        if (flow_.isDone())
            count_ = flow_.page() + 1;
    }

    void goBackToFrontier() {
        flow_.restore(*frontier_);
        frontier_.reset();
        replaying_ = false;
    }

    void finished(int page, Page content) {
        if (keepsAll_ || (page >= wanted_ && isKept(page)))
            laidOut_[page] = std::move(content);
    }

    std::unique_ptr<Owned> owned_;
    Run run_;
    Listings listings_;
    Lines lines_;
    Grid grid_;
    Flow flow_;
    QString title_;
    std::optional<int> count_;
    int wanted_ = 0;
    std::map<int, Page> laidOut_;
    Page framed_;
    bool replaying_ = false;
    bool keepsAll_ = false;
    std::optional<Flow::Saved> frontier_;
};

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

/// Documents, each a slip or so with its own pages and count, laid out as their pages are asked for: a run of a year's
/// slips shows its first page at once. The columns are measured from the first documents, whole, up to some thousand
/// steps, as a list's are (a shorter run is measured whole, as it always was); a document is found, counted and drawn
/// only as the pages reach it. Of the drawn, only the last document's pages are held.
class DocumentPages : public PageSource {
public:
    DocumentPages(std::unique_ptr<Owned> owned, Rows rows)
        : owned_(std::move(owned)), run_(owned_->layout, std::move(rows), owned_->job), columns_(listedColumns(run_)),
          title_(run_.text(owned_->layout.title, run_.all()).simplified()) {
        std::vector<std::unique_ptr<Lines>> lines;
        std::vector<const Line*> all;
        for (size_t steps = 0, document = 0; steps < measuredSteps && find(document); ++document) {
            lines.push_back(std::make_unique<Lines>(run_, columns_, documents_[document]));
            steps += lines.back()->steps();
            std::ranges::copy(measured(*lines.back(), lines.back()->steps()), std::back_inserter(all));
        }
        grid_.emplace(run_, columns_, all);
    }

    QString title() const override { return title_; }
    QSizeF paper() const override { return grid_->sheet().paper; }
    std::optional<int> count() const override { return count_; }
    int countSoFar() const override { return firsts_.back(); }

    const Page* page(int index) override {
        if (index < 0)
            return nullptr;
        while (index >= firsts_.back() && countNext()) {
        }
        if (index >= firsts_.back())
            return nullptr;
        const size_t document = size_t(std::ranges::upper_bound(firsts_, index) - firsts_.begin() - 1);
        if (!drawn_ || drawn_->document != document)
            draw(document);
        Place place = documents_[document];
        place.page = index - firsts_[document] + 1;
        place.pageCount = firsts_[document + 1] - firsts_[document];
        framed_ = framed(run_, grid_->sheet(), place, drawn_->bottom, drawn_->pages.at(size_t(place.page - 1)));
        return &framed_;
    }

    /// Each document laid out once, in order.
    Pages allPages() override {
        Pages pages{title(), paper()};
        for (size_t document = 0; find(document); ++document) {
            draw(document);
            Place place = documents_[document];
            place.pageCount = int(drawn_->pages.size());
            for (Page& page : drawn_->pages) {
                place.page = int(&page - drawn_->pages.data()) + 1;
                pages.pages.push_back(framed(run_, grid_->sheet(), place, drawn_->bottom, std::move(page)));
            }
            drawn_.reset();
        }
        return pages;
    }

    /// Measures the documents rather than drawing them.
    bool layOutFurther(int milliseconds) override {
        QElapsedTimer timer;
        timer.start();
        while (!count_ && timer.elapsed() < milliseconds)
            countNext();
        return !count_;
    }

private:
    /// Whether there is that document, finding those before it. Without rows there is one, empty.
    bool find(size_t document) {
        while (document >= documents_.size() && !allFound_) {
            Place from = run_.all();
            from.row = documents_.empty() ? 0 : documents_.back().end;
            if (from.row < from.end)
                documents_.push_back(run_.runFrom(from, owned_->layout.per));
            else if (documents_.empty())
                documents_.emplace_back();
            else
                allFound_ = true;
        }
        return document < documents_.size();
    }

    /// Counts the pages of the next document. False once the count is known.
    bool countNext() {
        const size_t next = firsts_.size() - 1;
        if (!find(next)) {
            count_ = firsts_.back();
            return false;
        }
        firsts_.push_back(firsts_.back() + layOut(next, true).pageCount);
        // The count is known as soon as the last document is counted.
        if (!find(next + 1))
            count_ = firsts_.back();
        return true;
    }

    struct Drawn {
        size_t document;
        std::vector<Page> pages;
        double bottom; // where the page footer begins
        int pageCount;
    };

    /// Lays the document out alone, drawn or only measured for its count of pages.
    Drawn layOut(size_t document, bool measures) {
        Lines lines(run_, columns_, documents_[document]);
        Drawn laidOut{document, {}, 0, 0};
        Flow flow(run_, *grid_, lines, documents_[document],
                  [&](int, Page content) { laidOut.pages.push_back(std::move(content)); });
        flow.measure(measures);
        while (!flow.isDone())
            flow.step();
        laidOut.bottom = flow.bottom();
        laidOut.pageCount = flow.page() + 1;
        return laidOut;
    }

    void draw(size_t document) { drawn_ = layOut(document, false); }

    std::unique_ptr<Owned> owned_;
    Run run_;
    std::vector<const Cell*> columns_;
    QString title_;
    std::optional<Grid> grid_;
    std::vector<Place> documents_; // found so far, in order
    bool allFound_ = false;
    std::vector<int> firsts_{0}; // by document counted, its first page; then the count so far
    std::optional<int> count_;
    std::optional<Drawn> drawn_;
    Page framed_;
};

} // namespace

Pages PageSource::allPages() {
    while (layOutFurther(1000)) {
    }
    Pages pages{title(), paper()};
    for (int index = 0; const Page* page = this->page(index); ++index)
        pages.pages.push_back(*page);
    return pages;
}

std::unique_ptr<PageSource> layOutPages(Layout layout, Rows rows, Job job) {
    // What the measured lines name is asked at once: over a server each query is a round trip.
    job.environment.firstRowsLookedUpTogether = int(measuredSteps);
    auto owned = std::make_unique<Owned>(std::move(layout), std::move(job));
    const Layout& l = owned->layout;
    const bool hasOnlyItems = !l.items.empty() && l.columns.empty() && l.header.empty() && l.chart.type.empty();
    if (!hasOnlyItems && l.per.empty())
        return std::make_unique<FlowPages>(std::move(owned), std::move(rows));
    if (!hasOnlyItems)
        return std::make_unique<DocumentPages>(std::move(owned), std::move(rows));
    // Labels are laid out whole.
    const WorkTable whole = rows.streams() ? rows.all() : WorkTable();
    Run run(l, rows.streams() ? Rows(whole) : rows, owned->job);
    Pages pages = writeLabels(run);
    pages.title = run.text(l.title, run.all()).simplified();
    return std::make_unique<PagesInMemory>(std::move(pages));
}

Pages write(const Layout& layout, Rows rows, const Job& job) {
    return layOutPages(layout, std::move(rows), job)->allPages();
}

} // namespace qnvex::report
