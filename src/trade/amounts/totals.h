#pragma once

#include "core/lookup/lookup.h"
#include "core/session/session.h"
#include "trade/document/columns.h"
#include "trade/document/document.h"
#include "trade/document/kind.h"

namespace qnvex::trade {

/// The values of `taxmark`.
enum class TaxType { none, added, included, zeroRated };

inline constexpr Decimal taxRate = 0.05_d;
/// What a price that includes the tax is divided by.
inline constexpr Decimal withTax = 1.05_d;

inline TaxType taxTypeOf(const Row& header) {
    return TaxType(header[common::taxmark]);
}

/// How a `taxmark` charges the tax, as orders show it: 外加, 內含 or 零稅; empty for any other value.
QString taxChargeText(int taxmark);
/// The invoice a `taxmark` asks for: 三聯, 二聯 or 零稅; empty for any other value.
QString invoiceKindText(int taxmark);

/// The `exrate` of a header or a line; 0 counts as 1.
Decimal rateOf(const Row& row);

int amountDecimals(const Session& session, AmountDecimals rule, const Row& header);
/// The same as a function of the document, for a form or a list that shows documents in several currencies: a
/// currency's decimals are looked up once, and kept while it is open.
std::function<int(Session&, const Row&)> documentAmountDecimals(AmountDecimals rule);

/// A line's amount: quantity × price, at `rate` where it is brought into the home currency, rounded once to `decimals`,
/// a half away from zero. Every page, total and print takes a line's amount from here.
Decimal lineAmount(const Decimal& quantity, const Decimal& price, int decimals, const Decimal& rate = 1);
/// The same of the line's `tradeqty` and `price`.
Decimal lineAmount(const Row& line, int decimals, const Column<Decimal>& price = common::saleprice,
                   const Decimal& rate = 1);
/// Which lines a slip's amount counts: those with goods, or every line, as a sales slip is saved and as the touch
/// screens total it before.
enum class Counted { withGoods, every };
/// Each line is rounded before it is added, as it stands: a deduction line's sign is its own.
Decimal amountOf(const std::vector<Row>& lines, int decimals, const Column<Decimal>& price = common::saleprice,
                 Counted counted = Counted::withGoods);

/// The net part of `taxed`, an amount that includes the tax: divided by 1.05 and rounded to `decimals`, a half away
/// from zero, so that a return's net is the negative of its sale's. Also as a term, for a store that works it out of
/// each of many rows.
Decimal netOfIncluded(const Decimal& taxed, int decimals);
Term netOfIncluded(const Term& taxed, int decimals);
/// The tax inside `taxed`: what is left once its net part is taken off.
Decimal containedTax(const Decimal& taxed, int decimals);
Term containedTax(const Term& taxed, int decimals);
/// `percent` of `base`, rounded to `decimals`.
Decimal taxAt(const Decimal& base, int decimals, const Decimal& percent = 5);
/// 5% of `base` where tax is added, whatever setting 2:121 says.
Decimal addedTax(const Row& header, const Decimal& base, int decimals);
/// 5% of `base` where tax is added. With setting 2:121 the header's typed tax stands, unless it is 0.
Decimal taxOn(const Settings& settings, const Row& header, const Decimal& base, int decimals);
/// Writes `amount`, `tax` and `tamount`.
void setTotals(const Settings& settings, Row& header, const Decimal& amount, int decimals);
/// Writes `oamount`, `otax` and `otamount` from `amount`. This tax is never a typed one.
void setHomeTotals(const Settings& settings, Row& header);

/// What the goods' own tax marks make of the lines.
struct Levy {
    Decimal special;
    Decimal taxable;
    Decimal zeroRated;
};

/// The goods rows that the lines name, with the marks that `levyOf` weighs and `more` columns.
RowsWithKeys goodsOfLines(Store& store, const std::vector<Row>& lines, std::vector<Selected> more = {});
/// Also copies each goods' special tax per unit into its lines.
Levy levyOf(const RowsWithKeys& items, std::vector<Row>& lines, int decimals);
Levy levyOf(Store& store, std::vector<Row>& lines, int decimals);

// For DocumentKind::totals. Each does what the one before it does, and more.

void plainTotals(Session& session, Document& draft, int decimals);
/// With the tax in whole units.
void totalsWithWholeTax(Session& session, Document& draft, int decimals);
void totalsWithHomeCurrency(Session& session, Document& draft, int decimals);
/// Writes `staxamo` and `taxamount`. With setting 5:394 only the taxable goods bear the tax.
void totalsWithLevy(Session& session, Document& draft, int decimals);

/// Adds a sales slip's lines up into its header's amount, and the figures that it is made of: what the goods sold
/// for and stand at by their standard prices, the deductions by kind, and the quantity.
class Subtotals {
public:
    Subtotals(const Session& session, int decimals);

    void add(const Row& goodsLine);
    void deduct(const Row& deductionLine);
    /// `mamt`, `sdamt`, `pamt`, `disamt`, `sendamt`, `othamt`, `totqty` and `amount`.
    void writeTo(Row& header) const;

private:
    const int decimals_, quantityDecimals_;
    const QString allowanceGoods_, freightGoods_;
    Decimal sales_, standard_, quantity_, allowance_, freight_, other_;
};

/// A tax that is not typed follows the currency's decimals, whatever the amounts follow.
int taxDecimals(const Session& session, const Row& header, int amountDecimals);
/// Every figure of a sales slip's header, and those that its lines keep, as the slip form saves them: the subtotals,
/// the home currency's totals, the categories' subtotals, the special tax, the taxable and zero-rated amounts, the
/// tax and the total. Every road that stores a slip of the full layout totals it so.
void slipTotals(Session& session, Document& slip, int decimals);
/// What slipTotals() reads of the goods of these lines and of the slip's currency, to ask it ahead.
ReadsAhead::Reads slipTotalsAsk(const Session& session, const std::vector<Row>& lines, const QString& currency);

} // namespace qnvex::trade
