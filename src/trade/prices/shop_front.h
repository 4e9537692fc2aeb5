#pragma once

// What the shop front holds against a goods item wherever it is sold by its number, at the till, on the sales slip and
// on the touch screens' item tiles: a period withdrawn from sale, and the time-limited and quantity promotions.

#include "core/lookup/withdrawn.h"
#include "core/session/session.h"
#include "platform/values/date.h"

namespace qnvex::trade {

/// Goods withdrawn from sale, refused on every road that sells them.
using qnvex::refuseWithdrawn;

/// Where a touch menu sells the goods: its menu and the goods' key in it.
struct MenuGoods {
    QString menu;
    int goodsRow = 0;
};

/// The lines of a promotion table that are the goods': where the table names goods, those that name `goodno`, and,
/// for goods ordered from a touch menu (`onMenu`), those of its menu goods that name no goods; where it names none,
/// those of the menu goods. The till and the ordering screens find a promotion by this one condition, so that one
/// saved before the goods were on a menu, whose menu keys are blank, holds on both.
Condition promotionLinesOf(const TableDef& table, const QString& goodno, const std::optional<MenuGoods>& onMenu);

/// Whether a promotion row is in force at `now`: its dates and its daily hours, both included. Hours that end before
/// they begin never hold.
bool inPeriod(const Row& promotion, const DateTime& now);

/// What a time-limited promotion makes of the goods at `now`.
struct TimedPromotion {
    /// The goods sells only on other days: it is refused (`refusals::promotedOnOtherDays`).
    bool refused = false;
    /// The promotion price, or the rate on `base`; none where no promotion prices it.
    std::optional<Decimal> price;

    /// The promotion's price on the line, as its price and its standard price, and the line marked a promotion line.
    void writeTo(Row& line) const;
};

/// The first time-limited promotion line of the goods in force at `now`, applied to `base`, the price that the sale
/// found, while the front desk's time-limited promotions are on (9:299). Its weekdays and its `day10`, where it has
/// any, say on which days it holds; holidays do not count here.
TimedPromotion timedPromotionOf(const Session& session, Store& store, const QString& goodno, const Decimal& base,
                                const DateTime& now);

/// The first quantity promotion line of the goods in force at `now` that holds on its weekday, if any, while the front
/// desk's quantity promotions are on (9:300).
std::optional<Row> quantityPromotionOf(const Session& session, Store& store, const QString& goodno,
                                       const DateTime& now);

} // namespace qnvex::trade
