/*
 * Declares the functions through which the master tables' forms and pickers enter a FormRegistry.
 */
#pragma once

#include "masterdata/forms.h"

namespace qnvex::masterdata {

void registerTablePickers(FormRegistry& forms);
void registerCodeTables(FormRegistry& forms);
void registerBankAccounts(FormRegistry& forms);
void registerCompanies(FormRegistry& forms);
void registerStandardTexts(FormRegistry& forms);
void registerSmallRecords(FormRegistry& forms);

} // namespace qnvex::masterdata
