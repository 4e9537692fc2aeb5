#pragma once

// What key boxes refer to: `key(outp::ctmno, "客戶代號", refer::customer)`.

#include "framework/controls/field.h"

namespace qnvex::refer {

extern const Reference customer, supplier, goodsItem, warehouse, salesperson, currencyCode, department, project,
    dataGroup, sizeGroup;

/// The short tables as the lists of combos: `combo(outp::stno, "庫別", refer::warehouses)`.
Options warehouses(Session& session);
Options salespeople(Session& session);
Options departments(Session& session);

} // namespace qnvex::refer
