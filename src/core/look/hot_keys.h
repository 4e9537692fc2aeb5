#pragma once

class QWidget;

namespace qnvex {

/// From now on, in every window of the program, Alt and a letter or digit press at once the button that shows that
/// letter, as 是(Y) in a question, and are never typed into a box. A window that presses its own buttons by their
/// letters, as a form does, says so with `keepsItsHotKeys`.
void pressButtonsByHotKeys();

void keepsItsHotKeys(QWidget& window);

} // namespace qnvex
