#pragma once

#include "masterdata/forms.h"

namespace qnvex::masterdata {

void registerGoodsForm(FormRegistry& forms);
void registerGoodsQuickAdd(FormRegistry& forms);
void registerGoodsWindows(FormRegistry& forms);
void registerGoodsPriceWindows(FormRegistry& forms);
void registerGoodsPickers(FormRegistry& forms);
void registerGoodsBatchPickers(FormRegistry& forms);
void registerGoodsReports(FormRegistry& forms);
void registerCategories(FormRegistry& forms);
/// The pickers of the goods' classes, middle classes and big classes, which the companion program shares.
void registerClassPickers(FormRegistry& forms);
void registerWarehouses(FormRegistry& forms);
/// The batch change of the goods' prices.
void registerPriceAdjustment(FormRegistry& forms);

} // namespace qnvex::masterdata
