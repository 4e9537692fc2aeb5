// 未交易客戶明細表: the customers who bought nothing in a period, each with the day of their latest sale.

#include "core/output/gathering.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "reports/sales_details/kinds.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/ctm.h"
#include "schema/tables/houtp.h"
#include "schema/tables/outp.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

// Names both the maximum that `latestSlips` selects and the column later added to the customers'
// rows.
constexpr auto lastSale = dateColumn("lastdate");

/// The latest slip of each customer, before the period's end where it has one, among those that the query gives.
void latestSlips(Store& store, const TableDef& slips, const std::optional<Date>& until,
                 std::map<QString, Date>& latest) {
    // Bound to the name of the table passed in, as the same query serves `outp` and `houtp`.
    const auto customer = in(slips.name, outp::ctmno);
    const auto date = in(slips.name, outp::tradedate);
    // A slip dated on `until` itself still counts; without `until` the dates have no upper bound.
    const Query query =
        from(slips)
            .select({{outp::ctmno, customer}, {lastSale, sql::max(date)}})
            .where((until ? Term(date) <= *until : Condition()) && openingsLeftOut(in(slips.name, outp::hmark)))
            .groupBy({outp::ctmno});
    store.forEach(query, [&](const Row& row) {
        // `latest` is carried from one table to the next, so a customer found in both keeps the
        // later date, whichever table is read first.
        Date& kept = latest[row[outp::ctmno]];
        kept = std::max(kept, row[lastSale]);
    });
}

Report inactiveCustomers(Session& session, const Criteria& criteria) {
    const Date first = criteria[outp::tradedate], last = criteria.end(outp::tradedate);
    // An empty end date becomes no limit at all, rather than a date to compare with.
    const std::optional<Date> until = last.isEmpty() ? std::nullopt : std::optional(last);
    std::map<QString, Date> latest;
    Transaction reading(session.store, Transaction::Mode::read);
    WorkTable customers = session.store.fetch(
        from(ctm::table)
            .select({ctm::ctmno, ctm::ctmname, ctm::tel1, ctm::attention, ctm::salesno, ctm::addressc})
            .where(criteria.range(ctm::ctmno) && criteria.range(ctm::salesno) && inGroups(session, ctm::dtgno))
            .orderBy({ctm::ctmno}));
    for (const TableDef* slips : criteria.tables(outp::table, houtp::table))
        latestSlips(session.store, *slips, until, latest);
    reading.commit();
    customers = customers.widened({lastSale});
    // Testing the start is enough, as slips after the end were never read. For 1 to 31 March, a
    // latest slip of 10 March drops the customer; slips of 20 February and 5 April keep them,
    // listed with 20 February.
    customers.removeIf([&](const Row& customer) {
        const auto found = latest.find(customer[ctm::ctmno]);
        return found != latest.end() && found->second >= first;
    });
    // Customers with no slip in the tables read stay listed, with no date set.
    for (Row& customer : customers)
        if (const auto found = latest.find(customer[ctm::ctmno]); found != latest.end())
            customer.set(lastSale, found->second);
    return {.rows = std::move(customers)};
}

} // namespace

// `inactiveCustomers` reads the criteria back by these same columns, so a column changed here must
// change there too.
ReportKind inactiveCustomersReport() {
    return {
        .caption = "未交易客戶明細表",
        .criteria = rows({
            {range(outp::tradedate, "未交易期間 從", Prefill::thisMonth)},
            {masterdata::customerRange(ctm::ctmno)},
            {range(ctm::salesno, "業務代號 從", refer::salesperson)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpunctm",
        .run = inactiveCustomers,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
