/*
 * Declares registerForms and the functions it calls for the single groups, each adding its own
 * forms to the registry it is given.
 */
#pragma once

#include "framework/form/registry.h"

namespace qnvex::mobile {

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
