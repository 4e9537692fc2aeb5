/*
 * Writes a query once with a distinct mark for each value, notes which parameters the marks landed
 * in, and later answers by copying that text and putting the real values into those parameters.
 * The constructor does the building and then checks the result against a query made directly of
 * the first values. Later calls compare the forms of their values with the first ones and go back
 * to `make_` where any differs.
 */
#include "platform/store/repeated_query.h"

#include <stdexcept>

namespace qnvex {
namespace {

/// A value of the same type as `value` that no stored row holds, and that no other mark equals.
Value markFor(const Value& value, int place) {
    if (value.is<QString>())
        return QString::fromUtf8("\U000F0000%1\U000F0000").arg(place);
    // Place 2 gives 987654321.002, so the marks of two numbers differ in their decimals.
    if (value.is<Decimal>())
        return Decimal::scaled(987'654'321'000 + place, 3);
    if (value.is<Date>())
        return Date(Date::firstWesternYear + 1, 7, 11).addDays(place);
    throw std::logic_error("a repeated query takes texts, numbers and dates");
}

} // namespace

RepeatedQuery::RepeatedQuery(Make make, const std::vector<Value>& first) : make_(std::move(make)) {
    std::vector<Value> marks;
    for (const Value& value : first) {
        forms_.push_back(formOf(value));
        marks.push_back(markFor(value, int(marks.size())));
    }
    const Query marked = make_(marks);
    shape_ = marked.shape();
    cells_ = written(marked.sql(Query::Output::rows), marks);
    // Fills `places_` as well, which `check` compares further down and `rowsSql` hands out.
    rows_ = written(marked.sql(Query::Output::rows, places_, *shape_), marks);
    order_ = marked.orderOfColumns();
    if (marked.sortsWhenRead()) {
        std::vector<int> places;
        rowsInAnyOrder_ = written(marked.inAnyOrder().sql(Query::Output::rows, places, *shape_), marks);
    }
    // Made of the first values, the query must be the one that their binding gives.
    const Query made = make_(first);
    const auto check = [&](const Query& query, const Written& written) {
        std::vector<int> places;
        const Sql rows = query.sql(Query::Output::rows, places, *query.shape());
        const Sql boundRows = bound(written, first);
        // Catches a `make` that writes a value into the text or chooses its columns by it: the
        // text, a parameter or a place then differs from what binding gives.
        if (rows.text != boundRows.text || rows.parameters != boundRows.parameters || places != places_)
            throw std::logic_error("a repeated query whose form changes with its values");
    };
    check(made, rows_);
    if (rowsInAnyOrder_)
        check(made.inAnyOrder(), *rowsInAnyOrder_);
}

Sql RepeatedQuery::cellsSql(const std::vector<Value>& values) const {
    if (!formsAs(values))
        return make_(values).sql(Query::Output::rows);
    return bound(cells_, values);
}

Sql RepeatedQuery::rowsSql(const std::vector<Value>& values, std::vector<int>& places, bool inAnyOrder) const {
    // Without a form in any order, the request falls back to the sorted statement.
    inAnyOrder = inAnyOrder && rowsInAnyOrder_;
    if (!formsAs(values)) {
        const Query made = inAnyOrder ? make_(values).inAnyOrder() : make_(values);
        return made.sql(Query::Output::rows, places, *made.shape());
    }
    places = places_;
    return bound(inAnyOrder ? *rowsInAnyOrder_ : rows_, values);
}

// Packs three facts without overlap: precise and blank take the two low bits, the type the bits
// above. A blank text gives 1 * 4 + 2 = 6, a number that fits a double 8, one that does not 9.
int RepeatedQuery::formOf(const Value& value) {
    const int type = value.is<QString>() ? 1 : value.is<Decimal>() ? 2 : value.is<Date>() ? 3 : 0;
    const bool precise = value.is<Decimal>() && !survivesDouble(value.toDecimal());
    return type * 4 + value.isBlank() * 2 + precise;
}

bool RepeatedQuery::formsAs(const std::vector<Value>& values) const {
    if (values.size() != forms_.size())
        return false;
    for (size_t place = 0; place < values.size(); ++place)
        if (formOf(values[place]) != forms_[place])
            return false;
    return true;
}

RepeatedQuery::Written RepeatedQuery::written(const Sql& marked, const std::vector<Value>& marks) const {
    Written written{marked, {}};
    std::vector<bool> bound(marks.size());
    // A value bound twice gets two slots with the same place. A parameter equal to no mark is the
    // query's own constant and stays as written.
    for (size_t parameter = 0; parameter < marked.parameters.size(); ++parameter)
        for (size_t place = 0; place < marks.size(); ++place)
            if (marked.parameters[parameter] == marks[place]) {
                written.slots.emplace_back(parameter, place);
                bound[place] = true;
            }
    if (std::ranges::find(bound, false) != bound.end())
        throw std::logic_error("a repeated query that does not bind one of its values");
    return written;
}

Sql RepeatedQuery::bound(const Written& written, const std::vector<Value>& values) {
    // Works on a copy, so that the marked statement can be bound again.
    Sql sql = written.sql;
    for (const auto& [parameter, place] : written.slots)
        sql.parameters[parameter] = values[place];
    return sql;
}

} // namespace qnvex
