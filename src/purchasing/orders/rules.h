#pragma once

// The rules of purchase orders.

#include "trade/document/kind.h"

namespace qnvex::purchasing {

/// Raises what is on order from suppliers of each goods item and each customer-order line that a line serves, and
/// charges the order to its project. In numbering mode 4 a new order is numbered after its customer order.
trade::DocumentKind purchaseOrder();

/// Whether purchase orders are numbered after their customer order (setting 1:246 "4").
bool numbersByCustomerOrder(const Settings& settings);
/// The number that the next purchase order of a customer order gets: that order's number, "-" and three digits. Empty
/// when the customer order is not on file.
QString nextNumberOf(Session& session, const QString& customerOrder);

} // namespace qnvex::purchasing
