#pragma once

#include "masterdata/forms.h"

namespace qnvex::masterdata {

void registerPartnerPickers(FormRegistry& forms);

} // namespace qnvex::masterdata
