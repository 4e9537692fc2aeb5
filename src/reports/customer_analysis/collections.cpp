// What customers paid: each receipt's money received, by month of a year or over five periods side by side.

#include "masterdata/partners/boxes.h"
#include "masterdata/shared/choosers.h"
#include "reports/customer_analysis/kinds.h"
#include "reports/shared/months.h"
#include "reports/shared/receipts.h"
#include "schema/tables/cashin.h"
#include "trade/refusals.h"

#include <array>

namespace qnvex::reports {
namespace {

using masterdata::customerList;

/// The receipts that the condition chooses, each as its customer, its date and the money it took in.
WorkTable receipts(Session& session, const Criteria& criteria, const Condition& wanted) {
    return receiptsTaken(session, criteria, wanted, {cashin::ctmno, cashin::datadate},
                         {cashin::ctmno, cashin::datadate});
}

Condition ofCustomers(const Criteria& criteria) {
    return criteria.range(cashin::ctmno) && criteria.listed(cashin::ctmno);
}

Report yearlyCollections(Session& session, const Criteria& criteria) {
    const auto [first, last] = daysOfYear(criteria[yearNumber].toInt(), session.dateStyle());
    const WorkTable taken = receipts(
        session, criteria, ofCustomers(criteria) && Term(cashin::datadate) >= first && Term(cashin::datadate) <= last);
    return {.rows = spreadOverMonths(taken, cashin::ctmno, monthOfDate(cashin::datadate), moneyTaken),
            .variables = monthHeadings(session, criteria)};
}

/// The five periods: the first is that of the receipts' own dates, the others have boxes of their own.
const std::array<Column<Date>, 5> periods{cashin::datadate, dateColumn("period2"), dateColumn("period3"),
                                          dateColumn("period4"), dateColumn("period5")};
const std::array<Column<Decimal>, 5> periodAmounts{numberColumn("amount1", 14, 3), numberColumn("amount2", 14, 3),
                                                   numberColumn("amount3", 14, 3), numberColumn("amount4", 14, 3),
                                                   numberColumn("amount5", 14, 3)};
constexpr auto periodsTotal = numberColumn("subtot", 14, 3);

/// One row per customer who paid in any of the periods: what each period took in from them, and the five added up.
/// A receipt that falls in two periods that overlap counts in each, since each column says what its period took in, and
/// so in the total twice.
Report fivePeriods(Session& session, const Criteria& criteria) {
    WorkTable rows({cashin::ctmno, periodAmounts[0], periodAmounts[1], periodAmounts[2], periodAmounts[3],
                    periodAmounts[4], periodsTotal});
    std::map<QString, int> rowOf;
    for (size_t period = 0; period < periods.size(); ++period) {
        for (const Row& receipt : receipts(
                 session, criteria, ofCustomers(criteria) && criteria.between(periods[period], cashin::datadate))) {
            const QString code = receipt[cashin::ctmno];
            auto [at, added] = rowOf.try_emplace(code, rows.size());
            if (added)
                rows.append().set(cashin::ctmno, code);
            Row& row = rows[at->second];
            row.set(periodAmounts[period], row[periodAmounts[period]] + receipt[moneyTaken]);
            row.set(periodsTotal, row[periodsTotal] + receipt[moneyTaken]);
        }
    }
    rows.sort({cashin::ctmno});
    return {.rows = std::move(rows)};
}

} // namespace

ReportKind yearlyCollectionsReport() {
    return {
        .caption = "客戶年實收統計表",
        .criteria = rows({
            {masterdata::customerRange(cashin::ctmno)},
            {beside({yearBox("收款年度"), label("(現金、匯款、票據及預收)")})},
            {customerList(cashin::ctmno)},
            {historyBox("參考歷史收款")},
        }),
        .layout = "rpyctmcash",
        .run = yearlyCollections,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

/// The periods start as the five months up to this one, the oldest first.
ReportKind fivePeriodCollectionsReport() {
    static const char* const captions[] = {"第一期 收款期間 從", "第二期 收款期間 從", "第三期 收款期間 從",
                                           "第四期 收款期間 從", "第五期 收款期間 從"};
    std::vector<Items> criteria{{masterdata::customerRange(cashin::ctmno)}};
    for (int period = 0; period < int(periods.size()); ++period) {
        Range months = range(periods[period], captions[period]);
        const int back = int(periods.size()) - 1 - period;
        months.from.firstValue = [back](Session& session) {
            return Value(session.today().firstOfMonth().addMonths(-back));
        };
        months.to.firstValue = [back](Session& session) {
            return Value(session.today().firstOfMonth().addMonths(-back).lastOfMonth());
        };
        criteria.push_back({months});
    }
    criteria.push_back({customerList(cashin::ctmno)});
    criteria.push_back({historyBox("參考歷史收款")});
    return {
        .caption = "客戶實收五期分析",
        .criteria = rows(criteria),
        .layout = "rpctmtot5",
        .run = fivePeriods,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace qnvex::reports
