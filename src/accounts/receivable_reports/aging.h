#pragma once

#include "framework/form/registry.h"

namespace qnvex::accounts {

/// 應收帳齡分析表: what customers still owed at a cut-off date, by the age of the sales.
void registerAging(FormRegistry& forms);

} // namespace qnvex::accounts
