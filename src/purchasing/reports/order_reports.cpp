// The lines of purchase orders over a period, and how far each has been received.

#include "core/settings/system.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/references.h"
#include "masterdata/shared/by_project.h"
#include "masterdata/shared/choosers.h"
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
/// Whether an order is closed does not matter.
Condition chosenLines(const Criteria& criteria) {
    return criteria.chosen(pitem::goodno) && criteria.chosen(pitem::supno) &&
           criteria.between(po::datadate, pitem::datadate) && criteria.delivery(pitem::tradeqty, pitem::shipqty);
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

Report periodLines(Session& session, const Criteria& criteria) {
    // A line whose order is gone has no kind.
    const Condition wanted = chosenLines(criteria) && criteria.oneOrRange(po::caseno) && criteria.ofKind(po::tkindno);
    const Query query = from(pitem::table)
                            .leftJoin(po::table, po::pono == pitem::pono)
                            .alsoSelect({po::tkindno, po::caseno})
                            .where(wanted)
                            .orderBy({pitem::pono, pitem::datadate});
    std::map<QString, Value> variables = criteriaVariables(session, criteria);
    variables["cTkindno"] = criteria[tkind::tkindname].trimmed();
    variables["cCaseno"] = criteria[po::caseno];
    return {.rows = session.store.fetch(criteria.narrowed(query, {})), .variables = std::move(variables)};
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

std::vector<SortKey> order(const Criteria& criteria) {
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
    const Query selection = from(pitem::table).where(chosenLines(criteria));
    const Query query = selection.orderBy(order(criteria));
    std::map<QString, Value> variables = criteriaVariables(session, criteria);
    variables.insert({{"nOpkey3", criteria[shape]}, {"nOpkey4", criteria[sortOrder]}});
    if (criteria[shape] != withReceipts)
        return {.rows = session.store.fetch(criteria.narrowed(query, {})), .variables = std::move(variables)};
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
