#pragma once

// Filling the lines of a partner's list of goods, such as what a customer buys or a supplier quotes, many at once.

#include "framework/controls/button.h"
#include "platform/store/cursor.h"

namespace qnvex {
class Form;
}

namespace qnvex::trade {

/// What a list's line takes of a goods row that a picker hands over.
using TakeGoods = std::function<void(Row& line, const Row& goods)>;

/// The goods ticked in the batch picker, after the lines that are not blank, and then room to type more.
Command batchGoodsButton(Form& form, Cursor& lines, std::function<bool(const Row&)> isBlank, TakeGoods take);
/// The goods of the chosen categories, in code order, in place of every line.
Command categoryGoodsButton(Form& form, Cursor& lines, TakeGoods take);

} // namespace qnvex::trade
