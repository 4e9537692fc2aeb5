#pragma once

// The header boxes that an invoice and its packing list share: where the goods go, on what, and under which terms.

#include "trade/form/document_form.h"

namespace qnvex::salesdocs {

/// A text box that a double-click or F2 fills from a picker's chosen row: a term's name, a mark's text.
Field pickedText(trade::DocumentForm& form, const ColumnDef& column, const QString& caption, const char* picker,
                 const ColumnDef& chosen);

/// Currency and rate, both always shown: a shipment abroad is billed in its buyer's currency.
Item currencyAndRate(trade::DocumentForm& form);

/// Shipper, ports, vessel, voyage, ETD and ETA, L/C, trade and payment terms.
Item shipmentFields(trade::DocumentForm& form);

} // namespace qnvex::salesdocs
