#pragma once

#include "framework/forms.h"

namespace qnvex::salesdocs {

/// 寄櫃退貨: goods taken back from a customer's counter into one of the firm's warehouses.
void registerCounterReturnForm(FormRegistry& forms);
void registerCounterReturnQueries(FormRegistry& forms);
void registerCounterReturnPrint(FormRegistry& forms);

/// 寄售盤點: a count of what stands at a customer's counter.
void registerCounterCountForm(FormRegistry& forms);
void registerCounterCountQueries(FormRegistry& forms);
void registerCounterCountPrint(FormRegistry& forms);

/// 寄售上櫃明細報表 and 寄櫃退貨明細報表: the period's lines of placements and of counter returns.
void registerCounterPeriodLists(FormRegistry& forms);

/// 客戶寄售庫存報表, 寄售貨進出狀況表 and 寄售安全庫存報表, from the counter-stock ledger.
void registerCounterStockReports(FormRegistry& forms);

} // namespace qnvex::salesdocs
