#pragma once

#include "framework/form/item.h"

namespace qnvex::app {

/// A sample of the colour that one of the form's entries holds as blue, green and red, with a button to change it.
Item colourSample(const ColumnDef& entry, const QString& caption);

} // namespace qnvex::app
