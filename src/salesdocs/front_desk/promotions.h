#pragma once

// The shop front's promotions, which price the goods that a touch has just ordered. Five kinds run one after the
// other, each when its switch is on: time-limited sales, timed promotions, quantity promotions (an add-on at a
// promotion price), thresholds on the rest of the order, and combinations. A kind that prices the line works on the
// second price as the kinds before it left it, so that a size's rate and a threshold's rate both apply; a fixed price
// replaces it. The first two can refuse the goods.

#include "core/session/session.h"
#include "platform/values/date.h"
#include "salesdocs/front_desk/catalogue.h"
#include "schema/tables/opitem.h"
#include "trade/prices/shop_front.h"

namespace qnvex::salesdocs::touch {

struct Order;
class OrderingWindows;

/// What the add-on window of a quantity promotion is shown.
struct AddOnOffer {
    QString goodsName; // of the goods just ordered, in its menu
    QString goodno, name;
    Decimal listPrice, cost;
    Decimal promotionPrice, promotionRate;
    /// The quantity that earns the add-on, the add-on's quantity, and how much of the goods the order holds.
    Decimal required, offered, counted;
    /// The most that is taken at the promotion's price: the offered quantity for each whole time that the counted
    /// quantity holds the required one.
    Decimal allowed;
};

/// What the add-on window leaves: whether the add-on was taken, and how many.
struct AddOnTaken {
    bool taken = false;
    Decimal quantity = 1;
};

/// One goods that a combination offers. The window ticks it, and may change its quantity and price.
struct CombinationItem {
    Keys goods; // its menu, category and goods key
    QString goodno, name, category;
    Decimal listPrice, quantity, price;
    bool chosen = false;
};

struct CombinationOffer {
    QString goodsName;
    Decimal required, offered, counted;
    std::vector<CombinationItem> items; // in their order in the combination
};

/// The goods that a touch has just ordered, as the promotions see it.
struct JustOrdered {
    Keys keys;
    QString goodno;    // of the goods master
    int line = -1;     // in the order's lines
    int groupKey = 0;  // of the line and its set-meal items
    QString sizeName;  // of the chosen size, empty for none
    Decimal addPrices; // of the chosen flavours and set-meal items, on top of the goods' price
};

/// Why the promotions refused the goods; `none` when it sells.
enum class PromotionRefusal { none, timeLimitedSale, timedPromotion };
QString refusalText(PromotionRefusal refusal);

/// Applies the promotions that are switched on to the goods just ordered, at the moment `now`: reprices its line, adds
/// the lines of the add-ons and combinations that the windows take, or refuses the goods (and then changes nothing).
PromotionRefusal promote(Session& session, Order& order, const JustOrdered& goods, OrderingWindows& windows,
                         const DateTime& now);

/// Whether a promotion row is in force at `now`, as the till and the item tiles see it too.
using trade::inPeriod;

/// The add-on that a quantity promotion of goods `goodno` sells where the goods are sold by their number (the item
/// tiles, the till), as its window takes it.
struct AddOnSale {
    QString goodno;
    Decimal quantity, price, cost;
};
/// Whether a line of the sale counts towards the quantity promotion of goods `goodno`: not a component, discount or
/// promotion line, nor one that an add-on has used.
bool countsForAddOn(const Row& line, const QString& goodno);
/// Once `counted` of the goods (the lines that count, their quantities rounded), asked only where a quantity
/// promotion is in force at `now`, reach its quantity, the add-on window offers its add-on; what it takes, priced, or
/// nothing. An empty `goodsName` is read from the goods. The caller marks the goods' lines used (`gnote15` "Y") and
/// adds the add-on's line.
std::optional<AddOnSale> sellAddOn(Session& session, Store& store, const QString& goodno, const QString& goodsName,
                                   const std::function<Decimal()>& counted, OrderingWindows& windows,
                                   const DateTime& now);

/// The same on a sale's `lines`, which already hold the goods just sold: the goods' lines are then used, and the
/// add-on is the line that `newLine` adds to the sale, numbered as the sale numbers its lines.
template <class Lines>
void sellAddOnOn(Session& session, Store& store, Lines& lines, const QString& goodno, const QString& goodsName,
                 OrderingWindows& windows, const DateTime& now, const std::function<Row&()>& newLine) {
    const auto counted = [&] {
        Decimal quantity;
        for (const Row& line : lines)
            if (countsForAddOn(line, goodno))
                quantity += line[opitem::tradeqty].rounded(session.decimals().quantity);
        return quantity;
    };
    const std::optional<AddOnSale> sold = sellAddOn(session, store, goodno, goodsName, counted, windows, now);
    if (!sold)
        return;
    for (Row& line : lines)
        if (line[opitem::goodno].trimmed() == goodno.trimmed())
            line.set(opitem::gnote15, "Y");
    newLine()
        .set(opitem::goodno, sold->goodno)
        .set(opitem::tradeqty, sold->quantity)
        .set(opitem::saleprice, sold->price)
        .set(opitem::saleprice2, sold->price)
        .set(opitem::cost, sold->cost)
        .set(opitem::okind, "促")
        .set(opitem::gnote15, "Y");
}

} // namespace qnvex::salesdocs::touch
