#pragma once

// A month of stock at weighted-average cost, as the closing stores it and the monthly report prints it.

#include "trade/movements/movements.h"

namespace qnvex::stockdocs {

struct Month {
    /// The closed month that gives the opening stock. One that was never closed gives none.
    QString previous;
    QString code;
    Date first;
    Date last;
};

/// The code proposed for closing the date's month. Unlike an accounts month it never has three digits of a year.
QString closingMonthCode(const Session& session, Date date);

/// The columns of a calculated month.
namespace monthly {

inline constexpr auto goodno = textColumn("goodno", 20);
/// Tells the first kind of movement that the item has: "1" for an opening row.
inline constexpr auto mark = textColumn("gmark", 1);
inline constexpr auto openedFrom = textColumn("monthno", 10);

struct Figures {
    Column<Decimal> quantity, price, amount;
};
inline constexpr Figures opening{numberColumn("tradeqty"), numberColumn("saleprice"), numberColumn("amount")};
/// Net of returns.
inline constexpr Figures sold{numberColumn("qty1"), numberColumn("price1"), numberColumn("amount1")};
inline constexpr Figures soldBack{numberColumn("qty2"), numberColumn("price2"), numberColumn("amount2")};
/// Net of returns, with the stock receipts.
inline constexpr Figures bought{numberColumn("qty3"), numberColumn("price3"), numberColumn("amount3")};
inline constexpr Figures boughtBack{numberColumn("qty4"), numberColumn("price4"), numberColumn("amount4")};
inline constexpr Figures closing{numberColumn("qty5"), numberColumn("price5"), numberColumn("amount5")};
inline constexpr Figures produced{numberColumn("qty6"), numberColumn("price6"), numberColumn("amount6")};

/// The net of stocktaking and of all that follows here.
inline constexpr auto others = numberColumn("qty7");
inline constexpr auto lent = numberColumn("qty8");
inline constexpr auto lentBack = numberColumn("qty9");
inline constexpr auto issued = numberColumn("qty10");
inline constexpr auto exchanged = numberColumn("qty11");
inline constexpr auto consigned = numberColumn("qty12");
inline constexpr auto consignedAccessories = numberColumn("qty13");
inline constexpr auto soldAccessories = numberColumn("qty14");

} // namespace monthly

/// One row, in code order, for each goods code with an opening row or a counted line. `profile` is `monthClosing`,
/// which leaves the sales unvalued, or `monthlyReport`. `goods` narrows the codes.
WorkTable calculateMonth(Session& session, trade::MovementProfile profile, const Month& month,
                         trade::MovementFilter goods = {});

/// A line's exchange rate, where 0 stands for 1.
Term rateOf(const TableDef& lines);

} // namespace qnvex::stockdocs
