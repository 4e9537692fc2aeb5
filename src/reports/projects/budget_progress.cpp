// 專案預算進度報表: each project's two budgets against what its customer orders and purchase orders have used of them,
// as those orders' saves keep it on the project.

#include "masterdata/references.h"
#include "reports/projects/kinds.h"
#include "reports/shared/profit.h"
#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "trade/refusals.h"

namespace qnvex::reports::projects {
namespace {

constexpr auto withClosed = logicalColumn("withclosed");
/// What is left of each budget, and how much of it was used, in percent: a small budget may be overrun many times.
constexpr auto ordersLeft = numberColumn("left1", 15, 4);
constexpr auto ordersUsed = numberColumn("used1", 15, 2);
constexpr auto purchasesLeft = numberColumn("left2", 15, 4);
constexpr auto purchasesUsed = numberColumn("used2", 15, 2);

Report budgetProgress(Session& session, const Criteria& criteria) {
    Condition wanted = criteria.range(case_::caseno) && criteria.range(case_::ctmno);
    if (!criteria[withClosed])
        wanted &= case_::closemark != 1;
    WorkTable projects = session.store
                             .fetch(from(case_::table)
                                        .leftJoin(ctm::table, ctm::ctmno == case_::ctmno)
                                        .alsoSelect({ctm::ctmname})
                                        .where(wanted)
                                        .orderBy({case_::caseno}))
                             .widened({ordersLeft, ordersUsed, purchasesLeft, purchasesUsed});
    for (Row& project : projects)
        project.set(ordersLeft, project[case_::budget] - project[case_::buduse])
            .set(ordersUsed, percentOf(project[case_::buduse], project[case_::budget]).rounded(2))
            .set(purchasesLeft, project[case_::budget2] - project[case_::buduse2])
            .set(purchasesUsed, percentOf(project[case_::buduse2], project[case_::budget2]).rounded(2));
    return {.rows = std::move(projects)};
}

} // namespace

ReportKind budgetProgressReport() {
    return {
        .caption = "專案預算進度報表",
        .criteria = rows({
            {range(case_::caseno, "專案代號 從", refer::project)},
            {range(case_::ctmno, "客戶代號 從", refer::customer, Prefill::nothing)},
            {check(withClosed, "含已結案專案")},
        }),
        .layout = "rpcaseday",
        .run = budgetProgress,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace qnvex::reports::projects
