// For each salesperson of a range, the net sales of each customer in each month of a year, returns netted in.

#include "core/settings/printing.h"
#include "masterdata/references.h"
#include "reports/salespeople/kinds.h"
#include "reports/shared/months.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "trade/amounts/totals.h"

namespace qnvex::reports {
namespace {

using trade::TaxType;

constexpr auto dateKind = integerColumn("datekind"); // 1 slip date, 2 the day paid
// The signed home-currency figure of one slip or return, which is what gets spread over the
// months.
constexpr auto net = numberColumn("net", 20, 4);

/// The columns that the spread reads, of sales slips or of returns.
std::vector<ColumnDef> slipColumns(const Name& table) {
    // The columns are declared on the slips' table and moved to the table asked for, so returns
    // arrive under the same names and can go through netOf() and into the same work table as
    // slips.
    std::vector<ColumnDef> columns{outp::ctmno,   outp::tradedate, outp::amount, outp::tamount,
                                   outp::taxmark, outp::exrate,    outp::hmark};
    for (ColumnDef& column : columns)
        column.table = table;
    return columns;
}

/// A slip's sales in home currency, with its tax where the analyses count it and it was added.
Decimal netOf(const Row& slip, bool withTax, int decimals) {
    const Decimal rate = trade::rateOf(slip);
    const TaxType type = trade::taxTypeOf(slip);
    // The amount of a tax-included slip holds its tax, so the tax is taken out after conversion to
    // home currency.
    if (!withTax && type == TaxType::included)
        return trade::netOfIncluded(slip[outp::amount] * rate, decimals);
    // With tax added on top, the slip's total is the figure that holds it: at a rate of 1, an
    // amount of 1000 with a total of 1050 counts as 1050 with tax and 1000 without.
    if (withTax && type == TaxType::added)
        return (slip[outp::tamount] * rate).rounded(decimals);
    // The remaining cases take the amount as it stands, among them a tax-included slip whose tax
    // is to be counted.
    return (slip[outp::amount] * rate).rounded(decimals);
}

// Gathers the salesperson's slips and returns, gives each a signed net figure in one table and
// spreads that over the months by customer. It gives a report even when no rows are left.
std::optional<Report> yearFor(Session& session, const Criteria& criteria, const ReportSeries::Step& step) {
    const QString salesperson = step.part;
    const int year = criteria[yearNumber].toInt();
    const auto [first, last] = daysOfYear(year, session.dateStyle());
    const bool byPayment = criteria[dateKind] == 2;
    const QString department = criteria[outp::deptno].left(2).trimmed();

    // One rule for both queries, built from each table's own columns, so that slips and returns
    // are chosen alike by salesperson, data group, date and department.
    const auto chosen = [&](const auto& tradedate, const auto& paydate, const auto& salesno, const auto& deptno,
                            const auto& dtgno) {
        Condition wanted = salesno == salesperson && inGroups(session, dtgno) &&
                           between(byPayment ? Term(paydate) : Term(tradedate), first, last);
        // A blank department sets no condition, so the sales of every department count.
        if (!department.isEmpty())
            wanted = wanted && deptno == department;
        return wanted;
    };
    // By payment, a slip must also be settled in full. The returns below have no such condition
    // and go by their payment date alone.
    const WorkTable slips =
        salesSlips(session, criteria,
                   {.wanted = chosen(outp::tradedate, outp::paydate, outp::salesno, outp::deptno, outp::dtgno) &&
                              (byPayment ? settledInFull() : Condition()),
                    .columns = slipColumns(outp::table.name)});
    const WorkTable returns = returnSlips(
        session, criteria,
        {.wanted = chosen(outback::tradedate, outback::paydate, outback::salesno, outback::deptno, outback::dtgno),
         .columns = slipColumns(outback::table.name)});

    const bool withTax = session.settings[setting::analysesIncludeTax];
    const int decimals = session.decimals().amount;
    WorkTable dated({outp::ctmno, outp::tradedate, net});
    // Returns enter with a negative sign: 1000 sold and 200 returned in a month leave the customer
    // 800 there.
    for (const auto& [rows, sign] : {std::pair{&slips, 1}, std::pair{&returns, -1}})
        for (const Row& slip : *rows)
            dated.append(slip).set(net, sign * netOf(slip, withTax, decimals));

    // The month is the slip's own, by whichever date it was chosen.
    WorkTable months = spreadOverMonths(dated, outp::ctmno, monthOfDate(outp::tradedate), net);
    // Judged by the year's total alone: a customer with 500 in March and -500 in May is left out
    // too.
    months.removeIf([](const Row& row) { return row[yearTotal] == Decimal(); });
    const Row person = session.store.firstOrBlank(from(sales::table).where(sales::salesno == salesperson));
    std::map<QString, Value> variables = monthHeadings(year, session.dateStyle());
    variables.insert({{"lcSalesno", salesperson}, {"lcSalesname", person[sales::salesname]}, {"lnYear", year}});
    return Report{.rows = std::move(months), .variables = std::move(variables)};
}

} // namespace

ReportKind salespersonYearReport() {
    return {
        .caption = "業務年銷售統計表",
        .criteria = rows({
            {range(sales::salesno, "業務代號 從", refer::salesperson)},
            {yearBox("查詢年度")},
            {options(dateKind, "查詢方式", {"銷貨日", "收款日"}).initially(1)},
            {key(outp::deptno, "部門代號", refer::department)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
            {label("*此報表有含銷貨退回單資料")},
        }),
        .layout = "rpsamonth",
        .series = ReportSeries{.parts = salespeopleIn, .report = yearFor},
        // A range without a salesperson puts out nothing, and says nothing.
        .whenEmpty = {BoxKind::information, ""},
        .printsEmpty = true,
    };
}

} // namespace qnvex::reports
