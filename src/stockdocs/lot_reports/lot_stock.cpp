// The lots' stock and movements, each from the lot ledger, which the movements add up to: the blank lot holds what came
// and went without one, so that a warehouse's lots add up to its stock.

#include "core/output/waiting.h"
#include "core/session/refusal.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "stockdocs/lot_reports/lot_reports.h"
#include "stockdocs/reports/criteria.h"

#include <QHash>
#include <QSet>

namespace qnvex::stockdocs {
namespace {

namespace moved = trade::moved;

constexpr char adding[] = "庫存計算中,請稍候..";
constexpr auto endDate = dateColumn("enddate");
constexpr auto quantity = numberColumn("quantity");
/// The warehouse's stock as its counter has it, for the check of its lots.
constexpr auto warehouseQuantity = numberColumn("whqty");

QString keyOf(const QString& warehouse, const QString& goods, const QString& lot = {}) {
    return warehouse + QChar(0) + goods + QChar(0) + lot;
}

/// Only the first row of a key counts, as in the posting.
template <class T>
void keepFirst(QHash<QString, T>& rows, const QString& key, const T& value) {
    if (!rows.contains(key))
        rows.insert(key, value);
}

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

Report lotStock(Session& session, const Criteria& criteria) {
    trade::MovementFilter filter = lotFilter(criteria);
    filter.until = criteria[endDate];
    const bool isNarrowed = criteria.isFilled(bgoods::lotno) || criteria.isFilled(bgoods::limitdate);
    const Waiting waiting(session.prompter, adding);

    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable ledger = trade::lotTotals(session, trade::MovementProfile::stockReport, filter);
    const std::optional<QSet<QString>> admitted = admittedGoods(session, criteria, filter);
    // The lots' dates and price are the lot rows' own.
    QHash<QString, Row> lots;
    session.store.forEach(
        from(bgoods::table)
            .select({bgoods::stno, bgoods::goodno, bgoods::lotno, bgoods::makedate, bgoods::limitdate, bgoods::inprice})
            .where(filter.admitting(bgoods::goodno) && within(bgoods::stno, filter.fromWarehouse, filter.toWarehouse)),
        [&](const Row& row) {
            keepFirst(lots, keyOf(row[bgoods::stno], row[bgoods::goodno], row[bgoods::lotno]), row);
        });
    QHash<QString, Decimal> warehouses;
    session.store.forEach(
        from(dgoods::table)
            .select({dgoods::stno, dgoods::goodno, dgoods::quantity})
            .where(filter.admitting(dgoods::goodno) && within(dgoods::stno, filter.fromWarehouse, filter.toWarehouse)),
        [&](const Row& row) {
            keepFirst(warehouses, keyOf(row[dgoods::stno], row[dgoods::goodno]), row[dgoods::quantity]);
        });
    reading.commit();

    const QString part = criteria[bgoods::lotno].trimmed();
    const Date expiry = criteria[bgoods::limitdate];
    const bool keepsZeros = criteria[printsZeros] != 2;
    WorkTable rows({dgoods::stno, goods::goodno, bgoods::lotno, quantity, bgoods::makedate, bgoods::limitdate,
                    bgoods::inprice, warehouseQuantity});
    for (const Row& counted : ledger) {
        const QString warehouse = counted[moved::stno], item = counted[moved::goodno], lot = counted[moved::lotno];
        if ((admitted && !admitted->contains(item)) || (!part.isEmpty() && !lot.contains(part)) ||
            (!keepsZeros && counted[moved::tradeqty].isZero()))
            continue;
        const Row* row = [&]() -> const Row* {
            const auto found = lots.constFind(keyOf(warehouse, item, lot));
            return found == lots.cend() ? nullptr : &*found;
        }();
        const Date limit = row ? (*row)[bgoods::limitdate] : Date();
        if (!expiry.isEmpty() && (limit.isEmpty() || limit > expiry))
            continue;
        Row& shown = rows.append()
                         .set(dgoods::stno, warehouse)
                         .set(goods::goodno, item)
                         .set(bgoods::lotno, lot)
                         .set(quantity, counted[moved::tradeqty])
                         .set(warehouseQuantity, warehouses.value(keyOf(warehouse, item)));
        if (row)
            shown.set(bgoods::makedate, (*row)[bgoods::makedate])
                .set(bgoods::limitdate, limit)
                .set(bgoods::inprice, (*row)[bgoods::inprice]);
    }
    rows.sort({goods::goodno, dgoods::stno, bgoods::lotno});
    // The lots add up to what the warehouse holds now only when all of them are shown as of today or later.
    const bool checks = !isNarrowed && criteria[endDate] >= session.today();
    return {.rows = std::move(rows), .variables = {{"dEnddate", criteria[endDate]}, {"lCheck", checks}}};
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
             yesOrNo(printsZeros, "零庫存列印")},
        }),
        .layout = "rplgqty",
        .run = lotStock,
        .whenEmpty = {BoxKind::stop, "無此資料"},
    };
}

constexpr auto period = dateColumn("period");
constexpr char opening[] = "上期庫存";

/// The filter of a period's movements, which must have a start.
trade::MovementFilter periodFilter(const Criteria& criteria) {
    trade::MovementFilter filter = lotFilter(criteria);
    filter.from = criteria[period];
    filter.until = criteria.end(period);
    if (filter.from->isEmpty())
        throw Refusal("請輸入起始日期");
    if (filter.until->isEmpty())
        filter.until.reset();
    return filter;
}

/// What the lots held before the period, by warehouse, goods and lot.
WorkTable openingsOf(Session& session, const trade::MovementFilter& filter) {
    trade::MovementFilter earlier = filter;
    earlier.from.reset();
    earlier.until = filter.from->addDays(-1);
    return trade::lotTotals(session, trade::MovementProfile::movementReport, earlier);
}

Report lotMovements(Session& session, const Criteria& criteria) {
    const trade::MovementFilter filter = periodFilter(criteria);
    const QString lot = criteria[bgoods::lotno].trimmed();
    const std::optional<QString> onlyLot = lot.isEmpty() ? std::nullopt : std::optional(lot);
    const Waiting waiting(session.prompter, adding);
    Transaction reading(session.store, Transaction::Mode::read);
    WorkTable rows = trade::lotMovementRows(session, filter, onlyLot);
    const WorkTable openings = openingsOf(session, filter);
    reading.commit();
    rows.removeIf([](const Row& row) { return row[moved::tradeqty].isZero(); });
    for (const Row& held : openings)
        if ((!onlyLot || held[moved::lotno] == lot) && !held[moved::tradeqty].isZero())
            rows.append(held).set(moved::gmark2, opening).set(moved::tradedate, filter.from->addDays(-1));
    rows.sort({moved::goodno, moved::stno, moved::lotno, moved::tradedate, moved::tradeno});
    return {.rows = std::move(rows),
            .variables = {{"ldBdate", *filter.from}, {"ldEdate", filter.until.value_or(Date())}}};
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
            {periodRange("異動期間 從")},
        }),
        .layout = "rplgio",
        .run = lotMovements,
        .whenEmpty = {BoxKind::stop, "無此資料"},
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

Report lotPeriod(Session& session, const Criteria& criteria) {
    const trade::MovementFilter filter = periodFilter(criteria);
    const Waiting waiting(session.prompter, adding);
    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable moves = trade::lotMovementRows(session, filter);
    const WorkTable openings = openingsOf(session, filter);
    reading.commit();

    std::vector<ColumnDef> columns{dgoods::stno, goods::goodno, bgoods::lotno, openingQuantity};
    for (const KindColumn& kind : kindColumns)
        columns.push_back(kind.column);
    columns.insert(columns.end(), {otherMoves, closingQuantity});
    WorkTable rows(columns);
    std::map<std::tuple<QString, QString, QString>, int> places;
    const auto rowOf = [&](const Row& moved) -> Row& {
        const auto [place, isNew] = places.try_emplace(
            {moved[trade::moved::goodno], moved[trade::moved::stno], moved[trade::moved::lotno]}, rows.size());
        if (isNew)
            rows.append()
                .set(dgoods::stno, moved[trade::moved::stno])
                .set(goods::goodno, moved[trade::moved::goodno])
                .set(bgoods::lotno, moved[trade::moved::lotno]);
        return rows[place->second];
    };
    const auto add = [](Row& row, const ColumnDef& column, const Decimal& quantity) {
        row.set(column, row.value(column.name).toDecimal() + quantity);
        row.set(closingQuantity, row[closingQuantity] + quantity);
    };
    for (const Row& held : openings)
        if (!held[moved::tradeqty].isZero())
            add(rowOf(held), openingQuantity, held[moved::tradeqty]);
    for (const Row& move : moves)
        if (!move[moved::tradedate].isEmpty())
            add(rowOf(move), columnOf(move[moved::gmark2]), move[moved::tradeqty]);
    rows.sort({goods::goodno, dgoods::stno, bgoods::lotno});
    return {.rows = std::move(rows),
            .variables = {{"ldBdate", *filter.from}, {"ldEdate", filter.until.value_or(Date())}}};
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
        .whenEmpty = {BoxKind::stop, "無此資料"},
    };
}

} // namespace

void registerLotStockReports(FormRegistry& forms) {
    forms.add("plgqty", lotStockReport);
    forms.add("plgio", lotMovementReport);
    forms.add("pmonthlg", lotPeriodReport);
}

} // namespace qnvex::stockdocs
