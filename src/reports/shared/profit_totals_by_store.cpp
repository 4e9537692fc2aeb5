// The profit lines added up by the store itself, for a store that brings rows dearly: each line costed in the query
// as costing works it out, the lines alike in every column that the totals keep grouped there, and the groups of the
// totals counted there, so that a year of lines need not cross the network.

#include "platform/values/big5.h"
#include "reports/shared/profit_totals.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"

#include <algorithm>

namespace qnvex::reports::profit {

namespace {

/// What each line of `reading`, one of the queries of `lines` joined to their slips and goods items, reads as the
/// column: the line's own, its slip's or its goods item's under the name that the query takes it by, or one that the
/// query works out; `constant` where it is alike for every line. None where it is none of these.
std::optional<Term> termOfLines(const Query& reading, const LineQuery& lines, const ColumnDef& column, bool& constant) {
    constant = false;
    const auto named = [](const Taken& taken) { return taken.as.isEmpty() ? taken.column.name : taken.as; };
    if (const ColumnDef* own = reading.table().column(column.name)) {
        ColumnDef mine = *own;
        mine.table = reading.idColumn().table;
        constant =
            std::ranges::any_of(lines.writtenOver, [&](const ColumnDef& over) { return over.name == column.name; });
        return constant ? Term(column.blank()) : Term(mine);
    }
    if (const auto slip = std::ranges::find(lines.slip, column.name, named); slip != lines.slip.end())
        return Term(slip->column);
    if (const auto item = std::ranges::find(lines.goods, column.name, named); item != lines.goods.end())
        return Term(item->column);
    if (const auto also =
            std::ranges::find(lines.also, column.name, [](const Selected& one) { return one.column.name; });
        also != lines.also.end()) {
        constant = also->term.reads().known && also->term.reads().tables.empty();
        return also->term;
    }
    return std::nullopt;
}

/// A term grouped by as it stands, so that the store finds the same term in the groups as among the columns.
Term asGrouped(const Term& term) {
    return term.type() == Term::Type::precise ? Term(term.sql(), Term::Type::plain, false, term.reads()) : term;
}

/// The column by which the store tells a group's first line: the least id of its lines.
constexpr auto firstOfGroup = numberColumn("_firstline", 20, 0);
/// The line's rate, by which groups of a slip's lines are told apart where their sales are the slip's amount converted.
constexpr auto rateOfGroup = numberColumn("_grouprate", 20, 8);

/// The lines of `lines` (sales() or returns() of the costing) added up by the store, each reading in a row per group of
/// lines alike in every column that the totals keep, with the sums of `sums` as costing works them out of each line
/// and the least id of the group's lines; `out` receives the rows. A figure that costing works out and the totals keep
/// of a group's first line without adding it up is one that the group's lines share. False where a column kept is
/// neither the line's, its slip's, its goods item's nor one that the query works out.
bool addedUpByStore(Session& session, const Criteria& criteria, const Costing& costing, const LineQuery& lines,
                    bool returned, const std::vector<ColumnDef>& sums, const Names& kept, std::vector<Row>& out) {
    const std::optional<FigureTerms> figures = costing.terms(lines, returned);
    if (!figures)
        return false;
    const std::optional<ColumnDef>& salesInto = costing.query().salesInto;
    const std::pair<Name, const Term*> worked[] = {
        {opitem::tradeqty.name, &figures->quantity},
        {opitem::cost.name, &figures->cost},
        {salesInto ? salesInto->name : opitem::saleprice.name, &figures->sales},
        {salesInto ? Name() : opitem::saleprice2.name, &figures->costAmount}};
    const auto workedOut = [&](const Name& name) -> const Term* {
        for (const auto& [column, term] : worked)
            if (column == name)
                return term;
        return nullptr;
    };
    // Grouped by the number of the line's slip, a group's lines are of one slip: a number that they read of the slip
    // alone is one figure in each group, and is taken rather than grouped by, so that the store adds the lines up on
    // its workers. A text is still grouped by: the least of texts is the store's own, which adds up in one process.
    const bool bySlip =
        kept.contains(opitem::tradeno.name.view()) &&
        std::ranges::none_of(sums, [](const ColumnDef& sum) { return sum.name == opitem::tradeno.name; });
    const Name slipTable = returned ? Name(outback::table.name) : Name(outp::table.name);
    // Whether the term reads the slip and nothing else than `also`.
    const auto ofSlipAnd = [&](const Term& term, const Name& also) {
        const Reads& reads = term.reads();
        return bySlip && term.type() != Term::Type::text && reads.known && !reads.tables.empty() &&
               std::ranges::all_of(reads.tables,
                                   [&](const Name& table) { return table == slipTable || table == also; });
    };
    for (const Query& reading : returned ? returnedLineQueries(criteria, lines) : soldLineQueries(criteria, lines)) {
        std::vector<Selected> selected;
        std::vector<ColumnDef> groups;
        const ShapePtr shape = reading.shape();
        const bool slipOfLine = bySlip && reading.table().column(opitem::tradeno.name);
        for (const ColumnDef& column : shape->columns()) {
            if (!kept.contains(column.name.view()))
                continue;
            const bool summed =
                std::ranges::any_of(sums, [&](const ColumnDef& sum) { return sum.name == column.name; });
            const Term* const figure = workedOut(column.name);
            // What each line reads as the column, and whether it is alike for every line.
            bool constant = false;
            const std::optional<Term> term = figure ? *figure : termOfLines(reading, lines, column, constant);
            if (!term)
                return false;
            // Under the result's name, by which the group is formed of what the term works out.
            ColumnDef result = column;
            result.table = {};
            if (summed) {
                // Each line's figure as a row's column would hold it, before it is added.
                selected.emplace_back(result, sql::sum(sql::round(*term, column.decimals)));
            } else if (constant) {
                selected.emplace_back(result, *term);
            } else if (slipOfLine && ofSlipAnd(*term, slipTable)) {
                selected.emplace_back(result, sql::min(*term));
            } else if (slipOfLine && figure == &figures->sales && figures->salesRate &&
                       ofSlipAnd(*term, reading.idColumn().table)) {
                // The slip's amount converted by the line's rate (and taxed by no goods item): one figure for the
                // lines of a slip at one rate.
                selected.emplace_back(result, sql::min(*term));
                selected.emplace_back(rateOfGroup, asGrouped(*figures->salesRate));
                groups.push_back(rateOfGroup);
            } else {
                selected.emplace_back(result, asGrouped(*term));
                groups.push_back(result);
            }
        }
        selected.emplace_back(firstOfGroup, sql::min(Term(reading.idColumn())));
        std::vector<Row> part;
        session.store.forEachOwned(reading.select(selected).groupBy(groups, Grouping::byBytes).inAnyOrder(),
                                   [&](Row& row) { part.push_back(std::move(row)); });
        std::ranges::sort(part, {}, [](const Row& row) { return row[firstOfGroup]; });
        std::ranges::move(part, std::back_inserter(out));
    }
    return true;
}

/// How many groups there are of each value of the first key, in the order of those values.
GroupCount groupsOfFirsts(std::vector<std::pair<QString, qint64>> firsts) {
    GroupCount count;
    std::vector<std::pair<std::string, qint64>> coded;
    coded.reserve(firsts.size());
    for (auto& [first, groups] : firsts) {
        count.total += groups;
        coded.emplace_back(first.toStdString(), groups);
    }
    std::ranges::sort(coded, [](const auto& a, const auto& b) { return big5::compareUtf8(a.first, b.first) < 0; });
    for (auto& [first, groups] : coded)
        count.ofFirst.emplace_back(QString::fromStdString(first), groups);
    return count;
}

} // namespace

std::optional<Names> keptOfFirstLines(const Criteria& criteria, const ProfitQuery& query,
                                      const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums) {
    if (!(query.totalsAsPrinted || query.ownRows) || !criteria.layoutReads)
        return std::nullopt;
    Names kept;
    for (const QString& read : criteria.layoutReads())
        kept.emplace(read.toLower().toStdString());
    for (const LineQuery* lines : {&query.sales, query.returns ? &*query.returns : nullptr})
        if (lines)
            for (const ColumnDef& needed : lines->needs)
                kept.emplace(needed.name.view());
    for (const std::vector<ColumnDef>* columns : {&keys, &sums})
        for (const ColumnDef& column : *columns)
            kept.emplace(column.name.view());
    return kept;
}

std::optional<WorkTable> totalsByStore(Session& session, const Criteria& criteria, const Costing& costing,
                                       const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums,
                                       bool withSales, const std::optional<Names>& kept) {
    if (session.store.bringsRowsCheaply() || !kept)
        return std::nullopt;
    const ProfitQuery& query = costing.query();
    std::vector<Row> groups;
    if (withSales && !addedUpByStore(session, criteria, costing, costing.sales(), false, sums, *kept, groups))
        return std::nullopt;
    if (query.returns && !addedUpByStore(session, criteria, costing, costing.returns(), true, sums, *kept, groups))
        return std::nullopt;
    if (groups.empty())
        return std::nullopt;
    std::vector<ColumnDef> columns = groups.front().shape()->columns();
    std::erase_if(columns, [](const ColumnDef& column) {
        return column.name == firstOfGroup.name || column.name == rateOfGroup.name;
    });
    // A sum as a total holds it, wider than a line's own column.
    for (ColumnDef& column : columns)
        if (std::ranges::any_of(sums, [&](const ColumnDef& sum) { return sum.name == column.name; }))
            column.width = std::max(column.width, numberColumn(Name()).width);
    const ShapePtr shape = Shape::of(std::move(columns));
    RunningTotals totals(shape, keys, sums);
    for (const Row& group : groups) {
        Row row(shape);
        for (int place = 0; place < shape->size(); ++place)
            if (const int from = group.shape()->find(shape->columns()[size_t(place)].name); from >= 0)
                row.setAt(place, group.at(from));
        totals.add(row);
    }
    return std::move(totals).result();
}

// Of two keys, each value of the first counts the distinct values of the second among every reading's lines, texts by
// their bytes: a store sorts the lines for that on its workers, each its share, where the groups of both keys, nearly
// one a line over a year of customers and goods, would be found by one process alone.
std::optional<GroupCount> countedByStore(Session& session, const Criteria& criteria, const ProfitQuery& query,
                                         const std::vector<ColumnDef>& keys) {
    const bool ofTwo = keys.size() == 2;
    Sql readings;
    const auto add = [&](const std::vector<Query>& queries, const LineQuery& lines) {
        for (const Query& reading : queries) {
            // A table without lines, as the one carried forward often is, is not read: the keys of one reading need
            // not be sorted to be taken once with another's.
            if (!session.store.any(from(reading.table())))
                continue;
            std::vector<Selected> selected;
            std::vector<ColumnDef> groups;
            for (const ColumnDef& key : keys) {
                bool constant = false;
                const std::optional<Term> term = termOfLines(reading, lines, key, constant);
                if (!term)
                    return false;
                ColumnDef result = key;
                result.table = {};
                selected.emplace_back(result, asGrouped(*term));
                groups.push_back(result);
            }
            const Query keyed = reading.select(selected).inAnyOrder();
            readings << (readings.text.empty() ? "("
                         : ofTwo               ? " UNION ALL ("
                                               : " UNION (")
                     << (ofTwo ? keyed : keyed.groupBy(groups, Grouping::byBytes)).sql(Query::Output::rows) << ")";
        }
        return true;
    };
    const LineQuery sold = keysOnly(query.sales, keys);
    if (!add(soldLineQueries(criteria, sold), sold))
        return std::nullopt;
    if (query.returns) {
        const LineQuery returned = keysOnly(*query.returns, keys);
        if (!add(returnedLineQueries(criteria, returned), returned))
            return std::nullopt;
    }
    if (readings.text.empty())
        return GroupCount{};
    // Each reading's keys, then the line's id, or the id that a grouped reading gives as 0.
    const auto inBytes = [](const ColumnDef& key, std::string_view name) {
        return key.kind == Kind::text ? Sql{"/*bytes*/("} << name << ")" : Sql{std::string(name)};
    };
    const Sql firstKey = inBytes(keys.front(), "_key0");
    Sql counting{"SELECT "};
    counting << firstKey << ", ";
    if (ofTwo)
        counting << "count(DISTINCT " << inBytes(keys.back(), "_key1") << ")";
    else
        counting << "count(*)";
    counting << " FROM (" << readings << ") AS keyed(";
    for (size_t key = 0; key < keys.size(); ++key)
        counting << "_key" << std::to_string(key) << ", ";
    counting << "_none) GROUP BY " << firstKey;
    ColumnDef first = keys.front();
    first.table = {};
    std::vector<std::pair<QString, qint64>> firsts;
    for (const Row& row : session.store.fetch(counting, {first, numberColumn("_groups", 20, 0)}))
        firsts.emplace_back(row.at(0).toText(), row.at(1).toDecimal().toInt());
    return groupsOfFirsts(std::move(firsts));
}

} // namespace qnvex::reports::profit
