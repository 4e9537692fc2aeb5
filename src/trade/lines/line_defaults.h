#pragma once

// What a document line takes from the goods master. Lines of every kind name these columns alike.

#include "masterdata/goods/records.h"

namespace qnvex::trade {

using masterdata::storedGoods;

/// The lowest goods code that has this barcode, or the empty text.
QString goodsWithBarcode(Store& store, const QString& barcode);

/// What a scanned or typed code names: a goods code, else a barcode; nothing when it is neither.
struct ScannedCode {
    QString goodno;
    std::optional<Decimal> price = {};
    QString remark = {};
};
/// With `composites` and 5:206 on, a composite barcode whose goods part is on file also gives a price and a remark, at
/// the places that 5:207 to 5:218 give; any other code is looked up whole.
ScannedCode readScannedCode(const Settings& settings, Store& store, const QString& code, bool composites = true);

/// Fills the unit names and pack sizes that the line lacks.
void takeUnits(Row& line, const Row& goodsRecord);
/// A discount of 0 becomes 100, where the settings say so.
void defaultDiscount(const Settings& settings, Row& line);
/// The standard price at the line's discount.
Decimal discountedPrice(const Row& line, int decimals);
/// Sets the discount to what the price is of the standard price, unless there is no standard price.
void deriveDiscount(Row& line, int decimals = 4);

/// The goods' name as a grid shows it: with its user fields and specification where the settings ask for them.
QString goodsText(Session& session, const QString& goodno);

} // namespace qnvex::trade
