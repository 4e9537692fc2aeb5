// The sales lines read in the file's order, their slips and goods read once beside them, on several threads at once
// over the whole file; or, where the store brings rows dearly, given by it in groups of lines alike.

#include "core/output/gathering.h"
#include "reports/shared/sales_lines_reading.h"
#include "schema/tables/goods.h"

#include <new>

namespace qnvex::reports {

using namespace salesLines;

namespace {

/// The column that counts the lines of a group.
constexpr auto linesAlike = integerColumn("_alike");

/// The lines of the query, which selects the line's own columns, those of `joined` and the slip's and the goods' others
/// left blank, as groups of those alike in every column of the line's and of `joined` but those that it `adds`, each
/// with their sum and the number of its lines.
Query alike(const Query& lines, const std::vector<ColumnDef>& adds, const std::vector<Selected>& joined = {}) {
    std::vector<ColumnDef> keys;
    std::vector<Selected> selected;
    for (ColumnDef column : lines.shape()->columns()) {
        if (const auto taken =
                std::ranges::find(joined, column.name, [](const Selected& one) { return one.column.name; });
            taken != joined.end()) {
            selected.push_back(*taken);
            keys.push_back(taken->column);
            continue;
        }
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

} // namespace

namespace salesLines {

bool eachLineInPlace(Session& session, const Criteria& criteria, const SaleTables& side, const LineQuery& query,
                     int stretches, const StretchVisitor& visit, Visit visiting) {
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
    // Grouped, the lines are joined to their slips where anything of them is read, so that the store tests and takes
    // their columns: found beside by their numbers, the lines of each slip would be a group of their own. Lines found
    // through the slips that the conditions on the slip choose are not tested on their slips again.
    const bool slipsChoose = inGroups && query.throughSlips;
    const bool slipsJoined = inGroups && ((!parts->slip.isAlways() && !slipsChoose) || !query.slip.empty());
    // Grouped, the columns read of the goods are joined there too and grouped by, where nothing tests the goods: found
    // beside by their codes, the lines of each goods item would be a group of their own.
    const bool goodsJoined = inGroups && parts->goods.isAlways() && !query.goods.empty();
    std::vector<ColumnDef> wanted = query.needs;
    // Grouped, a line finds its goods item by its number only where something of it is read beside.
    if (!inGroups)
        wanted.push_back(side.lineNumber);
    if (!inGroups || !parts->goods.isAlways() || (!query.goods.empty() && !goodsJoined))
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
            placeholders.emplace_back(one.column, slipsJoined ? one.term : Term(Sql{"NULL"}));
        for (const Selected& one : goodsColumns)
            placeholders.emplace_back(one.column, goodsJoined ? one.term : Term(Sql{"NULL"}));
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
        Query lined = slipsJoined
                          ? bare.leftJoin(slips, Term(side.slipNumber) == Term(side.lineNumber), side.slipNumber.table)
                          : bare;
        if (goodsJoined)
            lined = lined.leftJoin(goods::table, Term(goods::goodno) == Term(side.goodsCode), goods::table.name);
        std::vector<Selected> joined = slipsJoined ? slipColumns : std::vector<Selected>();
        if (goodsJoined)
            joined.insert(joined.end(), goodsColumns.begin(), goodsColumns.end());
        Query read = (query.writtenOver.empty() ? lined : lined.blanked(isWrittenOver))
                         .alsoSelect(placeholders)
                         .where(parts->line && (slipsJoined ? parts->slip : Condition()) && openings);
        if (inGroups)
            read = alike(read.selectOnly([&](const ColumnDef& column) {
                return std::ranges::any_of(wanted, [&](const ColumnDef& one) { return one.name == column.name; });
            }),
                         query.adds, joined);
        else if (!query.whole)
            read = criteria.narrowed(read, wanted);
        const ShapePtr shape = read.shape();
        const int alikeAt = inGroups ? shape->find(linesAlike.name) : -1;
        LineLookup slip(bare, slips, side.slipNumber.table, side.slipNumber, side.lineNumber,
                        slipsJoined ? std::vector<Selected>() : slipColumns,
                        slipsJoined || slipsChoose ? Condition() : parts->slip, *shape);
        LineLookup goodsItem(bare, goods::table, goods::table.name, goods::goodno, side.goodsCode,
                             goodsJoined ? std::vector<Selected>() : goodsColumns, parts->goods, *shape);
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
            for (const Query& some : query.wholeFile && !carried && !inGroups
                                         ? session.store.inStretches(*slipsChosen, stretches)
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

} // namespace salesLines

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

} // namespace qnvex::reports
