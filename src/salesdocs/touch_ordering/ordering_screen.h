#pragma once

// The shop-front ordering screen, `output4`: menus, categories and goods as tiles, the option windows of the goods
// ordered, and the order on the right, saved as a sales slip.

#include "framework/forms.h"

namespace qnvex::salesdocs::touch {

void registerOrderingScreen(FormRegistry& forms);

} // namespace qnvex::salesdocs::touch
