#include "stockdocs/costing/closing.h"

#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "schema/tables/goods.h"
#include "schema/tables/monthsec.h"
#include "schema/tables/mscost.h"
#include "trade/amounts/totals.h"

namespace qnvex::stockdocs {
namespace {

/// A goods row is slow to rewrite, so one whose cost is right already is left alone. The month was written just now,
/// with one row for each item, so the goods and the month's rows pair one to one.
void adoptCosts(Store& store, const QString& month) {
    store.update(goods::table, {{goods::cost, mscost::saleprice}}, mscost::table,
                 mscost::monthno == month && mscost::goodno == goods::goodno && mscost::saleprice != goods::cost);
}

/// Whether a line that the closing counts is dated before the day: live, a carry-forward's opening among them, or
/// carried forward.
bool movedBefore(Session& session, Date day) {
    if (day.isEmpty())
        return false;
    Transaction reading(session.store, Transaction::Mode::read);
    for (const bool history : {false, true}) {
        const auto queries = trade::movementQueries(session.settings, trade::MovementProfile::monthClosing,
                                                    {.until = day.addDays(-1), .history = history});
        if (std::ranges::any_of(queries,
                                [&](const trade::MovementQuery& query) { return session.store.any(query.lines); }))
            return true;
    }
    return false;
}

} // namespace

std::pair<QStringList, QStringList> closingKinds(const Settings& settings) {
    using enum trade::Movement;
    const std::pair<const char*, trade::Movement> kinds[] = {
        {"銷貨", sale},         {"銷退", salesReturn}, {"進貨", receiving},     {"進退", purchaseReturn},
        {"盤點", stocktaking},  {"借貨", lending},     {"還貨", lendingReturn}, {"領料", materialIssue},
        {"入庫", stockReceipt}, {"換貨", exchange},    {"寄售", placement},     {"配件", saleAccessory},
    };
    std::pair<QStringList, QStringList> counted;
    for (const auto& [name, kind] : kinds)
        (trade::counts(settings, trade::MovementProfile::monthClosing, kind) ? counted.first : counted.second) << name;
    return counted;
}

bool closeMonth(Session& session, const Month& month) {
    if (month.code.trimmed().isEmpty())
        throw Refusal("本期月份無法為空白");
    if (month.last.isEmpty() || month.last < month.first)
        throw Refusal("本期期間的止日不可空白或早於起日");
    // An empty previous month is the rule for a firm's first closing, but on a firm with history it zeroes the stock.
    if (month.previous.trimmed().isEmpty() && movedBefore(session, month.first) &&
        !session.prompter.confirm("上期月份空白,本期之前的庫存異動將不列入期初,期初庫存以零計算,是否繼續處理?"))
        return false;

    Store& store = session.store;
    storeWhole(store, [&] {
        if (store.any(from(monthsec::table).where(monthsec::monthno == month.code)))
            throw Refusal("庫存結存已有此月份資料,請將本期月修改再點處理,或按 刪除本期 刪除此月份資料後再處理");
        const WorkTable items = calculateMonth(session, trade::MovementProfile::monthClosing, month);

        Row header(monthsec::table);
        header.set(monthsec::monthno, month.code).set(monthsec::datadate, session.today());
        store.insert(monthsec::table, header.set(monthsec::tamount, items.sum(monthly::closing.amount)));

        Row line(mscost::table);
        line.set(mscost::monthno, month.code);
        for (const Row& item : items) {
            line.set(mscost::goodno, item[monthly::goodno]).set(mscost::gmark, item[monthly::mark]);
            line.set(mscost::tradeqty, item[monthly::closing.quantity]);
            store.insert(mscost::table, line.set(mscost::saleprice, item[monthly::closing.price]));
        }
        adoptCosts(store, month.code);
    });
    return true;
}

Date latestClosedBefore(Session& session, Date day) {
    if (day.isEmpty())
        return {};
    QSet<QString> closed;
    session.store.forEach(from(monthsec::table).select({monthsec::monthno}),
                          [&](const Row& row) { closed.insert(row[monthsec::monthno]); });
    // The codes of a century repeat: the day's own month, closed already, is not one of a century before.
    constexpr int monthsOfCodes = 1200;
    Date month = day.firstOfMonth();
    for (int back = 1; back < monthsOfCodes && !closed.isEmpty(); ++back) {
        month = month.addMonths(-1);
        if (closed.contains(closingMonthCode(session, month)))
            return month;
    }
    return {};
}

void deleteMonth(Session& session, const QString& code) {
    storeWhole(session.store, [&] {
        session.store.remove(monthsec::table, monthsec::monthno == code);
        session.store.remove(mscost::table, mscost::monthno == code);
    });
}

Query linesOfMonth(const QString& code) {
    return from(mscost::table).where(mscost::monthno == code).orderBy({mscost::goodno});
}

Decimal monthValue(const Settings& settings, const WorkTable& lines) {
    const int places = settings[setting::stockValueDecimals];
    Decimal value;
    for (const Row& line : lines)
        value += trade::lineAmount(line, places, mscost::saleprice);
    return value;
}

void storeWhole(Store& store, const std::function<void()>& work) {
    try {
        Transaction transaction(store);
        work();
        transaction.commit();
    } catch (const StoreError& failure) {
        throw saveFailed(failure);
    }
}

} // namespace qnvex::stockdocs
