#pragma once

// The boxes that the touch screens show alike, under the names by which their site scripts know them.

#include "platform/store/column.h"

namespace qnvex::salesdocs::touch {

inline constexpr auto customerBox = textColumn("fgetkey2", 10);
inline constexpr auto amountBox = numberColumn("getkey6", 14, 4);
inline constexpr auto taxBox = numberColumn("getkey7", 14, 4);
inline constexpr auto invoiceBox = textColumn("getkey11", 4);
/// The goods last ordered, on the ordering screens.
inline constexpr auto orderedBox = textColumn("stextbox1", 60);
inline constexpr auto totalBox = numberColumn("stextbox3", 14, 4);
inline constexpr auto discountBox = numberColumn("stextbox4", 14, 4);
inline constexpr auto quantityBox = numberColumn("stextbox5", 14, 4);
inline constexpr auto linesBox = numberColumn("stextbox8", 5, 0);

} // namespace qnvex::salesdocs::touch
