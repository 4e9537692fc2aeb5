// The lots' stock and movements, each from the lot ledger, which the movements add up to: the blank lot holds what came
// and went without one, so that a warehouse's lots add up to its stock.

#include "core/session/refusal.h"
#include "core/session/waiting.h"
#include "core/settings/links.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "platform/store/cells.h"
#include "platform/values/code_index.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "stockdocs/lot_reports/lot_reports.h"
#include "stockdocs/refusals.h"
#include "stockdocs/reports/stock_rows.h"
#include "stockdocs/shared/criteria.h"
#include "trade/amounts/cost.h"

#include <QSet>

namespace qnvex::stockdocs {
namespace {

namespace moved = trade::moved;

constexpr char adding[] = "庫存計算中,請稍候..";
constexpr auto endDate = dateColumn("enddate");
constexpr auto quantity = numberColumn("quantity");
/// The warehouse's stock as its counter has it, for the check of its lots.
constexpr auto warehouseQuantity = numberColumn("whqty");

Range warehouseRange() {
    return range(dgoods::stno, "庫別代號 從", refer::warehouse);
}

trade::MovementFilter lotFilter(const Criteria& criteria) {
    trade::MovementFilter filter = goodsFilter(criteria);
    filter.fromWarehouse = criteria[dgoods::stno];
    filter.toWarehouse = criteria.end(dgoods::stno);
    return filter;
}

/// The goods that the category and the supplier admit; all where neither is given.
std::optional<QSet<QString>> admittedGoods(Session& session, const Criteria& criteria,
                                           const trade::MovementFilter& filter) {
    if (!criteria.isFilled(goods::kindno) && !criteria.isFilled(goods::supno))
        return std::nullopt;
    QSet<QString> codes;
    session.store.forEach(
        from(goods::table)
            .select({goods::goodno})
            .where(filter.admitting(goods::goodno) && criteria.equals(goods::kindno) && criteria.equals(goods::supno)),
        [&](const Row& row) { codes.insert(row[goods::goodno]); });
    return codes;
}

/// What the report shows of each lot beside its quantity, read where the engine holds the rows, in the file's order:
/// the lot rows' dates and price and the warehouse's stock, of the lots and warehouses shown alone.
struct LotDetails {
    explicit LotDetails(const WorkTable& ledger) : dates(size_t(ledger.size())), prices(size_t(ledger.size())) {
        QByteArray key;
        for (const Row& row : ledger) {
            const QByteArray warehouse = row[moved::stno].toUtf8(), goods = row[moved::goodno].toUtf8();
            lots.insert(trade::placeKey(key, warehouse, goods, row[moved::lotno].toUtf8()));
            if (const auto [pair, isNew] = pairs.insert(trade::placeKey(key, warehouse, goods)); isNew)
                stock.emplace_back();
        }
    }

    /// Of the lot rows that `shown` takes, which hold the first of each lot shown.
    void read(Store& store, const trade::MovementFilter& filter, const Condition& shown = {}) {
        // The lot rows, many more than the lots shown, are read in stretches at once. Only the first row of a key
        // counts, as in the posting: each stretch keeps the first of each lot that it holds, and the stretches lie in
        // the file's order.
        struct Found {
            int lot;
            std::pair<Value, Value> dates;
            Decimal price;
        };
        struct Stretch {
            std::vector<Found> found;
            std::vector<bool> seen;
            QByteArray key;
        };
        const Query lotRows =
            from(bgoods::table)
                .select(
                    {bgoods::stno, bgoods::goodno, bgoods::lotno, bgoods::makedate, bgoods::limitdate, bgoods::inprice})
                .where(filter.admitting(unindexed(bgoods::goodno)) &&
                       within(unindexed(bgoods::stno), filter.fromWarehouse, filter.toWarehouse) && shown);
        std::vector<Query> queries =
            shown.isAlways() ? store.inStretches(lotRows, stretchesAtOnce()) : std::vector<Query>{lotRows};
        std::vector<Stretch> parts(queries.size());
        for (Stretch& part : parts)
            part.seen.resize(dates.size());
        // The warehouses' stock is read beside them; only the first row of a pair counts there too.
        const int warehouses = int(queries.size());
        queries.push_back(from(dgoods::table)
                              .select({dgoods::stno, dgoods::goodno, dgoods::quantity})
                              .where(filter.admitting(unindexed(dgoods::goodno)) &&
                                     within(unindexed(dgoods::stno), filter.fromWarehouse, filter.toWarehouse)));
        std::vector<bool> held(stock.size());
        QByteArray pairKey;
        store.forEachCellsAtOnce(queries, [&](int index, const Cells& row) {
            if (index == warehouses) {
                const int pair = pairs.find(trade::placeKey(pairKey, row.text(0), row.text(1)));
                if (pair >= 0 && !held[size_t(pair)]) {
                    held[size_t(pair)] = true;
                    stock[size_t(pair)] = row.number(2);
                }
                return;
            }
            Stretch& part = parts[size_t(index)];
            const int lot = lots.find(trade::placeKey(part.key, row.text(0), row.text(1), row.text(2)));
            if (lot < 0 || part.seen[size_t(lot)])
                return;
            part.seen[size_t(lot)] = true;
            part.found.push_back(
                {lot, {row.valueAs(bgoods::makedate, 3), row.valueAs(bgoods::limitdate, 4)}, row.number(5)});
        });
        std::vector<bool> found(dates.size());
        for (Stretch& part : parts)
            for (Found& each : part.found)
                if (!found[size_t(each.lot)]) {
                    found[size_t(each.lot)] = true;
                    dates[size_t(each.lot)] = std::move(each.dates);
                    prices[size_t(each.lot)] = each.price;
                }
    }

    /// In the order of the ledger's rows.
    CodeIndex lots;
    CodeIndex pairs;
    std::vector<std::pair<Value, Value>> dates;
    std::vector<Decimal> prices;
    std::vector<Decimal> stock;
};

/// What the goods that hold a blank lot cost, by the rule that values the stock: the blank lot holds what came back
/// or was counted without a lot, at no cost of its own. Goods not on file cost nothing.
std::map<QString, Decimal> blankLotCosts(Session& session, const WorkTable& ledger,
                                         const trade::MovementFilter& filter) {
    std::map<QString, Decimal> costs;
    for (const Row& row : ledger)
        if (row[moved::lotno].isEmpty())
            costs.try_emplace(row[moved::goodno]);
    if (costs.empty())
        return costs;
    const Column<Decimal>& valuedAt = trade::stockValueCost(session.settings);
    session.store.forEach(from(goods::table).select({goods::goodno, valuedAt}).where(filter.admitting(goods::goodno)),
                          [&](const Row& item) {
                              if (const auto found = costs.find(item[goods::goodno]); found != costs.end())
                                  found->second = item[valuedAt];
                          });
    return costs;
}

Report lotStock(Session& session, const Criteria& criteria) {
    trade::MovementFilter filter = lotFilter(criteria);
    filter.until = criteria[endDate];
    const bool isNarrowed = criteria.isFilled(bgoods::lotno) || criteria.isFilled(bgoods::limitdate);
    const Waiting waiting(session.prompter, adding);

    Transaction reading(session.store, Transaction::Mode::read);
    // The lots at nothing are those that the lines name, which the ledger alone knows.
    const bool held = criteria[printsZeros] == 2;
    WorkTable ledger = !held ? trade::lotTotals(session, trade::MovementProfile::stockReport, filter, true)
                             : trade::heldLots(session, filter);
    // A server sends the details of the lots shown alone, where they are those that their rows hold.
    const Condition ofLotsShown = held && !session.store.bringsRowsCheaply() && trade::heldInLotRows(session, filter)
                                      ? trade::firstHeldLotRows()
                                      : Condition();
    const std::optional<QSet<QString>> admitted = admittedGoods(session, criteria, filter);
    const QString part = criteria[bgoods::lotno].trimmed();
    if (admitted || !part.isEmpty())
        ledger.removeIf([&](const Row& row) {
            return (admitted && !admitted->contains(row[moved::goodno])) ||
                   (!part.isEmpty() && !row[moved::lotno].contains(part));
        });
    LotDetails details(ledger);
    details.read(session.store, filter, ofLotsShown);
    const std::map<QString, Decimal> goodsCosts = blankLotCosts(session, ledger, filter);
    reading.commit();

    const Date expiry = criteria[bgoods::limitdate];
    const ShapePtr shape = Shape::of({dgoods::stno, goods::goodno, bgoods::lotno, quantity, bgoods::makedate,
                                      bgoods::limitdate, bgoods::inprice, warehouseQuantity});
    std::vector<Row> rows;
    rows.reserve(size_t(ledger.size()));
    QByteArray key;
    // The lot pickers keep the lots' costs from a user who may not see costs; so does the report, in its rows too,
    // which an export hands on whole.
    const bool showsCosts = session.seesCosts();
    for (int index = 0; const Row& counted : ledger) {
        const auto& [made, limit] = details.dates[size_t(index)];
        const Decimal lotPrice = details.prices[size_t(index++)];
        if (!expiry.isEmpty() && (limit.toDate().isEmpty() || limit.toDate() > expiry))
            continue;
        const QString warehouse = counted[moved::stno], item = counted[moved::goodno];
        const Decimal price = !showsCosts                       ? Decimal()
                              : counted[moved::lotno].isEmpty() ? goodsCosts.at(item)
                                                                : lotPrice;
        const int pair = details.pairs.find(trade::placeKey(key, warehouse.toUtf8(), item.toUtf8()));
        rows.emplace_back(shape,
                          QList<Value>{warehouse, item, counted[moved::lotno], counted[moved::tradeqty],
                                       made.isNull() ? Value(Date()) : made, limit.isNull() ? Value(Date()) : limit,
                                       price, details.stock[size_t(pair)]},
                          0);
    }
    // In the ledger's order, by goods, warehouse and lot.
    WorkTable shown(shape, std::move(rows));
    // The lots add up to what the warehouse holds now only when all of them are shown as of today or later.
    const bool checks = !isNarrowed && criteria[endDate] >= session.today();
    return {.rows = std::move(shown),
            .variables = {{"dEnddate", criteria[endDate]}, {"lCheck", checks}, {"lShowcost", showsCosts}}};
}

ReportKind lotStockReport() {
    return {
        .caption = "批號分倉庫存報表",
        .criteria = rows({
            {goodsRange()},
            {masterdata::goodsList(goods::goodno)},
            {warehouseRange()},
            {masterdata::categoryBox("貨品類別"), supplierBox("主供應商")},
            {field(bgoods::lotno, "批號包含"), field(bgoods::limitdate, "有效日期 至")},
            {field(endDate, "截止日期").initially([](Session& session) { return Value(session.today()); }),
             yesOrNo(printsZeros, "零庫存列印").initially(2)},
        }),
        .layout = "rplgqty",
        .run = lotStock,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

constexpr auto period = dateColumn("period");
constexpr char opening[] = "上期庫存";

/// The filter of a period's movements, which must have a start.
trade::MovementFilter periodFilter(const Criteria& criteria) {
    trade::MovementFilter filter = lotFilter(criteria);
    filter.from = criteria[period];
    filter.until = criteria.end(period);
    filter.history = criteria.historyTicked();
    if (filter.from->isEmpty())
        throw Refusal(refusals::startDateMissing);
    if (filter.until->isEmpty())
        filter.until.reset();
    return filter;
}

/// What the lots held before the period, by warehouse, goods and lot.
WorkTable openingsOf(Session& session, const trade::MovementFilter& filter) {
    trade::MovementFilter earlier = filter;
    earlier.from.reset();
    earlier.until = filter.from->addDays(-1);
    // With history, what the documents moved, live and carried forward, and not what the carry-forward's openings say
    // of those that it moved.
    return earlier.history ? trade::movedTotals(session, trade::MovementProfile::movementReport, earlier, true)
                           : trade::lotTotals(session, trade::MovementProfile::movementReport, earlier, false);
}

/// The lots' openings as the report lists them: of the lot alone, where one is given.
std::vector<const Row*> openingsListed(const WorkTable& openings, const std::optional<QString>& onlyLot) {
    std::vector<const Row*> listed;
    for (const Row& held : openings)
        if (!onlyLot || held[moved::lotno] == *onlyLot)
            listed.push_back(&held);
    return listed;
}

/// The period's movements that move something, of the lot alone where one is given, among what each lot held before
/// the period, on the day before it: by goods, warehouse, lot, date and number.
WorkTable lotMovementsWithOpenings(Session& session, const trade::MovementFilter& filter,
                                   const std::optional<QString>& onlyLot, std::span<const Row* const> openings) {
    WorkTable rows = trade::lotMovementRows(session, filter, onlyLot);
    rows.removeIf([](const Row& row) { return row[moved::tradeqty].isZero(); });
    for (const Row* held : openings)
        rows.append(*held).set(moved::gmark2, opening).set(moved::tradedate, filter.from->addDays(-1));
    rows.sort({moved::goodno, moved::stno, moved::lotno, moved::tradedate, moved::tradeno});
    return rows;
}

/// The same for many goods, read a part of the goods at a time as the pages are laid out, the lots' openings from one
/// ledger before the first: a period's movements are many more than a page needs. Nothing where the goods are few, or
/// other systems' files move the stock.
std::shared_ptr<RowStream> lotMovementStream(Session& session, const trade::MovementFilter& asked,
                                             const std::optional<QString>& onlyLot) {
    const Settings& settings = session.settings;
    if (settings[setting::manufacturingLinked] || settings[setting::repairLinked])
        return nullptr;
    Transaction reading(session.store, Transaction::Mode::read);
    // The carry-forward's openings are found once, for the count, the lots' openings and every part, each of which
    // reads every source, as the goods ledger finds them.
    const trade::MovementFilter filter =
        trade::withOpeningsRead(session.store, settings, trade::MovementProfile::movementReport, asked);
    std::vector<QString> firsts = goodsParts(session, filter);
    if (firsts.empty())
        return nullptr;
    // Of a lot, its lines alone, and none of a source that keeps no lots.
    const auto ofLot = [&](trade::MovementQuery& query) {
        if (!onlyLot)
            return true;
        const trade::MovementSource& source = query.source;
        if (!source.lines.column(moved::lotno.name))
            return false;
        const Condition isLot = in(source.lines.name, moved::lotno) == *onlyLot;
        query.ofLine &= isLot;
        query.lines = query.lines.where(isLot);
        return true;
    };
    const qint64 lines = movingLineCount(session, filter, ofLot).value_or(0);
    auto openings = std::make_shared<const WorkTable>(openingsOf(session, filter));
    reading.commit();
    // Each lot's opening goes with the part whose goods hold it.
    auto ofParts = std::make_shared<std::vector<std::vector<const Row*>>>(firsts.size());
    for (const Row* held : openingsListed(*openings, onlyLot)) {
        const Value code = (*held)[moved::goodno];
        const auto after = std::upper_bound(firsts.begin() + 1, firsts.end(), code,
                                            [](const Value& one, const QString& first) { return one < Value(first); });
        (*ofParts)[size_t(after - firsts.begin() - 1)].push_back(held);
    }
    qint64 count = lines;
    for (const std::vector<const Row*>& part : *ofParts)
        count += qint64(part.size());
    return byGoodsParts(filter, std::move(firsts), int(count),
                        [&session, onlyLot, openings, ofParts](const trade::MovementFilter& ofPart, size_t part) {
                            return lotMovementsWithOpenings(session, ofPart, onlyLot, (*ofParts)[part]);
                        });
}

Report lotMovements(Session& session, const Criteria& criteria) {
    const trade::MovementFilter filter = periodFilter(criteria);
    const QString lot = criteria[bgoods::lotno].trimmed();
    const std::optional<QString> onlyLot = lot.isEmpty() ? std::nullopt : std::optional(lot);
    const Waiting waiting(session.prompter, adding);
    Report report{.variables = {{"ldBdate", *filter.from}, {"ldEdate", filter.until.value_or(Date())}}};
    if ((report.stream = lotMovementStream(session, filter, onlyLot)))
        return report;
    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable openings = openingsOf(session, filter);
    report.rows = lotMovementsWithOpenings(session, filter, onlyLot, openingsListed(openings, onlyLot));
    reading.commit();
    return report;
}

Range periodRange(const QString& caption) {
    return range(period, caption, Prefill::thisMonth);
}

ReportKind lotMovementReport() {
    return {
        .caption = "批號進出狀況明細",
        .criteria = rows({
            {goodsRange()},
            {masterdata::goodsList(goods::goodno)},
            {warehouseRange()},
            {field(bgoods::lotno, "批號").tip("空白表示全部批號")},
            {periodRange("異動期間 從"), historyBox()},
        }),
        .layout = "rplgio",
        .run = lotMovements,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

/// The columns of a lot's period, each what its kind of movement moved, out as less.
struct KindColumn {
    std::vector<const char*> labels;
    Column<Decimal> column;
};
const KindColumn kindColumns[] = {
    {{"進貨"}, numberColumn("qtyin")},
    {{"進退"}, numberColumn("qtyinback")},
    {{"銷貨", "銷貨配件領料", "銷貨配件入庫"}, numberColumn("qtyout")},
    {{"銷退"}, numberColumn("qtyoutback")},
    {{"調入"}, numberColumn("qtytrin")},
    {{"調出"}, numberColumn("qtytrout")},
    {{"借貨"}, numberColumn("qtylent")},
    {{"還貨"}, numberColumn("qtyreturned")},
    {{"盤點"}, numberColumn("qtycount")},
    {{"領料"}, numberColumn("qtyissued")},
    {{"入庫"}, numberColumn("qtyreceived")},
};
constexpr auto otherMoves = numberColumn("qtyother");
constexpr auto openingQuantity = numberColumn("qtyopen");
constexpr auto closingQuantity = numberColumn("qtyclose");

const Column<Decimal>& columnOf(const QString& label) {
    for (const KindColumn& kind : kindColumns)
        for (const char* each : kind.labels)
            if (label == each)
                return kind.column;
    return otherMoves;
}

/// Each lot's row of the period: its opening, what each kind moved and its closing, by goods, warehouse and lot.
WorkTable lotPeriodRows(Session& session, const trade::MovementFilter& filter) {
    const WorkTable ledger = trade::lotPeriodTotals(session, trade::MovementProfile::movementReport, filter);

    std::vector<ColumnDef> columns{dgoods::stno, goods::goodno, bgoods::lotno, openingQuantity};
    for (const KindColumn& kind : kindColumns)
        columns.push_back(kind.column);
    columns.insert(columns.end(), {otherMoves, closingQuantity});
    WorkTable rows(columns);
    const int closing = int(columns.size()) - 1;
    // Each label's place among the columns, found once.
    std::map<QString, int> places{{QString(), 3}};
    const auto placeOf = [&](const QString& label) {
        const auto [place, isNew] = places.try_emplace(label);
        if (isNew)
            place->second = rows.shape()->indexOf(columnOf(label).name);
        return place->second;
    };
    // The parts of a lot lie together in the ledger, by goods, warehouse and lot.
    std::vector<Decimal> sums(columns.size());
    const Row* lot = nullptr;
    const auto put = [&] {
        if (!lot)
            return;
        Row& row =
            rows.append().setAt(0, (*lot)[moved::stno]).setAt(1, (*lot)[moved::goodno]).setAt(2, (*lot)[moved::lotno]);
        for (int column = 3; column < int(sums.size()); ++column)
            row.setAt(column, std::exchange(sums[size_t(column)], Decimal()));
    };
    for (const Row& part : ledger) {
        if (!lot || part[moved::goodno] != (*lot)[moved::goodno] || part[moved::stno] != (*lot)[moved::stno] ||
            part[moved::lotno] != (*lot)[moved::lotno]) {
            put();
            lot = &part;
        }
        sums[size_t(placeOf(part[moved::gmark2]))] += part[moved::tradeqty];
        sums[size_t(closing)] += part[moved::tradeqty];
    }
    put();
    return rows;
}

/// The same for many goods on a server, read a part of the goods at a time as the pages are laid out: the server
/// counts the lots and sends those of the parts read, where all of them would be many more than a page needs. Nothing
/// where the goods are few, or the server cannot count the lots.
std::shared_ptr<RowStream> lotPeriodStream(Session& session, const trade::MovementFilter& filter) {
    if (session.store.bringsRowsCheaply())
        return nullptr;
    Transaction reading(session.store, Transaction::Mode::read);
    std::vector<QString> firsts = goodsParts(session, filter);
    if (firsts.empty())
        return nullptr;
    const std::optional<qint64> count = trade::lotPeriodCount(session, trade::MovementProfile::movementReport, filter);
    reading.commit();
    if (!count)
        return nullptr;
    return byGoodsParts(
        filter, std::move(firsts), int(*count),
        [&session](const trade::MovementFilter& ofPart, size_t) { return lotPeriodRows(session, ofPart); });
}

Report lotPeriod(Session& session, const Criteria& criteria) {
    const trade::MovementFilter filter = periodFilter(criteria);
    const Waiting waiting(session.prompter, adding);
    Report report{.variables = {{"ldBdate", *filter.from}, {"ldEdate", filter.until.value_or(Date())}}};
    if (!(report.stream = lotPeriodStream(session, filter)))
        report.rows = lotPeriodRows(session, filter);
    return report;
}

ReportKind lotPeriodReport() {
    return {
        .caption = "批號進銷存貨報表",
        .criteria = rows({
            {goodsRange()},
            {masterdata::goodsList(goods::goodno)},
            {warehouseRange()},
            {periodRange("查詢期間 從")},
        }),
        .layout = "rpmonthlg",
        .run = lotPeriod,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

void registerLotStockReports(FormRegistry& forms) {
    forms.add("plgqty", lotStockReport);
    forms.add("plgio", lotMovementReport);
    forms.add("pmonthlg", lotPeriodReport);
}

} // namespace qnvex::stockdocs
