// 專案毛利分析報表: what each project earned over a period. Its sales less its returns, less the cost of the goods
// that its sales lines took out and of the material issued to it; what was received for it is shown beside, and is
// no cost: its goods are costed when they are sold or issued, and a purchase order is no cost at all.

#include "reports/projects/charged.h"
#include "reports/projects/kinds.h"
#include "schema/tables/opitem.h"

namespace qnvex::reports::projects {
namespace {

constexpr auto sold = asTotal(numberColumn("salesamt", 15, 4));
constexpr auto returned = asTotal(numberColumn("backamt", 15, 4));
constexpr auto net = asTotal(numberColumn("netamt", 15, 4));
constexpr auto goodsCostSold = asTotal(numberColumn("cost", 15, 4));
constexpr auto issued = asTotal(numberColumn("smopcost", 15, 4));
constexpr auto profit = asTotal(numberColumn("profit", 15, 4));
constexpr auto margin = numberColumn("pqty1", 10, 2);
constexpr auto purchases = asTotal(numberColumn("inpamt", 15, 4));

Report projectProfit(Session& session, const Criteria& criteria) {
    WorkTable rows({project, sold, returned, net, goodsCostSold, issued, profit, margin, purchases});
    RowsByProject rowFor(rows);
    // The lines' range of projects is asked within the reading that it is for.
    Transaction reading(session.store, Transaction::Mode::read);
    const ProfitQuery lines = projectLines(session, criteria, true);
    for (const Row& total : profitTotals(session, criteria, lines, {project}))
        rowFor(total[project]).set(net, total[opitem::saleprice]).set(goodsCostSold, total[opitem::saleprice2]);
    for (const Row& total : returnTotals(session, criteria, lines, {project}))
        rowFor(total[project]).set(returned, -total[opitem::saleprice]);
    for (const auto& [code, cost] : issuedCost(session, criteria))
        rowFor(code).set(issued, cost);
    const auto receiving = chargedAmounts(session, criteria, Charge::receiving);
    const auto sentBack = chargedAmounts(session, criteria, Charge::purchaseReturns);
    for (const auto& [code, amount] : receiving)
        rowFor(code).add(purchases, amount);
    for (const auto& [code, amount] : sentBack)
        rowFor(code).add(purchases, -amount);
    reading.commit();

    for (Row& row : rows) {
        row.set(sold, row[net] + row[returned]);
        row.set(profit, row[net] - row[goodsCostSold] - row[issued]);
        row.set(margin, percentOf(row[profit], row[net]).rounded(2));
    }
    rows.sort({project});
    return {.rows = std::move(rows),
            .variables = {{"cTaxnote", taxNote(session)}, {"cRetcost", returnCostNote(session, lines)}}};
}

} // namespace

ReportKind profitReport() {
    return periodReport("專案毛利分析報表", "單據日期 從", "rpcasetotc", projectProfit);
}

} // namespace qnvex::reports::projects
