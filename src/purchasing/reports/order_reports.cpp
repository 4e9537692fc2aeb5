// The lines of purchase orders over a period, and how far each has been received.

#include "core/output/gathering.h"
#include "core/settings/system.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "masterdata/shared/by_project.h"
#include "masterdata/shared/choosers.h"
#include "purchasing/reports/gathering.h"
#include "purchasing/reports/reports.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/tkind.h"
#include "trade/kinds/kinds.h"
#include "trade/print/deliveries.h"

namespace qnvex::purchasing {
namespace {

constexpr auto shape = integerColumn("opkey3");
constexpr auto sortOrder = integerColumn("opkey4");
/// The receiving slips that delivered a line.
constexpr auto receipts = memoColumn("remark");

enum Shape { summary = 1, withReceipts };
enum Sort { byOrder = 1, byDate, byGoods };

Range goodsRange() {
    return masterdata::goodsRange(pitem::goodno);
}

/// Within the ranges and lists of goods and suppliers, ordered within the period, and in the delivery state chosen.
/// Whether an order is closed does not matter. Where `leading` is given, the first key of a stream's order, only its
/// index is left in the conditions' reach, since each part is a query of its own by a range of it.
Condition chosenLines(const Criteria& criteria, const std::optional<Name>& leading = {}) {
    const auto reached = [&](const ColumnDef& column) {
        return !leading || column.name == *leading ? Term(column) : unindexed(column);
    };
    return criteria.range(pitem::goodno, reached(pitem::goodno)) && criteria.listed(pitem::goodno) &&
           criteria.range(pitem::supno, reached(pitem::supno)) && criteria.listed(pitem::supno) &&
           criteria.between(po::datadate, reached(pitem::datadate)) &&
           criteria.delivery(pitem::tradeqty, pitem::shipqty);
}

/// Whether any of the lines is in another currency, which shows the currency column: asked of the lines at once, not
/// of every part of a stream of them.
bool anyLineInOtherCurrency(Session& session, const Query& lines) {
    return session.store.any(lines.where(pitem::exrate != 0 && pitem::exrate != 1));
}

/// A list as the layouts get it: its codes, each after a comma, and a comma at the end.
QString listed(const Criteria& criteria, const ColumnDef& column) {
    const QStringList codes = criteria.codes(column);
    return codes.isEmpty() ? "," : "," + codes.join(u',') + ",";
}

std::map<QString, Value> criteriaVariables(const Session& session, const Criteria& criteria) {
    const Decimals decimals = session.decimals();
    return {{"cBgoodno", criteria[pitem::goodno]},
            {"cEgoodno", criteria.end(pitem::goodno)},
            {"cBsupno", criteria[pitem::supno]},
            {"cEsupno", criteria.end(pitem::supno)},
            {"dBdate", criteria[po::datadate]},
            {"dEdate", criteria.end(po::datadate)},
            {"cGoodlist", listed(criteria, pitem::goodno)},
            {"cSuplist", listed(criteria, pitem::supno)},
            {"cPtype", criteria.deliveryCaption()},
            {"cQtydec", decimals.quantity},
            {"cPridec", decimals.price},
            {"cAmodec", decimals.amount}};
}

/// A period's order lines may be many: they are read a part at a time as the pages are laid out, by the order. A list
/// by project holds them whole, and finds them through the orders of its projects, which are few of many.
Report periodLines(Session& session, const Criteria& criteria) {
    const bool byProject = masterdata::isByProject(criteria, po::caseno);
    // A line whose order is gone has no kind, and no project.
    Condition wanted = criteria.ofKind(po::tkindno);
    if (byProject)
        wanted &= chosenLines(criteria) &&
                  oneOf(pitem::pono, from(po::table).select({po::pono}).where(criteria.oneOrRange(po::caseno)));
    else
        wanted &= chosenLines(criteria, pitem::pono.name) && criteria.oneOrRange(po::caseno);
    const Query query = from(pitem::table)
                            .leftJoin(po::table, po::pono == pitem::pono)
                            .alsoSelect({po::tkindno, po::caseno})
                            .where(wanted);
    std::map<QString, Value> variables = criteriaVariables(session, criteria);
    variables["cTkindno"] = criteria[tkind::tkindname].trimmed();
    variables["cCaseno"] = criteria[po::caseno];
    const std::vector<ColumnDef> order{pitem::pono, pitem::datadate};
    if (byProject) {
        WorkTable rows = session.store.fetch(criteria.narrowed(query.orderBy({order.begin(), order.end()}), {}));
        variables["lForeign"] = anyInOtherCurrency(rows);
        return {.rows = std::move(rows), .variables = std::move(variables)};
    }
    variables["lForeign"] = anyLineInOtherCurrency(session, query);
    return {.variables = std::move(variables), .stream = streamRows(session.store, criteria, query, order)};
}

ReportKind periodReport(Session& session, masterdata::ProjectBox project = masterdata::ProjectBox::one) {
    const bool projectIsNumber = trade::kinds::receiving().projectIsNumber(session.settings);
    std::vector<Items> criteria{
        {goodsRange()},
        {range(pitem::supno, "廠商代號 從", refer::supplier)},
        {range(po::datadate, "查詢日期 從")},
        {deliveryOptions()},
        {kindChoice()},
    };
    if (project == masterdata::ProjectBox::one)
        criteria.push_back({key(po::caseno, "專案代號", refer::project).enabledIf(!projectIsNumber)});
    criteria.insert(criteria.end(), {{masterdata::goodsList(pitem::goodno)}, {masterdata::supplierList(pitem::supno)}});
    return {
        .caption = "期間廠商採購明細列印",
        .criteria = rows(std::move(criteria)),
        .layout = "rpdaypo",
        .run = periodLines,
    };
}

ReportKind projectReport(Session& session) {
    return masterdata::byProject(periodReport(session, masterdata::ProjectBox::none), po::caseno, "專案採購明細報表",
                                 {{"rpdaypo", "rpcasedaypo"}});
}

std::vector<ColumnDef> order(const Criteria& criteria) {
    switch (criteria[sortOrder]) {
    case byDate:
        return {pitem::datadate};
    case byGoods:
        return {pitem::goodno, pitem::datadate};
    default:
        return {pitem::pono, pitem::datadate};
    }
}

/// The receiving lines that drew on the lines of the orders that a selection of order lines has.
WorkTable receivingLinesFor(Session& session, const Query& selection) {
    WorkTable lines =
        session.store.fetch(from(ipitem::table)
                                .select({ipitem::pono, ipitem::goodno, ipitem::shipdate, ipitem::tradedate,
                                         ipitem::tradeno, ipitem::tradeqty})
                                .where(ipitem::pono != "" && oneOf(ipitem::pono, selection.select({pitem::pono}))));
    lines.sort({ipitem::pono, ipitem::goodno, ipitem::shipdate, ipitem::tradedate, ipitem::tradeno});
    return lines;
}

/// Each order line, with the receiving slips that drew on it: those of its order, goods and delivery date.
WorkTable receivedLines(Session& session, const WorkTable& orderLines, const WorkTable& receivingLines) {
    WorkTable rows({pitem::pono, pitem::datadate, pitem::goodno, pitem::shipdate, numberColumn("tradeqty", 14, 3),
                    numberColumn("shipqty", 14, 3), receipts, pitem::supno});
    const auto key = [](const Row& row) {
        return std::tuple(row[ipitem::pono], row[ipitem::goodno], row[ipitem::shipdate]);
    };
    std::multimap<std::tuple<QString, QString, Date>, const Row*> received;
    for (const Row& line : receivingLines)
        received.emplace(key(line), &line);
    for (const Row& line : orderLines) {
        Row& row = rows.append(line);
        const auto [first, last] = received.equal_range(key(line));
        std::vector<trade::Delivery> found;
        for (auto it = first; it != last; ++it)
            found.push_back(
                {(*it->second)[ipitem::tradedate], (*it->second)[ipitem::tradeno], (*it->second)[ipitem::tradeqty]});
        if (!found.empty())
            row.set(receipts, trade::deliveryText(session, "進貨", found));
    }
    return rows;
}

Report deliveryStatus(Session& session, const Criteria& criteria) {
    const std::vector<ColumnDef> keys = order(criteria);
    std::map<QString, Value> variables = criteriaVariables(session, criteria);
    variables.insert({{"nOpkey3", criteria[shape]}, {"nOpkey4", criteria[sortOrder]}});
    // The lines of a long period come a part at a time as the pages are laid out, by a range of the first key through
    // its index.
    if (criteria[shape] != withReceipts)
        return {.variables = std::move(variables),
                .stream = streamRows(session.store, criteria,
                                     from(pitem::table).where(chosenLines(criteria, keys.front().name)), keys)};
    const Query selection = from(pitem::table).where(chosenLines(criteria));
    const Query query = selection.orderBy({keys.begin(), keys.end()});
    const WorkTable orderLines = session.store.fetch(query.select(
        {pitem::pono, pitem::datadate, pitem::goodno, pitem::shipdate, pitem::tradeqty, pitem::shipqty, pitem::supno}));
    return {.rows = receivedLines(session, orderLines, receivingLinesFor(session, selection)),
            .variables = std::move(variables)};
}

ReportKind deliveryReport() {
    return {
        .caption = "廠商採購交貨狀況列印",
        .criteria = rows({
            {goodsRange()},
            {range(pitem::supno, "廠商代號 從", refer::supplier)},
            {range(po::datadate, "查詢日期 從")},
            {deliveryOptions()},
            {options(shape, "報表格式", {"總表", "進貨明細"})},
            {options(sortOrder, "排序方式", {"單號", "日期", "貨號+日期"})},
            {masterdata::goodsList(pitem::goodno)},
            {masterdata::supplierList(pitem::supno)},
        }),
        .layout = [](Session&,
                     const Criteria& criteria) { return criteria[shape] == withReceipts ? "rppobal2" : "rppobal"; },
        .run = deliveryStatus,
    };
}

} // namespace

void registerPurchaseReports(FormRegistry& forms) {
    forms.add("pdaypo", [](Session& session) { return periodReport(session); });
    forms.add("pcasedaypo", projectReport);
    forms.add("ppobal", deliveryReport);
    registerQuotePrints(forms);
    registerGoodsFlowReport(forms);
}

} // namespace qnvex::purchasing
