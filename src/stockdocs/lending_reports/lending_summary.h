#pragma once

#include "core/session/session.h"

namespace qnvex::stockdocs {

/// A customer's lending over all time as one line: lent less returned, which is still out, the latest days of lending
/// and of return, and what the customer's sales slips leave unpaid.
QString lendingSummary(Session& session, const QString& customer);

} // namespace qnvex::stockdocs
