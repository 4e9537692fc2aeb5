// The sales of a period per goods category, at the level of categories that the clerk chooses, with each one's share.

#include "reports/goods_sales/goods_sales.h"
#include "reports/shared/profit.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

constexpr auto level = integerColumn("ktype");
enum Level { category = 1, middle, major };

/// The category of the chosen level, under one name whichever it is.
constexpr auto categoryCode = textColumn("kindno", 25);
constexpr auto share = numberColumn("pqty1", 10, 3);

ColumnDef levelColumn(const Criteria& criteria) {
    switch (criteria[level]) {
    case middle:
        return goods::mkindno;
    case major:
        return goods::bkindno;
    default:
        return goods::kindno;
    }
}

/// A long period is read in the file's order, the sales in stretches at once.
LineQuery linesOf(Session& session, const Criteria& criteria, const TableDef& lines, const ColumnDef& date,
                  const ColumnDef& dtgno) {
    const ColumnDef chosen = levelColumn(criteria);
    const bool inFileOrder = coversMuchOf(session, criteria, outp::tradedate, lines, date);
    return {.wanted = criteria.between(outp::tradedate, reached(date, inFileOrder)) && inGroups(session, dtgno),
            .goods = {{chosen, categoryCode.name}},
            .needs = {categoryCode},
            .anyOrder = true,
            .wholeFile = inFileOrder};
}

/// Quantities and sales amounts as the profit reports count them, returns netted in where those net them; goods not
/// on file, or of no category, add up under a blank one.
Report categoryTotals(Session& session, const Criteria& criteria) {
    ProfitQuery query{.sales = linesOf(session, criteria, opitem::table, opitem::tradedate, opitem::dtgno),
                      .totalsAsPrinted = true};
    if (netsReturns(session.settings))
        query.returns = linesOf(session, criteria, obitem::table, obitem::tradedate, obitem::dtgno);
    WorkTable totals =
        profitTotals(session, criteria, query, {categoryCode}, {opitem::tradeqty, opitem::saleprice}).widened({share});
    const Decimal all = totals.sum(opitem::saleprice);
    for (Row& row : totals)
        row.set(share, percentOf(row[opitem::saleprice], all).rounded(3));
    return {.rows = std::move(totals)};
}

} // namespace

ReportKind categoryTotalsReport() {
    return {
        .caption = "貨品類別銷貨統計",
        .criteria = rows({
            {range(outp::tradedate, "銷貨期間 從", Prefill::thisMonth)},
            {options(level, "統計依", {"貨品類別", "中類", "大類"}).initially(category)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rpgktot",
        .run = categoryTotals,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
