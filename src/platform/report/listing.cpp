#include "platform/report/listing.h"

namespace qnvex::report {
namespace {

class Lister {
public:
    explicit Lister(Run& run) : run_(run), showsDetails_(run.holds(run.layout.details, run.all())) {
        for (const Cell* column : run.applying(run.layout.columns, run.all()))
            (column->below ? notes_ : columns_).push_back(column);
        for (const GroupLayout& group : run.layout.groups) {
            if (run.holds(group.when, run.all()))
                groups_.push_back(&group);
        }
    }

    Listings list() {
        std::vector<Place> places = run_.split(run_.all(), run_.layout.per);
        if (places.empty())
            places.emplace_back();
        Listings listings{columns_};
        for (const Place& place : places) {
            if (!columns_.empty())
                addTotal(Band::summary, run_.layout.total, place, addRows(place, 0), 0);
            listings.documents.push_back({place, std::exchange(lines_, {})});
        }
        return listings;
    }

private:
    using Sums = std::vector<Decimal>;

    Sums addRows(Place place, int level) {
        Sums sums(columns_.size());
        if (level == std::ssize(groups_)) {
            for (; place.row < place.end; ++place.row)
                addDetail(place, sums);
            return sums;
        }
        for (const Place& part : run_.split(place, groups_[level]->by)) {
            const size_t firstLine = lines_.size();
            std::ranges::transform(sums, addGroup(part, level), sums.begin(), std::plus());
            if (groups_[level]->newPage && part.begin != place.begin && firstLine < lines_.size())
                lines_[firstLine].startsPage = true;
        }
        return sums;
    }

    Sums addGroup(const Place& place, int level) {
        const GroupLayout& group = *groups_[level];
        // Without details, an innermost group is one line: its header beside its subtotals.
        const bool isOneLine = !showsDetails_ && level + 1 == std::ssize(groups_) && !group.header.empty();
        if (!isOneLine)
            lines_.push_back({Band::groupHeader, run_.text(group.header, place), {}, level});
        const Sums sums = addRows(place, level + 1);
        addTotal(isOneLine ? Band::detail : Band::groupFooter, isOneLine ? group.header : group.footer, place, sums,
                 level);
        return sums;
    }

    void addDetail(const Place& place, Sums& sums) {
        Line line{Band::detail};
        line.cells.reserve(columns_.size());
        for (const Cell* column : columns_) {
            const bool isLeftOut = isRepeat(*column, place);
            if (isLeftOut) {
                // A number shown again would seem to count twice.
                if (Shown whole = run_.show(*column, place); !whole.value.is<Decimal>())
                    line.leftOut.emplace_back(line.cells.size(), std::move(whole));
            }
            const Shown& shown = line.cells.emplace_back(isLeftOut ? Shown() : run_.show(*column, place));
            if (column->sum)
                sums[line.cells.size() - 1] += shown.value.toDecimal();
        }
        if (!showsDetails_)
            return;
        if (run_.layout.isDocument() || run_.layout.preprinted)
            clearFiller(line);
        line.label = notesAt(place);
        lines_.push_back(std::move(line));
    }

    bool isRepeat(const Cell& column, const Place& place) {
        if (!column.once || place.row == place.begin)
            return false;
        Place above = place;
        --above.row;
        return run_.value(column, *column.once, above) == run_.value(column, *column.once, place);
    }

    /// The rows that only fill up a slip's page show no zeros.
    static void clearFiller(Line& line) {
        if (!std::ranges::all_of(line.cells, &Value::isBlank, &Shown::value))
            return;
        for (Shown& cell : line.cells)
            cell = cell.value.isNull() ? cell : Shown();
    }

    QString notesAt(const Place& place) {
        QStringList notes;
        for (const Cell* note : notes_) {
            const QString text = isRepeat(*note, place) ? QString() : run_.show(*note, place).text.trimmed();
            const QString caption = run_.caption(*note, place);
            if (!text.isEmpty())
                notes << (caption.isEmpty() ? text : caption + ": " + text);
        }
        return notes.join("　");
    }

    void addTotal(Band band, const Cells& label, Place place, const Sums& sums, int level) {
        const bool hasFigures =
            std::ranges::any_of(columns_, [](const Cell* cell) { return cell->sum || cell->total; });
        // A fixed word such as 小計 means nothing without figures, but a text that counts something does.
        const bool isFixedWord = !label.empty() && label.front().value.form == Expression::Form::constant;
        if (label.empty() || (!hasFigures && isFixedWord))
            return;
        place.row = std::max(place.end - 1, 0);
        Line line{band, run_.text(label, place), {}, level};
        line.isTotal = true;
        for (const Cell* column : columns_) {
            const Value figure = column->total ? run_.value(*column, *column->total, place)
                                 : column->sum ? Value(sums[line.cells.size()])
                                               : Value();
            line.cells.push_back(run_.masked(*column, figure, place));
        }
        lines_.push_back(std::move(line));
    }

    Run& run_;
    bool showsDetails_;
    std::vector<const Cell*> columns_;
    std::vector<const Cell*> notes_;
    std::vector<const GroupLayout*> groups_;
    std::vector<Line> lines_;
};

} // namespace

Listings list(Run& run) {
    return Lister(run).list();
}

} // namespace qnvex::report
