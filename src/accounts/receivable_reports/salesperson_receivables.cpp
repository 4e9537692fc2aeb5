// 期間業務應收總計: per salesperson, what the customers owed on their slips before a period of accounts months, the
// period's sales, open returns and what was received of them, and the balance, reckoned as the receivables summary
// reckons each customer.

#include "accounts/receivable_reports/period_reports.h"
#include "accounts/receivable_reports/summary.h"
#include "accounts/refusals.h"
#include "accounts/shared/period_criteria.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/outp.h"

namespace qnvex::accounts {
namespace {

constexpr auto keepsSettled = logicalColumn("chkbox2");

Report salespersonReceivables(Session& session, const Criteria& criteria) {
    const SummaryRequest request{.month = criteria[outp::monthsec],
                                 .lastMonth = criteria.end(outp::monthsec),
                                 .leavesOutLater = true,
                                 .keepsSettled = criteria[keepsSettled],
                                 .perSalesperson = true,
                                 .firstSalesperson = criteria[outp::salesno],
                                 .lastSalesperson = criteria.end(outp::salesno)};
    Summary summary = summaryOf(session, {.ledger = trade::receivables()}, request);
    if (summary.rows.empty())
        throw Refusal(refusals::noData, BoxKind::information);
    return {.rows = std::move(summary.rows),
            .variables = {{"cBmonth", paddedCode(request.month)},
                          {"cEmonth", paddedCode(request.lastMonth)},
                          {"cBsalesno", paddedCode(request.firstSalesperson)},
                          {"cEsalesno", paddedCode(request.lastSalesperson)}}};
}

ReportKind salespersonReceivablesReport() {
    return {
        .caption = "期間業務應收總計",
        .criteria = rows({
            {monthRange(outp::monthsec, "對帳月份 從")},
            {fromBlank(range(outp::salesno, "業務代號 從", refer::salesperson))},
            {dataGroupBox()},
            {check(keepsSettled, "加入本期已沖")},
            {label("*此報表有含銷貨退回單資料")},
        }),
        .layout = "rpsalede2",
        .run = salespersonReceivables,
    };
}

} // namespace

void registerSalespersonReceivables(FormRegistry& forms) {
    forms.add("psalede2", salespersonReceivablesReport);
}

} // namespace qnvex::accounts
