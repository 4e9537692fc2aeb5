// Customers and goods ranked by what they bought or sold in a period, less their returns when 2:131 asks for it.

#include "core/settings/printing.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "reports/rankings/rankings.h"
#include "reports/shared/profit.h"
#include "reports/shared/ranking.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/ctm.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/analysis.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

// Filled when the quantity switch is on and the customer has live lines; otherwise it stays unset.
constexpr auto soldQuantity = numberColumn("sumqty", 13, 3);
const Box nothingRanked{BoxKind::stop, refusals::noSuchData};

Range period() {
    return range(outp::tradedate, "銷售期間 從");
}

Field department() {
    return key(outp::deptno, "部門代號", refer::department);
}

// Customers

/// The slips of the period, or of returns, each with what it counts for in `tamount`, negative for a return.
WorkTable customerSlips(Session& session, const Criteria& criteria, bool returns) {
    // The columns are picked first, so that a single condition can be written for either table.
    const ColumnDef customer = returns ? ColumnDef(outback::ctmno) : ColumnDef(outp::ctmno);
    const ColumnDef date = returns ? ColumnDef(outback::tradedate) : ColumnDef(outp::tradedate);
    const ColumnDef group = returns ? ColumnDef(outback::dtgno) : ColumnDef(outp::dtgno);
    const ColumnDef departmentCode = returns ? ColumnDef(outback::deptno) : ColumnDef(outp::deptno);
    const Condition wanted = criteria.between(date) && criteria.chosen(customer) &&
                             ofCustomerKind(criteria, customer) && criteria.equals(departmentCode) &&
                             inGroups(session, group);
    WorkTable slips =
        returns ? returnSlips(session, criteria,
                              {.wanted = wanted,
                               .order = {outback::ctmno},
                               .columns = {outback::ctmno, outback::tradeno, outback::tradedate, outback::amount,
                                           outback::tamount, outback::tax, outback::taxmark, outback::exrate}})
                : salesSlips(session, criteria,
                             {.wanted = wanted,
                              .order = {outp::ctmno},
                              .columns = {outp::ctmno, outp::tradeno, outp::tradedate, outp::amount, outp::tamount,
                                          outp::tax, outp::taxmark, outp::exrate}});
    const trade::AnalysisTax tax = trade::AnalysisTax::of(session.settings);
    const int decimals = session.decimals().amount;
    // The slip's own total is overwritten by what it counts for, and code after this no longer
    // finds the original. Returns are written through the `outp` column too, which gives both
    // kinds of slip one column to be totalled by.
    for (Row& slip : slips)
        slip.set(outp::tamount, rankedSlipAmount(slip, returns, tax, decimals));
    return slips;
}

/// The live lines of each customer in the period, less the live returned ones, whatever else the criteria say.
std::map<QString, Decimal> quantitiesOf(Session& session, const Criteria& criteria) {
    std::map<QString, Decimal> quantities;
    // Runs once for each table; the sign decides whether the table's sums raise or lower the
    // customer's quantity.
    const auto add = [&](const TableDef& lines, const ColumnDef& customer, const ColumnDef& date,
                         const Column<Decimal>& quantity, int sign) {
        // The sum is selected under the quantity's own column, so `sum[quantity]` below reads the
        // total and not one line's quantity.
        const Query sums = from(lines)
                               .select({customer, {quantity, sql::sum(quantity)}})
                               .where(criteria.between(outp::tradedate, date) && criteria.range(outp::ctmno, customer))
                               .groupBy({customer});
        // A customer's entry starts at zero on first use. With 12 sold and 5 returned it ends at
        // 7; with 5 returned and nothing sold it ends at -5.
        for (const Row& sum : session.store.fetch(sums))
            quantities[sum.value(customer.name).toText()] += sum[quantity] * sign;
    };
    add(opitem::table, opitem::ctmno, opitem::tradedate, opitem::tradeqty, 1);
    // Returned quantities come off here whether or not `statisticsDeductReturns` is on; that
    // setting governs the amounts.
    add(obitem::table, obitem::ctmno, obitem::tradedate, obitem::tradeqty, -1);
    return quantities;
}

// Ranks first and fills in names and quantities afterwards, so neither has a part in the order.
// The slips are totalled by customer, and the customer file and the quantities are then looked up
// by code.
Report customerRanking(Session& session, const Criteria& criteria) {
    WorkTable slips = customerSlips(session, criteria, false);
    // Return slips already carry negative amounts, so appending them is enough: a sale of 1000 and
    // a return of 300 total 700. This has to happen before the totals are made.
    if (session.settings[setting::statisticsDeductReturns])
        slips.append(customerSlips(session, criteria, true));
    // The place in the ranking is put in `outp::tax`, so that column holds no tax from here on.
    // The three columns added by `widened` are empty until the loop below.
    WorkTable rows = ranked(slips.totals({outp::ctmno}, {outp::tamount}), outp::tamount, criteria, outp::tax)
                         .widened({ctm::ctmname, ctm::ctmkname, soldQuantity});
    // With nothing ranked, the customer file and the quantities need not be read.
    if (rows.empty())
        return {};
    // One query fetches the names for the whole range of customers, in place of a query for each
    // row.
    const Query customers = from(ctm::table)
                                .select({ctm::ctmno, ctm::ctmname, ctm::ctmkname})
                                .where(criteria.range(outp::ctmno, ctm::ctmno));
    std::map<QString, Row> known;
    for (const Row& customer : session.store.fetch(customers))
        known.emplace(customer[ctm::ctmno], customer);
    // A form without this switch counts as having it off, so a missing entry must not be read as a
    // value.
    const auto counted = criteria.switches.find("pcalqty");
    const bool countsQuantities = counted != criteria.switches.end() && counted->second.to<bool>();
    // The quantities cost two more queries and are skipped when not wanted. The empty map is
    // spelled out with `decltype` because a bare `{}` cannot stand as a branch of `?:`.
    const std::map<QString, Decimal> quantities =
        countsQuantities ? quantitiesOf(session, criteria) : decltype(quantities){};
    for (Row& row : rows) {
        const QString code = row[outp::ctmno];
        // A customer who is no longer on file keeps the row and its amount, with the names left
        // unset.
        if (const auto found = known.find(code); found != known.end()) {
            row.set(ctm::ctmname, found->second[ctm::ctmname]);
            row.set(ctm::ctmkname, found->second[ctm::ctmkname]);
        }
        // quantitiesOf reads live lines alone, so a customer whose slips all come from the history
        // has an amount here but no quantity.
        if (const auto quantity = quantities.find(code); quantity != quantities.end())
            row.set(soldQuantity, quantity->second);
    }
    return rankingReport(std::move(rows), criteria, session.decimals().amount);
}

ReportKind customersReport() {
    return {
        .caption = "客戶銷售排名表",
        .criteria = rows({
            {masterdata::customerRange(outp::ctmno)},
            {period()},
            {beside({department(), masterdata::customerCategory("客戶類別")})},
            {topRanksBox()},
            {chartOptions()},
            {masterdata::customerList(outp::ctmno)},
            {beside({historyBox("參考歷史"), dataGroupBox()})},
        }),
        .layout = listOrChart("rpctmtot", "rpctmtoo"),
        .run = customerRanking,
        .whenEmpty = nothingRanked,
    };
}

// Goods

constexpr auto byQuantity = logicalColumn("byqty");
// Changes the order of printing and leaves the places as they were given.
constexpr auto inCodeOrder = logicalColumn("bycode");

/// The lines of the period, or of returns, that the criteria choose. The period leads the reading, never the range of
/// goods, which mostly takes all of them; a long period is read in the file's order, the sales in stretches at once.
LineQuery goodsLines(Session& session, const Criteria& criteria, bool returns) {
    const TableDef& lines = returns ? obitem::table : opitem::table;
    const ColumnDef goodsCode = returns ? ColumnDef(obitem::goodno) : ColumnDef(opitem::goodno);
    const ColumnDef date = returns ? ColumnDef(obitem::tradedate) : ColumnDef(opitem::tradedate);
    const ColumnDef group = returns ? ColumnDef(obitem::dtgno) : ColumnDef(opitem::dtgno);
    // Salesperson and department belong to the slip, not to its lines, so these conditions are
    // written on the slip's table.
    const ColumnDef salesperson = returns ? ColumnDef(outback::salesno) : ColumnDef(outp::salesno);
    const ColumnDef departmentCode = returns ? ColumnDef(outback::deptno) : ColumnDef(outp::deptno);
    // One answer steers the date condition, the salesperson range and `wholeFile`. They must
    // agree, because a reading marked as whole file relies on conditions that do not lead through
    // an index.
    const bool inFileOrder = coversMuchOf(session, criteria, outp::tradedate, lines, date);
    return {
        .wanted = criteria.between(outp::tradedate, reached(date, inFileOrder)) &&
                  criteria.range(goodsCode, unindexed(goodsCode)) && criteria.listed(goodsCode, unindexed(goodsCode)) &&
                  codeRange(session, criteria, outp::salesno, salesperson, inFileOrder) &&
                  criteria.equals(outp::deptno, departmentCode) && inGroups(session, group),
        .needs = {opitem::goodno, opitem::line_no},
        .anyOrder = true,
        .wholeFile = inFileOrder,
        // The rank.
        .writtenOver = {opitem::line_no},
    };
}

/// Each goods item's quantity and what it counts for, by the slips' tax alone, less the returns where 2:131 asks.
Report goodsRanking(Session& session, const Criteria& criteria) {
    // Sales and returns go into one query and profitTotals nets them, where the customer ranking
    // appends negative slips by itself.
    ProfitQuery query{.sales = goodsLines(session, criteria, false), .taxBySlips = true, .totalsAsPrinted = true};
    if (session.settings[setting::statisticsDeductReturns])
        query.returns = goodsLines(session, criteria, true);
    // Both figures are totalled either way; this picks the one that ranks. If A sold 100 pieces
    // for 500 and B sold 10 for 900, A leads by quantity and B by amount.
    const ColumnDef by = criteria[byQuantity] ? ColumnDef(opitem::tradeqty) : ColumnDef(opitem::saleprice);
    WorkTable rows =
        ranked(profitTotals(session, criteria, query, {opitem::goodno}, {opitem::saleprice, opitem::tradeqty}), by,
               criteria, opitem::line_no);
    // Sorting has to follow the ranking, which sets the places: if B is first and A second, the
    // list shows A with 2 and then B with 1.
    if (criteria[inCodeOrder])
        rows.sort({opitem::goodno});
    return rankingReport(std::move(rows), criteria, session.decimals().amount);
}

ReportKind goodsReport() {
    Range salespeople = range(outp::salesno, "業務代號 從", refer::salesperson);
    // Drops whatever opening value `range` gave the lower end, so the box starts blank.
    salespeople.from.firstValue = {};
    return {
        .caption = "貨品鎖售排名列印",
        .criteria = rows({
            {range(key(opitem::goodno, "貨品代號 從", refer::goodsItem)
                       .tip("按滑鼠二下可查詢貨品資料,按滑鼠右鍵可查詢貨品資料"))},
            {[] {
                // The lambda is called on the spot to alter a copy of the period within the list,
                // which leaves the customer report's closing date alone. Today is asked of the
                // session through a function, not fixed when the form is described.
                Range dates = period();
                dates.to.firstValue = [](Session& session) { return Value(session.today()); };
                return dates;
            }()},
            {salespeople},
            {department()},
            {topRanksBox()},
            {beside({check(byQuantity, "依數量排名次"), check(inCodeOrder, "依貨號排列")})},
            {chartOptions()},
            {masterdata::goodsList(opitem::goodno)},
            {beside({historyBox("參考歷史"), dataGroupBox()})},
        }),
        .layout = listOrChart("rpogtot", "rpogtoto"),
        .run = goodsRanking,
        .whenEmpty = nothingRanked,
    };
}

} // namespace

void registerSalesRankings(FormRegistry& forms) {
    forms.add("pctmtot", customersReport);
    forms.add("pogtot", goodsReport);
}

} // namespace qnvex::reports
