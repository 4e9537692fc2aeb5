/*
 * Fetches expense lines and turns them into two reports, one over a period and one for a single
 * claim. Both start from the same joined query and pass their rows through the same summing step,
 * so their layouts receive the same variables. Each report kind ties its criteria and layout to
 * the function that runs it.
 */
#include "framework/forms.h"
#include "masterdata/expenses/expenses.h"
#include "masterdata/references.h"
#include "schema/tables/ecitem.h"
#include "schema/tables/sales.h"

namespace qnvex::masterdata {
namespace {

// The left join keeps lines whose salesno has no match in sales; an inner join would drop them
// from the sums.
Query claimLines() {
    return from(ecitem::table).leftJoin(sales::table, sales::salesno == ecitem::salesno).alsoSelect({sales::salesname});
}

Report withSums(const WorkTable& lines) {
    return {.rows = lines,
            .variables = {{"lncount", lines.size()},
                          {"lntotalamount", lines.sum(ecitem::amount)},
                          {"lntotaltax", lines.sum(ecitem::tax)},
                          {"lntotaltamount", lines.sum(ecitem::tamount)}}};
}

Report expensesOfPeriod(Session& session, const Criteria& criteria) {
    const Condition wanted = criteria.range(ecitem::datadate) && criteria.equals(ecitem::salesno);
    return withSums(session.store.fetch(claimLines().where(wanted).orderBy({ecitem::datadate})));
}

ReportKind periodReport() {
    return {
        .caption = "期間費用明細表",
        .criteria = rows({
            {blankForAll(combo(ecitem::salesno, "業務代號", refer::salespeople))},
            {range(ecitem::datadate, "查詢期間  從", Prefill::today)},
        }),
        .layout = "rpecost",
        .run = expensesOfPeriod,
    };
}

Report oneClaim(Session& session, const Criteria& criteria) {
    WorkTable lines = session.store.fetch(claimLines().where(ecitem::tradeno == criteria.key));
    Report report = withSums(lines);
    // The row is added after the sums are taken, so a claim without lines still shows its number
    // while lncount stays 0.
    if (lines.empty())
        report.rows.append().set(ecitem::tradeno, criteria.key);
    return report;
}

ReportKind claimPrint() {
    return {.caption = "費用申請列印",
            .criteria = openingKey(ecitem::tradeno, "申請單號"),
            .layout = "rpecost1",
            .run = oneClaim};
}

} // namespace

void registerExpenseReports(FormRegistry& forms) {
    forms.add("pecost", periodReport);
    forms.add("pecost1", claimPrint);
}

} // namespace qnvex::masterdata
