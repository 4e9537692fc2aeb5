// The reports of distributions: the allotments of a period, each customer's totals, what is still to ship, and the
// new goods that a distribution brings to its customers.

#include "core/output/report.h"
#include "core/session/refusals.h"
#include "framework/controls/criteria_fields.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "salesdocs/distribution/distribution.h"
#include "schema/tables/ctm.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/goods.h"
#include "schema/tables/sitem.h"

#include <map>

namespace qnvex::salesdocs {
namespace {

const Box nothingInThePeriod{BoxKind::information, refusals::noSuchData};

/// What the orders made from an allotment shipped of its goods.
constexpr auto shipped = numberColumn("shipqty", 14, 3);
/// The goods' own date, on which they were put on file.
constexpr auto newSince = dateColumn("gdatadate");

Range periodRange(const ColumnDef& date) {
    return range(date, "配貨期間 從");
}

std::map<QString, Value> periodVariables(const Criteria& criteria, const ColumnDef& date) {
    return {{"dBdate", criteria.entries().value(date.name)}, {"dEdate", criteria.entries().value(rangeEnd(date).name)}};
}

/// The allotments with what their orders shipped of each: the order lines of their goods, read once for all the
/// orders that they name.
WorkTable withShipments(Store& store, WorkTable allotments) {
    WorkTable rows = std::move(allotments).widened({shipped});
    QStringList orders;
    for (const Row& row : rows)
        if (!row[doitemg::salcno].isEmpty())
            orders << row[doitemg::salcno];
    orders.removeDuplicates();
    if (orders.isEmpty())
        return rows;
    std::map<std::pair<QString, QString>, Decimal> byOrder;
    for (const Row& line : store.fetch(from(sitem::table)
                                           .select({sitem::salcno, sitem::goodno, sitem::shipqty})
                                           .where(oneOf(sitem::salcno, orders))))
        byOrder[{line[sitem::salcno], line[sitem::goodno]}] += line[sitem::shipqty];
    for (Row& row : rows)
        if (const auto found = byOrder.find({row[doitemg::salcno], row[doitemg::goodno]}); found != byOrder.end())
            row.set(shipped, found->second);
    return rows;
}

/// The allotments of the period, distributions and ranges chosen, of customers that the user's data groups show.
Query allotments(Session& session, const Criteria& criteria, const Condition& further = {}) {
    return from(doitemg::table)
        .leftJoin(ctm::table, ctm::ctmno == doitemg::ctmno)
        .leftJoin(goods::table, goods::goodno == doitemg::goodno)
        .alsoSelect({{newSince, goods::datadate}})
        .where(criteria.between(doitemg::datadate) && criteria.between(doitemg::dono) &&
               criteria.chosen(doitemg::ctmno) && criteria.chosen(doitemg::goodno) &&
               session.user.groups.admitting(ctm::dtgno) && further);
}

/// What the shipments and amounts are worked out from, whatever the layout prints.
const std::vector<ColumnDef> pricedAllotment{doitemg::salcno, doitemg::goodno, doitemg::tradeqty, doitemg::saleprice2,
                                             doitemg::discrate};

Items allotmentCriteria() {
    return {
        periodRange(doitemg::datadate),
        range(doitemg::dono, "配貨單號 從"),
        range(doitemg::ctmno, "客戶代號 從", refer::customer),
        range(doitemg::goodno, "貨品代號 從", refer::goodsItem),
        masterdata::customerList(doitemg::ctmno),
        masterdata::goodsList(doitemg::goodno),
    };
}

Report allotmentLines(Session& session, const Criteria& criteria) {
    const Query query = allotments(session, criteria).orderBy({doitemg::dono, doitemg::ctmno, doitemg::line_no});
    return {.rows = withShipments(session.store, session.store.fetch(criteria.narrowed(query, pricedAllotment))),
            .variables = periodVariables(criteria, doitemg::datadate)};
}

ReportKind periodAllotments() {
    return {.caption = "期間配貨明細報表",
            .criteria = stack(allotmentCriteria()),
            .layout = "rpdaydog",
            .run = allotmentLines,
            .whenEmpty = nothingInThePeriod};
}

/// What of an allotment was made into an order, and what it comes to at its price.
constexpr auto ordered = numberColumn("ordqty", 14, 3);
constexpr auto amount = numberColumn("amount", 18, 4);

/// Each customer's allotments, one line a customer.
Report customerTotals(Session& session, const Criteria& criteria) {
    const Query query = allotments(session, criteria).orderBy({doitemg::ctmno, doitemg::dono, doitemg::line_no});
    WorkTable rows = withShipments(session.store, session.store.fetch(criteria.narrowed(query, pricedAllotment)))
                         .widened({ordered, amount});
    const int decimals = session.decimals().amount;
    for (Row& row : rows) {
        if (!row[doitemg::salcno].isEmpty())
            row.set(ordered, row[doitemg::tradeqty]);
        const Decimal rate = row[doitemg::discrate].isZero() ? Decimal(100) : row[doitemg::discrate];
        row.set(amount, (row[doitemg::tradeqty] * row[doitemg::saleprice2] * rate / 100).rounded(decimals));
    }
    return {.rows = rows.totals({doitemg::ctmno}, {doitemg::tradeqty, ordered, shipped, amount}),
            .variables = periodVariables(criteria, doitemg::datadate)};
}

ReportKind allotmentsByCustomer() {
    return {.caption = "客戶配貨統計報表",
            .criteria = stack(allotmentCriteria()),
            .layout = "rpdaydoc",
            .run = customerTotals,
            .whenEmpty = nothingInThePeriod};
}

/// The goods lines of the period not shipped in full: what is to distribute, less what the orders made from them
/// shipped.
Query waitingLines(const Criteria& criteria) {
    return from(doitem::table)
        .leftJoin(goods::table, goods::goodno == doitem::goodno)
        .where(criteria.between(doitem::datadate) && criteria.between(doitem::dono) &&
               criteria.chosen(doitem::goodno) && doitem::doqty > doitem::doshipqty);
}

Items waitingCriteria() {
    return {
        periodRange(doitem::datadate),
        range(doitem::dono, "配貨單號 從"),
        range(doitem::goodno, "貨品代號 從", refer::goodsItem),
        masterdata::goodsList(doitem::goodno),
    };
}

Report waitingDetails(Session& session, const Criteria& criteria) {
    const Query query = waitingLines(criteria).orderBy({doitem::datadate, doitem::dono, doitem::line_no});
    return {.rows = session.store.fetch(criteria.narrowed(query, {})),
            .variables = periodVariables(criteria, doitem::datadate)};
}

ReportKind periodWaiting() {
    return {.caption = "期間待配貨明細表",
            .criteria = stack(waitingCriteria()),
            .layout = "rpdaysdo",
            .run = waitingDetails,
            .whenEmpty = nothingInThePeriod};
}

Report waitingTotals(Session& session, const Criteria& criteria) {
    const Query query = waitingLines(criteria).orderBy({doitem::goodno, doitem::datadate, doitem::dono});
    return {.rows = session.store.fetch(criteria.narrowed(query, {}))
                        .totals({doitem::goodno}, {doitem::doqty, doitem::doshipqty}),
            .variables = periodVariables(criteria, doitem::datadate)};
}

ReportKind waitingByGoods() {
    return {.caption = "期間待配貨總表",
            .criteria = stack(waitingCriteria()),
            .layout = "rpdaysdot",
            .run = waitingTotals,
            .whenEmpty = nothingInThePeriod};
}

/// Each customer's allotments of goods put on file within the chosen days, as a notice of what comes.
Report newGoodsNotice(Session& session, const Criteria& criteria) {
    const Query query = allotments(session, criteria, criteria.range(newSince, Term(goods::datadate)))
                            .orderBy({doitemg::ctmno, doitemg::dono, doitemg::line_no});
    return {.rows = session.store.fetch(criteria.narrowed(query, {})),
            .variables = periodVariables(criteria, doitemg::datadate)};
}

ReportKind newGoods() {
    Items criteria = allotmentCriteria();
    criteria.insert(criteria.begin() + 1, range(newSince, "新品建檔日期 從", Prefill::nothing));
    return {.caption = "配貨新品通告表",
            .criteria = stack(criteria),
            .layout = "rpdaydon",
            .run = newGoodsNotice,
            .whenEmpty = nothingInThePeriod};
}

} // namespace

void registerDistributionReports(FormRegistry& forms) {
    forms.add("pdaydog", periodAllotments);
    forms.add("pdaydoc", allotmentsByCustomer);
    forms.add("pdaysdo", periodWaiting);
    forms.add("pdaydon", newGoods);
    forms.add("pdaysdot", waitingByGoods);
}

} // namespace qnvex::salesdocs
