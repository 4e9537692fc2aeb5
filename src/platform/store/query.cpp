/*
 * Builds queries step by step as values: a builder method copies the query, changes the copy and
 * returns it, so a query already held stays as it was. The first source is the main table, whose
 * columns are the output until something is selected; joined tables follow it. Selections pile up,
 * the last being the output and the earlier ones serving to look up what a column was computed
 * from. The functions at the end turn a whole query into a condition or a term of another.
 */
#include "platform/store/query.h"

#include "platform/store/store.h"

#include <algorithm>
#include <ranges>

namespace qnvex {

// The query keeps a pointer to the table, so the definition must outlive it and its copies.
Query::Query(const TableDef& table, const Name& alias) : sources_{{&table, alias.isEmpty() ? table.name : alias}} {}

Query from(const TableDef& table, Name alias) {
    return {table, alias};
}

// Columns are told apart by name alone, whatever their table, and the first of a name wins.
Query Query::select(std::vector<Selected> columns) const {
    std::vector<Selected> distinct;
    for (Selected& selected : columns) {
        const ColumnDef& column = selected.column;
        if (std::ranges::any_of(distinct, [&](const Selected& other) { return other.column.name == column.name; }))
            continue;
        // A plain column that an earlier selection computed takes over that computation: after
        // selecting a sum as "total", selecting "total" again still gives the sum.
        if (const Selected* earlier = findSelected(column);
            earlier && selected.term.sql().text == Term(column).sql().text)
            selected.term = earlier->term;
        distinct.push_back(std::move(selected));
    }
    Query query = *this;
    query.selections_.push_back(std::make_shared<const std::vector<Selected>>(std::move(distinct)));
    return query;
}

// What is selected already comes first, so a given column whose name is taken is dropped. With an
// empty list this writes out the present output as a selection, which other methods rely on.
Query Query::alsoSelect(std::vector<Selected> columns) const {
    std::vector<Selected> all;
    if (selections_.empty()) {
        for (ColumnDef column : table().columns) {
            column.table = sources_.front().alias;
            all.emplace_back(column);
        }
    } else {
        all = *selections_.back();
    }
    std::ranges::move(columns, std::back_inserter(all));
    return select(std::move(all));
}

Query Query::selectOnly(const std::function<bool(const ColumnDef&)>& keeps) const {
    std::vector<Selected> kept;
    if (selections_.empty()) {
        // Of the table's own columns, only those kept are made into selections.
        for (ColumnDef column : table().columns) {
            // The alias is set before the question is put, so that the predicate sees the same
            // qualified column as it would from a selection.
            column.table = sources_.front().alias;
            if (keeps(column))
                kept.emplace_back(std::move(column));
        }
    } else {
        std::ranges::copy_if(*selections_.back(), std::back_inserter(kept),
                             [&](const Selected& selected) { return keeps(selected.column); });
    }
    return select(std::move(kept));
}

// The columns stay in place with NULL as their term, so the shape of the rows does not change.
Query Query::blanked(const std::function<bool(const ColumnDef&)>& blanks) const {
    std::vector<Selected> columns = *alsoSelect({}).selections_.back();
    for (Selected& selected : columns)
        if (blanks(selected.column))
            selected.term = Term(Sql{"NULL"});
    return select(std::move(columns));
}

Query Query::with(const Source& source) const {
    Query query = *this;
    query.sources_.push_back(source);
    return query;
}

Query Query::join(const TableDef& table, const Condition& on, Name alias) const {
    return with({&table, alias.isEmpty() ? table.name : alias, on, false});
}

Query Query::leftJoin(const TableDef& table, const Condition& on, Name alias) const {
    return with({&table, alias.isEmpty() ? table.name : alias, on, true});
}

Query Query::where(const Condition& condition) const {
    Query query = *this;
    query.where_ &= condition;
    return query;
}

// The condition becomes the left operand, ahead of those given before, where the usual way adds it
// behind them.
Query Query::whereFirst(const Condition& condition) const {
    Query query = *this;
    query.where_ = condition && where_;
    return query;
}

Query Query::groupBy(std::vector<ColumnDef> columns, Grouping grouping) const {
    Query query = *this;
    query.groups_ = std::move(columns);
    query.grouping_ = grouping;
    return query;
}

// Replaces the former keys and sets ties ascending again, so a reversal has to come after it.
Query Query::orderBy(std::vector<SortKey> keys) const {
    Query query = *this;
    query.order_ = std::move(keys);
    query.tiesDescending_ = false;
    return query;
}

Query Query::orderByTag(const Name& tag) const {
    const auto found = std::ranges::find(table().tags, tag, &TagDef::name);
    if (found == table().tags.end())
        throw StoreError(StoreError::Reason::missing,
                         QString("資料表 %1 沒有索引 %2").arg(table().name.toString(), tag.toString()));
    std::vector<SortKey> keys;
    // A tag's columns must all exist in its table, as the lookup is dereferenced unchecked.
    for (const Name& name : found->columns)
        keys.emplace_back(*table().column(name)).column.table = sources_.front().alias;
    return orderBy(std::move(keys));
}

Query Query::reversed() const {
    Query query = *this;
    for (SortKey& key : query.order_)
        key.descending = !key.descending;
    // Rows with equal keys must turn round too; otherwise the result would not be the exact
    // reverse.
    query.tiesDescending_ = !tiesDescending_;
    return query;
}

Query Query::inAnyOrder() const {
    Query query = orderBy({});
    query.unordered_ = true;
    return query;
}

Query Query::sortedWhenRead() const {
    Query query = *this;
    query.sortedWhenRead_ = true;
    return query;
}

bool Query::sortsWhenRead() const {
    // A limit or a starting position picks its rows by the order, so sorting afterwards would be
    // too late.
    if (!sortedWhenRead_ || limit_ || !after_.empty() || !groups_.empty() || tiesDescending_ || unordered_)
        return false;
    const ShapePtr columns = shape();
    const Name& first = sources_.front().alias;
    // The reader has only the columns of the output to sort by, so each key must be among them and
    // come from the main table.
    return std::ranges::all_of(orderOfColumns(), [&](const SortKey& key) {
        return (key.column.table.isEmpty() || key.column.table == first) && columns->find(key.column.name) >= 0;
    });
}

// A last ascending key on the main table's id is left out: name, id becomes name. A descending id
// stays, as does one under another alias.
std::vector<SortKey> Query::orderOfColumns() const {
    std::vector<SortKey> keys = order_;
    const Name& first = sources_.front().alias;
    if (!keys.empty() && !keys.back().descending && keys.back().column.table == first &&
        keys.back().column.name == rowId(table()).name)
        keys.pop_back();
    return keys;
}

Query Query::limit(int rows) const {
    Query query = *this;
    // A limit can only shrink: 10 and then 50 leaves 10.
    query.limit_ = std::min(rows, limit_.value_or(rows));
    return query;
}

Query Query::after(Position position) const {
    Query query = *this;
    query.after_ = std::move(position);
    return query;
}

// Goes back to the main table's own columns and drops outer joins that nothing needs any more. The
// rows stay the same in number only if such a join matches at most one row for each. A grouped
// query is returned unchanged, since its output is computed from the joined rows.
Query Query::withoutLookups() const {
    if (isGrouped())
        return *this;
    Query query = *this;
    query.selections_.clear();
    // A join's own condition names only the tables before it, so the last one is named by the conditions or the order.
    const auto isNamed = [&](const Name& alias) {
        const std::string prefix = (Sql() << alias << ".").text;
        return where_.sql().text.find(prefix) != std::string::npos ||
               std::ranges::any_of(order_, [&](const SortKey& key) { return key.column.table == alias; });
    };
    // Works from the end and stops at the first join that is inner or named, because its condition
    // may use the tables before it.
    while (query.sources_.size() > 1 && query.sources_.back().outer && !isNamed(query.sources_.back().alias))
        query.sources_.pop_back();
    return query;
}

Condition Query::boundsOn(const ColumnDef& column) const {
    const std::pair read(column.table, column.name);
    Condition bounds;
    // A conjunct counts only if it is known to read this one column and nothing else; the column
    // must carry the same alias as in the conditions. Without a match the result is an empty
    // condition.
    for (const Condition::Conjunct& conjunct : where_.conjuncts())
        if (conjunct.bounds && conjunct.reads.known && conjunct.reads.columns == std::vector{read})
            bounds &= Condition(conjunct);
    return bounds;
}

ShapePtr Query::shape() const {
    if (selections_.empty())
        return Shape::of(table());
    std::vector<ColumnDef> columns;
    columns.reserve(selections_.back()->size());
    for (const Selected& selected : *selections_.back())
        columns.push_back(selected.column);
    return Shape::of(std::move(columns));
}

const TableDef& Query::table() const {
    return *sources_.front().table;
}

Column<Decimal> Query::idColumn() const {
    return in(sources_.front().alias, rowId(table()));
}

const std::vector<SortKey>& Query::order() const {
    return order_;
}

bool Query::writesBack() const {
    return writesBack_ && !isGrouped();
}

// An aggregate in the last selection is enough: a bare count has no groups, yet its row stands for
// many and cannot be written back.
bool Query::isGrouped() const {
    return !groups_.empty() ||
           (!selections_.empty() && std::ranges::any_of(*selections_.back(), &Term::isAggregate, &Selected::term));
}

// Returned by value, as the query it is taken from is a temporary.
Selected Query::firstSelected() const {
    return alsoSelect({}).selections_.back()->at(0);
}

// The newest selection is searched first, so a later computation hides an earlier one of the same
// name. A column without a table matches under any alias. The pointer holds only while a query
// shares that selection.
const Selected* Query::findSelected(const ColumnDef& column) const {
    for (const Selection& selection : selections_ | std::views::reverse)
        for (const Selected& selected : *selection)
            if (selected.column.name == column.name &&
                (column.table.isEmpty() || selected.column.table == column.table))
                return &selected;
    return nullptr;
}

Condition exists(const Query& query) {
    return Condition(Sql{"EXISTS ("} << query.sql(Query::Output::presence) << ")");
}

Condition oneOf(const Term& term, const Query& query) {
    Selected first = query.firstSelected();
    // If either side is precise, both are written in the sortable form, since the two must be in
    // one form to compare equal.
    const bool precise = term.type() == Term::Type::precise || first.term.type() == Term::Type::precise;
    const auto comparable = [&](const Term& side) {
        return precise ? Term(side.sql(), Term::Type::precise).sortable() : side.sql();
    };
    // The type and the aggregate mark are carried over, so that the query still counts as grouped
    // where it did before.
    first.term = Term(comparable(first.term), first.term.type(), first.term.isAggregate());
    return Condition(comparable(term) << " IN (" << query.select({first}).sql(Query::Output::firstColumn) << ")");
}

Term firstOf(const Query& query) {
    const Selected first = query.firstSelected();
    // The blank of the column's kind stands in both when no row is found and when the value found
    // is NULL.
    Sql sql{"COALESCE(("};
    sql << query.limit(1).sql(Query::Output::firstColumn) << "), " << sql::blank(first.column.kind) << ")";
    return Term::computed(std::move(sql), first.term.type());
}

} // namespace qnvex
