#pragma once

#include "framework/forms.h"

namespace qnvex::stockdocs {

/// The serial numbers' form, with its picker, query and browse window.
void registerSerialNumberForm(FormRegistry& forms);
/// The lists of serial numbers and warranties, and the warranty certificates.
void registerSerialNumberReports(FormRegistry& forms);

} // namespace qnvex::stockdocs
