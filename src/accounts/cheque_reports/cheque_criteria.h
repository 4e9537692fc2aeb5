#pragma once

// What the cheque reports share: the two registers as profiles, and the criteria that they are chosen by.

#include "framework/controls/criteria_fields.h"

namespace qnvex::accounts {

/// The cheques received from customers or those issued to suppliers, with the partner and the account that name them.
struct ChequeRegister {
    const TableDef& table;
    Column<QString> checkno, partner, accno;
    Column<Date> cashdate, datadate, pcashdate;
    Column<int> outchk;
    /// The partner's name, carried in each row.
    Column<QString> partnerName;
    const TableDef& partners;
    Column<QString> partnerCode;
    /// What the layouts' variables call the partner: cBctmno, cEctmno and cCtmlist, or the same of sup.
    const char* partnerVariable;
};

const ChequeRegister& chequesReceived();
const ChequeRegister& chequesIssued();

/// The chosen state: 1 outstanding, 2 cashed, 3 every one.
inline constexpr auto chequeState = integerColumn("outchk_opt");
enum ChequeState { outstanding = 1, cashed, everyState };
/// Which date a period is of: 1 the cashing date, 2 the date received or issued, 3 the expected cashing date.
inline constexpr auto dateBasis = integerColumn("ptype");
enum DateBasis { byCashing = 1, byReceipt, byExpected };

/// The cheques in the chosen state; every state, 0 and returned or void ones included, for 3.
Condition inState(const Criteria& criteria, const Column<int>& outchk);
/// 未兌, 已兌 or 全部.
QString stateText(const Criteria& criteria);
/// The date column that the period is of.
Column<Date> basisOf(const ChequeRegister& cheques, const Criteria& criteria);
/// Where the expected cashing date was the basis, it stands in the cashing date, for the list and its order alike.
void showExpectedAsCashing(const ChequeRegister& cheques, const Criteria& criteria, WorkTable& rows);

/// The period, from the earliest to the latest cashing date on file.
Range chequePeriod(const ChequeRegister& cheques);
/// The decimals of quantities, prices and amounts, those of amounts always the system's own (1:252).
std::map<QString, Value> chequeDecimals(const Session& session);

} // namespace qnvex::accounts
