#pragma once

#include "masterdata/forms.h"

namespace qnvex::masterdata {

void registerCustomers(FormRegistry& forms);
void registerCustomerWindows(FormRegistry& forms);
void registerSuppliers(FormRegistry& forms);
void registerPartnerPickers(FormRegistry& forms);
/// The supplier's picker, which the companion program shares.
/// With `pageSize`, it shows a page of so many suppliers at a time.
void registerSupplierPicker(FormRegistry& forms, int pageSize = 0);
void registerPartnerPrints(FormRegistry& forms);
void registerMailingLabels(FormRegistry& forms);
/// The customers' and contacts' birthdays of a stretch of the year.
void registerBirthdays(FormRegistry& forms);
/// A card of each customer.
void registerCustomerCards(FormRegistry& forms);

} // namespace qnvex::masterdata
