#pragma once

// The rules of a supplier's quotation: the supplier's codes and prices of goods, in tiers by the quantity bought.

#include "platform/store/cursor.h"
#include "platform/store/store.h"

namespace qnvex::purchasing {

/// Names no goods, so the save drops it.
bool isBlankQuoteLine(const Row& line);

/// What a line takes of a goods row that the batch picker hands over: code, maker's part number, the goods' date,
/// the list price, the typed quantity and the least quantity to buy.
void takeTickedGoods(Row& line, const Row& goods);
/// The same for a goods record, at its list price.
void takeGoodsAtListPrice(Row& line, const Row& goods);

/// An empty quote date takes that of the line above.
void carryQuoteDate(Cursor& lines, int index);

/// Makes the supplier the main supplier of every goods item that its stored lines name.
void makeMainSupplier(Store& store, const QString& supplier);

/// Every quotation entered within the dates, with its supplier's name, by date. One whose supplier is gone is left
/// out.
WorkTable quotationsEntered(Store& store, const Condition& dates);

} // namespace qnvex::purchasing
