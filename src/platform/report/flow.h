#pragma once

// How the lines of one list or document flow over its pages, which the page sources of `writer.cpp` ask for.

#include "platform/report/grid.h"

#include <deque>
#include <functional>
#include <optional>

namespace qnvex::report {

/// Lets the lines of one list or document flow over its pages, one step at a time: the beginning, each line, and the
/// end in two. A page is finished once the next one begins, and handed on then; only the one being filled is held.
/// At each page's beginning the flow keeps where the step that began it started, from which it can lay that page out
/// again alone.
///
/// While it measures, it draws nothing of the lines and only adds up their heights, which take the same pages: so it
/// counts them, and finds where each begins. A page that it measured any of is not handed on.
///
/// An endless flow has one page without a foot, which nothing turns: the whole list as a file that has no pages takes
/// it, what the page begins with once and each line once, a strip at a time (`takeContent`).
class Flow {
public:
    using Finished = std::function<void(int page, Page content)>;
    enum class Pages { turned, endless };

    Flow(Run& run, Grid& grid, Lines& lines, const Place& place, Finished finished, Pages pages = Pages::turned);

    bool isDone() const { return last_ && state_.step > *last_; }
    void measure(bool measures) {
        measures_ = measures;
        lines_.measure(measures);
    }
    /// Being filled; -1 before the first.
    int page() const { return state_.page; }
    /// Where the page footer begins.
    double bottom() const { return bottom_; }
    /// Below all that was put on the page being filled.
    double y() const { return state_.y; }
    /// What was put on the page so far, taken off it.
    Page takeContent() { return std::exchange(content_, {}); }
    size_t textsSoFar() const { return content_.texts.size(); }

    void step();

    /// Goes back to the step that began that page, the page being filled then held as scratch.
    void layOutAgainFrom(int page);

private:
    /// The steps of the lines are asked for one by one, so that a stream's groups are found only as far as they are
    /// laid out; their count is known once they end.
    void oneStep();

    /// Hands on the page being filled, unless some of it was only measured.
    void finish();

    struct GroupHeader {
        Line line;
        bool isPrinted = false;
    };

    /// Where the last detail line began, so that it can be taken over to the next page.
    struct LastLine {
        size_t index;
        int page;
        size_t texts, shapes, pictures;
        double y;
        int linesOnPage;
        bool followsOthers; // on its page
        std::vector<GroupHeader> groups;
    };

    /// Where the flow stands between two steps, but for its last detail line.
    struct Position {
        size_t step = 0;
        int page = -1;
        double y = 0;
        int linesOnPage = 0;
        bool hasLines = false;
        bool mustTurn = false;
        std::vector<GroupHeader> groups; // those that are open, outermost first
    };

    struct State : Position {
        std::optional<LastLine> lastLine;
    };

    /// Kept for every page, so only what laying the page out again needs. The last detail line is not: the step that
    /// began a page took no line over, or the page would have begun in the step of the line that it took, and once the
    /// page has begun no line of the page before can be taken over.
    struct Beginning {
        Position position;
        Lines::Mark lines;
    };

public:
    /// The state between two steps, to come back to after laying out an earlier page.
    struct Saved {
        State state;
        Page content;
        Lines::Mark lines;
        bool isDone;
        int measuredUpTo;
    };
    Saved save() const;
    void restore(const Saved& saved);
    /// Whether the page being filled is drawn whole so far, so that going on draws the rest of it.
    bool drawsPage() const { return state_.page > measuredUpTo_; }

private:
    /// Notes where the step of that line began, in case it begins a page.
    void begin(size_t step, size_t line);

    bool fits(double height) const { return state_.y + height <= bottom_ + 0.01 || height == 0; }
    void put(Block block);
    void putSplitting(Block block);
    void startPage();
    void addCharts();

    /// A group's header waits for its first line, so that it never ends a page, and is repeated on later pages.
    /// A subtotal or total that would begin a page takes the last line with it. What `once` left out of a line
    /// returns when the line begins a page.
    void add(size_t index);

    /// Takes the last detail line off its page and lays it out again, with what has followed it, on a new one.
    bool takeLastLineOver(size_t index);

    Block drawn(const Line& line) { return measures_ ? grid_.measure(line) : grid_.draw(line); }
    Block groupHeaders(bool repeating, bool draws = false);

    Run& run_;
    Grid& grid_;
    const Sheet& sheet_;
    Lines& lines_;
    const Place place_;
    const Finished finished_;
    const Block headings_;
    const double top_;
    const double bottom_;
    const int linesPerPage_;
    const bool isEndless_;
    std::optional<size_t> last_; // step, once the lines' count is known

    State state_;
    Page content_; // of the page being filled
    Position stepStart_;
    size_t stepLine_ = 0;
    std::deque<Beginning> beginnings_; // by page; a deque, so that a long report's are never copied whole
    bool measures_ = false;
    int measuredUpTo_ = -2; // the last page that was measured rather than drawn, in part or whole; below -1 if none
};

} // namespace qnvex::report
