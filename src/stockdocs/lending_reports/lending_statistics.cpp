// 期間借還貨統計表: what was lent in a period per customer and goods or per goods, with what came back in it.

#include "core/settings/system.h"
#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "platform/values/text.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/tkind.h"
#include "stockdocs/lending_reports/lending_reports.h"
#include "stockdocs/lending_reports/lending_summary.h"
#include "stockdocs/shared/criteria.h"

namespace qnvex::stockdocs {
namespace {

constexpr auto regions = textColumn("regions", 200);
constexpr auto statistic = integerColumn("stype");
/// The customer's lending summary, which the rows per customer carry.
constexpr auto summary = textColumn("boret", 160);
enum Statistic { perCustomerAndGoods = 1, perGoods };

/// Whole items of the list: region 01 is not A01. A customer without a region is in none.
Condition inRegions(const Criteria& criteria) {
    const QStringList chosen = commaSeparated(criteria[regions]);
    return chosen.isEmpty() ? Condition() : oneOf(ctm::placeno, chosen);
}

using CustomerAndGoods = std::pair<QString, QString>;

/// What the customers returned of each goods item within the period, by the day of the return, whichever lending it
/// closed.
std::map<CustomerAndGoods, Decimal> returnedInPeriod(Store& store, const Criteria& criteria) {
    std::map<CustomerAndGoods, Decimal> returned;
    store.forEach(from(retitem::table)
                      .select({retitem::ctmno, retitem::goodno, {retitem::returqty, sql::sum(retitem::returqty)}})
                      .where(criteria.between(borrow::tradedate, retitem::pretdate))
                      .groupBy({retitem::ctmno, retitem::goodno}),
                  [&](const Row& sum) {
                      returned[{sum[retitem::ctmno], sum[retitem::goodno]}] = sum[retitem::returqty];
                  });
    return returned;
}

/// Each customer's latest day in `date` of `table`, over all time.
std::map<QString, Date> latestOfCustomers(Store& store, const TableDef& table, const Column<QString>& customer,
                                          const Column<Date>& date) {
    std::map<QString, Date> latest;
    store.forEach(from(table).select({customer, {date, sql::max(date)}}).groupBy({customer}),
                  [&](const Row& row) { latest[row[customer]] = row[date]; });
    return latest;
}

Report lendingStatistics(Session& session, const Criteria& criteria) {
    const Condition wanted = chosenGoods(criteria, britem::goodno) && criteria.chosen(britem::ctmno) &&
                             criteria.between(borrow::tradedate, britem::tradedate) && inRegions(criteria) &&
                             criteria.ofKind(borrow::tkindno) && criteria.equals(britem::salesno);
    const Query query = from(britem::table)
                            .leftJoin(ctm::table, ctm::ctmno == britem::ctmno)
                            .leftJoin(borrow::table, borrow::tradeno == britem::tradeno)
                            .alsoSelect({ctm::ctmname, ctm::placeno, borrow::tkindno})
                            .where(wanted)
                            .orderBy({britem::ctmno, britem::goodno, britem::tradeno});
    const WorkTable lines = session.store.fetch(criteria.narrowed(
        query, {britem::ctmno, britem::goodno, britem::tradeqty, britem::retqty, britem::tradedate, britem::retdate}));

    const bool byGoods = criteria[statistic] == perGoods;
    // The customers that each row stands for: one, or every chosen customer who borrowed the goods.
    std::map<QString, std::set<QString>> customersOfGoods;
    for (const Row& line : lines)
        customersOfGoods[line[britem::goodno]].insert(line[britem::ctmno]);

    WorkTable result = lines.totals(byGoods ? std::vector<ColumnDef>{britem::goodno}
                                            : std::vector<ColumnDef>{britem::ctmno, britem::goodno},
                                    {britem::tradeqty});
    if (!byGoods) {
        result = result.widened({summary});
        std::map<QString, QString> summaries;
        for (Row& row : result) {
            const QString customer = row[britem::ctmno];
            if (!summaries.contains(customer))
                summaries[customer] = lendingSummary(session, customer);
            row.set(summary, summaries[customer]);
        }
    }
    const auto returned = returnedInPeriod(session.store, criteria);
    const auto lentLast = latestOfCustomers(session.store, borrow::table, borrow::ctmno, borrow::tradedate);
    const auto returnedLast = latestOfCustomers(session.store, retbor::table, retbor::ctmno, retbor::pretdate);
    for (Row& row : result) {
        const QString goods = row[britem::goodno];
        const std::set<QString> customers = byGoods ? customersOfGoods[goods] : std::set<QString>{row[britem::ctmno]};
        Decimal quantity;
        Date lentOn, returnedOn;
        for (const QString& customer : customers) {
            if (const auto sum = returned.find({customer, goods}); sum != returned.end())
                quantity += sum->second;
            if (const auto day = lentLast.find(customer); day != lentLast.end())
                lentOn = std::max(lentOn, day->second);
            if (const auto day = returnedLast.find(customer); day != returnedLast.end())
                returnedOn = std::max(returnedOn, day->second);
        }
        row.set(britem::retqty, quantity).set(britem::tradedate, lentOn).set(britem::retdate, returnedOn);
    }

    // The amounts in the amount decimals, whatever decimals the totals follow.
    const Decimals decimals = session.decimals();
    return {.rows = std::move(result),
            .variables = {{"cQtydec", decimals.quantity},
                          {"cPridec", decimals.price},
                          {"cAmodec", session.settings[setting::amountDecimals]},
                          {"ldBdate", criteria[borrow::tradedate]},
                          {"ldEdate", criteria.end(borrow::tradedate)},
                          {"lcPlaceno", criteria[regions].trimmed()},
                          {"lcSalesno", criteria[britem::salesno].trimmed()},
                          {"lcTkindno", criteria[tkind::tkindname].trimmed()}}};
}

ReportKind lendingStatisticsReport() {
    return {
        .caption = "期間借還貨統計表",
        .criteria = rows({
            {range(borrow::tradedate, "查詢期間 從")},
            {masterdata::customerRange(britem::ctmno)},
            {goodsRange()},
            {beside({field(regions, "區  域  別"), label("(以','分隔,如:A01,A02)")})},
            {blankForAll(combo(britem::salesno, "業務代號", refer::salespeople))},
            {kindChoice()},
            {options(statistic, "統計方式", {"客戶+貨品", "貨品"})},
            {masterdata::goodsList(goods::goodno)},
            {masterdata::customerList(britem::ctmno)},
        }),
        .layout = [](Session&,
                     const Criteria& criteria) { return criteria[statistic] == perGoods ? "rpcborday2" : "rpcborday"; },
        .run = lendingStatistics,
    };
}

} // namespace

void registerLendingStatistics(FormRegistry& forms) {
    forms.add("pcborday", lendingStatisticsReport);
}

} // namespace qnvex::stockdocs
