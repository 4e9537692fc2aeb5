#pragma once

// What the reports of quotations and orders share.

#include "core/output/report.h"
#include "framework/controls/criteria_fields.h"

namespace qnvex::salesdocs {

/// The decimals that their layouts print in, the amounts' by the rule for the totals of quotations and orders, and
/// the delivery state in words as `cPtype`.
std::map<QString, Value> orderVariables(const Session& session, const Criteria& criteria);

/// The kinds of documents by name, which is what a document keeps of its kind. A name may also be typed.
Field kindList();
inline constexpr auto kindName = textColumn("tkindname", 20);
/// The documents whose kind begins with the chosen one, or is it, as a document holds it: cut to its column.
Condition kindBeginsWith(const Criteria& criteria, const ColumnDef& stored);
Condition kindIs(const Criteria& criteria, const ColumnDef& stored);

} // namespace qnvex::salesdocs
