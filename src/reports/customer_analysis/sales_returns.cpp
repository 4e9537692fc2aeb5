// 期間銷貨退貨分析: what each customer, or each goods item, bought in a period and what came back of it, in quantity
// and in the amounts that the profit analyses count, with what returned in percent of what was sold.

#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "reports/customer_analysis/kinds.h"
#include "reports/shared/profit.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

constexpr auto analysedBy = integerColumn("byitem");
// The values are the positions of the form's options counted from 1, so the two must keep the same
// order.
enum By { byCustomer = 1, byGoods };
constexpr auto soldQuantity = numberColumn("qty1", 20, 3);
constexpr auto soldAmount = numberColumn("amount1", 20, 4);
constexpr auto returnedQuantity = numberColumn("qty2", 20, 3);
constexpr auto returnedAmount = numberColumn("amount2", 20, 4);
constexpr auto netAmount = numberColumn("amount3", 20, 4);
constexpr auto returnedShare = numberColumn("rate", 10, 3);

/// Of the sales or the returns, those of the customers, goods and period chosen, in the user's data groups.
LineQuery chosenLines(Session& session, const Criteria& criteria, const TableDef& lines, const ColumnDef& customer,
                      const ColumnDef& goods, const ColumnDef& date, const ColumnDef& group, const ColumnDef& key) {
    // One decision for the whole query: the customer, goods and date terms and `wholeFile` all
    // follow it, so they must not be decided separately.
    const bool inFileOrder = coversMuchOf(session, criteria, outp::tradedate, lines, date);
    const Condition wanted = criteria.range(opitem::ctmno, reached(customer, inFileOrder)) &&
                             criteria.listed(opitem::ctmno, Term(customer)) &&
                             criteria.range(opitem::goodno, reached(goods, inFileOrder)) &&
                             criteria.listed(opitem::goodno, Term(goods)) &&
                             criteria.between(outp::tradedate, reached(date, inFileOrder)) && inGroups(session, group);
    // `key` has to be a column of `lines` itself, which is why sales and returns are each given
    // their own.
    return {.wanted = wanted, .order = {key}, .needs = {key}, .anyOrder = true, .wholeFile = inFileOrder};
}

// Totals the sales and the returns in two separate runs, then joins them by customer or goods
// code, so that both figures stand side by side instead of being netted.
Report salesAndReturns(Session& session, const Criteria& criteria) {
    const bool goodsFirst = criteria[analysedBy] == byGoods;
    const ColumnDef key = goodsFirst ? ColumnDef(opitem::goodno) : ColumnDef(opitem::ctmno);
    // The returns are read by their own table's column, while their totals are still asked for,
    // and looked up, under `key`.
    const ColumnDef returnKey = goodsFirst ? ColumnDef(obitem::goodno) : ColumnDef(obitem::ctmno);
    const LineQuery sales = chosenLines(session, criteria, opitem::table, opitem::ctmno, opitem::goodno,
                                        opitem::tradedate, opitem::dtgno, key);
    const LineQuery returns = chosenLines(session, criteria, obitem::table, obitem::ctmno, obitem::goodno,
                                          obitem::tradedate, obitem::dtgno, returnKey);
    // Both runs sum the same two columns, the second of which is the amount.
    const std::vector<ColumnDef> sums{opitem::tradeqty, opitem::saleprice};
    // The rows are the report's own, of each key's figures.
    const WorkTable sold = profitTotals(session, criteria, {.sales = sales, .ownRows = true}, {key}, sums);
    // The returns alone, netted into no sales; their quantities and amounts come negated.
    const WorkTable returned = profitTotals(
        session, criteria, {.sales = {.wanted = Condition::never()}, .returns = returns, .ownRows = true}, {key}, sums);

    WorkTable rows({key, soldQuantity, soldAmount, returnedQuantity, returnedAmount, netAmount, returnedShare});
    std::map<QString, int> places;
    // Finds the row of a total's key, appending it when the key is new. The reference is for use
    // at once, since a later call may append to the table.
    const auto rowOf = [&](const Row& total) -> Row& {
        // The table's size before appending is the new row's number.
        const auto [place, isNew] = places.try_emplace(total.value(key.name).toText(), rows.size());
        if (isNew)
            rows.append().setValue(key.name, total.value(key.name));
        return rows[place->second];
    };
    for (const Row& total : sold)
        rowOf(total).set(soldQuantity, total[opitem::tradeqty]).set(soldAmount, total[opitem::saleprice]);
    // Turned back to positive: a total of -3 pieces and -150 is shown as 3 and 150 returned. A key
    // that was only returned gets its row here, its sold figures left unset.
    for (const Row& total : returned)
        rowOf(total).set(returnedQuantity, -total[opitem::tradeqty]).set(returnedAmount, -total[opitem::saleprice]);
    // This waits until both runs are in, as either may supply a row's figures. Sold 1000 and
    // returned 150 give a net of 850 and a share of 15.
    for (Row& row : rows)
        row.set(netAmount, row[soldAmount] - row[returnedAmount])
            .set(returnedShare, percentOf(row[returnedAmount], row[soldAmount]).rounded(3));
    // Keys that were only returned were appended after all the sold ones, so the rows need
    // sorting.
    rows.sort({key});
    // Tells the layout which of the two keys the rows carry.
    return {.rows = std::move(rows), .variables = {{"lByGoods", goodsFirst}}};
}

} // namespace

ReportKind salesReturnsReport() {
    return {
        .caption = "期間銷貨退貨分析",
        .criteria = rows({
            {range(outp::tradedate, "銷售期間 從")},
            {masterdata::customerRange(opitem::ctmno)},
            {masterdata::goodsRange(opitem::goodno)},
            {masterdata::customerList(opitem::ctmno)},
            {masterdata::goodsList(opitem::goodno)},
            {options(analysedBy, "分析方式", {"依客戶", "依貨品"})},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout =
            [](Session&, const Criteria& criteria) {
                // Must follow the same choice as the key column of the rows, since each layout
                // goes with one of the two.
                return QString(criteria[analysedBy] == byGoods ? "rpdob2" : "rpdob");
            },
        .run = salesAndReturns,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
