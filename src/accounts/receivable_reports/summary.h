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
    QString firstPartner, lastPartner; // a blank end leaves the range open
    QStringList partners;              // empty: every partner
    QString project;                   // blank: every project
    bool leavesOutLater = false;       // 排除下期未收
    bool keepsSettled = false;         // 加入本期已沖
    bool withAdvances = false;         // 加印預收餘額
};

/// One row per partner, in partner order, with the amounts rounded to three places. A partner whose balance is 0
/// is left out, unless it had business in the month and `keepsSettled` asks for it; `found` tells whether any
/// document counted at all, as the rows may be empty either way.
struct Summary {
    WorkTable rows;
    bool found = false;
};
Summary summaryOf(Session& session, const SummaryProfile& profile, const SummaryRequest& request);

/// 客戶應收對帳總表.
void registerSummary(FormRegistry& forms);

} // namespace qnvex::accounts
