#pragma once

#include "framework/kinds/browse_window.h"
#include "trade/amounts/totals.h"

namespace qnvex::trade {

/// The browse window of a kind of priced slip. `first` are its number, date, partner code and partner name; the rest
/// of the columns, and the orders, are the same for every kind. The source must deliver the partner's name. Each slip's
/// amounts show in the decimals that `decimals`, the kind's rule, gives them.
BrowseWindow slipBrowse(const QString& caption, Source source, std::vector<Field> first, const QString& totalCaption,
                        AmountDecimals decimals);

} // namespace qnvex::trade
