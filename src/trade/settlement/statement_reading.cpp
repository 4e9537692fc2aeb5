/*
 * Builds the queries by which a statement reads its partner's documents, and keeps them per thread
 * for the statements that follow. slipsReading() settles which columns are read and where each
 * lies, and wraps the conditions in a RepeatedQuery that is asked again with other values. Those
 * values are matched by position alone, so whoever fills them and the conditions here must agree
 * on their order.
 */
#include "trade/settlement/statement_reading.h"

#include "schema/tables/outp.h"

#include <algorithm>

namespace qnvex::trade::statements {

// The id comes last so that documents of the same date and number still have a fixed order.
Query inListOrder(const TableDef& table) {
    return from(table)
        .orderBy({in(table.name, outp::tradedate), in(table.name, outp::tradeno), rowId(table)})
        .sortedWhenRead();
}

const Query& keptQuery(const TableDef& table, const std::vector<Name>& names, const std::set<QString>& reads,
                       const std::function<Query()>& make) {
    struct KeptQuery {
        const TableDef* table;
        Name tableName;
        size_t width;
        std::vector<Name> names;
        std::set<QString> reads;
        Query query;
    };
    thread_local std::vector<KeptQuery> kept;
    for (const KeptQuery& query : kept)
        if (query.table == &table && query.tableName == table.name && query.width == table.columns.size() &&
            query.names == names && query.reads == reads)
            return query.query;
    // A few forms' layouts at a time.
    constexpr size_t mostKept = 16;
    // All sixteen go at once when a seventeenth is needed, and the references given out before go
    // with them, so a caller has to copy the query before it asks for another.
    if (kept.size() == mostKept)
        kept.clear();
    kept.push_back({&table, table.name, table.columns.size(), names, reads, make()});
    return kept.back().query;
}

Condition partnersDocuments(const TableDef& table, const Column<QString>& partner, ConditionsForm form,
                            const std::vector<Value>& values) {
    const auto own = [&](auto column) { return in(table.name, column); };
    Condition where = own(partner) == values[0] &&
                      (form.byDates ? own(outp::tradedate) <= values[1] : own(outp::monthsec) <= values[1]);
    // A value is used up only where the form has its condition: without a kind, the department is
    // values[2], and with one it is values[3]. A further value at the end is not looked at.
    size_t next = 2;
    if (form.byKind)
        where = where && own(outp::tkindno) == values[next++];
    if (form.byDepartment)
        where = where && own(outp::deptno) == values[next++];
    return where;
}

Condition ofMonthsOrOwed(const TableDef& table, bool byDates, const Value& first) {
    const auto own = [&](auto column) { return in(table.name, column); };
    const Condition ofMonths = byDates ? own(outp::tradedate) >= first : own(outp::monthsec) >= first;
    // Of the slips before the first month, one of 100 with 100 paid and no discount is left out,
    // and one with 80 paid is read. One with 95 paid and a discount of 5 is read too, so the
    // reader still has to ask unpaid().
    return ofMonths || own(outp::tamount) != own(outp::moneypay) || own(outp::discount) != 0;
}

std::shared_ptr<const RepeatedQuery> partnersQuery(Query base, const Column<QString>& partner, ConditionsForm form,
                                                   const std::vector<Value>& values, bool ofMonthsOrOwedToo) {
    return std::make_shared<const RepeatedQuery>(
        [base = std::move(base), partner, form, ofMonthsOrOwedToo](const std::vector<Value>& values) {
            const Condition documents = partnersDocuments(base.table(), partner, form, values);
            // These values are those of each asking and hide the outer ones, which only start the
            // query off. The last must be the first date or month whenever the slips owed on are
            // asked for.
            return base.where(ofMonthsOrOwedToo ? documents && ofMonthsOrOwed(base.table(), form.byDates, values.back())
                                                : documents);
        },
        values);
}

std::vector<Selected> namedColumns(const TableDef& table, std::vector<Name> names, const std::set<QString>& reads) {
    for (const QString& name : reads)
        if (name.size() <= qsizetype(Name::maxLength))
            names.push_back(Name(name));
    const ShapePtr& columns = Shape::of(table);
    std::vector<int> places;
    for (const Name& name : names)
        if (const int place = columns->find(name); place >= 0)
            places.push_back(place);
    // Sorting gives the table's order and also brings repeats together, which unique() needs since
    // it drops only neighbours: places 5, 2, 5, 0 become 0, 2, 5.
    std::ranges::sort(places);
    const auto [repeated, end] = std::ranges::unique(places);
    places.erase(repeated, end);
    std::vector<Selected> selected;
    for (const int place : places)
        selected.push_back(columns->columns()[size_t(place)]);
    return selected;
}

const SlipsReading& keptSlipsReading(const SlipsReadingKey& key, const std::optional<std::set<QString>>& reads,
                                     const std::function<std::unique_ptr<SlipsReading>()>& make) {
    thread_local std::vector<std::pair<SlipsReadingKey, std::unique_ptr<const SlipsReading>>> kept;
    // Unset reads and an empty set do not match each other, so whole rows and named columns never
    // share a reading.
    for (const auto& [known, reading] : kept)
        if (known == key && reading->reads == reads)
            return *reading;
    constexpr size_t mostKept = 16;
    if (kept.size() == mostKept)
        kept.clear();
    return *kept.emplace_back(key, make()).second;
}

std::unique_ptr<SlipsReading> slipsReading(const TableDef& table, const std::vector<ColumnDef>& reckoned,
                                           const Column<QString>& partner, ConditionsForm form,
                                           const std::vector<Value>& values, const Value& first,
                                           const std::optional<Query>& returns,
                                           const std::optional<std::set<QString>>& reads) {
    auto reading = std::make_unique<SlipsReading>();
    std::vector<ColumnDef>& columns = reading->columns;
    // A column that the table lacks is dropped before the places are counted, so the places are
    // those of the query's real columns.
    for (const ColumnDef& column : reckoned)
        if (const ColumnDef* found = table.column(column.name))
            columns.push_back(*found);
    const auto placeOf = [&](const ColumnDef& column) {
        const auto found = std::ranges::find(columns, column.name, &ColumnDef::name);
        return found == columns.end() ? -1 : int(found - columns.begin());
    };
    // SlipReckoner unpacks these by position. By months, with all nine basic columns and no
    // optional ones, the month is at 0, the date at -1, the currency at 1 and the discount at 8;
    // the id follows the columns, at 9.
    reading->places = {
        placeOf(outp::monthsec), placeOf(outp::tradedate), placeOf(outp::curtype),  placeOf(outp::exrate),
        placeOf(outp::taxmark),  placeOf(outp::amount),    placeOf(outp::tax),      placeOf(outp::tamount),
        placeOf(outp::moneypay), placeOf(outp::discount),  placeOf(outp::dtgno),    placeOf(outp::tradeno),
        placeOf(outp::oamount),  placeOf(outp::otax),      placeOf(outp::otamount), int(columns.size())};
    // By date, which the partner's index gives as it finds them.
    std::vector<Value> slipValues = values;
    slipValues.push_back(first);
    reading->query = partnersQuery(from(table)
                                       .select(std::vector<Selected>(columns.begin(), columns.end()))
                                       .orderBy({in(table.name, outp::tradedate)}),
                                   partner, form, slipValues, true);
    reading->reads = reads;
    // The returns are asked without the first date or month and without the test for owing, so
    // paid ones and earlier ones come too. Without a query given, the pointer stays null.
    if (returns)
        reading->returns = partnersQuery(*returns, partner, form, values);
    return reading;
}

} // namespace qnvex::trade::statements
