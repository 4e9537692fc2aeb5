/*
 * Turns the rows of a document into numbered steps, one for each row, group header, group footer
 * and the final total, and makes the line of a step when it is asked for. Planning finds the
 * entries and their steps; with groups it goes on row by row only as far as needed. Making goes
 * strictly forward, because the sums are carried from one step to the next. Going back means
 * restoring a mark, which holds the sums as they were before its step.
 */
#include "platform/report/listing.h"

#include <limits>

namespace qnvex::report {

std::vector<const Cell*> listedColumns(Run& run) {
    std::vector<const Cell*> columns;
    for (const Cell* column : run.applying(run.layout.columns, run.all())) {
        if (!column->below)
            columns.push_back(column);
    }
    return columns;
}

// Where splitting gives no place, an empty one is added, so that there is still one listing to
// print.
Listings listingsOf(Run& run) {
    std::vector<Place> places = run.split(run.all(), run.layout.per);
    if (places.empty())
        places.emplace_back();
    return {listedColumns(run), std::move(places)};
}

// Columns, notes and groups are chosen by looking at all the rows of the run and not at this
// document's, so each document of a run gets the same ones.
Lines::Lines(Run& run, const std::vector<const Cell*>& columns, const Place& document)
    : run_(run), showsDetails_(run.holds(run.layout.details, run.all())), columns_(columns) {
    for (const Cell* column : run.applying(run.layout.columns, run.all())) {
        if (column->below)
            notes_.push_back(column);
    }
    for (const GroupLayout& group : run.layout.groups) {
        if (run.holds(group.when, run.all()))
            groups_.push_back(&group);
    }
    for (const auto& each : {columns_, notes_}) {
        for (const Cell* column : each) {
            if (!column->once)
                continue;
            // Cells with an equal `once` share one record, so its expression need not be worked
            // out again for each of them. The index is kept and not a pointer, since adding a
            // record may move the others.
            auto same = std::ranges::find(onceAt_, *column->once, [](const OnceAt& at) { return *at.once; });
            if (same == onceAt_.end())
                same = onceAt_.insert(onceAt_.end(), {&*column->once});
            onceOf_.emplace_back(column, size_t(same - onceAt_.begin()));
        }
    }
    document_ = document;
    // With groups the entries are left to planRow(), so the first lines need not wait for all rows
    // to be grouped. Without groups one entry for the rows and one for the total are known at
    // once.
    if (!columns_.empty() && !groups_.empty()) {
        planned_ = false;
        plannedRows_ = document.begin;
        for (const GroupLayout* group : groups_)
            headersCoverRows_ |= run.coversRows(group->header);
        for (const Cell* column : run.applying(run.layout.columns, run.all()))
            detailsCoverRows_ |= run.coversRows({*column});
    } else if (!columns_.empty()) {
        plan(document, 0);
        add({Entry::Kind::total, 0, document});
    }
    // Only the columns that are added up have sums, which every page's beginning keeps.
    for (const Cell* column : columns_)
        sumAt_.push_back(column->sum ? summed_++ : 0);
    // One set of sums for each level: 0 for the whole document and n + 1 for group n. Two groups
    // and three summed columns make 9 figures.
    current_.sums.resize((groups_.size() + 1) * summed_);
    // Marks the columns whose text cannot make a row higher, so that detail() may skip the text
    // while measuring. A summed column qualifies only as plain text of the usual size, without
    // `once` or a line break in its suffix.
    for (const Cell* column : columns_)
        oneLine_.push_back(column->sum ? column->kind == Cell::Kind::text && column->points <= 0 && !column->once &&
                                             !column->mask.suffix.contains(u'\n')
                                       : run.showsOneLine(*column));
}

// Each level adds its header, then the level within, then its footer. With no groups the first
// call is already the innermost and adds one entry for the rows, or none if there are none.
void Lines::plan(const Place& place, int level) {
    if (level == std::ssize(groups_)) {
        if (place.begin < place.end)
            add({Entry::Kind::rows, level, place});
        return;
    }
    for (const Place& part : run_.split(place, groups_[level]->by)) {
        const size_t first = entries_.size();
        add({Entry::Kind::header, level, part});
        plan(part, level + 1);
        add({Entry::Kind::footer, level, part});
        // The first part begins where its parent does and needs no break of its own. The break
        // holds until the step after the group's footer.
        if (groups_[level]->newPage && part.begin != place.begin)
            entries_[first].newPageUntil = steps_;
    }
}

// Adds the next row to the plan, or closes everything after the last row. `from` is the outermost
// level whose key changed: grouped by customer and day, a new day of the same customer gives 1, so
// only the day is closed and opened again. An unchanged row gives 2, the number of groups, and
// just lengthens the last entry.
void Lines::planRow() {
    const int row = plannedRows_;
    const bool ended = row >= document_.end;
    Place place = document_;
    place.row = row;
    std::vector<std::vector<Value>> keys;
    size_t from = 0; // the first level whose group changes here
    if (!ended) {
        for (const GroupLayout* group : groups_)
            keys.push_back(run_.values(group->by, place));
        while (from < open_.size() && keys[from] == open_[from].key)
            ++from;
    }
    if (!open_.empty() && (ended || from < groups_.size())) {
        entries_.back().isOpen = false; // the rows of the innermost group
        // Closes from the innermost group outwards, so that the footers come in nested order.
        for (size_t level = open_.size(); level-- > from;) {
            Entry& header = entries_[open_[level].header];
            header.place.end = row;
            header.isOpen = false;
            // A copy: adding the footer may move the entries.
            const auto place = header.place;
            const int parentBegins = level == 0 ? document_.begin : entries_[open_[level - 1].header].place.begin;
            add({Entry::Kind::footer, int(level), place});
            if (groups_[level]->newPage && place.begin != parentBegins)
                entries_[open_[level].header].newPageUntil = steps_;
        }
        open_.resize(from);
    }
    if (ended) {
        add({Entry::Kind::total, 0, document_});
        planned_ = true;
        return;
    }
    if (from < groups_.size()) {
        for (size_t level = from; level < groups_.size(); ++level) {
            open_.push_back({std::move(keys[level]), entries_.size()});
            add({Entry::Kind::header, int(level), {row, row, row + 1}});
            entries_.back().isOpen = true;
        }
        add({Entry::Kind::rows, int(groups_.size()), {row, row, row + 1}});
        entries_.back().isOpen = true;
    } else {
        // The rows entry is the last one, so it can grow without shifting the first step of any
        // other.
        ++entries_.back().place.end;
        ++steps_;
    }
    // The headers of open groups reach as far as the rows planned so far; their ends are final
    // only once `isOpen` is false.
    for (const OpenGroup& group : open_)
        entries_[group.header].place.end = row + 1;
    ++plannedRows_;
}

void Lines::planTo(size_t step) {
    while (!planned_ && steps_ <= step)
        planRow();
}

// A header must wait for its group's end if its text covers the rows, and also if the group begins
// a page, since `newPageUntil` is set only when the group closes.
bool Lines::waitsForEnd(const Entry& entry) const {
    if (!entry.isOpen)
        return false;
    if (entry.kind == Entry::Kind::rows)
        return detailsCoverRows_;
    return headersCoverRows_ || groups_[entry.level]->newPage;
}

// Has to plan all the rows to know the number; expectedSteps() gives an estimate without that.
size_t Lines::steps() {
    planTo(std::numeric_limits<size_t>::max() - 1);
    return steps_;
}

bool Lines::has(size_t step) {
    planTo(step);
    return step < steps_;
}

size_t Lines::expectedSteps() const {
    const int rows = plannedRows_ - document_.begin;
    if (planned_ || rows <= 0)
        return planned_ ? steps_ : size_t(document_.end - document_.begin);
    // Scales up what is planned: if 100 of 1000 rows gave 130 steps, 1300 are expected.
    return size_t(double(steps_) * (document_.end - document_.begin) / rows);
}

// Steps are dealt out here in the order of adding, so the entries stay sorted by `first`, which
// restore() needs for its search.
void Lines::add(Entry entry) {
    entry.first = steps_;
    entry.newPageUntil = 0;
    steps_ += entry.kind == Entry::Kind::rows ? size_t(entry.place.end - entry.place.begin) : 1;
    entries_.push_back(entry);
}

// Makes all lines up to the step, as each needs the sums of those before. Null means that the step
// prints nothing. The pointer leads into `made_`, so it ends when the line is forgotten or a mark
// restored.
const Line* Lines::line(size_t step) {
    if (step < kept_)
        throw std::logic_error("a line that was forgotten");
    planTo(step);
    while (current_.step <= step)
        makeNext();
    const std::optional<Line>& made = made_[step - kept_].line;
    return made ? &*made : nullptr;
}

// For a line that begins a page: puts back the values left out as repeats of the row above. While
// measuring, only the place was noted, so they are worked out here, and numbers stay left out.
Line Lines::whole(const Line& line) {
    Line whole = line;
    for (const auto& [index, shown] : line.leftOut) {
        if (!line.leftOutAt)
            whole.cells[index] = shown;
        else if (Shown found = run_.show(*columns_[index], *line.leftOutAt); !found.value.is<Decimal>())
            whole.cells[index] = std::move(found);
    }
    return whole;
}

// Each line made keeps the state from before it, and `current_` is the state before the next one.
// Steps already forgotten or not yet reached have no mark.
Lines::Mark Lines::markAt(size_t step) const {
    if (step >= kept_ && step < kept_ + made_.size())
        return made_[step - kept_].before;
    if (step == current_.step)
        return current_;
    throw std::logic_error("a mark of a line that was forgotten");
}

void Lines::restore(const Mark& mark) {
    made_.clear();
    kept_ = mark.step;
    current_ = mark;
    // Finds the last entry that begins at or before the step: with entries beginning at 0, 1 and
    // 5, step 3 falls in the second. The plan itself is kept, since it does not depend on the
    // sums.
    const auto after = std::ranges::upper_bound(entries_, mark.step, {}, &Entry::first);
    entry_ = std::max<ptrdiff_t>(after - entries_.begin() - 1, 0);
}

// `kept_` moves with each line dropped, so that `made_[step - kept_]` stays right.
void Lines::forgetBefore(size_t step) {
    while (kept_ < step && !made_.empty()) {
        made_.pop_front();
        ++kept_;
    }
}

void Lines::makeNext() {
    const size_t step = current_.step;
    planTo(step);
    if (step >= steps_)
        throw std::logic_error("a line after the last");
    while (step >= entries_[entry_].first + (entries_[entry_].kind == Entry::Kind::rows
                                                 ? size_t(entries_[entry_].place.end - entries_[entry_].place.begin)
                                                 : 1))
        ++entry_;
    // The entry may grow as its end is found, and the entries after it be added.
    while (!planned_ && waitsForEnd(entries_[entry_]))
        planRow();
    // The mark is copied before make(), which changes the sums and the pending page break.
    MadeLine made{std::nullopt, current_};
    made.line = make(entries_[entry_], step);
    made_.push_back(std::move(made));
    ++current_.step;
}

std::optional<Line> Lines::make(const Entry& entry, size_t step) {
    // The break is held for the first step of the group that really gives a line. If a group of
    // steps 10 to 17 has no header line, 18 is pending and the line of step 11 starts the page. If
    // none of its steps prints, the break lapses at 18.
    if (entry.newPageUntil > 0 && step == entry.first)
        current_.pendingUntil = std::max(current_.pendingUntil, entry.newPageUntil);
    const GroupLayout* group =
        entry.kind == Entry::Kind::header || entry.kind == Entry::Kind::footer ? groups_[entry.level] : nullptr;
    // Without details, an innermost group is one line: its header beside its subtotals.
    const bool isOneLine = group && !showsDetails_ && entry.level + 1 == std::ssize(groups_) && !group->header.empty();
    std::optional<Line> line;
    switch (entry.kind) {
    case Entry::Kind::header:
        // The sums of the group start afresh even where its header prints no line.
        std::fill_n(sumsOf(entry.level + 1), summed_, Decimal());
        if (!isOneLine)
            line = Line{Band::groupHeader, run_.text(group->header, entry.place), {}, entry.level};
        break;
    case Entry::Kind::rows: {
        Place place = entry.place;
        place.row = place.begin + int(step - entry.first);
        line = detail(place);
        break;
    }
    case Entry::Kind::footer:
        // Where a group is one line, its header step gave none; the header's text is printed here,
        // because the sums are complete only at the footer.
        line = total(isOneLine ? Band::detail : Band::groupFooter, isOneLine ? group->header : group->footer,
                     entry.place, entry.level + 1);
        if (line)
            line->level = entry.level;
        break;
    case Entry::Kind::total:
        line = total(Band::summary, run_.layout.total, entry.place, 0);
        break;
    }
    if (line && step < current_.pendingUntil) {
        line->startsPage = true;
        current_.pendingUntil = 0;
    }
    return line;
}

// Runs for each row even when details are not shown, because the sums grow here; only then is the
// line dropped.
std::optional<Line> Lines::detail(const Place& place) {
    Line line{Band::detail};
    line.cells.reserve(columns_.size());
    for (const Cell* column : columns_) {
        if (measures_ && oneLine_[line.cells.size()]) {
            // A number that is added up is rounded as it prints; a sum of a text is measured as text.
            const Shown& shown = line.cells.emplace_back(column->sum ? run_.figure(*column, place) : Shown());
            if (column->sum)
                addUp(line.cells.size() - 1, shown.value.toDecimal());
            continue;
        }
        const bool isLeftOut = isRepeat(*column, place);
        const bool mayShowAgain = isLeftOut && turns_;
        if (mayShowAgain && measures_) {
            // Worked out only for a line that begins a page.
            line.leftOut.emplace_back(line.cells.size(), Shown());
            line.leftOutAt = place;
        } else if (mayShowAgain) {
            // A number shown again would seem to count twice.
            if (Shown whole = run_.show(*column, place); !whole.value.is<Decimal>())
                line.leftOut.emplace_back(line.cells.size(), std::move(whole));
        }
        const Shown& shown = line.cells.emplace_back(isLeftOut ? Shown() : run_.show(*column, place));
        // The sum takes the figure as shown, so one left out as a repeat is not added again.
        if (column->sum)
            addUp(line.cells.size() - 1, shown.value.toDecimal());
    }
    if (!showsDetails_)
        return std::nullopt;
    if (run_.layout.isDocument() || run_.layout.preprinted) {
        // The rows that only fill up a slip's page show no zeros.
        if (std::ranges::all_of(line.cells, &Value::isBlank, &Shown::value)) {
            for (Shown& cell : line.cells)
                cell = cell.value.isNull() ? cell : Shown();
        }
    }
    line.label = notesAt(place);
    return line;
}

// Adds to every level at once, so a footer needs no adding up of the groups within it; each header
// clears only its own level.
void Lines::addUp(size_t column, const Decimal& figure) {
    for (size_t level = 0; level <= groups_.size(); ++level)
        sumsOf(int(level))[sumAt_[column]] += figure;
}

bool Lines::isRepeat(const Cell& column, const Place& place) {
    // The first row of a place shows its value in any case, so a value is printed again below each
    // new group header.
    if (!column.once || place.row == place.begin)
        return false;
    // What the line before found is kept, so that each row's is worked out once as the lines are made in order.
    OnceAt& known = onceAt_[std::ranges::find(onceOf_, &column, &std::pair<const Cell*, size_t>::first)->second];
    if (known.row == place.row)
        return known.repeats;
    Place above = place;
    --above.row;
    Value here = run_.value(column, *known.once, place);
    // The value kept is used only if it belongs to the row just above. After a restored mark, or
    // on the second row of a place, it may not, and the row above is worked out again.
    known.repeats = (known.row == above.row ? known.value : run_.value(column, *known.once, above)) == here;
    known.row = place.row;
    known.value = std::move(here);
    return known.repeats;
}

QString Lines::notesAt(const Place& place) {
    QStringList notes;
    for (const Cell* note : notes_) {
        const QString text = isRepeat(*note, place) ? QString() : run_.show(*note, place).text.trimmed();
        if (text.isEmpty())
            continue;
        const QString caption = run_.caption(*note, place);
        notes << (caption.isEmpty() ? text : caption + ": " + text);
    }
    return notes.join("　");
}

/// Of the sums of that level.
std::optional<Line> Lines::total(Band band, const Cells& label, Place place, int level) {
    const bool hasFigures = std::ranges::any_of(columns_, [](const Cell* cell) { return cell->sum || cell->total; });
    // A fixed word such as 小計 means nothing without figures, but a text that counts something does.
    const bool isFixedWord = !label.empty() && label.front().value.form == Expression::Form::constant;
    if (label.empty() || (!hasFigures && isFixedWord))
        return std::nullopt;
    // Expressions in a total read the last row of the place: one that ends at 12 is read at row
    // 11. An empty place beginning at 0 gives row 0 and not -1.
    place.row = std::max(place.end - 1, 0);
    Line line{band, run_.text(label, place), {}, 0};
    line.isTotal = true;
    const Decimal* sums = sumsOf(level);
    for (const Cell* column : columns_) {
        const size_t index = line.cells.size();
        // A column's own `total` goes before its sum, as a margin cannot be added up; a column
        // with neither stays empty. The index counts all columns, and `sumAt_` turns it into the
        // place among the summed ones.
        const Value figure = column->total ? run_.value(*column, *column->total, place)
                             : column->sum ? Value(sums[sumAt_[index]])
                                           : Value();
        line.cells.push_back(run_.masked(*column, figure, place));
    }
    return line;
}

} // namespace qnvex::report
