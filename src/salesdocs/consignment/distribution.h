#pragma once

#include "framework/forms.h"

namespace qnvex::salesdocs {

/// 寄售配貨: goods moved from one customer's counter to another's, by the counter returns and placements that its
/// 轉單 makes.
void registerCounterDistributionForm(FormRegistry& forms);
void registerCounterDistributionQueries(FormRegistry& forms);
void registerCounterDistributionPrint(FormRegistry& forms);
/// 期間客戶調出明細, 期間客戶調入明細 and 客戶未調出明細表.
void registerCounterDistributionLists(FormRegistry& forms);

} // namespace qnvex::salesdocs
