#pragma once

#include "framework/form/registry.h"

namespace qnvex::salesdocs {

/// 銷貨整批匯入系統 and its batch picker.
void registerSalesBatchImport(FormRegistry& forms);

} // namespace qnvex::salesdocs
