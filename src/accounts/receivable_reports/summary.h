#pragma once

// The summary of what partners owe, or are owed, for one accounts month: one row per partner with what was open
// from earlier months, the month's documents, what later months have billed already, and the balance.

#include "framework/form/registry.h"
#include "trade/settlement/ledger.h"

namespace qnvex::accounts {

/// What differs between the sides.
struct SummaryProfile {
    const trade::Ledger& ledger;
    /// The month's tax and, on request, the partner's advance figures.
    bool taxAndAdvances = true;
    /// Only documents of the user's data groups count; the side's documents carry them.
    bool keepsToGroups = true;
    /// The balance at the month's end (`nowunpay`) includes what was brought forward, rather than the month alone.
    bool monthEndsWithBroughtForward = false;
};

struct SummaryRequest {
    QString month;
    QString lastMonth;                 // the last month of a period that starts in `month`; blank: that month alone
    QString firstPartner, lastPartner; // a blank end leaves the range open
    QStringList partners;              // empty: every partner
    QString project;                   // blank: every project
    bool leavesOutLater = false;       // 排除下期未收
    bool keepsSettled = false;         // 加入本期已沖
    bool withAdvances = false;         // 加印預收餘額
    /// One row per salesperson of the documents (`salesno`), of a range whose blank end leaves it open, in place of
    /// one per partner; the advances are the partners' and are not added.
    bool perSalesperson = false;
    QString firstSalesperson, lastSalesperson;
};

/// One row per partner (or salesperson), in code order, with the amounts rounded to three places. A partner whose
/// balance is 0 is left out, unless it had business in the month and `keepsSettled` asks for it; `found` tells whether
/// any document counted at all, as the rows may be empty either way.
struct Summary {
    WorkTable rows;
    bool found = false;
};
Summary summaryOf(Session& session, const SummaryProfile& profile, const SummaryRequest& request);

/// 客戶應收對帳總表.
void registerSummary(FormRegistry& forms);

} // namespace qnvex::accounts
