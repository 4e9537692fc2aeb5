#pragma once

// Everything that the declaration of a form needs.

#include "framework/form/registry.h"
#include "framework/kinds/browse_window.h"
#include "framework/kinds/button_board.h"
#include "framework/kinds/code_table.h"
#include "framework/kinds/dialog.h"
#include "framework/kinds/picker.h"
#include "framework/kinds/query_dialog.h"
#include "framework/kinds/record_form.h"
#include "framework/kinds/report_form.h"

namespace qnvex {

/// The pop-ups and adjust windows that any form may open.
void registerFrameworkForms(FormRegistry& forms);

} // namespace qnvex
