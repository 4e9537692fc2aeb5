// What the sales reports read, against bare SQLite reading the same lines: the period sales details of a month, and
// the customers ranked by their profit over a year. Each timing of ours is the report's gathering through the shared
// sales lines and what it works out of them, without the layout.

#include "firms.h"
#include "measure.h"

#include "core/output/criteria.h"
#include "core/settings/printing.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/analysis.h"

namespace qnvex::bench {
namespace {

using reports::LineQuery;

/// From the first of the month `monthsBack` months before today's to the last day of last month.
std::pair<Date, Date> monthsBefore(int monthsBack) {
    const Date first = Firm::large().session().today().firstOfMonth();
    return {first.addMonths(-monthsBack), first.addDays(-1)};
}

/// The criteria of a report over that period, which reads only the named columns.
Criteria periodCriteria(std::pair<Date, Date> period, const std::set<QString>& layoutReads) {
    WorkTable entries({outp::tradedate, rangeEnd(outp::tradedate)});
    entries.append().set(outp::tradedate, period.first).setValue(rangeEnd(outp::tradedate).name, period.second);
    Criteria criteria(entries[0]);
    criteria.layoutReads = [layoutReads] { return layoutReads; };
    return criteria;
}

/// Binds the ends of the period and runs the statement to its last row.
void readingBarely(benchmark::State& state, std::pair<Date, Date> period, const char* sql) {
    const Bare lines(Firm::large().bare(), sql);
    const QByteArray first = period.first.toIso().toUtf8(), last = period.second.toIso().toUtf8();
    for (auto _ : state)
        lines.run({first.constData(), last.constData()});
}

// The period sales details: each line of the month with the slip columns that the line layout prints, in date order,
// each slip's tax on its last line.

const std::set<QString> periodLayoutReads{"tradedate", "tradeno",  "ctmno", "salesno", "recpno2",
                                          "goodno",    "tradeqty", "unit",  "curtype", "saleprice",
                                          "exrate",    "tax",      "rem"};

void gatheringMonth(benchmark::State& state) {
    Session& session = Firm::large().session();
    const Criteria criteria = periodCriteria(monthsBefore(1), periodLayoutReads);
    const LineQuery query{
        .wanted = criteria.between(outp::tradedate, opitem::tradedate) && reports::inGroups(session, opitem::dtgno),
        .slip = {{outp::tax}, {outp::salesno}, {outp::remark}, {outp::recpno, "recpno2"}, {outp::amount}},
        .order = {opitem::tradedate, opitem::tradeno, opitem::btype}};
    for (auto _ : state) {
        WorkTable lines = reports::soldLines(session, criteria, query);
        lines.keepOnLastOf({opitem::tradeno}, {outp::tax});
        benchmark::DoNotOptimize(lines);
    }
}

constexpr const char* monthSql = R"(
    SELECT opitem.tradedate, opitem.tradeno, opitem.btype, opitem.ctmno, outp.salesno, outp.recpno, opitem.goodno,
           opitem.tradeqty, opitem.unit, opitem.curtype, opitem.saleprice, opitem.exrate, outp.tax, opitem.rem
    FROM opitem LEFT JOIN outp ON outp.tradeno = opitem.tradeno
    WHERE opitem.tradedate BETWEEN $1 AND $2 ORDER BY opitem.tradedate, opitem.tradeno, opitem.btype)";

// The customer profit ranking: each sales and return line of the year at its sales and cost amounts in home currency,
// a zero cost filled from the goods, added up by customer and ranked by profit.

constexpr auto goodsCost = numberColumn("goodscost", 14, 4);
constexpr auto goodsOnFile = textColumn("ggoodno", 20);
constexpr auto profit = numberColumn("profit", 20, 4);
const std::set<QString> rankingLayoutReads{"ctmno", "saleprice", "saleprice2", "pqty1", "pqty2", "pqty4"};

/// The columns are named alike on both sides.
LineQuery profitQuery(const Session& session, const Criteria& criteria, const ColumnDef& date, const ColumnDef& taxmark,
                      const ColumnDef& dtgno) {
    return {.wanted = criteria.between(outp::tradedate, date) && reports::inGroups(session, dtgno),
            .slip = {{taxmark}},
            .goods = {{goods::notaxmk}, {goods::cost, goodsCost.name}, {goods::goodno, goodsOnFile.name}},
            .order = {opitem::ctmno},
            .needs = {opitem::ctmno, opitem::goodno, taxmark, goods::notaxmk, goodsCost, goodsOnFile, opitem::tradeqty,
                      opitem::saleprice, opitem::saleprice2, opitem::cost, opitem::exrate}};
}

/// Each line's `saleprice` and `saleprice2` become its sales and cost amounts; returns count against the sales.
void countAmounts(const Session& session, WorkTable& lines, bool isReturn) {
    const trade::AnalysisTax tax = trade::AnalysisTax::of(session.settings);
    const int decimals = session.decimals().amount;
    const bool fillsZeroCosts = session.settings[setting::zeroCostTakesAverage];
    for (Row& line : lines) {
        const bool known = !line[goodsOnFile].isEmpty();
        const bool filled = fillsZeroCosts && line[opitem::cost].isZero() && known;
        const trade::LineAmounts amounts =
            trade::analysedAmounts({.quantity = isReturn ? -line[opitem::tradeqty] : line[opitem::tradeqty],
                                    .price = line[opitem::saleprice],
                                    .cost = filled ? line[goodsCost] : line[opitem::cost],
                                    .costInHome = filled,
                                    .rate = line[opitem::exrate].isZero() ? Decimal(1) : line[opitem::exrate],
                                    .taxType = trade::TaxType(line.value("taxmark").to<int>()),
                                    .untaxedGoods = known ? std::optional(line[goods::notaxmk] != 0) : std::nullopt},
                                   tax, decimals);
        line.set(opitem::saleprice, amounts.sales).set(opitem::saleprice2, amounts.cost);
    }
}

void rankingYear(benchmark::State& state) {
    Session& session = Firm::large().session();
    const Criteria criteria = periodCriteria(monthsBefore(12), rankingLayoutReads);
    const LineQuery sales = profitQuery(session, criteria, opitem::tradedate, outp::taxmark, opitem::dtgno);
    const LineQuery returns = profitQuery(session, criteria, obitem::tradedate, outback::taxmark, obitem::dtgno);
    for (auto _ : state) {
        WorkTable lines = reports::soldLines(session, criteria, sales);
        countAmounts(session, lines, false);
        WorkTable returned = reports::returnedLines(session, criteria, returns);
        countAmounts(session, returned, true);
        lines.append(returned);
        lines.sort({opitem::ctmno});
        WorkTable customers = lines.totals({opitem::ctmno}, {opitem::saleprice, opitem::saleprice2}).widened({profit});
        for (Row& customer : customers)
            customer.set(profit, customer[opitem::saleprice] - customer[opitem::saleprice2]);
        benchmark::DoNotOptimize(customers.ranked(profit, 0));
    }
}

constexpr const char* yearSql = R"(
    SELECT opitem.ctmno, opitem.goodno, opitem.tradeqty, opitem.saleprice, opitem.cost, opitem.exrate, outp.taxmark,
           goods.notaxmk, goods.cost, goods.goodno
    FROM opitem LEFT JOIN outp ON outp.tradeno = opitem.tradeno LEFT JOIN goods ON goods.goodno = opitem.goodno
    WHERE opitem.tradedate BETWEEN $1 AND $2
    UNION ALL
    SELECT obitem.ctmno, obitem.goodno, obitem.tradeqty, obitem.saleprice, obitem.cost, obitem.exrate, outback.taxmark,
           goods.notaxmk, goods.cost, goods.goodno
    FROM obitem LEFT JOIN outback ON outback.tradeno = obitem.tradeno LEFT JOIN goods ON goods.goodno = obitem.goodno
    WHERE obitem.tradedate BETWEEN $1 AND $2
    ORDER BY 1)";

constexpr int few = 5;

const Measure measures[] = {
    {"gather a month of the period sales details against bare SQLite reading the same lines", 3, gatheringMonth,
     [](auto& state) { readingBarely(state, monthsBefore(1), monthSql); }, few},
    {"rank a year of customers by profit against bare SQLite reading the same lines", 3, rankingYear,
     [](auto& state) { readingBarely(state, monthsBefore(12), yearSql); }, few},
};

} // namespace
} // namespace qnvex::bench
