#pragma once

// The criteria, and what they tell the layouts, that the period reports of receivables and payables share.

#include "framework/controls/criteria_fields.h"
#include "framework/controls/field.h"
#include "trade/settlement/ledger.h"

namespace qnvex::accounts {

/// From blank, so that documents without a code are taken too, to the highest code of the referred table.
Range fromBlank(Range range);

/// The decimals of quantities, prices and totals for the layouts.
std::map<QString, Value> decimalsOf(const Session& session);

/// A code or a month as the layouts' variables hold it: trimmed, and padded to ten places.
QString paddedCode(const QString& text);

/// The list of codes of `column` as it was typed, with the comma that closes its last code, as the layouts read it.
QString typedList(const Criteria& criteria, const ColumnDef& column);

/// Which of a side's slips a period list takes, by what they still owe: 1 those settled, 2 those not, 3 every one.
Field settledStateBox();
/// The side's slips in the chosen state.
Condition inSettledState(const Criteria& criteria, const trade::Ledger& ledger);
/// 已收, 未收 or 全部, as the layouts print the state.
QString settledStateCaption(const Criteria& criteria);

} // namespace qnvex::accounts
