// The customers with their credit line, chosen by the sign of the credit still free.

#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "reports/sales_queries/kinds.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/ctm.h"

namespace qnvex::reports::queries {
namespace {

constexpr auto freeCredit = integerColumn("ctype");
// The form's options count from 1 in the order of their captions, so the two must change together.
enum FreeCredit { aboveZero = 1, belowZero = 2, everyCustomer = 3 };

// Customers whose credit is just used up, say 50000 of 50000, meet neither comparison and are
// listed only under everyCustomer, which adds no condition.
Report customersByCredit(Session& session, const Criteria& criteria) {
    // Holds under each of the options: the sign of the free credit only narrows this choice
    // further.
    Condition wanted = criteria.chosen(ctm::ctmno) && inGroups(session, ctm::dtgno);
    if (criteria[freeCredit] == aboveZero)
        wanted &= ctm::credit > ctm::usecredit;
    else if (criteria[freeCredit] == belowZero)
        wanted &= ctm::credit < ctm::usecredit;
    const Query customers = from(ctm::table).where(wanted).orderBy({ctm::ctmno});
    return {.rows = session.store.fetch(criteria.narrowed(customers, {ctm::ctmno}))};
}

} // namespace

ReportKind creditLines() {
    return {
        .caption = "客戶信用額度明細表列印",
        .criteria = rows({
            {masterdata::customerRange()},
            {masterdata::customerList(ctm::ctmno)},
            {options(freeCredit, "資料類型", {"餘額大於零", "餘額小於零", "全部"})},
            {dataGroupBox()},
        }),
        .layout = "rpcreditc",
        .run = customersByCredit,
    };
}

} // namespace qnvex::reports::queries
