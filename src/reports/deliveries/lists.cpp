/*
 * Prints what the delivery persons carried, as a list of slips by date or by person, or as a
 * one-day report of the goods lines. The chosen form steers three places that have to agree:
 * deliveries picks the query and order, deliveriesLayout the layout, and the panel whether the end
 * date is shown.
 */
#include "masterdata/partners/boxes.h"
#include "reports/deliveries/kinds.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

#include <set>

namespace qnvex::reports {
namespace {

constexpr auto reportForm = integerColumn("reportform");
/// Of a line of the daily report: how many customers its delivery person served that day.
constexpr auto customersServed = integerColumn("ctmtot");

// The values follow the positions of the choices in the panel's options, counted from 1, so
// reordering those choices means reordering these.
enum ReportForm { byDate = 1, bySender, dailyReport };

/// Each line's count of the distinct customers among the lines of its delivery person.
void countCustomers(WorkTable& lines) {
    // Two passes, as a person's count is known only once all lines are seen: lines for customers
    // A, A and B give 2 on each of the three. The order of the lines does not matter.
    std::map<QString, std::set<QString>> served;
    for (const Row& line : lines)
        served[line[outp::sender]].insert(line[opitem::ctmno]);
    for (Row& line : lines)
        line.set(customersServed, int(served[line[outp::sender]].size()));
}

Report deliveries(Session& session, const Criteria& criteria) {
    const Condition chosen = criteria.range(outp::ctmno, outp::ctmno) && criteria.range(outp::sender, outp::sender);
    if (criteria[reportForm] == dailyReport) {
        // Only the start of the period is read here, which also keeps the customer count to a
        // single day.
        const Date day = criteria[outp::tradedate];
        WorkTable lines =
            soldLines(session, criteria,
                      {.wanted = Term(opitem::tradedate) == day && chosen && inGroups(session, opitem::dtgno),
                       .slip = {{outp::sender}, {outp::addresss}},
                       .order = {outp::sender, opitem::ctmno, opitem::tradeno, opitem::goodno},
                       .needs = {outp::sender, opitem::ctmno},
                       .carriedLast = true})
                .widened({customersServed});
        countCustomers(lines);
        lines.sort({outp::sender, opitem::goodno, opitem::ctmno});
        return {.rows = std::move(lines)};
    }
    // Any form other than the one by person is ordered by date.
    const std::vector<ColumnDef> order = criteria[reportForm] == bySender
                                             ? std::vector<ColumnDef>{outp::sender, outp::tradedate, outp::tradeno}
                                             : std::vector<ColumnDef>{outp::tradedate, outp::tradeno};
    WorkTable slips = salesSlips(
        session, criteria,
        {.wanted = criteria.between(outp::tradedate, outp::tradedate) && chosen && inGroups(session, outp::dtgno),
         .order = order,
         .carriedLast = true});
    // Both slip lists share one layout, so the form is passed along as a variable.
    return {.rows = std::move(slips), .variables = {{"nForm", criteria[reportForm]}}};
}

QString deliveriesLayout(Session&, const Criteria& criteria) {
    return criteria[reportForm] == dailyReport ? "rpdosender1" : "rpdosender";
}

ReportKind deliveriesReport() {
    Range period = range(outp::tradedate, "銷貨期間 從", Prefill::today);
    // Hidden for the daily report, which ignores the end date.
    period.to = std::move(period.to).shownIf([](Entry& at) { return at.form.get(reportForm) != dailyReport; });
    return {
        .caption = "期間人員送貨列印",
        .criteria = rows({
            {dataGroupBox()},
            {period},
            {options(reportForm, "報表格式", {"總表依日期", "總表依送貨人員", "送貨日報表(單日)"})},
            {masterdata::customerRange(outp::ctmno)},
            {senderRange()},
            {historyBox("參考歷史銷貨")},
        }),
        .layout = deliveriesLayout,
        .run = deliveries,
    };
}

} // namespace

void registerDeliveryLists(FormRegistry& forms) {
    forms.add("pdosender", deliveriesReport);
}

} // namespace qnvex::reports
