// Each customer's sales and returns of a period: slips counted, their amounts and the tax added to them, and what is
// left net, in the home currency. A slip whose prices include the tax has it within its amount, as on the slip.

#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "reports/customer_analysis/kinds.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

using masterdata::customerList;

constexpr auto slipCount = integerColumn("nslip");
constexpr auto salesAmount = numberColumn("amount", 14, 3);
constexpr auto salesTax = numberColumn("tax", 14, 3);
constexpr auto returnCount = integerColumn("nback");
constexpr auto returnAmount = numberColumn("bamount", 14, 3);
constexpr auto returnTax = numberColumn("btax", 14, 3);
// Sales less returns, both with their tax; the return columns themselves add up the slips' amounts
// with their sign unchanged.
constexpr auto net = numberColumn("tamount", 14, 3);

// Reads the sales slips and the return slips separately and folds both into one row per customer.
Report customerPeriod(Session& session, const Criteria& criteria) {
    // The criteria are held under the sales slips' columns whichever table is read; the arguments
    // name that table's own columns, so both readings answer the same choices.
    const auto wanted = [&](const ColumnDef& customer, const ColumnDef& date, const ColumnDef& group) {
        return criteria.between(outp::tradedate, date) && criteria.range(outp::ctmno, Term(customer)) &&
               criteria.listed(outp::ctmno, Term(customer)) && inGroups(session, group);
    };
    const WorkTable sold = salesSlips(session, criteria,
                                      {.wanted = wanted(outp::ctmno, outp::tradedate, outp::dtgno),
                                       .columns = {outp::ctmno, outp::amount, outp::tax, outp::exrate}});
    const WorkTable returned =
        returnSlips(session, criteria,
                    {.wanted = wanted(outback::ctmno, outback::tradedate, outback::dtgno),
                     .columns = {outback::ctmno, outback::amount, outback::tax, outback::exrate}});

    const int decimals = session.decimals().amount;
    WorkTable rows({outp::ctmno, slipCount, salesAmount, salesTax, returnCount, returnAmount, returnTax, net});
    // Row numbers by customer code; numbers stay valid while the table grows.
    std::map<QString, int> rowOf;
    // Adds one slip to its customer's row. A return is read through the sales slips' columns as
    // well, which relies on both tables naming these columns alike.
    const auto add = [&](const Row& slip, const Column<int>& count, const Column<Decimal>& amount,
                         const Column<Decimal>& tax, int sign) {
        const QString code = slip.value(outp::ctmno.name).toText();
        // The size before appending is the number that the new row will have; for a known code the
        // stored number stands and nothing is appended.
        auto [at, added] = rowOf.try_emplace(code, rows.size());
        if (added)
            rows.append().set(outp::ctmno, code);
        Row& row = rows[at->second];
        const Decimal rate = trade::rateOf(slip);
        // Each slip is converted and rounded before it is added, amount and tax apart. With no
        // decimals, two slips of 10.4 at rate 1 count 10 + 10 = 20, not the 21 of their rounded
        // sum.
        const Decimal before = (slip[outp::amount] * rate).rounded(decimals);
        const Decimal taxed = (slip[outp::tax] * rate).rounded(decimals);
        row.set(count, row[count] + 1);
        row.set(amount, row[amount] + before);
        row.set(tax, row[tax] + taxed);
        // A sale of 1000 with tax 50 and a return of 200 with tax 10 leave 1050 - 210 = 840.
        row.set(net, row[net] + sign * (before + taxed));
    };
    for (const Row& slip : sold)
        add(slip, slipCount, salesAmount, salesTax, 1);
    // A customer with returns but no sales gets a row here, its net being the returns taken from
    // zero.
    for (const Row& slip : returned)
        add(slip, returnCount, returnAmount, returnTax, -1);
    // Rows stand in the order their customers were first met, those with returns only at the end,
    // until this sort.
    rows.sort({outp::ctmno});
    return {.rows = std::move(rows)};
}

} // namespace

ReportKind customerPeriodReport() {
    return {
        .caption = "期間客戶銷貨統計",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從")},
            {masterdata::customerRange(outp::ctmno)},
            {customerList(outp::ctmno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpotaxtot",
        .run = customerPeriod,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
