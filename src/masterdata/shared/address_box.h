#pragma once

#include "framework/controls/field.h"

namespace qnvex::masterdata {

/// An address with the button of the address helper, whose result is added to it. Shift+F2 opens the helper too.
Item addressBox(Field address);
/// The same without the button, for a grid.
Field withAddressHelper(Field address);

} // namespace qnvex::masterdata
