// Stock by warehouse and goods, added up afresh from the documents.

#include "core/lookup/rows_by_key.h"
#include "core/settings/links.h"
#include "core/settings/modules.h"
#include "platform/store/cells.h"
#include "platform/values/big5.h"
#include "platform/values/code_index.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/stock.h"
#include "trade/movements/linked_systems.h"
#include "trade/movements/movements.h"
#include "trade/movements/pair_totals.h"

#include <array>
#include <numeric>
#include <span>
#include <thread>

namespace qnvex::trade {
namespace {

using stock_keys::Keys;
using stock_keys::onThreads;
using stock_keys::PairTotals;
using stock_keys::Shares;

/// The line's lot, blank where the table read keeps none.
Term lotOf(const MovementQuery& query) {
    if (query.lineTable().column(moved::lotno.name))
        return in(query.source.lines.name, moved::lotno);
    return "";
}

/// Whether a line lies before the period, as a set query groups its lines.
constexpr auto isBefore = numberColumn("before", 1, 0);

/// Each source's totals by one set query, joined to the headers: for a few goods, whose lines an index finds.
void addGrouped(Store& store, const MovementQuery& query, PairTotals& totals, Keys& keys) {
    const MovementSource& source = query.source;
    std::vector<Selected> taken{
        {moved::stno, source.warehouse}, {moved::goodno, source.goods()}, {moved::tradeqty, sql::sum(source.quantity)}};
    std::vector<ColumnDef> groups{moved::stno, moved::goodno};
    if (keys.byLot) {
        taken.emplace_back(moved::lotno, lotOf(query));
        groups.push_back(moved::lotno);
    }
    if (keys.byPeriod()) {
        taken.emplace_back(isBefore, sql::choose(query.date < *keys.periodFrom, 1, 0));
        groups.push_back(isBefore);
    }
    const char label = keys.byPeriod() ? keys.partOf(source.label) : char(0);
    QByteArray key;
    store.forEach(query.lines.select(taken).groupBy(groups, Grouping::byBytes).inAnyOrder(), [&](const Row& row) {
        const int part = keys.byPeriod() ? (row[isBefore].isZero() ? label : 0) : PairTotals::noPart;
        const QByteArray lot = keys.byLot ? row.value(moved::lotno.name).toText().toUtf8() : QByteArray();
        totals.add(
            PairTotals::keyOf(key, row[moved::stno].toUtf8(), row[moved::goodno].toUtf8(), keys.lotOf(lot), part),
            source.sign * row[moved::tradeqty]);
    });
}

/// What a server's statement of totals gives: by the codes' bytes, each key's part and its sum.
constexpr auto part = numberColumn("part", 3, 0);

/// Values that one statement binds, well within what a server takes: a day's goods listed in every source's statement
/// go in several.
constexpr size_t valuesPerStatement = 5000;

/// Every source's totals, its lines as addGrouped() reads them, in statements of a server's that each add up their
/// sources together by key, in a few where one would bind more values than a server takes: a lot that its sources
/// leave at nothing, as most lots end, then need not cross where the totals leave it unlisted (`PairTotals::rows`
/// without zeros, or before a period).
std::vector<Sql> togetherStatements(std::span<const MovementQuery> queries, Keys& keys, bool withZeros) {
    std::vector<Sql> statements;
    for (const MovementQuery& query : queries) {
        const MovementSource& source = query.source;
        const Term partOf =
            keys.byPeriod() ? sql::choose(query.date < *keys.periodFrom, 0, int(keys.partOf(source.label))) : Term(0);
        const std::vector<Selected> taken{{moved::stno, source.warehouse},
                                          {moved::goodno, source.goods()},
                                          {moved::lotno, keys.byLot ? lotOf(query) : Term("")},
                                          {part, partOf},
                                          {moved::tradeqty, source.sign * source.quantity}};
        const Sql grouped = query.lines.select(taken).inAnyOrder().sql(Query::Output::rows);
        if (statements.empty() || statements.back().parameters.size() + grouped.parameters.size() > valuesPerStatement)
            statements.emplace_back();
        statements.back() << (statements.back().text.empty() ? "" : " UNION ALL ") << grouped;
    }
    for (Sql& sources : statements) {
        Sql sql;
        // Grouped by the codes' bytes, which are equal exactly where the codes are: in their order, a server would
        // sort a year's lines by it.
        sql << "SELECT /*bytes*/(stno), /*bytes*/(goodno), /*bytes*/(lotno), part, sum(quantity) FROM (" << sources
            << ") AS moved(stno, goodno, lotno, part, quantity, id) GROUP BY /*bytes*/(stno), /*bytes*/(goodno), "
               "/*bytes*/(lotno), part";
        // What PairTotals::rows() lists, where one statement adds up every source: a sum that is not nothing, and
        // with zeros every sum of the period.
        if (statements.size() == 1 && !withZeros)
            sql << " HAVING sum(quantity) <> 0";
        else if (statements.size() == 1 && keys.byPeriod())
            sql << " HAVING sum(quantity) <> 0 OR part <> 0";
        sources = std::move(sql);
    }
    return statements;
}

void addedTogether(Store& store, std::span<const MovementQuery> queries, PairTotals& totals, Keys& keys,
                   bool withZeros) {
    QByteArray key;
    for (const Sql& sql : togetherStatements(queries, keys, withZeros))
        for (const Row& row : store.fetch(sql, {moved::stno, moved::goodno, moved::lotno, part, moved::tradeqty}))
            totals.add(PairTotals::keyOf(key, row[moved::stno].toUtf8(), row[moved::goodno].toUtf8(),
                                         keys.lotOf(row[moved::lotno].toUtf8()),
                                         keys.byPeriod() ? row[part].toInt() : PairTotals::noPart),
                       row[moved::tradeqty]);
}

/// Whether a linked system's own files move the stock too, whose lines the program adds to the totals itself.
bool otherSystemsMoveTheStock(const Settings& settings) {
    return settings[setting::manufacturingLinked] || settings[setting::repairLinked];
}

/// Whether the lot rows hold what every line that the profile counts moved, whatever its date: the posting keeps them
/// so where the lots are kept and no other system's files move the stock, for the reports, which count every kind
/// that moves a warehouse (the month's closing and its report leave some out, and the re-total and the lot check
/// are what find where the lot rows part from the lines).
bool lotRowsStandForTheLines(const Settings& settings, MovementProfile profile) {
    return (profile == MovementProfile::stockReport || profile == MovementProfile::movementReport) &&
           settings[setting::lotsModule] && !otherSystemsMoveTheStock(settings);
}

/// The first day after what the totals add up, where the lot rows may stand for the lines before it: a period's
/// start, or the day after the end of totals without a start that list no lot at nothing. None otherwise.
std::optional<Date> heldUntil(const MovementFilter& read, const Keys& keys, bool withZeros) {
    // A lot that its lines leave at nothing has no lot row that holds something: where it is listed, its lines are.
    if (!keys.byLot || (withZeros && !keys.byPeriod()))
        return std::nullopt;
    if (keys.byPeriod())
        return keys.periodFrom;
    if (read.from || !read.until || read.until->isEmpty())
        return std::nullopt;
    return read.until->addDays(1);
}

/// Whether fewer of the firm's days lie from `since` to today than before it, back to the first day that a counted
/// line is dated (each source's, through the index of its dates): the lines since are then the fewer, and a reading
/// of them the shorter, but for a busier season.
bool liesNearerToday(Session& session, MovementProfile profile, Date since) {
    const Date today = session.today();
    if (since > today)
        return true;
    constexpr auto earliest = dateColumn("earliest");
    std::optional<Date> first;
    for (const MovementQuery& query : movementQueries(session.settings, profile)) {
        const MovementSource& source = query.source;
        const TableDef& dated = query.date.table == source.header.name ? source.header : source.lines;
        const std::optional<Row> found = session.store.first(
            from(dated).select({{earliest, sql::min(Term(query.date))}}).where(query.date > Date(1900, 1, 1)));
        if (const Date day = found ? (*found)[earliest] : Date(); !day.isEmpty() && (!first || day < *first))
            first = day;
    }
    return first && since.daysTo(today) < first->daysTo(since);
}

/// The same totals as addedTogether() of the lines up to the filter's end, by lot, without reading the lines before
/// `since`: what the lot rows hold (`firstHeldLotRows`), which is what every line moved, less what the lines dated
/// from that day on moved. A period's parts are those of its lines up to its end, and its opening what a lot held at
/// its end less those. For a server, in one statement, each line once: a lot's history before the period need not be
/// read, nor cross.
Sql sinceHeldStatement(const Settings& settings, MovementProfile profile, const MovementFilter& read, Date since,
                       Keys& keys, bool withZeros) {
    MovementFilter later = read;
    later.from = since;
    later.until.reset();
    // A line of the period adds to its label's part; one after the period, and before its end where it has none,
    // is taken off what the lot holds (part 0).
    const std::optional<Date> periodEnd = keys.byPeriod() ? read.until : std::nullopt;
    Sql lines;
    const auto add = [&](const MovementQuery& query, const Term& partOf, const Term& quantity) {
        const MovementSource& source = query.source;
        const std::vector<Selected> taken{{moved::stno, source.warehouse},
                                          {moved::goodno, source.goods()},
                                          {moved::lotno, lotOf(query)},
                                          {part, partOf},
                                          {moved::tradeqty, quantity}};
        lines << (lines.text.empty() ? "" : " UNION ALL ")
              << query.lines.select(taken).inAnyOrder().sql(Query::Output::rows);
    };
    for (const MovementQuery& query : movementQueries(settings, profile, later)) {
        const MovementSource& source = query.source;
        const Term moves = source.sign * source.quantity, lessened = -source.sign * source.quantity;
        // Those carried forward are read below.
        if (query.carried)
            continue;
        if (!keys.byPeriod()) {
            add(query, 0, lessened);
            continue;
        }
        const int label = int(keys.partOf(source.label));
        if (periodEnd)
            add(query, sql::choose(query.date <= *periodEnd, label, 0),
                sql::choose(query.date <= *periodEnd, moves, lessened));
        else
            add(query, label, moves);
    }
    // With history the totals are of what the documents moved, not of the carry-forward's openings that stand for
    // those it moved: the lot rows hold what the openings' lines moved, of any day, which is taken off, and the
    // lines carried forward before that day are added.
    if (read.history) {
        MovementFilter anyDay = read;
        anyDay.until.reset();
        for (const MovementQuery& query : openingLineQueries(settings, profile, anyDay))
            add(query, 0, -query.source.sign * query.source.quantity);
        for (const MovementQuery& query : movementQueries(settings, profile, read))
            if (query.carried)
                add(query, 0, query.source.sign * query.source.quantity);
    }
    const Query held = from(bgoods::table)
                           .select({bgoods::stno, bgoods::goodno, bgoods::lotno, {part, Term(0)}, bgoods::quantity})
                           .where(read.admitting(bgoods::goodno) &&
                                  within(bgoods::stno, read.fromWarehouse, read.toWarehouse) && firstHeldLotRows());
    Sql sql;
    sql << "SELECT /*bytes*/(stno), /*bytes*/(goodno), /*bytes*/(lotno), part, sum(quantity) FROM ("
        << held.inAnyOrder().sql(Query::Output::rows) << " UNION ALL " << lines
        << ") AS moved(stno, goodno, lotno, part, quantity, id) GROUP BY /*bytes*/(stno), /*bytes*/(goodno), "
           "/*bytes*/(lotno), part";
    // What PairTotals::rows() lists: a part of the period also at nothing, and otherwise a sum that is not nothing.
    // A lot's opening is worked out below from what it held at the end, which need not cross where it is nothing.
    if (keys.byPeriod())
        sql << " HAVING sum(quantity) <> 0 OR part <> 0";
    else if (!withZeros)
        sql << " HAVING sum(quantity) <> 0";
    return sql;
}

void addedSinceHeld(Store& store, const Settings& settings, MovementProfile profile, const MovementFilter& read,
                    Date since, PairTotals& totals, Keys& keys, bool withZeros) {
    const Sql sql = sinceHeldStatement(settings, profile, read, since, keys, withZeros);
    QByteArray key;
    for (const Row& row : store.fetch(sql, {moved::stno, moved::goodno, moved::lotno, part, moved::tradeqty})) {
        const QByteArray warehouse = row[moved::stno].toUtf8(), goods = row[moved::goodno].toUtf8(),
                         lot = row[moved::lotno].toUtf8();
        const Decimal quantity = row[moved::tradeqty];
        if (!keys.byPeriod()) {
            totals.add(PairTotals::keyOf(key, warehouse, goods, keys.lotOf(lot)), quantity);
            continue;
        }
        const int of = row[part].toInt();
        totals.add(PairTotals::keyOf(key, warehouse, goods, keys.lotOf(lot), of), quantity);
        if (of != 0)
            totals.add(PairTotals::keyOf(key, warehouse, goods, keys.lotOf(lot), 0), -quantity);
    }
}

/// The day from which a server reads the lines for the totals, taking what the lot rows hold for those before it, where
/// they stand for them and the lines since are the fewer. None where it adds up every line.
std::optional<Date> readSinceHeld(Session& session, MovementProfile profile, const MovementFilter& read,
                                  const Keys& keys, bool withZeros) {
    const std::optional<Date> since = heldUntil(read, keys, withZeros);
    if (since && lotRowsStandForTheLines(session.settings, profile) && liesNearerToday(session, profile, *since))
        return since;
    return std::nullopt;
}

/// The lines in the file's order, each finding its header among those read once, as the join would pair them: for
/// many goods, whose lines a join would fetch line by line, each with its header, from all over the file. A line is
/// read where the engine holds it: its codes are found by their bytes, and only its quantity is made a number.
/// Every source's headers are read at once, and then every source's lines, each table in stretches, each stretch
/// added up apart into totals of its own, in shares of their keys (`PairTotals::shareOf`, of `stretchesAtOnce`): sums
/// come to the same in any order. The sources have lines, and their labels are numbered already.
std::vector<Shares> addedApart(Store& store, std::span<const MovementQuery> queries, Keys& keys) {
    constexpr int goods = 0, quantity = 1, warehouse = 2, number = 3, lot = 4, date = 5;
    struct Source {
        const MovementQuery& query;
        Query lines;
        bool isOnHeader;
        // A period's lines are told from those before it by their date, on the line or on its header.
        bool isDatedOnHeader;
        bool isDatedOnLine;
        char label;
        int headers = -1; // among those read
    };
    std::vector<Source> sources;
    // The requests name their sources' queries, which must not move.
    sources.reserve(queries.size());
    std::vector<RowsByKey::Request> requests;
    for (const MovementQuery& query : queries) {
        const MovementSource& source = query.source;
        const bool isDatedOnHeader = keys.byPeriod() && query.date.table == source.header.name;
        Source& one = sources.emplace_back(
            Source{query, query.linesAlone(), source.warehouse.table == source.header.name, isDatedOnHeader,
                   keys.byPeriod() && !isDatedOnHeader, keys.byPeriod() ? keys.partOf(source.label) : char(0)});
        if (query.header == HeaderJoin::none)
            continue;
        std::vector<Selected> taken;
        if (one.isOnHeader)
            taken.emplace_back(moved::stno, source.warehouse);
        if (one.isDatedOnHeader)
            taken.emplace_back(moved::tradedate, query.date);
        one.headers = int(requests.size());
        requests.push_back(
            {one.lines, query.headerTable(), source.header.name, source.number, std::move(taken), query.ofHeader,
             query.header == HeaderJoin::inner ? RowsByKey::Missing::leftOut : RowsByKey::Missing::blank});
    }
    const std::vector<RowsByKey> headers = RowsByKey::together(store, requests);

    struct Joined {
        std::optional<QByteArray> warehouse; // none where the line holds its own
        Date date;
    };
    struct Stretch {
        const Source& source;
        const RowsByKey* headers;
        // The headers' warehouses come as texts, one for each slip; those of a run of slips are mostly the same.
        QString lastOnHeader;
        QByteArray lastOnHeaderBytes;
        // Of each header that the slip of the last line joins.
        std::vector<Joined> joined;
        std::string lastNumber;
        bool hasLast = false;
        QByteArray key;

        const QByteArray& headerWarehouse(const Value& code) {
            if (const QString text = code.toText(); text != lastOnHeader) {
                lastOnHeader = text;
                lastOnHeaderBytes = text.toUtf8();
            }
            return lastOnHeaderBytes;
        }
    };
    std::vector<Query> reads;
    std::vector<Stretch> parts;
    for (const Source& one : sources) {
        const MovementSource& source = one.query.source;
        const RowsByKey* joins = one.headers >= 0 ? &headers[size_t(one.headers)] : nullptr;
        const Query read =
            one.lines.select({{moved::goodno, source.goods()},
                              {moved::tradeqty, source.quantity},
                              {moved::stno, one.isOnHeader ? Term("") : Term(source.warehouse)},
                              {moved::tradeno, joins ? Term(in(source.lines.name, source.number)) : Term("")},
                              {moved::lotno, keys.byLot ? lotOf(one.query) : Term("")},
                              {moved::tradedate, one.isDatedOnLine ? Term(one.query.date) : Term(Date())}});
        for (Query& stretch : store.inStretches(read, stretchesAtOnce())) {
            reads.push_back(std::move(stretch));
            parts.push_back({one, joins});
        }
    }
    const int shares = stretchesAtOnce();
    std::vector<Shares> apart(parts.size(), Shares(size_t(shares)));
    store.forEachCellsAtOnce(reads, [&](int part, const Cells& line) {
        Stretch& at = parts[size_t(part)];
        Shares& totals = apart[size_t(part)];
        const Source& source = at.source;
        const Decimal counted = source.query.source.sign < 0 ? -line.number(quantity) : line.number(quantity);
        const auto add = [&](QByteArrayView warehouseCode, Date day) {
            const int period = keys.byPeriod() ? int(keys.partOf(source.label, day)) : PairTotals::noPart;
            const QByteArrayView key =
                PairTotals::keyOf(at.key, warehouseCode, line.text(goods), keys.lotOf(line.text(lot)), period);
            totals[size_t(PairTotals::shareOf(key, shares))].add(key, counted);
        };
        const Date lineDate = source.isDatedOnLine ? line.valueAs(moved::tradedate, date).toDate() : Date();
        if (!at.headers)
            return add(line.text(warehouse), lineDate);
        // The lines of a slip lie together.
        if (const QByteArrayView slip = line.text(number);
            !at.hasLast || std::string_view(slip.data(), size_t(slip.size())) != at.lastNumber) {
            at.lastNumber.assign(slip.data(), size_t(slip.size()));
            at.hasLast = true;
            at.joined.clear();
            at.headers->forEachJoined(slip, [&](RowsByKey::Values header) {
                at.joined.push_back({source.isOnHeader ? std::optional(at.headerWarehouse(header[0])) : std::nullopt,
                                     source.isDatedOnHeader ? header[source.isOnHeader ? 1 : 0].toDate() : Date()});
            });
        }
        for (const Joined& joined : at.joined)
            add(joined.warehouse ? QByteArrayView(*joined.warehouse) : line.text(warehouse),
                source.isDatedOnHeader ? joined.date : lineDate);
    });
    return apart;
}

/// About how many rows a table holds: the span of its ids, which their index answers at once for each end asked alone.
qint64 idSpanOf(Store& store, const TableDef& table) {
    const Query all = from(table);
    const Column<Decimal> id = all.idColumn();
    const auto end = numberColumn("end", 20, 0);
    const auto endOf = [&](const Term& which) {
        const std::optional<Row> found = store.first(all.select({{end, which}}));
        return found ? (*found)[end].toInt() : 0;
    };
    return endOf(sql::max(Term(id))) - endOf(sql::min(Term(id))) + 1;
}

/// Whether the lines are fewer than the headers that reading them in the file's order would read once beside them, as
/// those of a kind seldom used are: they then find their headers quicker through the join.
bool joinsQuicker(Store& store, const MovementQuery& query) {
    return query.header != HeaderJoin::none &&
           idSpanOf(store, query.lineTable()) < idSpanOf(store, query.headerTable());
}

/// Fetching the lines of many goods through their index is several times slower than reading all lines in order.
bool takesManyGoods(Store& store, const MovementFilter& filter) {
    const Query all = from(goods::table);
    return filter.goods.isEmpty() &&
           store.count(all.where(within(goods::goodno, filter.fromGoods, filter.toGoods))) * 4 > store.count(all);
}

/// Whether the filter's range of warehouses, where it has one, takes every warehouse on file.
bool takesEveryWarehouse(Store& store, const MovementFilter& filter) {
    if (filter.fromWarehouse.isEmpty() && filter.toWarehouse.isEmpty())
        return false;
    const Query all = from(stock::table);
    return store.count(all.where(within(stock::stno, filter.fromWarehouse, filter.toWarehouse))) == store.count(all);
}

/// The codes that a range of the criteria takes, tested on the totals, where the range cannot lead a reading to its
/// index: from its first, to its last where it has one.
std::function<bool(const QString& code)> admitted(const QString& from, const QString& to) {
    return [first = Value(from), last = Value(to)](const QString& code) {
        const Value value(code);
        return value >= first && (last.isBlank() || value <= last);
    };
}

/// The goods that the filter's range takes.
std::function<bool(const QString& goods)> admitted(const MovementFilter& filter) {
    return admitted(filter.fromGoods, filter.toGoods);
}

/// The totals of the parts, each in shares of its keys, and of the rest, in shares of their keys, each share added up
/// on a thread of its own: no two shares have a key in common, and each is a fraction of the whole, which the cache
/// holds better.
std::vector<PairTotals> sharedOut(std::vector<Shares>&& parts, PairTotals&& rest) {
    std::erase_if(parts, [](const Shares& part) {
        return std::ranges::all_of(part, [](const PairTotals& share) { return share.isEmpty(); });
    });
    if (parts.empty())
        return Shares(1, std::move(rest));
    if (parts.size() == 1 && rest.isEmpty())
        return std::move(parts.front());
    const int shares = stretchesAtOnce();
    std::vector<PairTotals> shared(static_cast<size_t>(shares));
    onThreads(shares, [&](int share) {
        // The first part's share is taken as it is.
        PairTotals& mine = shared[size_t(share)] = std::move(parts.front()[size_t(share)]);
        for (size_t part = 1; part < parts.size(); ++part)
            mine.addAll(parts[part][size_t(share)]);
        mine.addShare(rest, share, shares);
    });
    return shared;
}

/// By warehouse and goods, and by lot and by period as `keys` say. Of the live tables, where the carry-forward's
/// openings stand for what it moved, unless `withHistory`, where the filter's history is read.
WorkTable totalsOf(Session& session, MovementProfile profile, const MovementFilter& filter, Keys keys,
                   bool withZeros = true, bool withHistory = false) {
    PairTotals totals;
    MovementFilter read = filter;
    read.history = read.history && withHistory;
    // The lines before the period are read with those in it.
    if (keys.byPeriod())
        read.from.reset();
    WorkTable linked({moved::stno, moved::goodno, moved::tradeqty, moved::tradedate, moved::gmark2});
    appendLinkedMovements(session, profile, read, linked);
    // The other systems' files name no lot: theirs is the blank one.
    QByteArray key;
    for (const Row& row : linked) {
        const QByteArray goods = row[moved::goodno].toUtf8();
        const int part =
            keys.byPeriod() ? keys.partOf(keys.partOf(row[moved::gmark2]), row[moved::tradedate]) : PairTotals::noPart;
        totals.add(PairTotals::keyOf(key, row[moved::stno].toUtf8(), goods, keys.lotOf({}), part),
                   row[moved::tradeqty]);
    }

    Transaction reading(session.store, Transaction::Mode::read);
    const bool isWide = takesManyGoods(session.store, filter);
    // The range is tested on the totals, where it cannot lead the reading to the index.
    if (isWide)
        read.fromGoods = read.toGoods = QString();
    // So is, on a server, a range that takes every warehouse on file, for a few goods: the server cannot judge how few
    // slips a test of their warehouse leaves, and for a hundred goods items had read every slip of the firm for their
    // lines rather than the lines through the index of their goods and then their slips (0.38 s against 0.10 s).
    const bool warehousesOnTotals =
        !isWide && !session.store.bringsRowsCheaply() && takesEveryWarehouse(session.store, filter);
    if (warehousesOnTotals)
        read.fromWarehouse = read.toWarehouse = QString();
    const std::vector<MovementQuery> queries = movementQueries(session.settings, profile, read, isWide);
    // A server adds up every source at once, and sends only the totals that are listed.
    if (!session.store.bringsRowsCheaply()) {
        if (const std::optional<Date> since = readSinceHeld(session, profile, read, keys, withZeros))
            addedSinceHeld(session.store, session.settings, profile, read, *since, totals, keys, withZeros);
        else
            addedTogether(session.store, queries, totals, keys, withZeros);
        reading.commit();
        WorkTable rows = PairTotals::rows({&totals, 1}, admitted(filter), keys, withZeros);
        if (warehousesOnTotals)
            rows.removeIf([taken = admitted(filter.fromWarehouse, filter.toWarehouse)](const Row& row) {
                return !taken(row.value(moved::stno.name).toText());
            });
        return rows;
    }
    std::vector<MovementQuery> taken;
    for (const MovementQuery& query : queries) {
        if (!isWide || joinsQuicker(session.store, query)) {
            addGrouped(session.store, query, totals, keys);
            continue;
        }
        // Nor are the headers read of a kind that the firm does not use. The labels are numbered in the order of the
        // sources, which the rows of a period's parts follow.
        if (!session.store.any(query.linesAlone()))
            continue;
        if (keys.byPeriod())
            keys.partOf(query.source.label);
        taken.push_back(query);
    }
    std::vector<Shares> apart = addedApart(session.store, taken, keys);
    reading.commit();
    return PairTotals::rows(sharedOut(std::move(apart), std::move(totals)), admitted(filter), keys, withZeros);
}

/// Whether the lot rows hold what the stock report adds up as of the filter's end: the posting keeps them as every
/// line moves them, whatever its date, so they do where no counted line is dated later, and no other system's files
/// move the stock.
bool lotRowsHold(Session& session, const MovementFilter& filter) {
    const Settings& settings = session.settings;
    if (!settings[setting::lotsModule] || otherSystemsMoveTheStock(settings) || filter.from ||
        (filter.until && *filter.until < session.today()))
        return false;
    if (!filter.until)
        return true;
    // Any line or slip of a counted kind dated later, through the index of its dates, whatever else it holds.
    return std::ranges::none_of(
        movementQueries(settings, MovementProfile::stockReport), [&](const MovementQuery& query) {
            const MovementSource& source = query.source;
            const TableDef& dated = query.date.table == source.header.name ? source.header : source.lines;
            return session.store.any(from(dated).where(query.date > *filter.until));
        });
}

} // namespace

WorkTable stockTotals(Session& session, MovementProfile profile, const MovementFilter& filter) {
    return totalsOf(session, profile, filter, {});
}

WorkTable lotTotals(Session& session, MovementProfile profile, const MovementFilter& filter, bool withEmptyLots) {
    return totalsOf(session, profile, filter, {.byLot = true}, withEmptyLots);
}

WorkTable movedTotals(Session& session, MovementProfile profile, const MovementFilter& filter, bool byLot) {
    return totalsOf(session, profile, filter, {.byLot = byLot}, !byLot, true);
}

WorkTable lotPeriodTotals(Session& session, MovementProfile profile, const MovementFilter& filter) {
    if (!filter.from)
        throw std::logic_error("a period of lots needs its start");
    return totalsOf(session, profile, filter, {.byLot = true, .periodFrom = filter.from});
}

std::optional<qint64> lotPeriodCount(Session& session, MovementProfile profile, const MovementFilter& filter) {
    if (!filter.from)
        throw std::logic_error("a period of lots needs its start");
    const Settings& settings = session.settings;
    if (session.store.bringsRowsCheaply() || otherSystemsMoveTheStock(settings))
        return std::nullopt;
    Keys keys{.byLot = true, .periodFrom = filter.from};
    MovementFilter read = filter;
    read.history = false;
    read.from.reset();
    Transaction reading(session.store, Transaction::Mode::read);
    Sql listed;
    if (read.until && lotRowsStandForTheLines(settings, profile)) {
        // A lot is listed where a line of the period moves it, or where it held something before, and so at the end
        // where no line of the period moves it: the lots of the period's lines, which need not be added up, and those
        // that hold something at its end, from what the lot rows hold less what moved after it.
        MovementFilter period = read;
        period.from = filter.from;
        Sql lines;
        for (const MovementQuery& query : movementQueries(settings, profile, period)) {
            const MovementSource& source = query.source;
            lines << (lines.text.empty() ? "" : " UNION ALL ")
                  << query.lines
                         .select({{moved::stno, source.warehouse},
                                  {moved::goodno, source.goods()},
                                  {moved::lotno, lotOf(query)}})
                         .inAnyOrder()
                         .sql(Query::Output::rows);
        }
        // One set of the keys of both, by their bytes: a year's lines grouped apart first, each key coming some
        // five times, had taken half as long again.
        Keys atTheEnd{.byLot = true};
        listed << "SELECT /*bytes*/(stno), /*bytes*/(goodno), /*bytes*/(lotno) FROM (" << lines
               << ") AS moved(stno, goodno, lotno, id) UNION SELECT stno, goodno, lotno FROM ("
               << sinceHeldStatement(settings, profile, read, read.until->addDays(1), atTheEnd, false)
               << ") AS held(stno, goodno, lotno, part, quantity)";
    } else {
        // Each lot listed has a row of its opening or of a part of the period among the totals.
        const std::optional<Date> since = readSinceHeld(session, profile, read, keys, true);
        const std::vector<Sql> statements =
            since ? std::vector{sinceHeldStatement(settings, profile, read, *since, keys, true)}
                  : togetherStatements(movementQueries(settings, profile, read, takesManyGoods(session.store, filter)),
                                       keys, true);
        if (statements.size() != 1)
            return std::nullopt;
        listed << "SELECT stno, goodno, lotno FROM (" << statements.front()
               << ") AS totals(stno, goodno, lotno, part, quantity) GROUP BY stno, goodno, lotno";
    }
    // Lines of many goods named one by one are added up in several statements, whose lots the server cannot count
    // together.
    if (listed.parameters.size() > valuesPerStatement)
        return std::nullopt;
    constexpr auto lots = numberColumn("lots", 20, 0);
    Sql sql;
    sql << "SELECT count(*) FROM (" << listed << ") AS listed";
    const WorkTable counted = session.store.fetch(sql, {lots});
    reading.commit();
    return counted.empty() ? 0 : counted[0][lots].toInt();
}

bool heldInLotRows(Session& session, const MovementFilter& filter) {
    return lotRowsHold(session, filter);
}

Condition firstHeldLotRows() {
    const Name earlier = "earlier";
    const Query before = from(bgoods::table, earlier)
                             .select({bgoods::lotno})
                             .where(in(earlier, bgoods::stno) == Term(bgoods::stno) &&
                                    in(earlier, bgoods::goodno) == Term(bgoods::goodno) &&
                                    in(earlier, bgoods::lotno) == Term(bgoods::lotno) &&
                                    Term(rowId(earlier)) < Term(rowId(bgoods::table)));
    return bgoods::quantity != 0 && !exists(before);
}

WorkTable heldLots(Session& session, const MovementFilter& filter) {
    Transaction reading(session.store, Transaction::Mode::read);
    if (!lotRowsHold(session, filter))
        return lotTotals(session, MovementProfile::stockReport, filter, false);
    // Only the first row of a lot counts, as in the posting.
    PairTotals totals;
    QByteArray key;
    const bool isWide = takesManyGoods(session.store, filter);
    const auto reached = [&](const ColumnDef& column) { return isWide ? unindexed(column) : Term(column); };
    // A server sends only the lots that are listed: most lots are at nothing.
    const Condition listed = session.store.bringsRowsCheaply() ? Condition() : firstHeldLotRows();
    session.store.forEachCells(
        from(bgoods::table)
            .select({bgoods::stno, bgoods::goodno, bgoods::lotno, bgoods::quantity})
            .where(filter.admitting(reached(bgoods::goodno)) &&
                   within(reached(bgoods::stno), filter.fromWarehouse, filter.toWarehouse) && listed),
        [&](const Cells& row) {
            totals.addFirst(PairTotals::keyOf(key, row.text(0), row.text(1), row.text(2)), row.number(3));
        });
    reading.commit();
    return PairTotals::rows({&totals, 1}, admitted(filter), {.byLot = true}, false);
}

} // namespace qnvex::trade
