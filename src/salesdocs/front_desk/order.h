#pragma once

// The order that a touch-ordering screen takes: a sales slip's header and lines, held until the slip is saved. A touch
// on a goods tile adds the goods, with the options chosen in the host's windows and a line for each item of a set
// meal, and the screen's figures follow.

#include "core/session/session.h"
#include "salesdocs/front_desk/catalogue.h"
#include "salesdocs/front_desk/promotions.h"

namespace qnvex::salesdocs::touch {

struct Order {
    Row header;
    std::vector<Row> lines;

    Order();
    /// The header's counters, raised by one and stored back: a line's key, and the key of the lines of one touch.
    int takeLineKey();
    int takeGroupKey();
    /// After the highest line number of the order; 1 for an order without lines.
    Decimal nextLineNumber() const;
};

/// What the host's option windows chose, in the forms that their option tiles write.
struct Choices {
    bool confirmed = false;
    QString size, sizeName;
    Decimal sizePrice;
    QString flavours, flavourNames;
    Decimal flavourPrice;
    QString setItems, setItemNames;
    Decimal setPrice;
};

/// The host's windows, which a touch asks and a test answers.
class OrderingWindows {
public:
    virtual ~OrderingWindows() = default;
    /// Sizes and flavours; `ofCategory` when the flavours are the category's rather than the goods' own.
    virtual Choices sizeAndFlavours(const Keys& keys, bool ofCategory) = 0;
    virtual Choices setMeal(const Keys& keys) = 0;
    /// The quantity dialog of a set-meal item that asks for one, opened with the item's quantity so far (0 for a new
    /// choice). What it answers is the item's quantity, 0 included.
    virtual int quantity(const Tile& item, int current) = 0;
    /// The add-on that a quantity promotion offers.
    virtual AddOnTaken addOn(const AddOnOffer& offer) = 0;
    /// The goods of a combination, as the window leaves them: those taken are chosen.
    virtual std::vector<CombinationItem> combination(const CombinationOffer& offer) = 0;
};

/// What one touch did.
struct Ordered {
    bool added = false;
    /// The line of the goods itself, and whether the host's keypad opens for it.
    int line = -1;
    bool opensKeypad = false;
};

/// Orders the goods of a tile for the customer at the moment `now`, as the goods tile does, and applies the
/// promotions. Refuses goods that are no longer sold, and goods that a promotion sells only at other times: the order
/// then keeps nothing of the touch but its raised counters. A failed read leaves the order as it was.
Ordered orderGoods(Session& session, Order& order, const Tile& goods, const QString& customer, OrderingWindows& windows,
                   const DateTime& now);

/// The figures of the screen. Tax is added only on a triplicate invoice, at 5% or the slip's own rate (6:387);
/// otherwise the tax that the screen holds stands.
struct OrderTotals {
    Decimal amount;
    Decimal discounts;
    Decimal tax;
    Decimal total;
    int lines = 0;
    Decimal quantity;
};
/// Whether the order goes on a triplicate invoice, to which the tax is added; a duplicate one includes it.
bool isTriplicate(const Order& order);
/// 三聯 or 二聯, as the screens show the invoice.
QString invoiceText(const Order& order);
/// A triplicate order goes on a duplicate invoice, and a duplicate one on a triplicate.
void switchInvoice(Order& order);

OrderTotals totalsOf(const Session& session, const Order& order, bool triplicate, const Decimal& typedTax);
/// The same at a rate of the caller's, where the screen adds tax at all.
OrderTotals totalsOf(const Session& session, const Order& order, std::optional<Decimal> addedRate,
                     const Decimal& typedTax);

/// A touch gives no line a discount but by a rate typed for it: every other line is stored at 100 per cent of its list
/// price, as a slip typed in the sales slip form or made from an order says "no discount".
void markUndiscounted(std::vector<Row>& lines);

/// Stores the order as a sales slip through the sales slip's own save, so that stock moves, and gives its number. An
/// order without lines is refused with `empty`; so is one with a line that names no goods, which the slip would leave
/// out with its amount.
QString saveSalesSlip(Session& session, const Order& order, const QString& empty);

} // namespace qnvex::salesdocs::touch
