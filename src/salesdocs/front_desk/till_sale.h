#pragma once

// The sale at the front desk as the till starts it, which the shop front's ordering and sales screens and the tables
// start alike: its header, the moment it is made, the till's warehouse, and a card number as it is kept.

#include "core/session/session.h"
#include "platform/values/date.h"

namespace qnvex::salesdocs::cashier {

/// The customer of a sale until another is entered.
inline constexpr char walkInCustomer[] = "9999";

/// A card number as it is kept and printed: its last four digits.
QString lastFourDigits(const QString& card);

/// A customer's tax type on the sale's header: 1 to 3 as it is, any other as tax included.
void takeTaxType(Row& header, int taxmark);

/// A new sale's header, but for its number: the cashier, the customer, the date, time and shift, the warehouse and
/// terminal, the tax type and zero totals.
void startSale(Session& session, Row& header);
/// The moment a sale is made: its date and time, and the shift whose hours hold it, by which the desk's reports count
/// it on its business day.
void stampMoment(Session& session, Row& header, const DateTime& now);
/// The warehouse of the till's and the touch screens' sales: this terminal's, or the front desk's setting.
QString warehouseOfTill(Session& session);
/// What a till or a touch screen says as it opens without a warehouse, whose sales no save would take; else empty.
QString noWarehouseNotice(Session& session);
/// What is amiss with the master records that the till relies on, each as its message.
QStringList startWarnings(Session& session);

} // namespace qnvex::salesdocs::cashier
