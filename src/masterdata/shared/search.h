#pragma once

// Finding a customer or a supplier. Only the first criterion that is filled counts.

#include "core/output/criteria.h"
#include "core/session/session.h"

namespace qnvex::masterdata {

/// The box for a business number, which is matched on its eight digits.
inline constexpr auto soughtBusinessNumber = textColumn("idno", 8);

/// The customers of the user's data groups.
Query visibleCustomers(Session& session, const ViewArguments& = {});

/// Among the visible customers, narrowed by the custom fields.
WorkTable findCustomers(Session& session, const Criteria& criteria);
/// Among the visible customers, in all their addresses and without the custom fields. Without a criterion it finds
/// none.
WorkTable findCustomersInAnyAddress(Session& session, const Criteria& criteria);
WorkTable findSuppliers(Session& session, const Criteria& criteria);

} // namespace qnvex::masterdata
