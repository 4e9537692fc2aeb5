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
void registerWarehouses(FormRegistry& forms);

} // namespace qnvex::masterdata
