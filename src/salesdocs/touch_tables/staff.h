#pragma once

// Who may open a dining table: the shop front's staff, each with a password of their own and the salesperson whose
// sales they ring up, and the shifts that they work.

#include "salesdocs/touch_tables/table_service.h"

namespace qnvex::salesdocs::touch_tables {

/// A staff member or a shift as the verification offers them: a code and the name on its tile.
struct Named {
    QString code;
    QString name;
};

/// The shop front's staff, by code.
std::vector<Named> staffOf(Store& store);
/// The shifts, in the order of their list.
std::vector<Named> shiftsOf(Store& store);

/// The salesperson of the staff member whose code and password these are, and the shift, which may be blank but is
/// otherwise one of the list. Refuses a code that it does not know, a wrong password, a staff member without a
/// salesperson and a shift that is not in the list. A password that was stored as typed is stored as a digest once it
/// has matched.
Staff verifyStaff(Store& store, const QString& code, const QString& password, const QString& shift);

} // namespace qnvex::salesdocs::touch_tables
