/*
 * Adjusts document kinds and their slips for several families: some functions hand back columns or
 * an altered copy, others replace a kind's check callbacks in place, so the order in which those
 * are applied decides which checks remain.
 */
#include "trade/kinds/common.h"

#include "core/session/refusal.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"

namespace qnvex::trade::kinds {

ForeignColumns settledBy(std::vector<ColumnDef> alsoShared) {
    alsoShared.insert(alsoShared.end(), {outp::recpno, outp::accno});
    return {{outp::moneypay, outp::discount, outp::tpay, outp::tdis, outp::unpay, outp::clsmark}, alsoShared};
}

void markUnsettled(Session&, Document& returned) {
    if (returned.header[outback::paymark] == 0)
        returned.header.set(outback::paymark, 1);
}

DocumentKind simplified(DocumentKind kind, PostedMarks leftOut) {
    kind.projectFollowsNumber = nullptr;
    kind.lines.renumbered = kind.extraLines.renumbered = false;
    kind.lines.posting->leftOut = leftOut;
    kind.lines.posting->choosesLot = true;
    kind.logging = Logging::none;
    return kind;
}

void setShortageChecks(DocumentKind& kind, const std::vector<StockLevel>& levels) {
    // The lambda holds its own copy of kind, so later changes to kind do not reach these checks.
    // Checks set earlier are replaced, not kept.
    kind.checks = [kind, levels](Session& session, const Document& draft, const Document* stored) {
        for (const StockLevel level : levels)
            checkShortage(session, kind, draft, stored, level);
    };
}

void keepConsignmentSlips(DocumentKind& kind) {
    // Wraps the checks already set, so they must be in place before this runs. A new slip has no
    // stored one and goes straight to them.
    kind.checks = [others = kind.checks](Session& session, const Document& draft, const Document* stored) {
        if (stored)
            refuseConsignmentSlip(stored->header, "修改");
        others(session, draft, stored);
    };
    kind.eraseChecks = [](Session&, const Document& stored) { refuseConsignmentSlip(stored.header, "刪除"); };
}

void refuseWithoutCounter(const Row& header) {
    if (header[common::ctmno].isEmpty())
        throw blankBox({.column = common::ctmno.name.toString(), .naming = "未輸入%1,故不可存檔"}, "客戶代號");
}

} // namespace qnvex::trade::kinds
