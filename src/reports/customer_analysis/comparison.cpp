#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "reports/customer_analysis/kinds.h"
#include "reports/shared/profit.h"
#include "schema/tables/ctm.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

using masterdata::customerList;

/// The second period; the first is that of the slips' own dates.
constexpr auto secondPeriod = dateColumn("period2");

constexpr auto sales1 = numberColumn("price", 13, 4);
constexpr auto cost1 = numberColumn("price2", 13, 4);
constexpr auto margin1 = numberColumn("pqty1", 10, 3);
constexpr auto sales2 = numberColumn("priceb", 13, 4);
constexpr auto cost2 = numberColumn("price2b", 13, 4);
constexpr auto margin2 = numberColumn("pqty1b", 10, 3);
constexpr auto growth = numberColumn("pqty0", 10, 3);

/// A period's sales and returns, customer by customer: sales amount and cost amount summed.
WorkTable customerTotals(Session& session, const Criteria& criteria, const Column<Date>& period) {
    const auto linesOf = [&](const TableDef& lines, const ColumnDef& customer, const ColumnDef& date,
                             const ColumnDef& group) {
        const bool inFileOrder = coversMuchOf(session, criteria, period, lines, date);
        return LineQuery{.wanted = criteria.range(opitem::ctmno, reached(customer, inFileOrder)) &&
                                   criteria.listed(opitem::ctmno, Term(customer)) &&
                                   criteria.between(period, reached(date, inFileOrder)) && inGroups(session, group),
                         .needs = {customer},
                         .anyOrder = true,
                         .wholeFile = inFileOrder};
    };
    return profitTotals(session, criteria,
                        {.sales = linesOf(opitem::table, opitem::ctmno, opitem::tradedate, opitem::dtgno),
                         .returns = linesOf(obitem::table, obitem::ctmno, obitem::tradedate, obitem::dtgno),
                         .fillsZeroCosts = true},
                        {opitem::ctmno});
}

Report twoPeriods(Session& session, const Criteria& criteria) {
    const std::map<QString, QString> names = customerNames(session, criteria, opitem::ctmno);
    WorkTable compared({ctm::ctmno, ctm::ctmname, sales1, cost1, margin1, sales2, cost2, margin2, growth});
    std::map<QString, int> rowOf;
    const auto put = [&](const Column<Date>& period, const Column<Decimal>& sales, const Column<Decimal>& cost,
                         const Column<Decimal>& margin) {
        for (const Row& total : customerTotals(session, criteria, period)) {
            const QString code = total[opitem::ctmno];
            if (!rowOf.contains(code)) {
                rowOf[code] = compared.size();
                Row& row = compared.append();
                row.set(ctm::ctmno, code);
                row.set(ctm::ctmname, names.contains(code) ? names.at(code) : QString());
            }
            Row& row = compared[rowOf[code]];
            const Decimal amount = total[opitem::saleprice];
            row.set(sales, amount);
            row.set(cost, total[opitem::saleprice2]);
            row.set(margin, percentOf(amount - total[opitem::saleprice2], amount).rounded(3));
        }
    };
    put(outp::tradedate, sales1, cost1, margin1);
    put(secondPeriod, sales2, cost2, margin2);
    for (Row& row : compared)
        if (row[sales1] > 0)
            row.set(growth, ((row[sales2] - row[sales1]) / row[sales1] * 100).rounded(3));
    compared.sort({ctm::ctmno});
    return {.rows = std::move(compared)};
}

} // namespace

ReportKind twoPeriodReport() {
    const Range first = range(outp::tradedate, "第一期 銷售期間 從");
    Range second = range(secondPeriod, "第二期 銷售期間 從");
    second.from.firstValue = first.from.firstValue;
    second.to.firstValue = first.to.firstValue;
    return {
        .caption = "客戶銷貨兩期比較分析表",
        .criteria = rows({
            {masterdata::customerRange(opitem::ctmno)},
            {first},
            {second},
            {customerList(opitem::ctmno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpctmtot2",
        .run = twoPeriods,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
