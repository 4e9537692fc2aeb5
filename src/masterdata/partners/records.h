#pragma once

// Rules of customer and supplier records.

#include "core/session/session.h"

namespace qnvex::masterdata {

/// What copying from another record brings.
std::vector<ColumnDef> copiedCustomerFields();
std::vector<ColumnDef> copiedSupplierFields();

/// Refuses a wrong number, where the settings ask for the check. A blank one passes.
void checkBusinessNumber(const Settings& settings, const QString& number);
/// Refuses a member card that another stored customer has.
void checkMemberCard(Store& store, const Row& customer);
/// Stores a supplier with the customer's code and data, or refuses.
void makeSupplierOf(Session& session, const Row& customer);

/// Whether a customer or supplier has payment terms: a way of payment chosen, days or a closing day. A document
/// writes none for one that has not.
bool hasTerms(const Row& partner);
/// A customer's terms as its slips, orders and quotations write them: "貨到" or "月結", the days, the kind of payment
/// and the closing day. Empty without terms.
QString customerTerms(const Row& customer);
/// A supplier's terms as its purchase orders and requisitions write them: "貨到" or "月結", the days, and the kind of
/// cheque. Empty without terms.
QString supplierTerms(const Row& supplier);

} // namespace qnvex::masterdata
