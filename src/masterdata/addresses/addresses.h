#pragma once

#include "framework/form/form.h"
#include "masterdata/forms.h"

namespace qnvex::masterdata {

/// Lets a person choose one of the places directly under a parent; a blank parent has the cities.
std::optional<Row> choosePlace(Form& form, const QString& parent);

void registerAddressHelper(FormRegistry& forms);
void registerAddressMaintenance(FormRegistry& forms);

} // namespace qnvex::masterdata
