#pragma once

// The till: what the cashier's keys do to the sale on the screen. The sale is a sales slip, a header and its lines;
// the till adds what the item box is in the middle of.

#include "core/session/session.h"
#include "platform/store/cursor.h"
#include "platform/values/date.h"

namespace qnvex::salesdocs::touch {
class OrderingWindows;
}

namespace qnvex::salesdocs::cashier {

/// What the item box takes next, as the mode box names it.
enum class EntryMode {
    item,
    customer,
    taxId,
    removal,
    lineDiscount,
    saleDiscount,
    phone,
    card,
    warehouse,
    machine,
    cashier,
};
QString captionOf(EntryMode mode);

/// The goods code of a discount line, which is one of quantity 1 at a price below 0.
inline constexpr char discountGoods[] = "Z";
/// The kind of a line that is given away.
inline constexpr char giftKind[] = "贈品";

/// The sale on the screen. `lines` are the slip's, in the order shown; `header` gives the slip's header as it is now,
/// for a form that replaces it with each new sale.
class Sale {
public:
    Sale(Session& session, std::function<Row&()> header, Cursor& lines)
        : session_(session), header_(std::move(header)), lines_(lines) {}

    EntryMode mode = EntryMode::item;
    /// The moment at which goods are entered, for the stops of sale and the promotions.
    std::function<DateTime()> clock = [] { return DateTime::now(); };
    /// Where the add-on of a quantity promotion is offered; none offers it.
    touch::OrderingWindows* windows = nullptr;
    /// The `pkno` of the line last added, or of the grid line last touched; 0 for none.
    int currentLine = 0;

    /// Executes what was typed into the item box in the current mode, then goes back to adding goods. True when the
    /// box is to keep the text, as after a card number that is refused.
    bool enter(const QString& typed);
    /// Checkout: with setting 3:142, the discount line of the customer's rate in place of every other.
    void discountByCustomer();
    /// Back from the cash box: with setting 3:142, the discount lines go.
    void dropDiscounts();
    /// The current line is given away.
    void giveAway();
    /// Amount, tax and total of the header, from the lines.
    void total();
    int amountDecimals() const;

private:
    void addGoods(const QString& code);
    void offerAddOn(const QString& goodno, const DateTime& now);
    void takeCustomer(const QString& code);
    void remove(const QString& number);
    void discountLine(const QString& rate);
    void discountSale(const QString& rate);
    void findByPhone(const QString& phone);
    bool takeCard(const QString& card);
    Row& append(const QString& goodno);
    Row* lineWithId(int pkno);
    Decimal amount() const;
    void renumber();

    Row& header() const { return header_(); }

    Session& session_;
    std::function<Row&()> header_;
    Cursor& lines_;
};

} // namespace qnvex::salesdocs::cashier
