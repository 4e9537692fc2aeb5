#pragma once

// The screens on which a staff member signs for a table before it is ordered at: `class2`, where the code and the
// password are typed and the shift is picked, and `class3`, where the staff and the shifts are tiles and the password
// is typed on the screen's keyboard. Each hands back the staff member's salesperson and the shift; cancelled, nothing.

#include "framework/forms.h"
#include "salesdocs/touch_tables/table_service.h"

namespace qnvex::salesdocs::touch_tables {

/// What a verification screen hands back: the salesperson as the key, with the shift.
Choice answerOf(const Staff& staff);
/// The salesperson and the shift of an answer; blank when the screen was cancelled.
Staff answeredStaff(const std::optional<Choice>& answer);

/// `class2`, `class3` and the shifts' picker `seekpossch`. The key of their arguments is the current shift, which
/// they offer first.
void registerVerification(FormRegistry& forms);

} // namespace qnvex::salesdocs::touch_tables
