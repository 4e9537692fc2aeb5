// How far the lines of customer orders have been delivered, with the sales slips that delivered them.

#include "core/output/gathering.h"
#include "core/settings/prices.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "salesdocs/order_reports/frame.h"
#include "salesdocs/order_reports/reports.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "trade/print/deliveries.h"

namespace qnvex::salesdocs {
namespace {

constexpr auto dateKind = integerColumn("datekind");
constexpr auto shape = integerColumn("shape");
constexpr auto sortOrder = integerColumn("sortorder");
constexpr auto inSalesUnits = logicalColumn("salesunits");
/// The goods' main supplier, on each line.
constexpr auto mainSupplier = textColumn("supno", 10);
/// The sales slips that delivered a line.
constexpr auto shipments = memoColumn("remark");

enum DateKind { ordered = 1, due };
enum Shape { summary = 1, withShipments };
enum Sort { byOrder = 1, byDate, byGoods, bySupplier };

bool sortsByGoods(const Criteria& criteria) {
    return criteria[sortOrder] >= byGoods;
}

/// The tick counts only where sales units are in use.
bool countsInSalesUnits(const Session& session, const Criteria& criteria) {
    return criteria[inSalesUnits] && session.settings[setting::secondQuantityUnit] != 0;
}

QString statusLayout(Session& session, const Criteria& criteria) {
    if (countsInSalesUnits(session, criteria))
        return sortsByGoods(criteria) ? "rpscbal33" : "rpscbal3";
    if (criteria[shape] == withShipments)
        return sortsByGoods(criteria) ? "rpscbal22" : "rpscbal2";
    return sortsByGoods(criteria) ? "rpscbal1" : "rpscbal";
}

/// Within the ranges and lists, by the date that was chosen, in the delivery state and the data groups. Where `leading`
/// is given, the index of that line column alone is left in the conditions' reach, as a stream that reads each part by
/// a range of it needs.
Condition chosenLines(Session& session, const Criteria& criteria, const std::optional<Name>& leading = {}) {
    const auto reached = [&](const ColumnDef& column) {
        return !leading || column.name == *leading ? Term(column) : unindexed(column);
    };
    const Condition period = criteria[dateKind] == due ? criteria.between(sitem::shipdate, reached(sitem::shipdate))
                                                       : criteria.between(salc::datadate, reached(sitem::datadate));
    // Order lines without a salesperson, and goods without a main supplier, are outside the ranges unless one
    // begins blank.
    return period && criteria.range(sitem::goodno, reached(sitem::goodno)) &&
           criteria.listed(sitem::goodno, reached(sitem::goodno)) &&
           criteria.range(sitem::ctmno, reached(sitem::ctmno)) &&
           criteria.listed(sitem::ctmno, reached(sitem::ctmno)) &&
           criteria.between(salc::salesno, leading ? unindexed(salc::salesno) : Term(salc::salesno)) &&
           criteria.between(goods::supno) && criteria.listed(goods::supno) &&
           criteria.delivery(sitem::tradeqty, sitem::shipqty) && session.user.groups.admitting(sitem::dtgno);
}

std::vector<ColumnDef> order(const Criteria& criteria) {
    const ColumnDef chosenDate = criteria[dateKind] == due ? sitem::shipdate : sitem::datadate;
    switch (criteria[sortOrder]) {
    case byDate:
        return {sitem::datadate, chosenDate};
    case byGoods:
        return {sitem::goodno, sitem::datadate, chosenDate};
    case bySupplier:
        return {mainSupplier, sitem::goodno, sitem::datadate, chosenDate};
    default:
        return {sitem::salcno, chosenDate};
    }
}

/// The lines of the orders that a selection of order lines has, with the sales slips' own date and number; those
/// carried forward too where the criteria's 參考歷史 is ticked.
WorkTable slipLinesFor(Session& session, const Query& selection, const Criteria& criteria) {
    const Condition ofOrders = opitem::salcno != "" && oneOf(opitem::salcno, selection.select({sitem::salcno}));
    const auto linesOf = [&](Filed filed) {
        return from(filedIn(opitem::table, filed), "opitem")
            .select({opitem::salcno, opitem::goodno, opitem::shipdate, opitem::tradedate, opitem::tradeno,
                     opitem::tradeqty})
            .where(ofOrders && openingsLeftOut(opitem::hmark));
    };
    return gatherRows(session.store, criteria, linesOf,
                      {opitem::salcno, opitem::goodno, opitem::shipdate, opitem::tradeno});
}

/// The table that the layouts with shipments read: each order line, and the slips that delivered it.
WorkTable shippedLines(Session& session, const WorkTable& orderLines, const WorkTable& slipLines) {
    WorkTable rows({textColumn("salcno", 10), dateColumn("datadate"), textColumn("goodno", 20), dateColumn("shipdate"),
                    numberColumn("tradeqty", 14, 3), numberColumn("shipqty", 14, 3), shipments, textColumn("ctmno", 10),
                    mainSupplier});
    const auto key = [](const Row& row) {
        return std::tuple(row[opitem::salcno], row[opitem::goodno], row[opitem::shipdate]);
    };
    std::multimap<std::tuple<QString, QString, Date>, const Row*> slips;
    for (const Row& line : slipLines)
        slips.emplace(key(line), &line);
    for (const Row& line : orderLines) {
        Row& row = rows.append(line);
        const auto [first, last] = slips.equal_range(key(line));
        std::vector<trade::Delivery> found;
        for (auto it = first; it != last; ++it)
            found.push_back(
                {(*it->second)[opitem::tradedate], (*it->second)[opitem::tradeno], (*it->second)[opitem::tradeqty]});
        if (!found.empty())
            row.set(shipments, trade::deliveryText(session, "銷貨", found));
    }
    return rows;
}

/// The order lines that the criteria choose, with their order's salesperson and their goods' main supplier.
Query chosenOrderLines(Session& session, const Criteria& criteria, const std::optional<Name>& leading = {}) {
    return from(sitem::table)
        .join(salc::table, salc::salcno == sitem::salcno)
        .leftJoin(goods::table, goods::goodno == sitem::goodno)
        .alsoSelect({salc::salesno, {mainSupplier, goods::supno}})
        .where(chosenLines(session, criteria, leading));
}

Report goodsStatus(Session& session, const Criteria& criteria) {
    const std::vector<ColumnDef> keys = order(criteria);
    std::map<QString, Value> variables = orderVariables(session, criteria);
    variables.insert({{"cBgoodno", criteria[sitem::goodno]},
                      {"cEgoodno", criteria.end(sitem::goodno)},
                      {"cBctmno", criteria[sitem::ctmno]},
                      {"cEctmno", criteria.end(sitem::ctmno)},
                      {"lcBsalno", criteria[salc::salesno]},
                      {"lcEsalno", criteria.end(salc::salesno)},
                      {"lcBsupno", criteria[goods::supno]},
                      {"lcEsupno", criteria.end(goods::supno)}});
    const ColumnDef period = criteria[dateKind] == due ? ColumnDef(sitem::shipdate) : ColumnDef(salc::datadate);
    variables["dBdate"] = criteria.entries().value(period.name);
    variables["dEdate"] = criteria.entries().value(rangeEnd(period).name);
    if (countsInSalesUnits(session, criteria) || criteria[shape] != withShipments) {
        // The order lines of a long period come a part at a time as the pages are laid out, by a range of the first
        // key through its index. The main supplier, which is the goods', has no index among the lines: by it, they
        // are read whole and sorted.
        if (keys.front().table != sitem::table.name)
            return {.rows = session.store.fetch(
                        criteria.narrowed(chosenOrderLines(session, criteria).orderBy({keys.begin(), keys.end()}), {})),
                    .variables = std::move(variables)};
        return {.variables = std::move(variables),
                .stream =
                    streamRows(session.store, criteria, chosenOrderLines(session, criteria, keys.front().name), keys)};
    }
    const Query selection = chosenOrderLines(session, criteria);
    const WorkTable orderLines = session.store.fetch(selection.orderBy({keys.begin(), keys.end()})
                                                         .select({sitem::salcno,
                                                                  sitem::datadate,
                                                                  sitem::goodno,
                                                                  sitem::shipdate,
                                                                  sitem::tradeqty,
                                                                  sitem::shipqty,
                                                                  sitem::ctmno,
                                                                  {mainSupplier, goods::supno}}));
    return {.rows = shippedLines(session, orderLines, slipLinesFor(session, selection, criteria)),
            .variables = std::move(variables)};
}

/// A supplier code; a right-click puts in what the supplier query found, or nothing.
Field supplierBound(Field box) {
    box.rightClick = [column = box.column](Entry& at) {
        at.form.set(column, at.form.ask(refer::supplier.queryDialog).value_or(Choice()).key);
        at.form.moveTo(column);
    };
    return box;
}

ReportKind goodsStatusReport() {
    const auto datedBy = [](int kind) { return [kind](Entry& at) { return at.form.get(dateKind) == kind; }; };
    Range suppliers = range(key(goods::supno, "主供應商 從", refer::supplier));
    suppliers.from = supplierBound(suppliers.from);
    suppliers.to = supplierBound(suppliers.to);
    return {
        .caption = "客戶訂單貨品狀況明細表",
        .criteria = rows({
            {options(dateKind, "日期型態", {"下單日", "預交日"})},
            {range(field(salc::datadate, "查詢日期 從").shownIf(datedBy(ordered)))},
            {range(field(sitem::shipdate, "查詢日期 從").shownIf(datedBy(due)))},
            {range(sitem::goodno, "貨品代號 從", refer::goodsItem)},
            {range(sitem::ctmno, "客戶代號 從", refer::customer)},
            {range(salc::salesno, "業務代號 從", refer::salesperson)},
            {suppliers},
            {deliveryOptions()},
            {options(shape, "報表格式", {"總表", "銷貨明細"})},
            {options(sortOrder, "排序方式", {"訂單", "日期", "貨號+日期", "廠商+貨+日"})},
            {beside({check(inSalesUnits, "印銷售單位").shownIf([](Entry& at) {
                         return at.session.settings[setting::secondQuantityUnit] != 0;
                     }),
                     historyBox("參考歷史銷貨")})},
            {masterdata::goodsList(sitem::goodno)},
            {masterdata::customerList(sitem::ctmno)},
            {masterdata::supplierList(goods::supno)},
            {dataGroupBox()},
        }),
        .layout = statusLayout,
        .run = goodsStatus,
    };
}

} // namespace

void registerGoodsStatus(FormRegistry& forms) {
    forms.add("pscbal", goodsStatusReport);
}

} // namespace qnvex::salesdocs
