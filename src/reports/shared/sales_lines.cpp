#include "reports/shared/sales_lines.h"

#include "core/output/gathering.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hobitem.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"

#include <new>
#include <set>

namespace qnvex::reports {
namespace {

/// The documents of one side: its lines and slips, live and carried forward, and the names that conditions use.
struct SaleTables {
    const TableDef& lines;
    const TableDef& slips;
    const TableDef& carriedLines;
    const TableDef& carriedSlips;
    ColumnDef lineNumber;
    ColumnDef slipNumber;
    ColumnDef lineDate;
    ColumnDef slipDate;
    ColumnDef goodsCode;
    /// Of the lines and the slips; returns have none.
    std::optional<ColumnDef> lineOpening;
    std::optional<ColumnDef> slipOpening;
};

const SaleTables sales{opitem::table,   outp::table,   hopitem::table,    houtp::table,
                       opitem::tradeno, outp::tradeno, opitem::tradedate, outp::tradedate,
                       opitem::goodno,  opitem::hmark, outp::hmark};
const SaleTables returns{obitem::table,   outback::table,   hobitem::table,    houtback::table,
                         obitem::tradeno, outback::tradeno, obitem::tradedate, outback::tradedate,
                         obitem::goodno,  std::nullopt,     std::nullopt};

std::vector<Selected> taken(const std::vector<Taken>& columns, const TableDef& source) {
    std::vector<Selected> selected;
    for (const Taken& one : columns) {
        if (!source.column(one.column.name))
            continue;
        ColumnDef named = one.column;
        if (!one.as.isEmpty()) {
            named.table = {};
            named.name = one.as;
        }
        selected.emplace_back(named, Term(one.column));
    }
    return selected;
}

Condition openingLeftOut(const std::optional<ColumnDef>& hmark) {
    return hmark ? openingsLeftOut(*hmark) : Condition();
}

/// With `throughSlips`, the numbers of the slips that the query's conditions on the slip alone choose, of those
/// carried forward for the lines carried forward; none otherwise.
std::optional<Query> chosenSlips(const SaleTables& side, bool carried, const LineQuery& query) {
    if (!query.throughSlips)
        return std::nullopt;
    Condition onSlip;
    for (const Condition::Conjunct& conjunct : query.wanted.conjuncts())
        if (conjunct.reads.known && conjunct.reads.tables == std::vector<Name>{side.slipNumber.table})
            onSlip &= Condition(conjunct);
    if (onSlip.isAlways())
        return std::nullopt;
    return from(carried ? side.carriedSlips : side.slips, side.slipNumber.table)
        .select({side.slipNumber})
        .where(onSlip);
}

/// The lines of the chosen slips, found by the lines' index of their numbers; every line where none are chosen.
Condition ofSlips(const SaleTables& side, const std::optional<Query>& slips) {
    return slips ? oneOf(Term(side.lineNumber), *slips) : Condition();
}

Query linesOf(const SaleTables& side, bool carried, const LineQuery& query) {
    const TableDef& lines = carried ? side.carriedLines : side.lines;
    const TableDef& slips = carried ? side.carriedSlips : side.slips;
    Query lineQuery = from(lines, side.lineNumber.table)
                          .leftJoin(slips, Term(side.slipNumber) == Term(side.lineNumber), side.slipNumber.table);
    if (!query.goods.empty())
        lineQuery = lineQuery.leftJoin(goods::table, goods::goodno == Term(side.goodsCode));
    std::vector<Selected> also = taken(query.slip, slips);
    for (Selected& one : taken(query.goods, goods::table))
        also.push_back(std::move(one));
    also.insert(also.end(), query.also.begin(), query.also.end());
    return lineQuery.alsoSelect(also).where(query.wanted && openingLeftOut(side.lineOpening) &&
                                            ofSlips(side, chosenSlips(side, carried, query)));
}

/// The column that counts the lines of a group.
constexpr auto linesAlike = integerColumn("_alike");

/// The lines of the query, which selects the line's own columns and the slip's and the goods' left blank, as groups of
/// those alike in every column of the line's but those that it `adds`, each with their sum and the number of its lines.
Query alike(const Query& lines, const std::vector<ColumnDef>& adds) {
    std::vector<ColumnDef> keys;
    std::vector<Selected> selected;
    for (ColumnDef column : lines.shape()->columns()) {
        if (!lines.table().column(column.name)) {
            selected.emplace_back(column, Term(Sql{"NULL"}));
            continue;
        }
        column.table = lines.idColumn().table;
        if (std::ranges::any_of(adds, [&](const ColumnDef& added) { return added.name == column.name; })) {
            selected.emplace_back(column, sql::sum(column));
        } else {
            selected.emplace_back(column);
            keys.push_back(column);
        }
    }
    selected.emplace_back(linesAlike, sql::count());
    return lines.select(selected).groupBy(keys, Grouping::byBytes).inAnyOrder();
}

/// A query's conditions taken apart by what they read: the line alone, its slip, its goods.
struct Parted {
    Condition line;
    Condition slip;
    Condition goods;
};

/// None when a part reads more than one of them, or what cannot be told.
std::optional<Parted> parted(const Condition& wanted, const SaleTables& side) {
    Parted parts;
    for (const Condition::Conjunct& conjunct : wanted.conjuncts()) {
        const Reads& reads = conjunct.reads;
        if (!reads.known || reads.tables.size() > 1)
            return std::nullopt;
        const Name& table = reads.tables.empty() ? side.lineNumber.table : reads.tables.front();
        Condition* const part = table == side.lineNumber.table   ? &parts.line
                                : table == side.slipNumber.table ? &parts.slip
                                : table == goods::table.name     ? &parts.goods
                                                                 : nullptr;
        if (!part)
            return std::nullopt;
        *part &= Condition(conjunct);
    }
    return parts;
}

/// The lines in the file's order, their slips and goods read once beside them: a long period read through an index
/// and joined line by line fetches each line, slip and goods row from another place in the file. Where the query
/// reads the whole file of lines, they are read in up to `stretches` stretches at once. False, with nothing read,
/// when the conditions cannot be taken apart, or the lines are fewer than the goods on file, as returns mostly are:
/// those find their slips and goods through the indexes quicker than by reading every goods item once.
/// Where the live lines of the criteria's period mostly lie: from the id of the first line of its first day to that of
/// the last line of its last day, as the lines' index of days finds them. The lines are mostly stored in the order of
/// their days; a line stored out of it is still read, in a stretch that takes a little more than its share.
std::optional<std::pair<qint64, qint64>> densestOf(Store& store, const SaleTables& side, const Criteria& criteria) {
    const Row& entries = criteria.entries();
    if (!entries.has(outp::tradedate.name) || !entries.has(rangeEnd(outp::tradedate).name))
        return std::nullopt;
    const Date begins = criteria[outp::tradedate], ends = criteria.end(outp::tradedate);
    if (begins.isEmpty() && ends.isEmpty())
        return std::nullopt;
    const Column<Decimal> id = rowId(side.lines);
    const auto idOf = [&](bool last, const Condition& within) {
        const Query days = from(side.lines).select({id}).where(within).orderBy({side.lineDate}).limit(1);
        const std::optional<Row> found = store.first(last ? days.reversed() : days);
        return found ? std::optional((*found)[id].toInt()) : std::nullopt;
    };
    const auto first = idOf(false, begins.isEmpty() ? Condition() : Term(side.lineDate) >= begins);
    const auto last = idOf(true, ends.isEmpty() ? Condition() : Term(side.lineDate) <= ends);
    if (!first || !last)
        return std::nullopt;
    return std::pair(*first, *last);
}

/// Where the visitor only looks at the lines and keeps none, and the store brings rows dearly, the store gives them
/// as groups of lines alike in every column read but those that the query adds up, each visited once with their sums:
/// a year of lines from a server would otherwise cross the network one by one to be counted.
enum class Visit { keeps, looks };

bool eachLineInPlace(Session& session, const Criteria& criteria, const SaleTables& side, const LineQuery& query,
                     int stretches, const StretchVisitor& visit, Visit visiting = Visit::keeps) {
    const std::optional<Parted> parts = parted(query.wanted, side);
    if (!parts)
        return false;
    // Counted only as far as the goods go.
    const qint64 goodsItems = session.store.count(from(goods::table));
    const auto linesOf = [&](const TableDef& lines) {
        return session.store.count(from(lines, side.lineNumber.table).limit(int(goodsItems)));
    };
    const std::vector<const TableDef*> tables = criteria.tables(side.lines, side.carriedLines);
    qint64 onFile = 0;
    for (const TableDef* some : tables)
        onFile += linesOf(*some);
    if (onFile < goodsItems)
        return false;
    // Grouped, what the query works out besides the line's columns might differ between lines alike.
    const bool inGroups = visiting == Visit::looks && !query.whole && query.also.empty() && query.writtenOver.empty() &&
                          !session.store.bringsRowsCheaply();
    std::vector<ColumnDef> wanted = query.needs;
    // Grouped, a line finds its slip and its goods item by their numbers only where something of them is read.
    if (!inGroups || !parts->slip.isAlways() || !query.slip.empty())
        wanted.push_back(side.lineNumber);
    if (!inGroups || !parts->goods.isAlways() || !query.goods.empty())
        wanted.push_back(side.goodsCode);
    const auto eachOf = [&](bool carried) {
        const TableDef& lines = carried ? side.carriedLines : side.lines;
        const TableDef& slips = carried ? side.carriedSlips : side.slips;
        const Query bare = from(lines, side.lineNumber.table);
        // Nor are the slips and goods read for a table without lines, as the one carried forward often is.
        if (!session.store.any(bare))
            return;
        const std::vector<Selected> slipColumns = taken(query.slip, slips);
        const std::vector<Selected> goodsColumns =
            query.goods.empty() ? std::vector<Selected>() : taken(query.goods, goods::table);
        std::vector<Selected> placeholders;
        for (const Selected& one : slipColumns)
            placeholders.emplace_back(one.column, Term(Sql{"NULL"}));
        for (const Selected& one : goodsColumns)
            placeholders.emplace_back(one.column, Term(Sql{"NULL"}));
        // What the query works out of the line's own columns is read with them.
        placeholders.insert(placeholders.end(), query.also.begin(), query.also.end());
        const auto isWrittenOver = [&](const ColumnDef& column) {
            return std::ranges::any_of(query.writtenOver,
                                       [&](const ColumnDef& written) { return written.name == column.name; });
        };
        // A reading of the whole file leaves out the few openings by their ids.
        const Condition openings =
            side.lineOpening && query.wholeFile
                ? openingsLeftOut(session.store, lines, side.lineNumber.table, side.lineDate, *side.lineOpening)
                : openingLeftOut(side.lineOpening);
        Query read = (query.writtenOver.empty() ? bare : bare.blanked(isWrittenOver))
                         .alsoSelect(placeholders)
                         .where(parts->line && openings);
        if (inGroups)
            read = alike(read.selectOnly([&](const ColumnDef& column) {
                return std::ranges::any_of(wanted, [&](const ColumnDef& one) { return one.name == column.name; });
            }),
                         query.adds);
        else if (!query.whole)
            read = criteria.narrowed(read, wanted);
        const ShapePtr shape = read.shape();
        const int alikeAt = inGroups ? shape->find(linesAlike.name) : -1;
        LineLookup slip(bare, slips, side.slipNumber.table, side.slipNumber, side.lineNumber, slipColumns, parts->slip,
                        *shape);
        LineLookup goodsItem(bare, goods::table, goods::table.name, goods::goodno, side.goodsCode, goodsColumns,
                             parts->goods, *shape);
        LineLookup::readTogether(session.store, {&slip, &goodsItem});
        std::vector<LineCells::Source> sources(size_t(shape->size()), {LineCells::From::line, 0});
        for (const auto& [from, lookup] :
             {std::pair(LineCells::From::slip, &slip), {LineCells::From::goods, &goodsItem}})
            for (int index = 0; const int place : lookup->places())
                sources[size_t(place)] = {from, index++};
        // The carried-forward lines come after every live one, so in the last stretch. Lines found through their
        // slips are read in stretches of the slips, each in the order in which the index gives them.
        const std::optional<Query> slipsChosen = chosenSlips(side, carried, query);
        std::vector<Query> reads;
        if (slipsChosen)
            for (const Query& some : query.wholeFile && !carried ? session.store.inStretches(*slipsChosen, stretches)
                                                                 : std::vector<Query>{*slipsChosen})
                reads.push_back(read.where(ofSlips(side, some)).inAnyOrder());
        else
            reads = query.wholeFile && !carried && !inGroups
                        ? session.store.inStretches(read, stretches, densestOf(session.store, side, criteria))
                        : std::vector<Query>{read};
        const int firstStretch = carried ? stretches - 1 : 0;
        // Each reading's own, on a cache line of its own: the readings write theirs at nearly every line.
        struct alignas(std::hardware_destructive_interference_size) Found {
            LineLookup::Found slip, goods;
        };
        std::vector<Found> found(reads.size());
        // A goods item that every line passes is found only by the lines that read it.
        const bool goodsChoose = goodsItem.mayRefuse();
        session.store.forEachCellsAtOnce(reads, [&](int part, const Cells& cells) {
            Found& mine = found[size_t(part)];
            if (!slip.find(cells, mine.slip) || (goodsChoose && !goodsItem.find(cells, mine.goods)))
                return;
            visit(firstStretch + part, LineCells(cells, shape, sources, slip.taken(mine.slip), goodsItem, mine.goods,
                                                 alikeAt < 0 ? 1 : cells.number(alikeAt).toInt()));
        });
    };
    Transaction reading(session.store, Transaction::Mode::read);
    for (const TableDef* some : tables)
        eachOf(some == &side.carriedLines);
    reading.commit();
    return true;
}

bool eachLineApart(Session& session, const Criteria& criteria, const SaleTables& side, const LineQuery& query,
                   const std::function<void(Row&)>& visit) {
    return eachLineInPlace(session, criteria, side, query, 1, [&](int, const LineCells& line) {
        Row row = line.row();
        visit(row);
    });
}

void eachLine(Session& session, const Criteria& criteria, const SaleTables& side, const LineQuery& query,
              const std::function<void(Row&)>& visit) {
    if (query.anyOrder && eachLineApart(session, criteria, side, query, visit))
        return;
    std::vector<ColumnDef> wanted = query.order;
    wanted.insert(wanted.end(), query.needs.begin(), query.needs.end());
    const auto prepared = [&](bool carried) {
        Query lines = linesOf(side, carried, query);
        if (!query.whole)
            lines = criteria.narrowed(lines, wanted);
        return query.order.empty() ? lines : lines.orderBy({query.order.begin(), query.order.end()});
    };
    Transaction reading(session.store, Transaction::Mode::read);
    for (const TableDef* lines : criteria.tables(side.lines, side.carriedLines))
        session.store.forEachOwned(prepared(lines == &side.carriedLines), visit);
    reading.commit();
}

/// The lines' queries, live and carried forward, without their slips, and what fills in the slips' columns of each.
struct LinesApart {
    Query live, carried;
    SlipsOfLines liveSlips, carriedSlips;
};

/// None where a condition or the order reads the slip, or what a condition reads is not known: the lines are then
/// joined to their slips.
std::optional<LinesApart> linesApart(const SaleTables& side, const LineQuery& query) {
    const Name& lineAlias = side.lineNumber.table;
    const Reads reads = query.wanted.reads();
    if (!reads.known ||
        std::ranges::any_of(reads.tables,
                            [&](const Name& table) { return table != lineAlias && table != goods::table.name; }) ||
        std::ranges::any_of(query.order, [&](const ColumnDef& column) { return column.table != lineAlias; }))
        return std::nullopt;
    const auto linesAlone = [&](bool carried, const SlipsOfLines& slips) {
        Query lines = from(carried ? side.carriedLines : side.lines, lineAlias);
        if (!query.goods.empty())
            lines = lines.leftJoin(goods::table, goods::goodno == Term(side.goodsCode));
        std::vector<Selected> also = slips.placeholders();
        for (Selected& one : taken(query.goods, goods::table))
            also.push_back(std::move(one));
        also.insert(also.end(), query.also.begin(), query.also.end());
        return lines.alsoSelect(also).where(query.wanted && openingLeftOut(side.lineOpening));
    };
    const auto slipsOf = [&](bool carried) {
        const TableDef& slips = carried ? side.carriedSlips : side.slips;
        return SlipsOfLines(carried ? side.carriedLines : side.lines, slips, side.slipNumber, side.slipDate,
                            side.lineNumber, side.lineDate, taken(query.slip, slips));
    };
    const SlipsOfLines live = slipsOf(false), carried = slipsOf(true);
    return LinesApart{linesAlone(false, live), linesAlone(true, carried), live, carried};
}

/// The query of the documents filed either way, of a pair that a side keeps together.
std::function<Query(Filed)> filedAs(const Query& live, const Query& carried) {
    return [&](Filed filed) { return filed == Filed::live ? live : carried; };
}

WorkTable linesFor(Session& session, const Criteria& criteria, const SaleTables& side, const LineQuery& query) {
    const CarriedForward placed = query.carriedLast ? CarriedForward::after : CarriedForward::among;
    const std::optional<LinesApart> apart = linesApart(side, query);
    const Query live = apart ? apart->live : linesOf(side, false, query);
    const Query carried = apart ? apart->carried : linesOf(side, true, query);
    std::pair<RowStream::Complete, RowStream::Complete> complete;
    if (apart)
        complete = {apart->liveSlips, apart->carriedSlips};
    if (query.whole)
        return gatherRows(session.store, criteria, filedAs(live, carried), query.order, placed, complete);
    std::vector<ColumnDef> needs = query.needs;
    if (apart) {
        // The slips are found by the lines' numbers, which the layout may not print.
        std::vector<ColumnDef> wanted = query.order;
        wanted.insert(wanted.end(), needs.begin(), needs.end());
        const ShapePtr shape = criteria.narrowed(live, wanted).shape();
        if (shape->find(side.lineNumber.name) < 0 && apart->liveSlips.fills(*shape))
            needs.push_back(side.lineNumber);
    }
    return gatherRows(session.store, criteria, live, carried, query.order, needs, placed, complete);
}

/// `first`, then `then`.
RowStream::Complete andThen(RowStream::Complete first, RowStream::Complete then) {
    if (!then)
        return first;
    return [first = std::move(first), then = std::move(then)](Store& store, WorkTable& rows) {
        first(store, rows);
        then(store, rows);
    };
}

/// The lines read a part at a time in `order`, each reading's slips read beside it where they can be.
std::shared_ptr<RowStream> lineStream(Session& session, const Criteria& criteria, const SaleTables& side,
                                      const LineQuery& query, const RowStream::Finish& finish,
                                      const std::pair<RowStream::Complete, RowStream::Complete>& complete) {
    if (const std::optional<LinesApart> apart = linesApart(side, query))
        return streamRows(session.store, criteria, apart->live, apart->carried, query.order, query.needs,
                          {side.lineNumber}, finish,
                          {andThen(apart->liveSlips, complete.first), andThen(apart->carriedSlips, complete.second)});
    return streamRows(session.store, criteria, linesOf(side, false, query), linesOf(side, true, query), query.order,
                      query.needs, {side.lineNumber}, finish, complete);
}

/// The live slips and those carried forward.
std::pair<Query, Query> slipQueries(const SaleTables& side, const SlipQuery& query) {
    const auto slipsOf = [&](const TableDef& table) {
        Query slips = from(table, side.slipNumber.table);
        if (!query.columns.empty()) {
            std::vector<Selected> selected;
            for (const ColumnDef& column : query.columns)
                if (table.column(column.name))
                    selected.emplace_back(column);
            slips = slips.select(selected);
        }
        return slips.where(query.withOpening ? query.wanted : query.wanted && openingLeftOut(side.slipOpening));
    };
    return {slipsOf(side.slips), slipsOf(side.carriedSlips)};
}

WorkTable slipsFor(Session& session, const Criteria& criteria, const SaleTables& side, const SlipQuery& query) {
    const auto [live, carried] = slipQueries(side, query);
    const CarriedForward placed = query.carriedLast ? CarriedForward::after : CarriedForward::among;
    if (query.columns.empty())
        return gatherRows(session.store, criteria, live, carried, query.order, query.needs, placed);
    return gatherRows(session.store, criteria, filedAs(live, carried), query.order, placed);
}

} // namespace

WorkTable soldLines(Session& session, const Criteria& criteria, const LineQuery& query) {
    return linesFor(session, criteria, sales, query);
}

WorkTable returnedLines(Session& session, const Criteria& criteria, const LineQuery& query) {
    return linesFor(session, criteria, returns, query);
}

WorkTable soldLinesReadInPlace(Session& session, const Criteria& criteria, const LineQuery& query) {
    const int stretches = stretchesAtOnce();
    std::vector<std::vector<Row>> found(static_cast<size_t>(stretches));
    Transaction reading(session.store, Transaction::Mode::read);
    const bool inPlace = !query.carriedLast && forEachSoldLineInPlace(session, criteria, query, stretches,
                                                                      [&](int part, const LineCells& line) {
                                                                          found[size_t(part)].push_back(line.row());
                                                                      });
    reading.commit();
    if (!inPlace)
        return soldLines(session, criteria, query);
    const auto first = std::ranges::find_if(found, [](const std::vector<Row>& part) { return !part.empty(); });
    // Nothing found has no row to take the shape from: the plain reading gives the empty lines in their columns, which
    // the report's steps after the reading name.
    if (first == found.end())
        return soldLines(session, criteria, query);
    // The lines carried forward come in a shape of their own, and are taken by name; the others as they are.
    const ShapePtr shape = first->front().shape();
    std::vector<Row> asTheyAre, byName;
    for (std::vector<Row>& part : found)
        for (Row& line : part)
            (line.shape() == shape ? asTheyAre : byName).push_back(std::move(line));
    WorkTable lines(shape, std::move(asTheyAre));
    for (const Row& line : byName)
        lines.append(line);
    lines.sortWithTiesById({query.order.begin(), query.order.end()});
    return lines;
}

std::shared_ptr<RowStream> soldLineStream(Session& session, const Criteria& criteria, const LineQuery& query,
                                          const RowStream::Finish& finish,
                                          const std::pair<RowStream::Complete, RowStream::Complete>& complete) {
    return lineStream(session, criteria, sales, query, finish, complete);
}

namespace {

std::vector<Query> lineQueries(const Criteria& criteria, const SaleTables& side, const LineQuery& query) {
    std::vector<Query> queries;
    for (const TableDef* lines : criteria.tables(side.lines, side.carriedLines))
        queries.push_back(linesOf(side, lines == &side.carriedLines, query));
    return queries;
}

} // namespace

std::vector<Query> soldLineQueries(const Criteria& criteria, const LineQuery& query) {
    return lineQueries(criteria, sales, query);
}

std::vector<Query> returnedLineQueries(const Criteria& criteria, const LineQuery& query) {
    return lineQueries(criteria, returns, query);
}

bool anySoldLine(Session& session, const Criteria& criteria, const LineQuery& query) {
    const std::optional<LinesApart> apart = linesApart(sales, query);
    Transaction reading(session.store, Transaction::Mode::read);
    const bool found =
        std::ranges::any_of(criteria.tables(sales.lines, sales.carriedLines), [&](const TableDef* lines) {
            const bool carried = lines == &sales.carriedLines;
            return session.store.any(apart ? (carried ? apart->carried : apart->live) : linesOf(sales, carried, query));
        });
    reading.commit();
    return found;
}

void forEachSoldLine(Session& session, const Criteria& criteria, const LineQuery& query,
                     const std::function<void(Row&)>& visit) {
    eachLine(session, criteria, sales, query, visit);
}

void forEachReturnedLine(Session& session, const Criteria& criteria, const LineQuery& query,
                         const std::function<void(Row&)>& visit) {
    eachLine(session, criteria, returns, query, visit);
}

bool forEachSoldLineInPlace(Session& session, const Criteria& criteria, const LineQuery& query, int stretches,
                            const StretchVisitor& visit) {
    return query.anyOrder && eachLineInPlace(session, criteria, sales, query, stretches, visit);
}

bool forEachReturnedLineInPlace(Session& session, const Criteria& criteria, const LineQuery& query, int stretches,
                                const StretchVisitor& visit) {
    return query.anyOrder && eachLineInPlace(session, criteria, returns, query, stretches, visit);
}

std::optional<LinesAtAGlance> glanceAtSoldLines(Session& session, const Criteria& criteria, LineQuery query,
                                                const StretchVisitor& visit) {
    query.anyOrder = true;
    query.needs.push_back(opitem::exrate);
    struct Stretch {
        LinesAtAGlance seen;
        const Shape* placed = nullptr; // the shape of the lines that `rate` is the place in
        int rate = -1;
    };
    std::vector<Stretch> stretches{size_t(stretchesAtOnce())};
    const auto look = [&](int number, const LineCells& line) {
        Stretch& mine = stretches[size_t(number)];
        mine.seen.count += int(line.lines());
        if (!mine.seen.foreign) {
            if (mine.placed != line.shape().get()) {
                mine.placed = line.shape().get();
                mine.rate = mine.placed->find(opitem::exrate.name);
            }
            const Decimal rate = line.number(mine.rate);
            mine.seen.foreign = !rate.isZero() && rate != 1;
        }
        if (visit)
            visit(number, line);
    };
    if (!eachLineInPlace(session, criteria, sales, query, int(stretches.size()), look, Visit::looks))
        return std::nullopt;
    LinesAtAGlance glance;
    for (const Stretch& stretch : stretches) {
        glance.count += stretch.seen.count;
        glance.foreign = glance.foreign || stretch.seen.foreign;
    }
    return glance;
}

WorkTable salesSlips(Session& session, const Criteria& criteria, const SlipQuery& query) {
    return slipsFor(session, criteria, sales, query);
}

WorkTable returnSlips(Session& session, const Criteria& criteria, const SlipQuery& query) {
    return slipsFor(session, criteria, returns, query);
}

void forEachSalesSlipCells(Session& session, const Criteria& criteria, const SlipQuery& query,
                           const std::function<void(const Shape&, const Cells&)>& visit) {
    const auto [live, carried] = slipQueries(sales, query);
    const auto read = [&](const Query& slips) {
        const ShapePtr shape = slips.shape();
        const std::vector<SortKey> keys(query.order.begin(), query.order.end());
        session.store.forEachCells(slips.orderBy(keys), [&](const Cells& cells) { visit(*shape, cells); });
    };
    Transaction reading(session.store, Transaction::Mode::read);
    for (const TableDef* slips : criteria.tables(sales.slips, sales.carriedSlips))
        read(slips == &sales.carriedSlips ? carried : live);
    reading.commit();
}

std::shared_ptr<RowStream> salesSlipStream(Session& session, const Criteria& criteria, const SlipQuery& query,
                                           const RowStream::Finish& finish) {
    const auto [live, carried] = slipQueries(sales, query);
    return streamRows(session.store, criteria, live, carried, query.order, query.needs, {}, finish);
}

bool coversMuchOf(Session& session, const Criteria& criteria, const Column<Date>& period, const TableDef& lines,
                  const ColumnDef& date) {
    return qnvex::coversMuchOf(session.store, lines, date, criteria[period], criteria.end(period));
}

Term reached(const ColumnDef& column, bool inFileOrder) {
    return inFileOrder ? unindexed(column) : Term(column);
}

namespace {

/// The least and the greatest of the lines' codes, through an index that leads with it; none where there is no such
/// index, and blanks where the table has no lines.
std::optional<std::pair<Value, Value>> codesOf(Store& store, const TableDef& lines, const ColumnDef& code) {
    if (std::ranges::none_of(
            lines.tags, [&](const TagDef& tag) { return !tag.columns.empty() && tag.columns.front() == code.name; }))
        return std::nullopt;
    const Query codes = from(lines, code.table).select({code}).orderBy({code}).limit(1);
    const auto end = [&](const Query& query) { return store.firstOrBlank(query).value(code.name); };
    return std::pair(end(codes), end(codes.reversed()));
}

/// The codes that the slips hold, each once; none where they hold more than a list of codes to ask for takes.
std::optional<std::vector<Value>> slipCodesOf(Store& store, const TableDef& slips, const ColumnDef& code) {
    constexpr qsizetype most = 100;
    std::vector<Value> codes;
    // The slips hold few codes of this kind, such as their salespeople, each found once by its bytes.
    store.forEach(
        from(slips, code.table).select({code}).groupBy({code}, Grouping::byBytes).inAnyOrder().limit(most + 1),
        [&](const Row& row) { codes.push_back(row.value(code.name)); });
    if (std::ssize(codes) > most)
        return std::nullopt;
    return codes;
}

} // namespace

Condition codeRange(Session& session, const Criteria& criteria, const ColumnDef& column, const ColumnDef& code,
                    bool inFileOrder) {
    const Condition range = criteria.range(column, reached(code, inFileOrder));
    const Value least = criteria.entries().value(column.name),
                greatest = criteria.entries().value(rangeEnd(column).name);
    // A code of the lines' slips, of which the slips hold few: the range is asked as the codes that it leaves out, a
    // blank among them where it has a start, as a missing slip reads, and none where it leaves none out. A server
    // neither works out the order of each line's code nor takes the range for one that leaves out most lines.
    const SaleTables* const ofSlips = code.table == sales.slipNumber.table     ? &sales
                                      : code.table == returns.slipNumber.table ? &returns
                                                                               : nullptr;
    if (ofSlips) {
        if (range.isAlways())
            return range;
        std::vector<Value> outside;
        if (!least.isBlank())
            outside.push_back(Value(QString()));
        for (const TableDef* slips : criteria.tables(ofSlips->slips, ofSlips->carriedSlips)) {
            const auto codes = slipCodesOf(session.store, *slips, code);
            if (!codes)
                return range;
            for (const Value& one : *codes)
                if (!inRange(criteria, column, one) && std::ranges::find(outside, one) == outside.end())
                    outside.push_back(one);
        }
        return outside.empty() ? Condition() : !oneOf(Term(code), outside);
    }
    const SaleTables* const side = code.table == sales.lineNumber.table     ? &sales
                                   : code.table == returns.lineNumber.table ? &returns
                                                                            : nullptr;
    if (!inFileOrder || !side || least.isBlank() || greatest.isBlank())
        return range;
    for (const TableDef* lines : criteria.tables(side->lines, side->carriedLines)) {
        if (!session.store.any(from(*lines, code.table)))
            continue;
        const auto codes = codesOf(session.store, *lines, code);
        if (!codes || codes->first < least || codes->second > greatest)
            return range;
    }
    return {};
}

bool inRange(const Criteria& criteria, const ColumnDef& column, const Value& code) {
    const Value least = criteria.entries().value(column.name),
                greatest = criteria.entries().value(rangeEnd(column).name);
    return (least.isBlank() || code >= least) && (greatest.isBlank() || code <= greatest);
}

Condition slipOnFile(const ColumnDef& slipNumber) {
    return Term(slipNumber) != "";
}

Condition settledInFull() {
    return outp::tamount - outp::moneypay - outp::discount <= 0;
}

Condition stillOpen() {
    return outp::tamount - outp::moneypay - outp::discount != 0;
}

Condition ofCustomerKind(const Criteria& criteria, const ColumnDef& customer) {
    if (!criteria.isFilled(ctm::ctmkname))
        return {};
    return oneOf(customer, from(ctm::table).select({ctm::ctmno}).where(criteria.equals(ctm::ctmkname)));
}

Decimal homeSum(const WorkTable& rows, int decimals, const std::function<Decimal(const Row&)>& figure) {
    Decimal sum;
    for (const Row& row : rows)
        sum += homeFigure(row, decimals, figure);
    return sum;
}

Decimal homeFigure(const Row& row, int decimals, const std::function<Decimal(const Row&)>& figure) {
    return (figure(row) * trade::rateOf(row)).rounded(decimals);
}

Condition inGroups(const Session& session, const ColumnDef& dtgno) {
    return session.user.groups.admitting(dtgno, GroupTest::wholeItem);
}

bool admits(const Session& session, const QString& dtgno) {
    return session.user.groups.admits(dtgno, GroupTest::wholeItem);
}

} // namespace qnvex::reports
