// What each goods item of a range was bought, sent back, sold and taken back for in a period: quantities and amounts
// in the home currency side by side, the purchases without tax and the sales as the profit reports count them.

#include "core/output/gathering.h"
#include "masterdata/goods/fields.h"
#include "masterdata/shared/choosers.h"
#include "reports/goods_sales/goods_sales.h"
#include "reports/rankings/received_lines.h"
#include "reports/shared/profit.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/analysis.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

/// The columns of a report's row for one way goods move: bought, sent back, sold or taken back.
struct MovementColumns {
    Column<Decimal> quantity;
    Column<Decimal> amount;
};
const MovementColumns bought{asTotal(numberColumn("iqty", 13, 3)), asTotal(numberColumn("iamount", 14, 3))};
const MovementColumns sentBack{asTotal(numberColumn("ibqty", 13, 3)), asTotal(numberColumn("ibamount", 14, 3))};
const MovementColumns sold{asTotal(numberColumn("oqty", 13, 3)), asTotal(numberColumn("oamount", 14, 3))};
const MovementColumns takenBack{asTotal(numberColumn("obqty", 13, 3)), asTotal(numberColumn("obamount", 14, 3))};

class Movements {
public:
    Movements()
        : rows_({opitem::goodno, bought.quantity, bought.amount, sentBack.quantity, sentBack.amount, sold.quantity,
                 sold.amount, takenBack.quantity, takenBack.amount}) {}

    void add(const QString& goods, const MovementColumns& side, const Decimal& quantity, const Decimal& amount) {
        auto [at, added] = rowOf_.try_emplace(goods, rows_.size());
        if (added)
            rows_.append().set(opitem::goodno, goods);
        Row& row = rows_[at->second];
        row.set(side.quantity, row[side.quantity] + quantity);
        row.set(side.amount, row[side.amount] + amount);
    }

    WorkTable taken() && {
        rows_.sort({opitem::goodno});
        return std::move(rows_);
    }

private:
    WorkTable rows_;
    std::map<QString, int> rowOf_;
};

/// The period leads the reading of the lines: a range of goods, which mostly takes all of them, never leads it to the
/// index of the goods, through which a month's lines of every goods item are the whole file's.
Condition ofGoods(const Criteria& criteria, const ColumnDef& goods) {
    return criteria.range(opitem::goodno, unindexed(goods)) && criteria.listed(opitem::goodno, unindexed(goods));
}

/// The sales as the profit reports count them, and the returns as what netting them in takes off. A long period is
/// read in the file's order, the sales in stretches at once.
void addSales(Session& session, const Criteria& criteria, Movements& movements) {
    const auto linesOf = [&](const TableDef& table, const ColumnDef& goods, const ColumnDef& date,
                             const ColumnDef& dtgno) {
        const bool inFileOrder = coversMuchOf(session, criteria, outp::tradedate, table, date);
        return LineQuery{.wanted = criteria.between(outp::tradedate, reached(date, inFileOrder)) &&
                                   ofGoods(criteria, goods) && inGroups(session, dtgno),
                         .needs = {goods},
                         .anyOrder = true,
                         .wholeFile = inFileOrder};
    };
    // Of each total only its goods item and its sums are read.
    const ProfitQuery query{.sales = linesOf(opitem::table, opitem::goodno, opitem::tradedate, opitem::dtgno),
                            .returns = linesOf(obitem::table, obitem::goodno, obitem::tradedate, obitem::dtgno),
                            .ownRows = true};
    const std::vector<ColumnDef> sums{opitem::tradeqty, opitem::saleprice};
    for (const Row& total :
         profitTotals(session, criteria, {.sales = query.sales, .ownRows = true}, {opitem::goodno}, sums))
        movements.add(total[opitem::goodno], sold, total[opitem::tradeqty], total[opitem::saleprice]);
    // Netted in, a return takes its quantity and its sales amount off.
    for (const Row& total : returnTotals(session, criteria, query, {opitem::goodno}, sums))
        if (!total[opitem::tradeqty].isZero() || !total[opitem::saleprice].isZero())
            movements.add(total[opitem::goodno], takenBack, -total[opitem::tradeqty], -total[opitem::saleprice]);
}

void addPurchases(Session& session, const Criteria& criteria, Movements& movements) {
    const bool inFileOrder = coversMuchOf(session, criteria, outp::tradedate, ipitem::table, ipitem::tradedate);
    forEachReceivedTotal(session, criteria,
                         {.wanted = criteria.between(outp::tradedate, reached(ipitem::tradedate, inFileOrder)) &&
                                    ofGoods(criteria, ipitem::goodno),
                          .wholeFile = inFileOrder},
                         [&](const QString& goods, const Decimal& quantity, const Decimal& amount) {
                             movements.add(goods, bought, quantity, amount);
                         });

    const Condition returned =
        criteria.between(outp::tradedate, ibitem::tradedate) && ofGoods(criteria, ibitem::goodno);
    const std::vector<Selected> taken{ibitem::goodno, ibitem::tradeqty, ibitem::saleprice, ibitem::exrate};
    const WorkTable lines =
        gatherRows(session.store, criteria,
                   [&](Filed filed) {
                       return from(filedIn(ibitem::table, filed), ibitem::table.name).select(taken).where(returned);
                   },
                   {ibitem::goodno});
    const int decimals = session.decimals().amount;
    for (const Row& line : lines) {
        const trade::AnalysedLine back{
            .quantity = line[ibitem::tradeqty], .price = line[ibitem::saleprice], .rate = line[ibitem::exrate]};
        movements.add(line[ibitem::goodno], sentBack, line[ibitem::tradeqty],
                      trade::analysedAmounts(back, {}, decimals).sales);
    }
}

Report goodsMovements(Session& session, const Criteria& criteria) {
    Movements movements;
    addPurchases(session, criteria, movements);
    addSales(session, criteria, movements);
    return {.rows = std::move(movements).taken()};
}

const MovementColumns netSales{asTotal(numberColumn("sqty", 13, 3)), asTotal(numberColumn("samount", 14, 3))};
const MovementColumns netPurchases{asTotal(numberColumn("pqty", 13, 3)), asTotal(numberColumn("pamount", 14, 3))};
constexpr auto salesPerMonth = asTotal(numberColumn("savg", 13, 3));
constexpr auto purchasesPerMonth = asTotal(numberColumn("pavg", 13, 3));

/// The months that the period touches, the first and the last counted whole; a period without an end runs to today.
int monthsOf(Session& session, const Criteria& criteria) {
    const Date first = criteria[outp::tradedate];
    Date last = criteria.end(outp::tradedate);
    if (last.isEmpty())
        last = session.today();
    if (first.isEmpty() || last < first)
        return 1;
    return (last.year() - first.year()) * 12 + last.month() - first.month() + 1;
}

/// Each goods item's sales less returns and purchases less purchase returns over the period, and what they come to on
/// average in one of its months.
Report monthlyAverages(Session& session, const Criteria& criteria) {
    Movements movements;
    addPurchases(session, criteria, movements);
    addSales(session, criteria, movements);
    const int count = monthsOf(session, criteria);
    const int places = salesPerMonth.decimals;
    WorkTable rows({opitem::goodno, netSales.quantity, netSales.amount, salesPerMonth, netPurchases.quantity,
                    netPurchases.amount, purchasesPerMonth});
    for (const Row& movement : std::move(movements).taken()) {
        Row& row = rows.append();
        row.set(opitem::goodno, movement[opitem::goodno]);
        row.set(netSales.quantity, movement[sold.quantity] - movement[takenBack.quantity]);
        row.set(netSales.amount, movement[sold.amount] - movement[takenBack.amount]);
        row.set(netPurchases.quantity, movement[bought.quantity] - movement[sentBack.quantity]);
        row.set(netPurchases.amount, movement[bought.amount] - movement[sentBack.amount]);
        row.set(salesPerMonth, (row[netSales.quantity] / count).rounded(places));
        row.set(purchasesPerMonth, (row[netPurchases.quantity] / count).rounded(places));
    }
    return {.rows = std::move(rows), .variables = {{"lnMonths", count}}};
}

} // namespace

ReportKind monthlyAveragesReport() {
    return {
        .caption = "平均銷售採購分析",
        .criteria = rows({
            {range(outp::tradedate, "分析期間 從", Prefill::thisMonth)},
            {masterdata::goodsRange(opitem::goodno)},
            {masterdata::goodsList(opitem::goodno)},
            {beside({historyBox("參考歷史"), dataGroupBox()})},
        }),
        .layout = "rpmoutavg",
        .run = monthlyAverages,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

ReportKind goodsMovementsReport() {
    return {
        .caption = "貨品進銷退貨分析",
        .criteria = rows({
            {range(outp::tradedate, "交易期間 從", Prefill::thisMonth)},
            {masterdata::goodsRange(opitem::goodno)},
            {masterdata::goodsList(opitem::goodno)},
            {beside({historyBox("參考歷史"), dataGroupBox()})},
        }),
        .layout = "rpginout",
        .run = goodsMovements,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
