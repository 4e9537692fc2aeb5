/*
 * Finds the promotion row that applies to goods at a given moment and works out what it does to
 * the sale. Both lookups take the same path: the setting is checked first, then the first row
 * whose period covers the moment is taken, and that row alone is tested for its weekday. Columns
 * are addressed by name, so the same helpers serve promotion tables of different shapes.
 */
#include "trade/prices/shop_front.h"

#include "core/session/refusal.h"
#include "core/settings/touch_ordering.h"
#include "schema/tables/opitem.h"
#include "schema/tables/promotion1.h"
#include "schema/tables/promotion2.h"
#include "trade/document/refusals.h"

namespace qnvex::trade {
namespace {

// A column that the row lacks reads as 0.
int flag(const Row& row, const QString& name) {
    return row.has(name) ? int(row.value(name).toDecimal().toInt()) : 0;
}

// Two digits each, so that comparing the texts compares the times: 9 and 5 give "09:05", which
// sorts before "10:00".
QString clockText(int hour, int minute) {
    return QString("%1:%2").arg(hour, 2, 10, QChar('0')).arg(minute, 2, 10, QChar('0'));
}

/// A line with weekdays, or with `day10` where `withDay10`, holds on its weekdays only.
bool holdsOn(const Row& row, Date day, bool withDay10) {
    // With no flag set the row holds daily. Day numbers run from Monday as 1 to Sunday as 7: with
    // only `day6` set to 1, it holds on Saturday and on no other day.
    bool hasRules = withDay10 && flag(row, "day10") != 0;
    for (int weekday = 1; weekday <= 7; ++weekday)
        hasRules = hasRules || flag(row, QString("day%1").arg(weekday)) != 0;
    return !hasRules || flag(row, QString("day%1").arg(day.toQDate().dayOfWeek())) == 1;
}

std::optional<Row> inForce(Store& store, const TableDef& table, const QString& code, const DateTime& now) {
    for (const Row& row : store.fetch(from(table).where(promotionLinesOf(table, code, std::nullopt))))
        if (inPeriod(row, now))
            return row;
    return std::nullopt;
}

} // namespace

Condition promotionLinesOf(const TableDef& table, const QString& goodno, const std::optional<MenuGoods>& onMenu) {
    const auto ofMenuGoods = [&] {
        return *table.column("tsmno") == onMenu->menu.trimmed() && *table.column("gpkno") == onMenu->goodsRow;
    };
    const ColumnDef* named = table.column("goodno");
    // A table without a goods column can be matched by the menu keys alone, so without a menu
    // nothing matches.
    if (named == nullptr)
        return onMenu ? ofMenuGoods() : Condition::never();
    // A blank number must match nothing here, since rows with a blank goods column belong to menu
    // goods and would otherwise all be taken.
    Condition lines = goodno.trimmed().isEmpty() ? Condition::never() : *named == goodno.trimmed();
    if (onMenu)
        lines = std::move(lines) || (*named == QString() && ofMenuGoods());
    return lines;
}

bool inPeriod(const Row& promotion, const DateTime& now) {
    const Date today = now.date();
    // Seconds are dropped, so hours ending at 21:30 still hold at 21:30:59.
    const QString time = now.time().toString("hh:mm");
    return promotion.value("begdate").toDate() <= today && today <= promotion.value("enddate").toDate() &&
           clockText(flag(promotion, "beghour"), flag(promotion, "begmin")) <= time &&
           time <= clockText(flag(promotion, "endhour"), flag(promotion, "endmin"));
}

TimedPromotion timedPromotionOf(const Session& session, Store& store, const QString& goodno, const Decimal& base,
                                const DateTime& now) {
    if (!session.settings[setting::touchTimedPromotions])
        return {};
    const std::optional<Row> row = inForce(store, promotion1::table, goodno, now);
    if (!row)
        return {};
    // On a day that the row excludes, a `day10` of 1 refuses the goods; otherwise the result is
    // empty and the sale keeps its own price.
    if (!holdsOn(*row, now.date(), true))
        return {.refused = (*row)[promotion1::day10] == 1};
    const Decimal price = (*row)[promotion1::promprice], rate = (*row)[promotion1::promdis];
    if (price.isZero() && rate.isZero())
        return {};
    // A fixed price wins over the rate. The rate is a percentage of `base`: 80 on a base of 50
    // gives 40.
    return {.price = price.isZero() ? (base * rate / 100).rounded(session.decimals().price) : price};
}

void TimedPromotion::writeTo(Row& line) const {
    if (price)
        line.set(opitem::saleprice, *price).set(opitem::saleprice2, *price).set(opitem::okind, "促");
}

std::optional<Row> quantityPromotionOf(const Session& session, Store& store, const QString& goodno,
                                       const DateTime& now) {
    if (!session.settings[setting::touchQuantityPromotions])
        return std::nullopt;
    std::optional<Row> row = inForce(store, promotion2::table, goodno, now);
    if (row && !holdsOn(*row, now.date(), false))
        return std::nullopt;
    return row;
}

} // namespace qnvex::trade
