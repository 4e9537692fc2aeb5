#pragma once

#include "masterdata/refusals.h"

// What the documents' shared rules and the areas above them repeat when they refuse.

namespace qnvex::refusals {

inline constexpr auto noSuchBarcode = "無此貨品條碼";
/// An invoice of the file of invoices whose lines are not there.
inline constexpr auto invoiceWithoutLines = "此INVOICE明細無資料";

} // namespace qnvex::refusals
