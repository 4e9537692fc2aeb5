// What stands at the customers' counters and how it came there, each from the counter-stock ledger: as of a day, over
// a period, and against the goods' safety stock.

#include "core/session/refusals.h"
#include "core/session/waiting.h"
#include "framework/forms.h"
#include "masterdata/goods/fields.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "salesdocs/consignment/counter_documents.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/goods.h"
#include "trade/amounts/cost.h"
#include "trade/consignment/distribution.h"
#include "trade/movements/counter_stock.h"

namespace qnvex::salesdocs {
namespace {

namespace at = trade::atCounter;

constexpr char adding[] = "寄售庫存計算中,請稍候..";
constexpr auto endDate = dateColumn("enddate");
constexpr auto period = dateColumn("period");
constexpr auto price = numberColumn("saleprice", 14, 4);
constexpr auto cost = numberColumn("cost", 14, 4);
constexpr auto safety = numberColumn("safeqty", 13, 3);
constexpr auto shortBy = numberColumn("shortqty", 13, 3);

/// The counters and goods of the criteria.
trade::CounterFilter filterOf(const Criteria& criteria) {
    return {.fromCustomer = criteria[cgoods::ctmno],
            .toCustomer = criteria.end(cgoods::ctmno),
            .customers = criteria.codes(cgoods::ctmno),
            .fromGoods = criteria[cgoods::goodno],
            .toGoods = criteria.end(cgoods::goodno),
            .goods = criteria.codes(cgoods::goodno)};
}

std::vector<Items> counterRanges() {
    return {
        {masterdata::customerRange(cgoods::ctmno)},
        {masterdata::goodsRange(cgoods::goodno)},
        {masterdata::customerList(cgoods::ctmno)},
        {masterdata::goodsList(cgoods::goodno)},
    };
}

Field endDateBox() {
    return field(endDate, "截止日期").initially([](Session& session) { return Value(session.today()); });
}

/// Of each goods code that the rows name, the column of the goods, blank for one not on file.
template <class T>
std::map<QString, T> ofGoods(Session& session, const WorkTable& rows, const Column<T>& column) {
    std::map<QString, T> found;
    for (const Row& row : rows)
        found.try_emplace(row[at::goodno]);
    if (found.empty())
        return found;
    QStringList codes;
    for (const auto& [code, value] : found)
        codes << code;
    session.store.forEach(from(goods::table).select({goods::goodno, column}).where(oneOf(goods::goodno, codes)),
                          [&](const Row& item) { found[item[goods::goodno]] = item[column]; });
    return found;
}

Report counterStockReport(Session& session, const Criteria& criteria) {
    trade::CounterFilter filter = filterOf(criteria);
    filter.until = criteria[endDate];
    const Waiting waiting(session.prompter, adding);
    Transaction reading(session.store, Transaction::Mode::read);
    WorkTable rows = trade::counterStock(session, filter).widened({price, cost});
    // The goods stand at the counter at the price they were last placed at there, or else at their list price.
    const auto placed =
        trade::lastPlacements(session.store, within(cabitem::ctmno, filter.fromCustomer, filter.toCustomer) &&
                                                 within(cabitem::goodno, filter.fromGoods, filter.toGoods) &&
                                                 cabitem::datadate <= *filter.until);
    const auto listPrices = ofGoods(session, rows, goods::listprice);
    const bool showsCosts = session.seesCosts();
    const auto costs =
        showsCosts ? ofGoods(session, rows, trade::stockValueCost(session.settings)) : std::map<QString, Decimal>();
    reading.commit();
    for (Row& row : rows) {
        const auto last = placed.find({row[at::ctmno], row[at::goodno]});
        row.set(price, last != placed.end() ? last->second[cabitem::saleprice] : listPrices.at(row[at::goodno]));
        // An export hands the rows on whole, so the costs stay out of them too.
        if (showsCosts)
            row.set(cost, costs.at(row[at::goodno]));
    }
    return {.rows = std::move(rows), .variables = {{"dEnddate", *filter.until}, {"lShowcost", showsCosts}}};
}

ReportKind counterStockKind() {
    std::vector<Items> criteria = counterRanges();
    criteria.push_back({endDateBox()});
    return {
        .caption = "客戶寄售庫存報表",
        .criteria = rows(criteria),
        .layout = "rpctmqty",
        .run = counterStockReport,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

Report counterMovements(Session& session, const Criteria& criteria) {
    trade::CounterFilter filter = filterOf(criteria);
    if (!criteria[period].isEmpty())
        filter.from = criteria[period];
    if (!criteria.end(period).isEmpty())
        filter.until = criteria.end(period);
    const Waiting waiting(session.prompter, adding);
    WorkTable rows = trade::counterLedger(session, filter, false);
    return {.rows = std::move(rows),
            .variables = {{"ldBdate", filter.from.value_or(Date())}, {"ldEdate", filter.until.value_or(Date())}}};
}

ReportKind counterMovementsKind() {
    std::vector<Items> criteria = counterRanges();
    criteria.push_back({range(period, "異動期間 從", Prefill::thisMonth)});
    return {
        .caption = "寄售貨進出狀況表",
        .criteria = rows(criteria),
        .layout = "rpgctmio",
        .run = counterMovements,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

/// No column keeps a safety stock per counter: each counter is held to the goods' own (`goods.safeqty`).
Report belowSafety(Session& session, const Criteria& criteria) {
    trade::CounterFilter filter = filterOf(criteria);
    filter.until = criteria[endDate];
    const Waiting waiting(session.prompter, adding);
    Transaction reading(session.store, Transaction::Mode::read);
    // A counter that has sold out of the goods is the first to show.
    WorkTable rows = trade::counterStock(session, filter, true).widened({safety, shortBy});
    const auto safeties = ofGoods(session, rows, goods::safeqty);
    reading.commit();
    for (Row& row : rows)
        row.set(safety, safeties.at(row[at::goodno])).set(shortBy, row[safety] - row[at::closing]);
    rows.removeIf([](const Row& row) { return row[shortBy] <= 0; });
    return {.rows = std::move(rows), .variables = {{"dEnddate", *filter.until}}};
}

ReportKind belowSafetyKind() {
    std::vector<Items> criteria = counterRanges();
    criteria.push_back({endDateBox()});
    criteria.push_back({label("安全存量取自貨品資料")});
    return {
        .caption = "寄售安全庫存報表",
        .criteria = rows(criteria),
        .layout = "rpsafeup",
        .run = belowSafety,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

void registerCounterStockReports(FormRegistry& forms) {
    forms.add("pctmqty", counterStockKind);
    forms.add("pgctmio", counterMovementsKind);
    forms.add("psafeup", belowSafetyKind);
}

} // namespace qnvex::salesdocs
