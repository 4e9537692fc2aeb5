#pragma once

#include "core/session/session.h"
#include "framework/grid/pages.h"

namespace qnvex::mobile {

/// What a goods stock query asks for. A goods code alone ignores every condition.
struct StockConditions {
    QString code;
    /// Lists of codes; empty lists ask nothing.
    QString goods, kinds, suppliers, places;
    /// "1" the large unit, "2" the middle unit, otherwise the base unit.
    QString unit;
    bool omitZero = false;
    bool omitStopped = false;
    /// Each goods item counted as its material, and totalled under the material's code.
    bool byMaterial = false;
};

/// The goods' stock counters, by goods code; `namespec` is the name followed by the specification, and `unit` the
/// name of the unit that the stock is shown in.
WorkTable goodsStock(Session& session, const StockConditions& wanted);
/// The same list, read a page at a time; a page of totals by material is a page of materials.
Paged goodsStockPages(Session& session, const StockConditions& wanted);

} // namespace qnvex::mobile
