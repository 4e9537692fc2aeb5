#pragma once

#include "framework/forms.h"

namespace qnvex::salesdocs::touch {

/// The lite ordering screen `liteorder`.
void registerLiteOrderingScreen(FormRegistry& forms);

} // namespace qnvex::salesdocs::touch
