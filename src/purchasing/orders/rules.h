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

/// A customer-order line, named as the documents that draw on it name it, and the due date that it is to have.
struct DueDateMove {
    QString order;
    QString goods;
    Date from;
    Date to;
};

/// Gives each customer-order line its new due date, and so does every sales slip line and purchase order line that
/// names it, so that they go on finding it; all of them or none. Refuses a line that is not on file, and a date that
/// another line of the same order and goods has already.
void moveCustomerDueDates(Session& session, const std::vector<DueDateMove>& moves);

} // namespace qnvex::purchasing
