#pragma once

// A batch change of the goods' prices: by a percentage or an amount, rounded, on the price columns chosen. What it
// will change is shown first, and the change is made from that showing, whole or not at all.

#include "core/session/session.h"

namespace qnvex::masterdata {

/// A price column of the goods and its caption.
struct PriceColumn {
    ColumnDef column;
    QString caption;
};

struct PriceAdjustment {
    enum class By { percent, amount };
    enum class Rounding { halfUp, up, down };

    std::vector<PriceColumn> columns;
    By by = By::percent;
    Decimal value;
    Rounding rounding = Rounding::halfUp;
    /// The new prices are multiples of it: 0.01, 1, 10 …
    Decimal unit = 1;

    /// A price after the change. A price of 0 is none, and stays.
    Decimal adjusted(const Decimal& price) const;
};

/// The columns of a preview: the goods item, the caption and name of the price column, the old and the new price.
namespace preview {
inline constexpr auto column = textColumn("pricecol", 20);
inline constexpr auto caption = textColumn("pricename", 20);
inline constexpr auto before = numberColumn("oldprice", 14, 4);
inline constexpr auto after = numberColumn("newprice", 14, 4);
} // namespace preview

/// One row for each goods item that `wanted` chooses and each of its prices that the change alters, in goods order.
/// A price that would fall below 0 is refused, naming the goods item.
WorkTable previewAdjustment(Store& store, const Condition& wanted, const PriceAdjustment& adjustment);

/// Writes the preview's new prices in one transaction, once each old price is seen to be the one stored, and logs
/// each goods item with its old and new prices, which is the record of its price changes. Returns the number of
/// goods items changed.
int applyAdjustment(Session& session, const WorkTable& preview, const QString& program);

} // namespace qnvex::masterdata
