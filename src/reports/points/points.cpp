#include "reports/points/points.h"

#include "core/output/gathering.h"
#include "core/session/refusals.h"
#include "framework/kinds/report_form.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/posting/points.h"

namespace qnvex::reports {
namespace {

/// The columns of a movement.
namespace moved {

/// The points customer, whose balance moved.
inline constexpr auto ctmno = ctm::ctmno;
inline constexpr auto tradedate = outp::tradedate;
inline constexpr auto tradeno = outp::tradeno;
/// "銷貨" or "銷退".
inline constexpr auto kind = textColumn("kind", 4);
/// The document's own customer.
inline constexpr auto customer = textColumn("customer", 10);
inline constexpr auto addpoint = outp::addpoint;
inline constexpr auto usepoint = outp::usepoint;
/// The holder's balance before the period, and after the movement.
inline constexpr auto opening = numberColumn("opening");
inline constexpr auto balance = numberColumn("balance");

} // namespace moved

/// The points customers that the criteria and the user's data groups admit.
std::set<QString> holdersChosen(Session& session, const Criteria& criteria) {
    std::set<QString> holders;
    session.store.forEach(
        from(ctm::table).select({ctm::ctmno}).where(criteria.chosen(ctm::ctmno) && inGroups(session, ctm::dtgno)),
        [&](const Row& row) { holders.insert(row[ctm::ctmno]); });
    return holders;
}

Report pointMovements(Session& session, const Criteria& criteria) {
    const Date first = criteria[outp::tradedate], last = criteria.end(outp::tradedate);
    Transaction reading(session.store, Transaction::Mode::read);
    const std::set<QString> holders = holdersChosen(session, criteria);
    // Up to the period's end, for the balance before it. The carry-forward's opening slips hold what the slips carried
    // forward left of the balances: they count toward the balance before the period, and are no movement of it.
    std::vector<trade::PointsEntry> entries = trade::pointsEntries(session.store, within(outp::tradedate, Date(), last),
                                                                   within(outback::tradedate, Date(), last));
    std::set<QString> carried;
    session.store.forEach(from(outp::table).select({outp::tradeno}).where(!openingsLeftOut(outp::hmark)),
                          [&](const Row& row) { carried.insert(row[outp::tradeno]); });
    reading.commit();

    std::erase_if(entries, [&](const trade::PointsEntry& entry) { return !holders.contains(entry.holder); });
    const auto isOpening = [&](const trade::PointsEntry& entry) {
        return !entry.returned && carried.contains(entry.number);
    };
    // An opening stands for slips dated up to its own day, some of which may have lain in the period: it goes before
    // every movement of its holder, so that each balance follows from the one before.
    std::ranges::sort(entries, {}, [&](const trade::PointsEntry& entry) {
        return std::tuple(entry.holder, !isOpening(entry), entry.date, entry.returned, entry.number);
    });
    using namespace moved;
    WorkTable rows({ctmno, tradedate, tradeno, kind, customer, addpoint, usepoint, opening, balance});
    std::map<QString, Decimal> balances;
    std::map<QString, Decimal> openings;
    for (const trade::PointsEntry& entry : entries) {
        Decimal& held = balances[entry.holder];
        held += entry.points.net();
        if (entry.date < first || isOpening(entry)) {
            openings[entry.holder] = held;
            continue;
        }
        rows.append()
            .set(ctmno, entry.holder)
            .set(tradedate, entry.date)
            .set(tradeno, entry.number)
            .set(kind, entry.returned ? "銷退" : "銷貨")
            .set(customer, entry.customer)
            .set(addpoint, entry.points.earned)
            .set(usepoint, entry.points.spent)
            .set(balance, held);
    }
    for (Row& row : rows)
        row.set(opening, openings[row[ctmno]]);
    return {.rows = std::move(rows)};
}

constexpr auto balanceKind = integerColumn("ptype");
enum BalanceKind { holding = 1, everyCustomer = 2 };

Report pointBalances(Session& session, const Criteria& criteria) {
    Condition wanted = criteria.chosen(ctm::ctmno) && inGroups(session, ctm::dtgno);
    if (criteria[balanceKind] == holding)
        wanted &= ctm::pointqty != Decimal();
    return {.rows = session.store.fetch(criteria.narrowed(from(ctm::table).where(wanted).orderBy({ctm::ctmno}),
                                                          {ctm::ctmno, ctm::rctmno1, ctm::pointqty}))};
}

ReportKind pointMovementsReport() {
    return {
        .caption = "客戶點數異動明細",
        .criteria = rows({
            {masterdata::customerRange()},
            {masterdata::customerList(ctm::ctmno)},
            {range(outp::tradedate, "異動期間 從", Prefill::thisMonth)},
            {label("依點數客戶列出各銷貨單加贈與扣抵的點數、銷退單扣回的點數，及每筆異動後的點數餘額。")},
            {dataGroupBox()},
        }),
        .layout = "rpppointio",
        .run = pointMovements,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

ReportKind pointBalancesReport() {
    return {
        .caption = "客戶點數餘額明細",
        .criteria = rows({
            {masterdata::customerRange()},
            {masterdata::customerList(ctm::ctmno)},
            {options(balanceKind, "資料類型", {"點數不為零", "全部"})},
            {dataGroupBox()},
        }),
        .layout = "rpctmpoint",
        .run = pointBalances,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

void registerPointsReports(FormRegistry& forms) {
    forms.add("ppointio", pointMovementsReport);
    forms.add("pctmpoint", pointBalancesReport);
}

} // namespace qnvex::reports
