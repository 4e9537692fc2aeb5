#pragma once

#include "framework/controls/button.h"
#include "framework/form/form.h"

namespace qnvex {

/// A window of buttons in aligned columns, each opening a form or running a step, and one to close it.
class ButtonBoard : public Form {
public:
    ButtonBoard(FormContext context, const QString& caption, int columns, const Items& buttons);
};

/// A button of a board that opens the form of that name, grey while the program has none.
Command opening(const QString& caption, const QString& formName);

} // namespace qnvex
