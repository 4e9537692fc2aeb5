#pragma once

// The rules of purchase requirements: what up to five customer orders need through their bills of materials, how much
// of it to buy from whom at what price, and the purchase orders that a stored requirement becomes. A requirement is a
// trade::Document of `require` and its `reqitem` lines; every command here works on a draft or on what is stored, asks
// through the session's prompter and refuses by throwing Refusal.

#include "core/session/refusal.h"
#include "trade/document/kind.h"

#include <array>

namespace qnvex::purchasing::requirements {

/// The values of `require.bomtype`.
enum class Explosion { singleLevel = 1, finalLevel = 2, allLevels = 3 };

struct Calculation {
    std::array<QString, 5> orders = {};
    Explosion explosion = Explosion::singleLevel;
    /// "獨立": a line for each goods of each order, dated by the order line, where "加總" totals each goods over all.
    bool perOrder = false;
    /// With `perOrder`, the lines of different due dates stay apart.
    bool byDueDate = false;

    /// The orders and explosion of a requirement's header.
    static Calculation of(const Row& header, bool perOrder = false, bool byDueDate = false);
};

/// What the orders need, a line for each goods (and order, and due date), in the order of those keys and numbered from
/// 1, with `pkno` still 0. Refuses a bill of materials that contains itself, and one too large to work through.
std::vector<Row> explode(Session& session, const Calculation& calculation);

/// The calculation as a command on the draft: asks before it replaces lines, above all converted ones, then puts the
/// exploded lines in their place with ids from the header's `imaxno`. False when the answer was No, and then the draft
/// is as it was.
bool calculate(Session& session, trade::Document& draft, const Calculation& calculation);

// The tools, on the draft's lines. Each ends with a message; `applyPacks` may ask.

/// Raises each purchase quantity to the supplier's least quantity.
void applyMinimums(Session& session, trade::Document& draft);
/// Raises the purchase quantities of unconverted lines to whole packs of the supplier's.
void applyPacks(Session& session, trade::Document& draft);
/// Prices each line by the supplier's tier for its purchase quantity, in the currency and at the rate of that tier.
void applyTierPrices(Session& session, trade::Document& draft);

/// Of an order number typed into the header: says so when a stored requirement already covers that order.
void noteCoveredOrder(Session& session, const QString& order);

// The cells of a line.

/// In the single-supplier mode, of a line whose goods code has just been typed and that has no supplier yet: supplier,
/// currency and rate of the header, the goods' cost as its price, and the combination mark.
void fillFromHeader(Session& session, const Row& header, Row& line);
/// A quotation line chosen for the line: its supplier, currency and price, and that currency's rate.
void takeQuote(Session& session, Row& line, const Row& quote);
/// The rate of a currency, 0 when it is not on file.
Decimal rateOfCurrency(Store& store, const QString& currency);

// Supplier quotations, as the requirement reads them.

/// The price and currency that a supplier quotes for a quantity of the goods: those of the tier with the largest batch
/// quantity not above it, else of the smallest tier; 0 and no currency without a quotation.
std::pair<Decimal, QString> tierPrice(Store& store, const QString& supplier, const QString& goods,
                                      const Decimal& quantity);
/// A quantity raised to the least quantity, and to whole packs, of the supplier's first quotation line for the goods.
Decimal raisedToMinimum(Store& store, const QString& supplier, const QString& goods, const Decimal& quantity);
/// Empty when it needs no raising.
std::optional<Decimal> raisedToPack(Store& store, const QString& supplier, const QString& goods,
                                    const Decimal& quantity);

// Storing.

/// The requirement as the save stores it: lines stamped with the header's supplier in the single-supplier mode, and
/// its customer orders marked as covered.
trade::DocumentKind kind();
trade::Document save(Session& session, const trade::Document& draft);
/// Asks first. False when the answer was No.
bool erase(Session& session, const QString& number);

/// What a conversion made and left.
struct Conversion {
    QStringList orders;
    /// Goods codes of lines without a supplier.
    QStringList withoutSupplier;
    /// Customer orders of groups that numbering by order could not number.
    QStringList withoutOrder;
    /// Goods codes of lines left unconverted because they have nothing to buy.
    QStringList nothingToBuy;
};

/// Turns the stored lines of a requirement that are not yet converted into purchase orders, one for each supplier,
/// customer order, currency and project, each stored as the purchase-order form stores it, all in one transaction;
/// then tells what it did. Lines that another workstation converted meanwhile are left alone.
Conversion convert(Session& session, const QString& number);

/// What a form shows when a command is used in a mode where it does nothing.
enum class Command { calculation, tool, conversion };
/// Refuses the command unless the form is adding or editing (or, for the conversion, browsing).
void checkMode(Command command, bool editing);

} // namespace qnvex::purchasing::requirements
