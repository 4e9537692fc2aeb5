/*
 * Lays a report's lines onto pages one step at a time: charts and headings first, then each line,
 * then the closing block. Blocks are placed downwards from a running height in the state, and a
 * block that does not fit turns the page, which hands the finished content to the callback. Each
 * page's beginning is remembered as the state before the step that opened it, so a page can be
 * measured first and laid out again later. Going back works only for pages that were already
 * begun.
 */
#include "platform/report/flow.h"

#include "platform/report/chart.h"
#include "platform/report/frame.h"

#include <algorithm>
#include <limits>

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
        // The data is gathered once and copied for each type. A chosen number outside the known
        // types matches nothing and gives no chart.
        if (chosen == 0 || chosen == chart.type)
            charts.push_back(chart);
    }
    return charts;
}

} // namespace

// An endless page has an infinite bottom, so nothing overflows, and its line limit is 0, which
// means no limit. Text that is not a number also gives 0.
Flow::Flow(Run& run, Grid& grid, Lines& lines, const Place& place, Finished finished, Pages pages)
    : run_(run), grid_(grid), sheet_(grid.sheet()), lines_(lines), place_(place), finished_(std::move(finished)),
      headings_(grid.headings(place)), top_(sheet_.area.top() + pageHeader(run, sheet_, place).height),
      bottom_(pages == Pages::endless ? std::numeric_limits<double>::infinity()
                                      : sheet_.area.bottom() - pageFooter(run, sheet_, place).height),
      linesPerPage_(pages == Pages::endless ? 0 : run.text(run.layout.lines, place).toInt()),
      isEndless_(pages == Pages::endless) {
    if (bottom_ - top_ - headings_.height < 8)
        throw Error("紙張太小,表頭之下已無空間");
    if (isEndless_)
        lines_.neverTurn();
}

void Flow::step() {
    if (measures_)
        measuredUpTo_ = std::max(measuredUpTo_, state_.page);
    oneStep();
    // The page in progress may hold blocks that were only measured, so it counts as measured too:
    // if measuring stops here, finish() must still withhold it.
    if (measures_)
        measuredUpTo_ = std::max(measuredUpTo_, state_.page);
    // Nothing turns an endless page, so no line is ever taken over to another.
    if (isEndless_ && state_.step > 1)
        lines_.forgetBefore(state_.step - 1);
}

// The saved state is from before the page turn, so the opening step is replayed whole. For page 3
// opened by an ordinary line, work resumes on page 2, whose tail is scratch; measuredUpTo_ becomes
// 2, so finish() drops it and page 3 is the first handed out.
void Flow::layOutAgainFrom(int page) {
    const Beginning& beginning = beginnings_.at(page);
    state_ = State{beginning.position};
    content_ = {};
    lines_.restore(beginning.lines);
    measuredUpTo_ = page - 1;
}

// With three lines, step 0 draws charts and headings, steps 1 to 3 the lines, step 4 checks the
// room for the closing block, and step 5 prints it.
void Flow::oneStep() {
    const size_t step = state_.step;
    if (step == 0) {
        begin(0, 0);
        startPage();
        addCharts();
        if (!fits(headings_.height))
            startPage();
        put(headings_);
    } else if (lines_.has(step - 1)) {
        if (lines_.line(step - 1))
            add(step - 1);
    } else if (const size_t lineCount = lines_.steps(); step == lineCount + 1) {
        last_ = lineCount + 2;
        begin(step, lineCount);
        // A document's pages keep their count of lines; a list's totals take its last line along.
        if (!fits(closing(run_, sheet_, place_).height) && !run_.layout.isDocument() && lineCount > 0)
            takeLastLineOver(lineCount - 1);
    } else {
        begin(step, lineCount);
        Block end = closing(run_, sheet_, place_);
        if (!fits(end.height))
            startPage();
        putSplitting(std::move(end));
        finish();
    }
    ++state_.step;
}

void Flow::finish() {
    Page content = std::exchange(content_, {});
    if (!measures_ && state_.page > measuredUpTo_)
        finished_(state_.page, std::move(content));
}

Flow::Saved Flow::save() const {
    return {state_, content_, beginnings_.at(std::max(state_.page, 0)).lines, isDone(), measuredUpTo_};
}

void Flow::restore(const Saved& saved) {
    state_ = saved.state;
    content_ = saved.content;
    lines_.restore(saved.lines);
    measuredUpTo_ = saved.measuredUpTo;
}

// Must run before anything in the step can turn the page, since startPage() stores this snapshot
// as the new page's beginning.
void Flow::begin(size_t step, size_t line) {
    stepStart_ = state_;
    stepStart_.step = step;
    stepLine_ = line;
}

void Flow::put(Block block) {
    stamp(content_, std::move(block.content), {0, state_.y});
    state_.y += block.height;
}

// With 50 left and a block of 130, at most 50 is split off here; the rest goes below the headings
// of the next page, and is split again if still too tall.
void Flow::putSplitting(Block block) {
    while (!fits(block.height)) {
        put(block.splitOff(bottom_ - state_.y));
        startPage();
        put(headings_);
    }
    put(std::move(block));
}

void Flow::startPage() {
    if (state_.page >= 0)
        finish();
    ++state_.page;
    // A page reached again while being laid out anew keeps its first beginning.
    if (state_.page == std::ssize(beginnings_))
        beginnings_.push_back({stepStart_, lines_.markAt(stepLine_)});
    lines_.forgetBefore(stepLine_);
    state_.y = top_;
    state_.linesOnPage = 0;
    state_.hasLines = false;
}

void Flow::addCharts() {
    const double room = bottom_ - top_;
    // A layout without columns gives the chart all the room but the closing block's; otherwise it
    // takes half, leaving the rest for lines. A second chart starts a new page.
    const double height = run_.layout.columns.empty() ? room - closing(run_, sheet_, place_).height : room / 2;
    for (const Chart& chart : chartsOf(run_, place_)) {
        if (state_.y > top_)
            startPage();
        drawChart(content_, chart, {sheet_.area.left(), state_.y + 2, sheet_.area.width(), height - 5});
        state_.y += height;
    }
}

void Flow::add(size_t index) {
    begin(index + 1, index);
    const Line& line = *lines_.line(index);
    State& s = state_;
    s.mustTurn |= line.startsPage && !isEndless_;
    if (line.band == Band::groupHeader) {
        // A header closes the groups at its level and deeper, then waits: it is printed with the
        // next line that is not a header, so it cannot be stranded at a page's foot.
        s.groups.resize(line.level);
        s.groups.push_back({line});
        return;
    }
    const std::vector<GroupHeader> open = s.groups;
    if (line.band != Band::detail)
        s.groups.resize(line.band == Band::summary ? 0 : line.level + 1);
    Block block = drawn(line);
    const bool isFull = line.band == Band::detail && linesPerPage_ > 0 && s.linesOnPage == linesPerPage_;
    Block headers = groupHeaders(false);
    const bool overflows = !fits(headers.height + block.height);
    // Totals that overflow bring the last detail line with them, so that they do not stand alone
    // on the new page. That call adds this line again itself, hence the return.
    if (s.hasLines && overflows && !s.mustTurn && line.band != Band::detail && takeLastLineOver(index))
        return;
    bool repeats = false;
    std::optional<Line> whole;
    if (s.hasLines && (s.mustTurn || isFull || overflows)) {
        startPage();
        put(headings_);
        repeats = true;
        headers = groupHeaders(true);
        if (!line.leftOut.empty())
            block = drawn(*(whole = lines_.whole(line)));
    }
    if (line.band == Band::detail) {
        // Recorded after any page turn but before the headers are put, with the groups as they
        // were before being marked printed, so that rolling back also removes those headers and
        // prints them again.
        s.lastLine = {index,
                      s.page,
                      content_.texts.size(),
                      content_.shapes.size(),
                      content_.pictures.size(),
                      s.y,
                      s.linesOnPage,
                      s.hasLines,
                      open};
    }
    // What is taller than the room left is split by its lines of text, and so drawn even while measuring.
    if (measures_ && !fits(headers.height))
        headers = groupHeaders(repeats, true);
    for (GroupHeader& group : s.groups)
        group.isPrinted = true;
    putSplitting(std::move(headers));
    if (measures_ && !fits(block.height))
        block = grid_.draw(whole ? *whole : line);
    putSplitting(std::move(block));
    s.linesOnPage += line.band == Band::detail;
    s.hasLines = true;
    s.mustTurn = false;
}

bool Flow::takeLastLineOver(size_t index) {
    State& s = state_;
    // A line that is first on its page stays, as moving it would leave that page without lines.
    // This also ends the recursion, because the line moved becomes the first on its new page.
    if (!s.lastLine || !s.lastLine->followsOthers || s.lastLine->page != s.page)
        return false;
    const LastLine last = *std::exchange(s.lastLine, std::nullopt);
    // When the page is laid out again alone, what it holds here is scratch, and may be shorter.
    content_.texts.resize(std::min(last.texts, content_.texts.size()));
    content_.shapes.resize(std::min(last.shapes, content_.shapes.size()));
    content_.pictures.resize(std::min(last.pictures, content_.pictures.size()));
    s.y = last.y;
    s.linesOnPage = last.linesOnPage;
    s.groups = last.groups;
    s.mustTurn = true;
    for (size_t again = last.index; again <= index; ++again) {
        if (lines_.line(again))
            add(again);
    }
    return true;
}

// Headers not yet printed come in full; printed ones come again only after a page turn, marked as
// continued, and only if they have a label.
Block Flow::groupHeaders(bool repeating, bool draws) {
    const auto made = [&](const Line& line) { return draws ? grid_.draw(line) : drawn(line); };
    Block block;
    for (const GroupHeader& group : state_.groups) {
        if (!group.isPrinted) {
            block.append(made(group.line));
        } else if (repeating && !group.line.label.isEmpty()) {
            Block repeated = made({Band::groupHeader, group.line.label + " (續)", {}, group.line.level});
            if (!repeated.content.texts.empty())
                repeated.content.texts.front().band = Band::pageHeader;
            block.append(std::move(repeated));
        }
    }
    return block;
}

} // namespace qnvex::report
