/*
 * Fills the slip columns of lines already read, and turns a line under visit into values, text or
 * a whole row. The columns settled at construction go into the lines' query as NULLs; once the
 * lines are read, the call operator finds those places by name and overwrites them. It collects
 * the slip numbers, reads slips by date where that pays, reads the rest by number, then writes the
 * cells. LineCells sends each place either to the line's own cells or to the row found beside it.
 */
#include "reports/shared/slips_of_lines.h"

#include <QHash>
#include <QSet>

namespace qnvex::reports {

SlipsOfLines::SlipsOfLines(const TableDef& lines, const TableDef& slips, const ColumnDef& slipNumber,
                           const ColumnDef& slipDate, const ColumnDef& lineNumber, const ColumnDef& lineDate,
                           std::vector<Selected> taken)
    : slips_(slips), alias_(slipNumber.table), slipNumber_(slipNumber), slipDate_(slipDate),
      lineNumber_(lineNumber.name), lineDate_(lineDate.name) {
    for (Selected& one : taken)
        if (!lines.column(one.column.name))
            columns_.push_back(std::move(one));
}

std::vector<Selected> SlipsOfLines::placeholders() const {
    std::vector<Selected> selected;
    for (const Selected& one : columns_)
        selected.emplace_back(one.column, Term(Sql{"NULL"}));
    return selected;
}

bool SlipsOfLines::fills(const Shape& shape) const {
    return std::ranges::any_of(columns_, [&](const Selected& one) { return shape.find(one.column.name) >= 0; });
}

void SlipsOfLines::operator()(Store& store, WorkTable& lines) const {
    const Shape& shape = *lines.shape();
    std::vector<int> places;
    std::vector<Selected> read{Selected(slipNumber_)};
    for (const Selected& one : columns_)
        if (const int place = shape.find(one.column.name); place >= 0) {
            // Both lists grow together, with the slip's number ahead in `read`: for places 7 and
            // 9, place 9 is filled from the slip's column 2.
            places.push_back(place);
            read.emplace_back(shape.columns()[size_t(place)], one.term);
        }
    if (places.empty())
        return;
    const int number = shape.indexOf(lineNumber_);
    // May be absent from the shape, which only rules out the reading by dates.
    const int date = shape.find(lineDate_);
    const Query slips = from(slips_, alias_).select(read);
    // Each number once, in the order of the lines, those of a slip one after another.
    std::vector<Value> numbers;
    QSet<QString> named;
    Value before;
    for (const Row& line : lines) {
        // Spares making a text key for each further line of a slip. The set catches a number that
        // comes back later: A, A, B, A gives A, B.
        if (const Value& one = line.at(number); !numbers.empty() && one == before)
            continue;
        before = line.at(number);
        if (const QString key = before.toText(); !named.contains(key)) {
            named.insert(key);
            numbers.push_back(before);
        }
    }
    QHash<QString, Row> found;
    // The first of a number, as the join would pair it.
    const auto keep = [&](const Row& slip) {
        // A range of dates also brings slips that no line names; these are dropped here.
        if (const QString key = slip.at(0).toText(); named.contains(key) && !found.contains(key))
            found.insert(key, slip);
    };
    if (date >= 0) {
        std::optional<Value> first, last;
        Value dayBefore;
        for (const Row& line : lines) {
            const Value& day = line.at(date);
            // The lines may come in any order of dates, so both ends are sought over all of them.
            if (day.isBlank() || (first && day == dayBefore))
                continue;
            dayBefore = day;
            if (!first || day < *first)
                first = day;
            if (!last || *last < day)
                last = day;
        }
        // Counted through the index alone: read by their dates where the lines name a good share of them.
        if (first) {
            // With 100 numbers, the range is read if it holds up to 400 slips; at 401 they are all
            // asked for by number.
            const Query dated = slips.where(between(slipDate_, *first, *last));
            // In the index's own order, which spares sorting them: each number is one slip's.
            if (qint64(numbers.size()) * 4 >= store.count(dated))
                store.forEach(dated.orderBy({slipDate_}), keep);
        }
    }
    // What stays includes slips dated outside the lines' range.
    std::erase_if(numbers, [&](const Value& one) { return found.contains(one.toText()); });
    // A few hundred at a time, within what a statement may bind.
    constexpr size_t asking = 500;
    // 1200 numbers are asked for as 500, 500 and 200; with none left, nothing is asked.
    for (size_t at = 0; at < numbers.size(); at += asking) {
        const std::vector<Value> some(numbers.begin() + qsizetype(at),
                                      numbers.begin() + qsizetype(std::min(numbers.size(), at + asking)));
        store.forEach(slips.where(oneOf(Term(slipNumber_), some)), keep);
    }
    std::vector<Value> blanks;
    for (const int place : places)
        blanks.push_back(shape.columns()[size_t(place)].blank());
    // Found again only where the line's slip is not the one before's.
    auto slip = found.cend();
    // Left over from the first pass, so cleared; the first line is looked up whatever its number.
    // `found` must not change from here on, as `slip` points into it.
    before = Value();
    for (int at = 0; at < lines.size(); ++at) {
        Row& line = lines[at];
        if (const Value& one = line.at(number); at == 0 || one != before) {
            before = one;
            slip = found.constFind(one.toText());
        }
        for (size_t index = 0; index < places.size(); ++index)
            line.putAt(places[index], slip == found.cend() ? blanks[index] : slip->at(int(index) + 1));
    }
}

Value LineCells::value(int place) const {
    const Source& source = sources_[size_t(place)];
    if (source.from == From::line)
        return cells_.valueAs(shape_->columns()[size_t(place)], place);
    // Taken without a test for a row, so a source may name the slip or goods only where that row
    // is there.
    return taken(source);
}

bool LineCells::isBlank(int place) const {
    const Source& source = sources_[size_t(place)];
    return source.from == From::line ? value(place).isBlank() : taken(source).isBlank();
}

QByteArrayView LineCells::text(int place) const {
    const Source& source = sources_[size_t(place)];
    if (source.from == From::line && shape_->columns()[size_t(place)].kind == Kind::text)
        return cells_.text(place);
    // Kept in the member because the view returned needs bytes that outlive this call.
    text_ = value(place).toText().toUtf8();
    return text_;
}

Row LineCells::row() const {
    QList<Value> values;
    values.reserve(shape_->size());
    for (int place = 0; place < shape_->size(); ++place)
        values.append(value(place));
    // The cell just past the shape's columns: cell 12 for a shape of 12.
    return Row(shape_, std::move(values), cells_.number(shape_->size()).toInt());
}

// `places` count in the full shape, and so does the last cell, however few columns are kept.
Row LineCells::row(const ShapePtr& kept, std::span<const int> places) const {
    QList<Value> values;
    values.reserve(qsizetype(places.size()));
    for (const int place : places)
        values.append(value(place));
    return Row(kept, std::move(values), cells_.number(shape_->size()).toInt());
}

} // namespace qnvex::reports
