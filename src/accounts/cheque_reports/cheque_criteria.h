#pragma once

// What the cheque reports share: the criteria that the cheques of either register are chosen by.

#include "accounts/cheques/registers.h"
#include "framework/controls/criteria_fields.h"

namespace qnvex::accounts {

/// The chosen state: `cheques::outstanding`, `cheques::cashed`, or 3 for every one.
inline constexpr auto chequeState = integerColumn("outchk_opt");
/// Which date a period is of: 1 the cashing date, 2 the date received or issued, 3 the expected cashing date.
inline constexpr auto dateBasis = integerColumn("ptype");
enum DateBasis { byCashing = 1, byReceipt, byExpected };

/// The cheques in the chosen state; every state, 0 and returned or void ones included, for 3.
Condition inState(const Criteria& criteria, const Column<int>& outchk);
/// 未兌, 已兌 or 全部.
QString stateText(const Criteria& criteria);
/// The date column that the period is of.
Column<Date> basisOf(const cheques::Register& book, const Criteria& criteria);
/// Where the expected cashing date was the basis, it stands in the cashing date, for the list and its order alike.
void showExpectedAsCashing(const cheques::Register& book, const Criteria& criteria, WorkTable& rows);

/// The period, from the earliest to the latest cashing date on file.
Range chequePeriod(const cheques::Register& book);
/// The decimals of quantities, prices and amounts, those of amounts always the system's own (1:252).
std::map<QString, Value> chequeDecimals(const Session& session);

} // namespace qnvex::accounts
