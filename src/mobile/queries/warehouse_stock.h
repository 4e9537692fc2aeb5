#pragma once

#include "core/session/session.h"
#include "framework/grid/pages.h"

namespace qnvex::mobile {

/// What a per-warehouse stock query asks for. A goods code alone ignores every list and switch, but not the unit.
struct WarehouseStockConditions {
    QString code;
    /// Lists of codes; empty lists ask nothing.
    QString goods, codes, brands, types, kinds, suppliers, places;
    /// "1" the large unit, "2" the middle unit, otherwise the base unit.
    QString unit;
    bool omitZero = false;
    bool omitStopped = false;
    bool byBrand = false;
};

/// The stock of each goods item in each warehouse, with the warehouse's name and the goods' name, by goods code or
/// by brand; `namespec` is the name followed by the specification, and `unit` the name of the unit that the stock is
/// shown in.
WorkTable warehouseStock(Session& session, const WarehouseStockConditions& wanted);
/// The same list, read a page at a time.
Paged warehouseStockPages(const WarehouseStockConditions& wanted);

} // namespace qnvex::mobile
