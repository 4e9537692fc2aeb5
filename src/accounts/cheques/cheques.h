#pragma once

#include "framework/forms.h"

namespace qnvex::accounts::cheques {

/// The two registers of cheques, `checkin` and `checkout`.
void registerChequeForms(FormRegistry& forms);
/// Their searches, pickers and browse windows, and the company picker `seekcomp`.
void registerChequeSearches(FormRegistry& forms);
/// Cashing of either register, and the collection of received cheques.
void registerCashingForms(FormRegistry& forms);
/// The list of cheques handed over for collection, `pckcasha`.
void registerCollectionPrint(FormRegistry& forms);

} // namespace qnvex::accounts::cheques
