// What each supplier delivered of each goods item over a period, in quantity and in home currency, perhaps net of
// what went back.

#include "core/output/gathering.h"
#include "core/settings/system.h"
#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "reports/period_purchases/kinds.h"
#include "schema/tables/goods.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/sup.h"
#include "trade/amounts/totals.h"

#include <map>

namespace qnvex::reports {
namespace {

constexpr auto withReturns = logicalColumn("withreturns");

/// Conditions are written on `ipitem` and `inp`, and hold for returns and for carried-forward slips too.
/// The lines of `lines` with their header of `slips`, filed so.
Query linesOf(Filed filed, const TableDef& lines, const TableDef& slips, const Condition& wanted) {
    return from(filedIn(lines, filed), "ipitem")
        .leftJoin(filedIn(slips, filed), inp::tradeno == ipitem::tradeno, "inp")
        .leftJoin(sup::table, sup::supno == ipitem::supno)
        .leftJoin(goods::table, goods::goodno == ipitem::goodno)
        .alsoSelect({sup::supname,
                     goods::goodname,
                     {textColumn("gunit", goods::unit.width), goods::unit},
                     inp::tax,
                     inp::taxmark,
                     goods::kindno,
                     goods::gw})
        .where(wanted);
}

/// 0 leaves the weight summary out; 1 sums by goods category, and n above that by the first n - 1 characters of the
/// goods code. A site's script may set it on the form.
int summaryKind(const Criteria& criteria) {
    const auto found = criteria.switches.find("ptotkind");
    return found == criteria.switches.end() ? 0 : found->second.to<int>();
}

/// One line per category of the lines' gross weight and their amount before tax: "類別 01
/// 重量總計:    12.50金額總計:…".
QString weightSummary(Session& session, const WorkTable& lines, int kind) {
    const int decimals = session.settings[setting::amountDecimals];
    std::map<QString, std::pair<Decimal, Decimal>> categories;
    for (const Row& line : lines) {
        const Decimal amount = line[ipitem::saleprice];
        const QString category = kind > 1 ? line[ipitem::goodno].left(kind - 1) : QString(line[goods::kindno]);
        auto& [weight, beforeTax] = categories[category];
        weight += line[ipitem::tradeqty] * line[goods::gw];
        beforeTax += trade::taxTypeOf(line) == trade::TaxType::included ? trade::netOfIncluded(amount, 0) : amount;
    }
    QString summary;
    for (const auto& [category, totals] : categories)
        summary += "類別 " + category + " 重量總計:" + totals.first.toFixed(2).rightJustified(9) +
                   "金額總計:" + totals.second.toFixed(decimals).rightJustified(13) + "\r";
    return summary;
}

/// The lines' quantities and amounts in home currency added up by goods and supplier, each line's amount rounded
/// first, without joining the lines to anything: the store adds them up by goods, supplier and unit, and the unit of
/// each total is that of its first line, in the order of the tables and, within each, of the lines as stored. The
/// names of the goods and suppliers are read once for the codes that the totals name.
WorkTable addedUp(Session& session, const Criteria& criteria, const Condition& wanted, const Condition& received) {
    const int decimals = session.settings[setting::amountDecimals];
    constexpr auto quantities = numberColumn("quantities", 20, 4);
    constexpr auto amounts = numberColumn("amounts", 20, 4);
    constexpr auto firstLine = numberColumn("firstline", 20, 0);
    const Term rate = sql::choose(ipitem::exrate == 0, 1, ipitem::exrate);
    const std::vector<Selected> read{
        ipitem::goodno,
        ipitem::supno,
        ipitem::unit,
        {quantities, sql::sum(ipitem::tradeqty)},
        {amounts, sql::sum(sql::round(ipitem::tradeqty * ipitem::saleprice * rate, decimals))},
        {firstLine, sql::min(rowId("ipitem"))}};
    struct Total {
        Decimal quantity, amount;
        QString unit;
        std::pair<int, Decimal> first; // the table and the line that the unit is of
    };
    std::map<std::pair<QString, QString>, Total> totals;
    int tables = 0;
    const auto add = [&](const TableDef& lines, const Condition& condition, const Decimal& sign) {
        const int table = tables++;
        const Query groups = from(lines, "ipitem")
                                 .select(read)
                                 .where(condition)
                                 .groupBy({ipitem::goodno, ipitem::supno, ipitem::unit}, Grouping::byBytes);
        session.store.forEach(groups, [&](const Row& group) {
            const auto [place, isNew] = totals.try_emplace({group[ipitem::goodno], group[ipitem::supno]});
            Total& total = place->second;
            const std::pair<int, Decimal> first{table, group.value(firstLine.name).toDecimal()};
            if (isNew || first < total.first) {
                total.unit = group[ipitem::unit];
                total.first = first;
            }
            total.quantity += sign * group.value(quantities.name).toDecimal();
            total.amount += sign * group.value(amounts.name).toDecimal();
        });
    };
    QStringList goodsCodes, suppliers;
    {
        Transaction reading(session.store, Transaction::Mode::read);
        for (const TableDef* lines : criteria.tables(ipitem::table))
            add(*lines, received, 1);
        if (criteria[withReturns])
            for (const TableDef* lines : criteria.tables(ibitem::table))
                add(*lines, wanted, -1);
        for (const auto& [key, total] : totals) {
            goodsCodes << key.first;
            suppliers << key.second;
        }
        goodsCodes.removeDuplicates();
        suppliers.removeDuplicates();
        reading.commit();
    }
    std::map<QString, Row> goodsItems, supplierRows;
    session.store.forEach(from(goods::table)
                              .select({goods::goodno, goods::goodname, goods::unit})
                              .where(oneOf(goods::goodno, goodsCodes)),
                          [&](const Row& item) { goodsItems.emplace(item[goods::goodno], item); });
    session.store.forEach(from(sup::table).select({sup::supno, sup::supname}).where(oneOf(sup::supno, suppliers)),
                          [&](const Row& supplier) { supplierRows.emplace(supplier[sup::supno], supplier); });
    constexpr auto goodsUnit = textColumn("gunit", goods::unit.width);
    WorkTable rows({ipitem::goodno, ipitem::supno, goods::goodname, sup::supname, goodsUnit, ipitem::unit,
                    ipitem::tradeqty, ipitem::saleprice});
    for (const auto& [key, total] : totals) {
        Row& row = rows.append();
        row.set(ipitem::goodno, key.first).set(ipitem::supno, key.second).set(ipitem::unit, total.unit);
        if (const auto item = goodsItems.find(key.first); item != goodsItems.end())
            row.set(goods::goodname, item->second[goods::goodname]).set(goodsUnit, item->second[goods::unit]);
        if (const auto supplier = supplierRows.find(key.second); supplier != supplierRows.end())
            row.set(sup::supname, supplier->second[sup::supname]);
        row.set(ipitem::tradeqty, total.quantity).set(ipitem::saleprice, total.amount);
    }
    rows.sort({ipitem::goodno, ipitem::supno});
    return rows;
}

Report purchasesPerGoodsAndSupplier(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.chosen(ipitem::supno) && criteria.chosen(ipitem::goodno) &&
                             criteria.between(inp::tradedate, ipitem::tradedate);
    const std::vector<ColumnDef> order = {ipitem::goodno, ipitem::supno};
    const int kind = summaryKind(criteria);
    // The weight summary reads every line with its goods and its slip. Without it, a long period's lines are read in
    // the file's order, the ranges out of the indexes' reach.
    if (kind == 0) {
        const bool inFileOrder = coversMuchOf(session.store, ipitem::table, ipitem::tradedate, criteria[inp::tradedate],
                                              criteria.end(inp::tradedate));
        const auto reached = [&](const ColumnDef& column) { return inFileOrder ? unindexed(column) : Term(column); };
        const Condition inOrder =
            criteria.range(ipitem::supno, reached(ipitem::supno)) && criteria.listed(ipitem::supno) &&
            criteria.range(ipitem::goodno, reached(ipitem::goodno)) && criteria.listed(ipitem::goodno) &&
            criteria.between(inp::tradedate, reached(ipitem::tradedate));
        return {.rows = addedUp(session, criteria, inOrder, inOrder && openingsLeftOut(ipitem::hmark)),
                .variables = {{"cTgwrem", QString()}}};
    }
    std::vector<ColumnDef> needs = {ipitem::tradeqty, ipitem::saleprice, ipitem::exrate};
    if (kind != 0)
        needs.insert(needs.end(), {goods::gw, goods::kindno, inp::taxmark});
    const Condition received = wanted && openingsLeftOut(ipitem::hmark);
    WorkTable lines = gatherRows(session.store, criteria, linesOf(Filed::live, ipitem::table, inp::table, received),
                                 linesOf(Filed::carriedForward, ipitem::table, inp::table, received), order, needs);
    if (criteria[withReturns]) {
        WorkTable returned =
            gatherRows(session.store, criteria, linesOf(Filed::live, ibitem::table, inpback::table, wanted),
                       linesOf(Filed::carriedForward, ibitem::table, inpback::table, wanted), order, needs);
        for (Row& line : returned)
            line.set(ipitem::tradeqty, -line[ipitem::tradeqty]);
        lines.append(returned);
    }
    // The price becomes the line's amount in home currency, rounded line by line to the amount decimals, whatever
    // decimals the totals follow, before it is added up.
    const int decimals = session.settings[setting::amountDecimals];
    for (Row& line : lines)
        line.set(ipitem::saleprice, trade::lineAmount(line, decimals, ipitem::saleprice, trade::rateOf(line)));
    lines.sort({ipitem::goodno, ipitem::supno});
    Report report{.rows = lines.totals(order, {ipitem::tradeqty, ipitem::saleprice})};
    report.variables["cTgwrem"] = kind == 0 ? QString() : weightSummary(session, lines, kind);
    return report;
}

} // namespace

ReportKind purchasesReport() {
    return {
        .caption = "廠商進貨貨品統計表",
        .criteria = rows({
            {range(ipitem::supno, "廠商代號 從", refer::supplier)},
            {masterdata::goodsRange(ipitem::goodno)},
            {masterdata::supplierList(ipitem::supno)},
            {masterdata::goodsList(ipitem::goodno)},
            {range(inp::tradedate, "查詢期間 從")},
            {beside({check(withReturns, "加入退貨"), historyBox("參考歷史銷貨")})},
        }),
        .layout = "rptdayi",
        .run = purchasesPerGoodsAndSupplier,
    };
}

} // namespace qnvex::reports
