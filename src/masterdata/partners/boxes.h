#pragma once

// Boxes that several forms of customers and suppliers show.

#include "framework/controls/criteria_fields.h"

namespace qnvex::masterdata {

Item paymentTerms();
Field taxKind();
/// A business number that is checked when it is left.
Field businessNumber(const Column<QString>& column, const QString& caption);
/// The customer's name on invoices.
Item invoiceTitle();
Field customerCategory(const QString& caption);
Field supplierCategory(const QString& caption);
Range customerRange();
/// The same over another table's column of customer codes.
Range customerRange(const ColumnDef& column);
Range supplierRange();
/// Refuses, as if it were not on file, the code of a customer whom the user's data groups leave out.
Field ofVisibleCustomer(Field box);

} // namespace qnvex::masterdata
