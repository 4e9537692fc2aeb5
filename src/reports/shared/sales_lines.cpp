/*
 * Reads the lines and slips of sales and returns, live and carried forward, for the reports. The
 * public functions choose the `sales` or the `returns` side and pass it to shared helpers, which
 * build one query for each way of filing and then gather, stream or visit its rows. Both filings
 * are read under the live table's name, so one condition serves either. Lines are joined to their
 * slips in the query, or read alone and given the slips' columns afterwards where no condition or
 * order reads the slip. The functions after these build conditions, simplifying a range of codes
 * where the data allow it, and convert figures to home currency.
 */
#include "reports/shared/sales_lines.h"

#include "core/output/gathering.h"
#include "reports/shared/sales_lines_reading.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "trade/amounts/totals.h"

#include <set>

namespace qnvex::reports {
namespace salesLines {

std::vector<Selected> taken(const std::vector<Taken>& columns, const TableDef& source) {
    std::vector<Selected> selected;
    for (const Taken& one : columns) {
        // A column that the table lacks is left out rather than asked for, so the live and the
        // carried forward query may differ in their columns.
        if (!source.column(one.column.name))
            continue;
        ColumnDef named = one.column;
        // A renamed column belongs to the result and no longer to a table, so its table is
        // cleared; the term beside it still reads the original column.
        if (!one.as.isEmpty()) {
            named.table = {};
            named.name = one.as;
        }
        selected.emplace_back(named, Term(one.column));
    }
    return selected;
}

// A side without a column for the opening mark gets the empty condition, which holds for every
// line.
Condition openingLeftOut(const std::optional<ColumnDef>& hmark) {
    return hmark ? openingsLeftOut(*hmark) : Condition();
}

// The parts of the condition that read the slip alone are asked again as a choice of slip numbers,
// while linesOf() keeps the whole condition as well. With a slip's date and a line's goods code
// wanted, only the date goes into this choice.
std::optional<Query> chosenSlips(const SaleTables& side, bool carried, const LineQuery& query) {
    if (!query.throughSlips)
        return std::nullopt;
    Condition onSlip;
    for (const Condition::Conjunct& conjunct : query.wanted.conjuncts())
        if (conjunct.reads.known && conjunct.reads.tables == std::vector<Name>{side.slipNumber.table})
            onSlip &= Condition(conjunct);
    // With nothing asked of the slip, the choice would merely list every slip number, so none is
    // made.
    if (onSlip.isAlways())
        return std::nullopt;
    return from(carried ? side.carriedSlips : side.slips, side.slipNumber.table)
        .select({side.slipNumber})
        .where(onSlip);
}

Condition ofSlips(const SaleTables& side, const std::optional<Query>& slips) {
    return slips ? oneOf(Term(side.lineNumber), *slips) : Condition();
}

Query linesOf(const SaleTables& side, bool carried, const LineQuery& query) {
    const TableDef& lines = carried ? side.carriedLines : side.lines;
    const TableDef& slips = carried ? side.carriedSlips : side.slips;
    // A left join, so that a line whose slip is missing still comes, with the slip's columns
    // blank.
    Query lineQuery = from(lines, side.lineNumber.table)
                          .leftJoin(slips, Term(side.slipNumber) == Term(side.lineNumber), side.slipNumber.table);
    // The goods are joined only where a column of theirs is taken, so a condition that reads the
    // goods table needs `query.goods` to name at least one.
    if (!query.goods.empty())
        lineQuery = lineQuery.leftJoin(goods::table, goods::goodno == Term(side.goodsCode));
    // The added columns stand in the order slip, goods, worked out; linesApart() keeps the same
    // order.
    std::vector<Selected> also = taken(query.slip, slips);
    for (Selected& one : taken(query.goods, goods::table))
        also.push_back(std::move(one));
    also.insert(also.end(), query.also.begin(), query.also.end());
    return lineQuery.alsoSelect(also).where(query.wanted && openingLeftOut(side.lineOpening) &&
                                            ofSlips(side, chosenSlips(side, carried, query)));
}

std::vector<Query> lineQueries(const Criteria& criteria, const SaleTables& side, const LineQuery& query) {
    std::vector<Query> queries;
    // Which filing a table is of is told by its address, here and in the other loops over
    // criteria.tables(), so the tables of a side must be passed by reference and not copied.
    for (const TableDef* lines : criteria.tables(side.lines, side.carriedLines))
        queries.push_back(linesOf(side, lines == &side.carriedLines, query));
    return queries;
}

} // namespace salesLines

using namespace salesLines;

namespace {

bool eachLineApart(Session& session, const Criteria& criteria, const SaleTables& side, const LineQuery& query,
                   const std::function<void(Row&)>& visit) {
    // After a false, eachLine() reads all the lines again by the joined query, so a false may come
    // only before the first line has been visited.
    return eachLineInPlace(session, criteria, side, query, 1, [&](int, const LineCells& line) {
        Row row = line.row();
        visit(row);
    });
}

void eachLine(Session& session, const Criteria& criteria, const SaleTables& side, const LineQuery& query,
              const std::function<void(Row&)>& visit) {
    if (query.anyOrder && eachLineApart(session, criteria, side, query, visit))
        return;
    // The columns of the order are kept through the narrowing along with those that the caller
    // needs, since the query still sorts by them.
    std::vector<ColumnDef> wanted = query.order;
    wanted.insert(wanted.end(), query.needs.begin(), query.needs.end());
    const auto prepared = [&](bool carried) {
        Query lines = linesOf(side, carried, query);
        if (!query.whole)
            lines = criteria.narrowed(lines, wanted);
        return query.order.empty() ? lines : lines.orderBy({query.order.begin(), query.order.end()});
    };
    // One read transaction spans both tables, so that a document carried forward between the two
    // reads is neither missed nor met twice. The order holds within each table only: the lines of
    // one are visited in full before those of the other.
    Transaction reading(session.store, Transaction::Mode::read);
    for (const TableDef* lines : criteria.tables(side.lines, side.carriedLines))
        session.store.forEachOwned(prepared(lines == &side.carriedLines), visit);
    reading.commit();
}

/// The lines' queries, live and carried forward, without their slips, and what fills in the slips' columns of each.
struct LinesApart {
    // Each query selects the placeholders of the slips that share its filing, so a query must be
    // completed by its own partner and not by the other one.
    Query live, carried;
    SlipsOfLines liveSlips, carriedSlips;
};

/// None where a condition or the order reads the slip, or what a condition reads is not known: the lines are then
/// joined to their slips.
std::optional<LinesApart> linesApart(const SaleTables& side, const LineQuery& query) {
    const Name& lineAlias = side.lineNumber.table;
    const Reads reads = query.wanted.reads();
    // Only the lines themselves and their goods are at hand when the slips are left out of the
    // query. A condition on the slip's customer, say, or an order by the slip's date sends the
    // caller back to linesOf().
    if (!reads.known ||
        std::ranges::any_of(reads.tables,
                            [&](const Name& table) { return table != lineAlias && table != goods::table.name; }) ||
        std::ranges::any_of(query.order, [&](const ColumnDef& column) { return column.table != lineAlias; }))
        return std::nullopt;
    const auto linesAlone = [&](bool carried, const SlipsOfLines& slips) {
        Query lines = from(carried ? side.carriedLines : side.lines, lineAlias);
        if (!query.goods.empty())
            lines = lines.leftJoin(goods::table, goods::goodno == Term(side.goodsCode));
        // The placeholders come first, where the joined query has the slips' columns, and are
        // filled in once the rows are read.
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
    // The function refers to both queries without copying them, so they must outlive it; the
    // callers hold them as locals until gatherRows() returns.
    return [&](Filed filed) { return filed == Filed::live ? live : carried; };
}

WorkTable linesFor(Session& session, const Criteria& criteria, const SaleTables& side, const LineQuery& query) {
    const CarriedForward placed = query.carriedLast ? CarriedForward::after : CarriedForward::among;
    const std::optional<LinesApart> apart = linesApart(side, query);
    const Query live = apart ? apart->live : linesOf(side, false, query);
    const Query carried = apart ? apart->carried : linesOf(side, true, query);
    // Both stay empty where the lines are joined to their slips, as those rows arrive complete.
    std::pair<RowStream::Complete, RowStream::Complete> complete;
    if (apart)
        complete = {apart->liveSlips, apart->carriedSlips};
    // Whole lines are asked for without `needs`, as no column is dropped from them.
    if (query.whole)
        return gatherRows(session.store, criteria, filedAs(live, carried), query.order, placed, complete);
    std::vector<ColumnDef> needs = query.needs;
    if (apart) {
        // The slips are found by the lines' numbers, which the layout may not print.
        std::vector<ColumnDef> wanted = query.order;
        wanted.insert(wanted.end(), needs.begin(), needs.end());
        // The shape that narrowing would leave is worked out beforehand, to see whether it holds
        // slip columns to fill but not the number to find them by. A layout that prints the slip's
        // date and not its number gets the number added; one that prints nothing of the slip is
        // left as it is.
        const ShapePtr shape = criteria.narrowed(live, wanted).shape();
        if (shape->find(side.lineNumber.name) < 0 && apart->liveSlips.fills(*shape))
            needs.push_back(side.lineNumber);
    }
    return gatherRows(session.store, criteria, live, carried, query.order, needs, placed, complete);
}

/// `first`, then `then`.
RowStream::Complete andThen(RowStream::Complete first, RowStream::Complete then) {
    // The order matters: `then` may read the slip columns that `first` fills in. `first` must not
    // be empty, as it is called unchecked, whereas an empty `then` is dropped.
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
    // The caller's completion runs after the slips are filled in, so it finds the same columns
    // whether the lines were read apart or joined.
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
        // No columns named means every column of the table; named ones are taken where the table
        // has them.
        if (!query.columns.empty()) {
            std::vector<Selected> selected;
            for (const ColumnDef& column : query.columns)
                if (table.column(column.name))
                    selected.emplace_back(column);
            slips = slips.select(selected);
        }
        // Slips marked as openings are left out unless the caller asks for them by `withOpening`.
        return slips.where(query.withOpening ? query.wanted : query.wanted && openingLeftOut(side.slipOpening));
    };
    return {slipsOf(side.slips), slipsOf(side.carriedSlips)};
}

WorkTable slipsFor(Session& session, const Criteria& criteria, const SaleTables& side, const SlipQuery& query) {
    const auto [live, carried] = slipQueries(side, query);
    const CarriedForward placed = query.carriedLast ? CarriedForward::after : CarriedForward::among;
    // `needs` counts only where no columns are named. A caller that names columns gets just those,
    // so what it works with must be among them.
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

std::shared_ptr<RowStream> soldLineStream(Session& session, const Criteria& criteria, const LineQuery& query,
                                          const RowStream::Finish& finish,
                                          const std::pair<RowStream::Complete, RowStream::Complete>& complete) {
    return lineStream(session, criteria, sales, query, finish, complete);
}

std::vector<Query> soldLineQueries(const Criteria& criteria, const LineQuery& query) {
    return lineQueries(criteria, sales, query);
}

std::vector<Query> returnedLineQueries(const Criteria& criteria, const LineQuery& query) {
    return lineQueries(criteria, returns, query);
}

bool anySoldLine(Session& session, const Criteria& criteria, const LineQuery& query) {
    // Whether a line exists doesn't depend on its slip's columns, so where the lines can be read
    // apart their placeholders are never filled in.
    const std::optional<LinesApart> apart = linesApart(sales, query);
    Transaction reading(session.store, Transaction::Mode::read);
    // Stops at the first table that has such a line, so the second is asked only where the first
    // has none.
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
        // The shape is worked out once for each table and passed with every slip. The two tables
        // may differ in their columns, so a visitor must not carry the places it found in one
        // shape over to the other.
        const ShapePtr shape = slips.shape();
        const std::vector<SortKey> keys(query.order.begin(), query.order.end());
        session.store.forEachCells(slips.orderBy(keys), [&](const Cells& cells) { visit(*shape, cells); });
    };
    Transaction reading(session.store, Transaction::Mode::read);
    for (const TableDef* slips : criteria.tables(sales.slips, sales.carriedSlips))
        read(slips == &sales.carriedSlips ? carried : live);
    reading.commit();
}

Row salesSlipSums(Session& session, const Criteria& criteria, const SlipQuery& query,
                  const std::function<std::vector<Selected>(const TableDef& table)>& sums) {
    const auto [live, carried] = slipQueries(sales, query);
    // The first table's row becomes the total and the next is added to it: 1200 live and 300
    // carried forward give 1500.
    std::optional<Row> total;
    Transaction reading(session.store, Transaction::Mode::read);
    for (const TableDef* slips : criteria.tables(sales.slips, sales.carriedSlips)) {
        // Asked for each table in turn, so that the caller can leave out a sum whose column that
        // table lacks.
        const std::vector<Selected> selected = sums(*slips);
        const Row part = session.store.firstOrBlank((slips == &sales.carriedSlips ? carried : live).select(selected));
        if (!total) {
            total = part;
            continue;
        }
        // The parts are added together, so `sums` must give figures that can be added, such as
        // sums and counts; a least or an average would come out wrong.
        for (const Selected& one : selected)
            total->add(one.column, part.value(one.column.name).toDecimal());
    }
    reading.commit();
    return total.value_or(Row());
}

std::shared_ptr<RowStream> salesSlipStream(Session& session, const Criteria& criteria, const SlipQuery& query,
                                           const RowStream::Finish& finish) {
    const auto [live, carried] = slipQueries(sales, query);
    return streamRows(session.store, criteria, live, carried, query.order, query.needs, {}, finish);
}

bool coversMuchOf(Session& session, const Criteria& criteria, const Column<Date>& period, const TableDef& lines,
                  const ColumnDef& date) {
    // The namespace is written out because this function's own name hides the outer one of the
    // same name.
    return qnvex::coversMuchOf(session.store, lines, date, criteria[period], criteria.end(period));
}

Term reached(const ColumnDef& column, bool inFileOrder) {
    return inFileOrder ? unindexed(column) : Term(column);
}

namespace {

/// The least and the greatest of the lines' codes, through an index that leads with it; none where there is no such
/// index, and blanks where the table has no lines.
std::optional<std::pair<Value, Value>> codesOf(Store& store, const TableDef& lines, const ColumnDef& code) {
    // Only an index whose first column is the code gives both ends quickly; without one, each end
    // would mean going through the whole table.
    if (std::ranges::none_of(
            lines.tags, [&](const TagDef& tag) { return !tag.columns.empty() && tag.columns.front() == code.name; }))
        return std::nullopt;
    // One query serves both ends: its first row in rising order is the least code, and the first
    // row of the same query reversed is the greatest.
    const Query codes = from(lines, code.table).select({code}).orderBy({code}).limit(1);
    const auto end = [&](const Query& query) { return store.firstOrBlank(query).value(code.name); };
    return std::pair(end(codes), end(codes.reversed()));
}

/// The codes that the slips hold, each once; none where they hold more than a list of codes to ask for takes.
std::optional<std::vector<Value>> slipCodesOf(Store& store, const TableDef& slips, const ColumnDef& code) {
    // One code more than the most allowed is asked for, which is enough to tell that there are too
    // many: 100 codes are returned as a list, 101 give none.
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

// Gives the range, or a simpler condition that chooses the same lines, or none where the range
// would leave nothing out. The table that `code` belongs to decides which way is tried: the slips,
// the goods or the lines.
Condition codeRange(Session& session, const Criteria& criteria, const ColumnDef& column, const ColumnDef& code,
                    bool inFileOrder) {
    const Condition range = criteria.range(column, reached(code, inFileOrder));
    const Value least = criteria.entries().value(column.name),
                greatest = criteria.entries().value(rangeEnd(column).name);
    // A code of the lines' slips, of which the slips hold few: on a server the range is asked as the codes that it
    // leaves out, a blank among them where it has a start, as a missing slip reads, and none where it leaves none out.
    // The server then neither works out the order of each line's code nor takes the range for one that leaves out
    // most lines. The file tests the range once a slip, which costs less than reading every slip for its codes.
    const SaleTables* const ofSlips = code.table == sales.slipNumber.table     ? &sales
                                      : code.table == returns.slipNumber.table ? &returns
                                                                               : nullptr;
    if (ofSlips)
        return codesLeftOut(session, criteria, column, code, criteria.tables(ofSlips->slips, ofSlips->carriedSlips),
                            range);
    // A code of the goods, as their main supplier, with the start blank, where a line of goods not on file reads it:
    // none where no goods item on file lies outside the range, as a range up to the greatest supplier mostly does.
    if (code.table == goods::table.name) {
        // The store is asked last, only once the cheaper tests leave the question open. With a
        // blank start and an end of S50, one goods item of supplier S60 keeps the range, and
        // without any such item it is dropped. A filled start keeps it regardless, as it must
        // still leave out the lines whose goods are missing.
        if (range.isAlways() || !least.isBlank() || session.store.any(from(goods::table).where(!range)))
            return range;
        return {};
    }
    const SaleTables* const side = code.table == sales.lineNumber.table     ? &sales
                                   : code.table == returns.lineNumber.table ? &returns
                                                                            : nullptr;
    // Both ends must be filled for the comparison below, where a blank end would be taken as a
    // code rather than as no limit.
    if (!inFileOrder || !side || least.isBlank() || greatest.isBlank())
        return range;
    for (const TableDef* lines : criteria.tables(side->lines, side->carriedLines)) {
        // An empty table is passed over, since its least code would read as blank, fall below the
        // start and keep the range for nothing.
        if (!session.store.any(from(*lines, code.table)))
            continue;
        const auto codes = codesOf(session.store, *lines, code);
        // Asked for A001 to D999, lines whose codes run from A010 to C900 need no test at all. One
        // table with a code outside, or without a usable index, keeps the range for both.
        if (!codes || codes->first < least || codes->second > greatest)
            return range;
    }
    return {};
}

// Turns a range into the list of codes on file that it leaves out. For B to D, with slips holding
// A, B, C and E, the condition is that the code is none of blank, A and E.
Condition codesLeftOut(Session& session, const Criteria& criteria, const ColumnDef& column, const ColumnDef& code,
                       const std::vector<const TableDef*>& documents, const Condition& range) {
    if (range.isAlways() || session.store.bringsRowsCheaply())
        return range;
    std::vector<Value> outside;
    if (!criteria.entries().value(column.name).isBlank())
        outside.push_back(Value(QString()));
    for (const TableDef* table : documents) {
        const auto codes = slipCodesOf(session.store, *table, code);
        // One table with too many codes gives up the list for all of them, as a partial list would
        // let that table's codes through from outside the range.
        if (!codes)
            return range;
        for (const Value& one : *codes)
            if (!inRange(criteria, column, one) && std::ranges::find(outside, one) == outside.end())
                outside.push_back(one);
    }
    // With nothing to leave out, the condition is empty and holds for every line.
    return outside.empty() ? Condition() : !oneOf(Term(code), outside);
}

// Both ends belong to the range and a blank end sets no limit: from B with no end, B and Z9 are in
// and A is not. A blank code is in only where the start is blank. codesLeftOut() puts this test in
// place of criteria.range(), so the two must agree.
bool inRange(const Criteria& criteria, const ColumnDef& column, const Value& code) {
    const Value least = criteria.entries().value(column.name),
                greatest = criteria.entries().value(rangeEnd(column).name);
    return (least.isBlank() || code >= least) && (greatest.isBlank() || code <= greatest);
}

Condition slipOnFile(const ColumnDef& slipNumber) {
    // The column has to be the slip's own number, which is blank where the join finds no slip; the
    // line's number is filled either way.
    return Term(slipNumber) != "";
}

Condition settledInFull() {
    // What is left after payments and discount: 1000 less 950 paid and 50 discount is 0 and
    // settled. An overpaid slip, at -10, is settled too.
    return outp::tamount - outp::moneypay - outp::discount <= 0;
}

Condition stillOpen() {
    // Not the opposite of settledInFull(): an overpaid slip, with -10 left, meets both conditions.
    return outp::tamount - outp::moneypay - outp::discount != 0;
}

Condition ofCustomerKind(const Criteria& criteria, const ColumnDef& customer) {
    if (!criteria.isFilled(ctm::ctmkname))
        return {};
    // The customers of the kind are chosen by a query of their own, so the caller's query need not
    // join the customer table. With no kind entered there is no condition.
    return oneOf(customer, from(ctm::table).select({ctm::ctmno}).where(criteria.equals(ctm::ctmkname)));
}

// Each row is rounded before it is added, so the sum agrees with the figures as printed row by
// row: two rows of 10.4 at rate 1 without decimals give 20, not 21.
Decimal homeSum(const WorkTable& rows, int decimals, const std::function<Decimal(const Row&)>& figure) {
    Decimal sum;
    for (const Row& row : rows)
        sum += homeFigure(row, decimals, figure);
    return sum;
}

Decimal homeFigure(const Row& row, int decimals, const std::function<Decimal(const Row&)>& figure) {
    // The figure is converted at the row's own rate and then rounded: 10.2 at 30.5 is 311.1, or
    // 311 without decimals.
    return (figure(row) * trade::rateOf(row)).rounded(decimals);
}

// The same test as admits(), put as a condition for the store; both must use the same kind of
// group test, or a row chosen by a query could be refused when checked singly.
Condition inGroups(const Session& session, const ColumnDef& dtgno) {
    return session.user.groups.admitting(dtgno, GroupTest::wholeItem);
}

bool admits(const Session& session, const QString& dtgno) {
    return session.user.groups.admits(dtgno, GroupTest::wholeItem);
}

} // namespace qnvex::reports
