#pragma once

// What key boxes refer to: `key(outp::ctmno, "客戶代號", refer::customer)`.

#include "framework/controls/field.h"

namespace qnvex::refer {

extern const Reference customer, supplier, goodsItem, warehouse, salesperson, currencyCode, department, project,
    dataGroup, sizeGroup;

} // namespace qnvex::refer
