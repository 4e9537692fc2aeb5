// 寄銷進銷存貨報表: a month at the customers' counters, as the monthly report counts it: the kinds that the closing's
// switches turn off are left out, so that the month's placements, returns, sales and counts add up, goods by goods, to
// its consignment columns. The counter stock at the month's end is worth the month's closing cost.

#include "core/session/refusal.h"
#include "core/session/refusals.h"
#include "core/session/waiting.h"
#include "core/settings/cost.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/mscost.h"
#include "stockdocs/costing/costing.h"
#include "stockdocs/costing/month.h"
#include "trade/amounts/cost.h"
#include "trade/movements/counter_stock.h"

namespace qnvex::stockdocs {
namespace {

namespace at = trade::atCounter;

// The month whose closing costs are used. It does not set the dates of the movements; those come
// from `period` alone, so the two can be chosen apart.
constexpr auto thisMonth = textColumn("monthno", 10);
constexpr auto period = dateColumn("period");
// Added to the ledger's rows here, and filled only for users who may see costs.
constexpr auto cost = numberColumn("cost", 14, 4);

/// The month's closing cost of each goods item on the rows, where the month is closed, and else what the stock is
/// valued at now.
std::map<QString, Decimal> closingCosts(Session& session, const WorkTable& rows, const QString& month) {
    // Filled in layers, each overwriting the one before: an empty entry for each code, then the
    // present valuation, then the month's closing cost. The order of the two queries must stay, or
    // present costs would replace closed ones.
    std::map<QString, Decimal> costs;
    // Gives every code on the rows an entry, even one found in neither table; counterMonth()
    // relies on this when it looks costs up.
    for (const Row& row : rows)
        costs.try_emplace(row[at::goodno]);
    // Without rows there are no codes to ask for, so both queries are skipped.
    if (costs.empty())
        return costs;
    QStringList codes;
    for (const auto& [code, none] : costs)
        codes << code;
    // The settings decide which cost column of `goods` values the stock.
    const Column<Decimal>& valuedAt = trade::stockValueCost(session.settings);
    session.store.forEach(from(goods::table).select({goods::goodno, valuedAt}).where(oneOf(goods::goodno, codes)),
                          [&](const Row& item) { costs[item[goods::goodno]] = item[valuedAt]; });
    // Codes already priced from the month. Should a month hold an item twice, the row stored first
    // wins: with 12 and then 15, the cost is 12.
    std::set<QString> closed;
    session.store.forEach(from(mscost::table)
                              .select({mscost::goodno, mscost::saleprice})
                              .where(mscost::monthno == month && oneOf(mscost::goodno, codes))
                              .orderBy({rowId(mscost::table)}),
                          [&](const Row& item) {
                              if (closed.insert(item[mscost::goodno]).second)
                                  costs[item[mscost::goodno]] = item[mscost::saleprice];
                          });
    return costs;
}

Report counterMonth(Session& session, const Criteria& criteria) {
    // Range and picked codes are both handed on, for customers and for goods alike. The profile is
    // what makes the ledger count as the monthly report does.
    trade::CounterFilter filter{.fromCustomer = criteria[cgoods::ctmno],
                                .toCustomer = criteria.end(cgoods::ctmno),
                                .customers = criteria.codes(cgoods::ctmno),
                                .fromGoods = criteria[cgoods::goodno],
                                .toGoods = criteria.end(cgoods::goodno),
                                .goods = criteria.codes(cgoods::goodno),
                                .from = criteria[period],
                                .until = criteria.end(period),
                                .profile = trade::MovementProfile::monthlyReport};
    // A start is required, but a blank end is turned into no end at all, so the ledger is not
    // given an empty date as its limit.
    if (filter.from->isEmpty())
        throw Refusal(refusals::startDateMissing);
    if (filter.until->isEmpty())
        filter.until.reset();
    const Waiting waiting(session.prompter, "寄售庫存計算中,請稍候..");
    // One read transaction spans the ledger and the costs that are matched to its rows.
    Transaction reading(session.store, Transaction::Mode::read);
    WorkTable rows = trade::counterLedger(session, filter, false).widened({cost});
    // Without the right to see costs, none are read and the column is left unfilled; the layout
    // learns of it through `lShowcost`.
    const bool showsCosts = session.seesCosts();
    const auto costs = showsCosts ? closingCosts(session, rows, criteria[thisMonth]) : std::map<QString, Decimal>();
    reading.commit();
    if (showsCosts)
        for (Row& row : rows)
            row.set(cost, costs.at(row[at::goodno]));
    // The names in quotes are the variables handed to the layout, so renaming one means changing
    // the layout too. An open end is passed as a blank date.
    return {.rows = std::move(rows),
            .variables = {{"lcMonthno", criteria[thisMonth]},
                          {"xbeginno", *filter.from},
                          {"xendno", filter.until.value_or(Date())},
                          {"lShowcost", showsCosts}}};
}

ReportKind counterMonthReport(Session& session) {
    // Tells the clerk beforehand whether the closing counts consignment, since that setting
    // decides which movements appear. It is read when the form is described, not when the report
    // runs.
    const QString counted =
        session.settings[setting::closingCountsConsignment]
            ? "月結計入寄售上櫃、退回、銷售與盤點"
            : "月結不計入寄售，只列寄售配件；要計入時，請在「成本參數設定」的「[02]月結庫存計算包含」勾選寄售";
    return {
        .caption = "寄銷進銷存貨報表",
        .criteria = rows({
            {field(thisMonth, "本期月份").initially([](Session& session) {
                // Proposes the code in the form that closed months are stored under, six or four
                // characters by the settings; a code of the other length would find no closing
                // costs and fall back to present ones.
                return Value(closingMonthCode(session, session.today()));
            })},
            {range(period, "本期期間 從", Prefill::thisMonth)},
            {masterdata::customerRange(cgoods::ctmno)},
            {masterdata::goodsRange(cgoods::goodno)},
            {masterdata::customerList(cgoods::ctmno)},
            {masterdata::goodsList(cgoods::goodno)},
            {label(counted)},
        }),
        .layout = "rpcmonthg",
        .run = counterMonth,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

void registerCounterMonthReport(FormRegistry& forms) {
    // The form's own name; the layout it prints with is named separately above.
    forms.add("pcmonthg", counterMonthReport);
}

} // namespace qnvex::stockdocs
