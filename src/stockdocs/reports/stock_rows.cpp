#include "stockdocs/reports/stock_rows.h"

#include "core/lookup/rows_by_key.h"
#include "core/output/gathering.h"
#include "core/session/waiting.h"
#include "core/settings/links.h"
#include "platform/store/cells.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "stockdocs/goods_rows.h"

#include <QHash>

#include <numeric>

namespace qnvex::stockdocs {
namespace {

namespace moved = trade::moved;

constexpr char adding[] = "庫存計算中,請稍候..";

/// `counts` has the warehouse, the goods code and the quantity, in that order.
WorkTable described(Store& store, const WorkTable& counts, const ColumnDef& quantity,
                    const trade::MovementFilter& filter, const Condition& ofGoods) {
    using namespace goods;
    const std::vector<ColumnDef> master{goodno, goodname, kindno, unit,   gwunit, punit1,   model,     size1,
                                        stocks, supno,    punit2, pquan1, pquan2, stopmark, listprice, gbarcode};
    const GoodsRows items(
        store.fetch(from(table).select({master.begin(), master.end()}).where(filter.admitting(goodno) && ofGoods)));

    // The warehouse, the code and the quantity, then the goods item's own columns in the order read, then the order.
    std::vector<ColumnDef> columns{dgoods::stno, goodno, quantity};
    columns.insert(columns.end(), master.begin() + 1, master.end());
    columns.push_back(nameOrder);
    const ShapePtr shape = Shape::of(columns);
    const ColumnDef &warehouse = shape->columns()[0], &code = shape->columns()[1], &counted = shape->columns()[2];
    // Of a goods row as read.
    const int name = 1;

    /// What the rows of one goods item share, made once.
    struct Item {
        bool isWanted = true;
        Value code;
        /// As read, or blank.
        const Row* goods = nullptr;
        /// Its name and code, the start of its place in the order by name.
        QString named;
    };
    QHash<QString, Item> made;
    made.reserve(counts.size());
    std::vector<Row> rows;
    rows.reserve(size_t(counts.size()));
    for (const Row& count : counts) {
        const QString itemCode = count.at(1).toText();
        auto place = made.find(itemCode);
        if (place == made.end()) {
            const Row* found = items.find(itemCode);
            const Row& goods = found ? *found : items[itemCode];
            place = made.emplace(itemCode, Item{.isWanted = ofGoods.isAlways() || found,
                                                .code = code.fit(itemCode),
                                                .goods = &goods,
                                                .named = goods.at(name).toText().trimmed() + itemCode.trimmed()});
        }
        const Item& item = *place;
        if (!item.isWanted)
            continue;
        // Each row's values are put together in one list, not copied from the item's and changed.
        QList<Value> values;
        values.reserve(shape->size());
        values.append(warehouse.fit(count.at(0)));
        values.append(item.code);
        values.append(counted.fit(count.at(2)));
        for (qsizetype index = 1; index < item.goods->values().size(); ++index)
            values.append(item.goods->at(int(index)));
        values.append(nameOrder.fit(QString(item.named + values.front().toText().trimmed())));
        rows.emplace_back(shape, std::move(values), 0);
    }
    return {shape, std::move(rows)};
}

} // namespace

WorkTable storedStock(Session& session, const trade::MovementFilter& filter, const Condition& ofGoods) {
    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable counts = session.store.fetch(
        from(dgoods::table)
            .select({dgoods::stno, dgoods::goodno, dgoods::quantity})
            .where(filter.admitting(dgoods::goodno) && within(dgoods::stno, filter.fromWarehouse, filter.toWarehouse)));
    WorkTable rows = described(session.store, counts, dgoods::quantity, filter, ofGoods);
    reading.commit();
    return rows;
}

WorkTable recomputedStock(Session& session, const trade::MovementFilter& filter, const Condition& ofGoods) {
    const Waiting waiting(session.prompter, adding);
    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable counts = trade::stockTotals(session, trade::MovementProfile::stockReport, filter);
    WorkTable rows = described(session.store, counts, numberColumn("quantity"), filter, ofGoods);
    reading.commit();
    return rows;
}

namespace {

/// The filter of the movements before the period, which its openings add up.
trade::MovementFilter earlierThan(const trade::MovementFilter& filter) {
    trade::MovementFilter earlier = filter;
    earlier.from.reset();
    earlier.until = filter.from.value_or(Date()).addDays(-1);
    return earlier;
}

/// What each goods item held in each warehouse before the period. With history, what the documents moved, live and
/// carried forward, and not what the carry-forward's openings say of those that it moved.
WorkTable openingsBefore(Session& session, const trade::MovementFilter& filter) {
    const trade::MovementFilter earlier = earlierThan(filter);
    return earlier.history ? trade::movedTotals(session, trade::MovementProfile::movementReport, earlier)
                           : trade::stockTotals(session, trade::MovementProfile::movementReport, earlier);
}

} // namespace

WorkTable movementsWithOpenings(Session& session, const trade::MovementFilter& filter) {
    std::vector<ColumnDef> lineColumns;
    std::ranges::remove_copy_if(opitem::table.columns, std::back_inserter(lineColumns), &ColumnDef::isHidden);
    const trade::MovementFilter earlier = earlierThan(filter);
    const Waiting waiting(session.prompter, adding);
    Transaction reading(session.store, Transaction::Mode::read);
    WorkTable rows = trade::movementRows(session, filter, lineColumns).widened({ctm::ctmname});
    const WorkTable openings = openingsBefore(session, filter);
    reading.commit();

    // Lines without a date are in the openings, even of a period without a start.
    rows.removeIf([](const Row& row) { return row[moved::tradedate].isEmpty(); });
    for (Row& row : rows)
        if (!row[opitem::ctmno].isEmpty())
            row.set(ctm::ctmname, row[moved::remark]);
    for (const Row& opening : openings)
        rows.append(opening).set(moved::gmark2, "上期庫存").set(moved::tradedate, *earlier.until);
    rows.sort({moved::goodno, moved::tradedate, moved::tradeno});
    return rows;
}

namespace {

/// How many of the source's lines the query takes, each as often as the join pairs it with a header. A whole table is
/// read in stretches of the file at once, each line finding its header among those read once, by the bytes of its
/// number; the few lines of a short period, reached through the index of their dates, find theirs through the join, as
/// reading every header once would read many more headers than lines.
qint64 movingLines(Store& store, const trade::MovementQuery& query, bool wholeTable) {
    const trade::MovementSource& source = query.source;
    // A store that brings rows dearly counts them itself: every line of the table would otherwise cross to be counted.
    if (!wholeTable || !store.bringsRowsCheaply())
        return store.count(query.lines);
    const Query lines = query.linesAlone();
    if (!store.any(lines))
        return 0;
    std::optional<RowsByKey> headers;
    if (query.header != trade::HeaderJoin::none)
        headers.emplace(store, from(query.lineTable(), source.lines.name), query.headerTable(), source.header.name,
                        source.number, std::vector<Selected>{}, query.ofHeader,
                        query.header == trade::HeaderJoin::inner ? RowsByKey::Missing::leftOut
                                                                 : RowsByKey::Missing::blank);
    const Query numbers = lines.select({{trade::moved::tradeno, in(source.lines.name, source.number)}});
    const std::vector<Query> stretches = store.inStretches(numbers, stretchesAtOnce());
    std::vector<qint64> counts(stretches.size());
    store.forEachCellsAtOnce(stretches, [&](int part, const Cells& line) {
        qint64& counted = counts[size_t(part)];
        if (!headers)
            ++counted;
        else
            headers->forEachJoined(line.text(0), [&](RowsByKey::Values) { ++counted; });
    });
    return std::accumulate(counts.begin(), counts.end(), qint64(0));
}

} // namespace

std::vector<QString> goodsParts(Session& session, const trade::MovementFilter& filter) {
    // The parts begin at every so many goods codes on file; a code not on file goes with the part whose range holds it.
    constexpr int goodsPerPart = 100, goodsOfFirstPart = 40;
    std::vector<QString> firsts{filter.fromGoods};
    int index = 0;
    session.store.forEach(
        from(goods::table).select({goods::goodno}).where(filter.admitting(goods::goodno)).orderBy({goods::goodno}),
        [&](const Row& item) {
            if (index > 0 && (index == goodsOfFirstPart || (index - goodsOfFirstPart) % goodsPerPart == 0) &&
                item[goods::goodno] != firsts.back())
                firsts.push_back(item[goods::goodno]);
            ++index;
        });
    if (firsts.size() < 3)
        firsts.clear();
    return firsts;
}

std::optional<qint64> movingLineCount(Session& session, const trade::MovementFilter& filter,
                                      const std::function<bool(trade::MovementQuery& query)>& narrow) {
    // Nor does the range of goods, which takes most of them, lead the reading to the index of the lines' goods.
    trade::MovementFilter wide = filter;
    wide.fromGoods = wide.toGoods = QString();
    wide.goods.clear();
    qint64 count = 0;
    bool anyLines = false;
    const auto queries = [&](bool inFileOrder) {
        return trade::movementQueries(session.settings, trade::MovementProfile::movementReport, wide, inFileOrder);
    };
    const std::vector<trade::MovementQuery> whole = queries(true), indexed = queries(false);
    for (size_t source = 0; source < whole.size(); ++source) {
        // A short period's lines are read through the index of their dates, a long one's in the file's order. A
        // server chooses its indexes itself, and counts the lines out of their reach, where codes compare by their
        // bytes.
        const trade::MovementSource& kind = whole[source].source;
        const Column<Date>& date = whole[source].date;
        const bool inFileOrder = !session.store.bringsRowsCheaply() || !filter.from ||
                                 coversMuchOf(session.store, date.table == kind.header.name ? kind.header : kind.lines,
                                              date, *filter.from, filter.until.value_or(Date()));
        const trade::MovementQuery& counted = inFileOrder ? whole[source] : indexed[source];
        trade::MovementQuery of = counted;
        const Condition ofGoods = filter.admitting(unindexed(counted.source.goods()));
        of.ofLine &= ofGoods;
        (counted.date.table == counted.source.header.name ? of.ofHeader : of.ofLine) &= Term(counted.date) != Date();
        of.lines = counted.lines.where(ofGoods && Term(counted.date) != Date());
        if (narrow && !narrow(of))
            continue;
        trade::MovementQuery moving = of;
        moving.ofLine &= counted.source.quantity != 0;
        moving.lines = moving.lines.where(counted.source.quantity != 0);
        count += movingLines(session.store, moving, inFileOrder);
        anyLines = anyLines || count > 0 || session.store.any(trade::testedAgainstHeaders(of));
    }
    return anyLines ? std::optional(count) : std::nullopt;
}

std::shared_ptr<RowStream> byGoodsParts(const trade::MovementFilter& filter, std::vector<QString> firsts, int count,
                                        RowsOfGoods rowsOf, RowStream::Finish finish) {
    // A part's goods run from its first code up to the next part's first, which the filter's range takes in.
    const size_t parts = firsts.size();
    return inParts(
        parts, count,
        [filter, firsts = std::move(firsts), rowsOf = std::move(rowsOf)](size_t part) {
            trade::MovementFilter ofPart = filter;
            if (part > 0)
                ofPart.fromGoods = firsts[part];
            const bool isLast = part + 1 >= firsts.size();
            if (!isLast)
                ofPart.toGoods = firsts[part + 1];
            WorkTable rows = rowsOf(ofPart, part);
            if (!isLast)
                rows.removeIf([&](const Row& row) { return row[trade::moved::goodno] == firsts[part + 1]; });
            return rows;
        },
        std::move(finish));
}

std::shared_ptr<RowStream> movementsWithOpeningsStream(Session& session, const trade::MovementFilter& asked,
                                                       RowStream::Finish finish) {
    const Settings& settings = session.settings;
    if (settings[setting::manufacturingLinked] || settings[setting::repairLinked])
        return nullptr;
    const Waiting waiting(session.prompter, adding);
    Transaction reading(session.store, Transaction::Mode::read);
    // The carry-forward's openings are found once, for the count, the openings and every part, each of which reads
    // every source.
    const trade::MovementFilter filter =
        trade::withOpeningsRead(session.store, settings, trade::MovementProfile::movementReport, asked);
    std::vector<QString> firsts = goodsParts(session, filter);
    if (firsts.empty())
        return nullptr;
    // The rows are those of the sources' lines that are dated and move something, and the openings that hold
    // something: those of every goods item at once, each source's lines counted in the file's order, in stretches of
    // their table at once.
    const std::optional<qint64> lines = movingLineCount(session, filter, {});
    const WorkTable openings = openingsBefore(session, filter);
    reading.commit();
    qint64 count = lines.value_or(0);
    for (const Row& opening : openings)
        count += opening[trade::moved::tradeqty].isZero() ? 0 : 1;
    // Nothing at all is no report; movements that move nothing are a report without rows.
    if (!lines && openings.empty())
        return nullptr;
    return byGoodsParts(
        filter, std::move(firsts), int(count),
        [&session](const trade::MovementFilter& ofPart, size_t) {
            WorkTable rows = movementsWithOpenings(session, ofPart);
            rows.removeIf([](const Row& row) { return row[trade::moved::tradeqty].isZero(); });
            return rows;
        },
        std::move(finish));
}

} // namespace qnvex::stockdocs
