#pragma once

#include "framework/forms.h"

namespace qnvex::salesdocs {

/// 寄售上櫃: the firm's goods placed at a customer's counter, where they stay the firm's until they are sold.
void registerPlacementForm(FormRegistry& forms);
void registerPlacementQueries(FormRegistry& forms);
void registerPlacementPrint(FormRegistry& forms);

/// 寄售銷貨: what a customer reports sold off its counter, with the sales slip that carries it.
void registerCounterSaleForm(FormRegistry& forms);
void registerCounterSaleQueries(FormRegistry& forms);
void registerCounterSalePrint(FormRegistry& forms);
/// 寄售銷貨明細報表.
void registerCounterSaleReport(FormRegistry& forms);
/// 消費者銷貨明細表, 消費者銷貨排名表 and 銷售貨品類別統計, over the counter sales that name a consumer.
void registerConsumerReports(FormRegistry& forms);

} // namespace qnvex::salesdocs
