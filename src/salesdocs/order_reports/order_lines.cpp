// The lines of customer orders over a period of order dates or of due dates.

#include "core/output/gathering.h"
#include "core/session/refusal.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/by_project.h"
#include "masterdata/shared/choosers.h"
#include "salesdocs/order_reports/frame.h"
#include "salesdocs/order_reports/reports.h"
#include "salesdocs/refusals.h"
#include "schema/tables/goods.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"

namespace qnvex::salesdocs {
namespace {

constexpr auto byOrder = logicalColumn("bysalcno");
constexpr auto openTotals = logicalColumn("opentotals");
constexpr auto isCustom = logicalColumn("custom");
constexpr auto customLayout = textColumn("filename", 40);

Range goodsRange() {
    return range(sitem::goodno, "貨品代號 從", refer::goodsItem);
}

Range customerRange() {
    return range(sitem::ctmno, "客戶代號 從", refer::customer);
}

std::map<QString, Value> lineVariables(Session& session, const Criteria& criteria, const ColumnDef& period) {
    std::map<QString, Value> variables = orderVariables(session, criteria);
    variables.insert({{"cBgoodno", criteria[sitem::goodno]},
                      {"cEgoodno", criteria.end(sitem::goodno)},
                      {"cBctmno", criteria[sitem::ctmno]},
                      {"cEctmno", criteria.end(sitem::ctmno)},
                      {"dBdate", criteria.entries().value(period.name)},
                      {"dEdate", criteria.entries().value(rangeEnd(period).name)}});
    return variables;
}

/// The lines of a period's orders, read a part at a time as the pages are laid out, each part by a range of the
/// order's first key through its index: the other ranges are tested on the lines.
Report orderedLines(Session& session, const Criteria& criteria) {
    std::vector<ColumnDef> order{sitem::datadate};
    if (criteria[byOrder])
        order.insert(order.begin(), sitem::salcno);
    const auto reached = [&](const ColumnDef& column) {
        return column.name == order.front().name ? Term(column) : unindexed(column);
    };
    // A line whose order is gone has no kind, and no kind drops it.
    Condition wanted = criteria.range(sitem::goodno, unindexed(sitem::goodno)) && criteria.listed(sitem::goodno) &&
                       criteria.range(sitem::ctmno, unindexed(sitem::ctmno)) && criteria.listed(sitem::ctmno) &&
                       criteria.delivery(sitem::tradeqty, sitem::shipqty) &&
                       session.user.groups.admitting(sitem::dtgno) &&
                       criteria.between(salc::datadate, reached(sitem::datadate)) && criteria.oneOrRange(salc::caseno);
    if (criteria.isFilled(kindName))
        wanted &= salc::salcno == "" || kindIs(criteria, salc::tkindno);
    const Query query = from(sitem::table)
                            .leftJoin(salc::table, salc::salcno == sitem::salcno)
                            .alsoSelect({salc::tkindno, salc::caseno})
                            .where(wanted);
    std::map<QString, Value> variables = lineVariables(session, criteria, salc::datadate);
    variables["lcTkindno"] = criteria[kindName].trimmed();
    // The currency shows where any line is in another: asked of the lines at once, not of every part of them.
    variables["lForeign"] = session.store.any(query.where(sitem::exrate != 0 && sitem::exrate != 1));
    return {.variables = std::move(variables), .stream = streamRows(session.store, criteria, query, order)};
}

QString orderLayout(Session&, const Criteria& criteria) {
    if (!criteria[isCustom])
        return criteria[openTotals] ? "rpdaysc2" : "rpdaysc";
    if (!criteria.isFilled(customLayout))
        throw Refusal(refusals::reportNameMissing, BoxKind::information);
    return criteria[customLayout].trimmed();
}

ReportKind periodOrders() {
    const auto untickOthers = [](Entry& at) {
        if (at.form.get(openTotals)) {
            at.form.set(byOrder, true);
            at.form.set(isCustom, false);
        }
    };
    const auto chooseCustom = [](Entry& at) {
        const bool custom = at.form.get(isCustom);
        at.form.set(byOrder, !custom);
        if (custom)
            at.form.set(openTotals, false);
    };
    return {
        .caption = "期間客戶訂單明細列印",
        .criteria = rows({
            {goodsRange()},
            {customerRange()},
            {range(salc::datadate, "下單期間 從")},
            {deliveryOptions()},
            {beside({check(byOrder, "依單號排序").initially(true), check(openTotals, "未交總額").onChange(untickOthers),
                     check(isCustom, "自訂格式").onChange(chooseCustom)})},
            {field(customLayout, "檔名").initially("udf_rpdaysc").shownIf([](Entry& at) {
                return at.form.get(isCustom);
            })},
            {kindList()},
            {masterdata::customerList(sitem::ctmno)},
            {masterdata::goodsList(sitem::goodno)},
            {dataGroupBox()},
        }),
        .layout = orderLayout,
        .run = orderedLines,
    };
}

ReportKind projectOrders() {
    return masterdata::byProject(periodOrders(), salc::caseno, "專案訂單明細報表",
                                 {{"rpdaysc", "rpcasedaysc"}, {"rpdaysc2", "rpcasedaysc2"}});
}

/// The lines of many orders, read a part at a time as the pages are laid out, each part by a range of order numbers
/// through their index: the ranges of goods and customers are tested on the lines.
Report dueLines(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.range(sitem::goodno, unindexed(sitem::goodno)) &&
                             criteria.listed(sitem::goodno) && criteria.range(sitem::ctmno, unindexed(sitem::ctmno)) &&
                             criteria.listed(sitem::ctmno) && criteria.delivery(sitem::tradeqty, sitem::shipqty) &&
                             session.user.groups.admitting(sitem::dtgno) && criteria.between(sitem::shipdate);
    const Query query = from(sitem::table)
                            .leftJoin(goods::table, goods::goodno == sitem::goodno)
                            .alsoSelect({goods::quantity})
                            .where(wanted);
    return {.variables = lineVariables(session, criteria, sitem::shipdate),
            .stream = streamRows(session.store, criteria, query, {sitem::salcno, sitem::datadate})};
}

ReportKind dueOrders() {
    return {
        .caption = "期間訂單預交期明細表",
        .criteria = rows({
            {range(sitem::shipdate, "查詢日期 從")},
            {goodsRange()},
            {customerRange()},
            {deliveryOptions()},
            {masterdata::goodsList(sitem::goodno)},
            {masterdata::customerList(sitem::ctmno)},
            {dataGroupBox()},
        }),
        .layout = "rpsdaysc",
        .run = dueLines,
    };
}

} // namespace

void registerOrderLineReports(FormRegistry& forms) {
    forms.add("pdaysc", periodOrders);
    forms.add("pcasedaysc", projectOrders);
    forms.add("psdaysc", dueOrders);
}

} // namespace qnvex::salesdocs
