#pragma once

// The rules of a customer's goods list: the customer's own codes, agreed prices, tiers and rates by goods or category.

#include "platform/store/cursor.h"

namespace qnvex::salesdocs {

/// Names neither goods nor a category, so the save drops it. A line with a category alone is a rate for the category.
bool isBlankLine(const Row& line);

/// What a line takes of a goods row that a batch picker hands over: code, prices, supplier, category, currency.
void takeGoods(Row& line, const Row& goods);
/// The same for a goods record, whose list price becomes the agreed price.
void takeGoodsAtListPrice(Row& line, const Row& goods);

/// Every agreed price at `rate` percent, rounded to `decimals`.
void discountPrices(Cursor& lines, const Decimal& rate, int decimals);

/// An empty valid-until date takes that of the line above.
void carryValidDate(Cursor& lines, int index);

/// The stored lines of a customer, in stored order, for a copy.
WorkTable storedLinesOf(Store& store, const QString& customer);

} // namespace qnvex::salesdocs
