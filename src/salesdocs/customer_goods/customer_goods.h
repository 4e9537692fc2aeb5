#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::salesdocs {

/// The customer goods list `ctmgood` and its browse window.
void registerCustomerGoods(FormRegistry& forms);
/// Labels of the goods of the customers' lists.
void registerCustomerGoodsLabels(FormRegistry& forms);
/// The days per unit of the customers' goods, worked out from their buys.
void registerUnitDays(FormRegistry& forms);

} // namespace qnvex::salesdocs
