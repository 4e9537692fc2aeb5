#pragma once

#include "core/session/session.h"

namespace qnvex::masterdata {

/// Stores a customer with the code and the fields of a stored prospect, in the user's data group. Refuses when that
/// code is a customer's already. The prospect stays as it is.
void turnIntoCustomer(Session& session, const QString& code);

} // namespace qnvex::masterdata
