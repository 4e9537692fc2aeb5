#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::salesdocs {

/// The customer goods list `ctmgood` and its browse window.
void registerCustomerGoods(FormRegistry& forms);
/// Labels of the goods on a customer's list.
void registerCustomerGoodsLabels(FormRegistry& forms);

} // namespace qnvex::salesdocs
