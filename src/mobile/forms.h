#pragma once

#include "framework/form/registry.h"

namespace qnvex::mobile {

/// Of the companion program, shown in its caption and on its tile screens.
inline constexpr auto companionVersion = "05.07.0950";

/// Every form of the companion program.
void registerForms(FormRegistry& forms);

void registerTileScreens(FormRegistry& forms);
void registerPickers(FormRegistry& forms);
void registerGoodsStock(FormRegistry& forms);
void registerWarehouseStock(FormRegistry& forms);
void registerGoodsLookups(FormRegistry& forms);
void registerDailySales(FormRegistry& forms);
void registerDailyTakings(FormRegistry& forms);

} // namespace qnvex::mobile
