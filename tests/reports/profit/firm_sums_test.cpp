/*
 * Runs nine profit and sales reports over the same twelve large slips and checks that each prints
 * the full total, although it is larger than a single line's columns can take. The constructor
 * books the slips, all on one day and with the same customer, salesperson, department and sender,
 * so that every grouping gathers them into one sum. The test walks a table of forms, sets the
 * period fields a form has and looks for the expected total in one column.
 */
#include "core/calendar/calendar.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmkind.h"
#include "schema/tables/dept.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "schema/tables/sender.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::Contains;
using ReportClerk = ReportClerkOf<&registerForms>;

/// On 1 March 2024 customer C1, of kind 批發, buys on twelve slips of salesperson S1 in department P1, each carried by
/// D1: on each a line of 1000 of G1 at 900,000 that cost 100,000, as much as a line's own columns hold. The month's
/// sales are 10,800,000,000, their cost 1,200,000,000 and their profit 9,600,000,000: more than a line holds.
struct FirmSums : ReportClerk {
    FirmSums() {
        add(ctmkind::table, {{"line_no", 1}, {"ctmkname", "批發"}});
        add(ctm::table, {{"ctmno", "C1"}, {"ctmkname", "批發"}});
        add(sales::table, {{"salesno", "S1"}});
        add(sender::table, {{"sender", "D1"}});
        add(dept::table, {{"deptno", "P1"}});
        add(goods::table, {{"goodno", "G1"}, {"cost", 100'000}});
        // Slips are numbered O01 to O12, and pkno takes the same counter, so it differs from line
        // to line. Each line's own amount, 1000 × 900,000, is 900,000,000; the sum passes the
        // limit, not the line.
        for (int slip = 1; slip <= 12; ++slip) {
            const QString number = QString("O%1").arg(slip, 2, 10, QChar('0'));
            add(outp::table, {{"tradeno", number},
                              {"ctmno", "C1"},
                              {"salesno", "S1"},
                              {"deptno", "P1"},
                              {"sender", "D1"},
                              {"tradedate", day},
                              {"taxmark", 1}});
            add(opitem::table, {{"tradeno", number},
                                {"ctmno", "C1"},
                                {"goodno", "G1"},
                                {"tradedate", day},
                                {"tradeqty", 1000},
                                {"saleprice", 900'000},
                                {"gamount", 900'000'000},
                                {"cost", 100'000},
                                {"pkno", slip}});
        }
    }

    // Declared after the constructor that uses it, yet set in time: default member initialisers
    // run before the constructor's body.
    const Date day{2024, 3, 1};
};

struct Printed {
    const char* form;
    const char* layout;
    const char* column;
    // Kept as text because previewed values are compared as strings; a rounded or shortened figure
    // would not match.
    const char* total;
};

TEST_F(FirmSums, EveryProfitReportHoldsTotalsBeyondALinesColumns) {
    // A form may stand here more than once, as psaledob does, to check its sales and its profit in
    // separate runs.
    const Printed printed[] = {
        {"ptotsend", "rpsendtot", "gamount", "10800000000"},   {"psaledob", "rpsaledob", "saleprice", "10800000000"},
        {"psaledob", "rpsaledob", "amount", "9600000000"},     {"pdsalesgood", "rpdsalesgood", "amount", "9600000000"},
        {"pctmksales", "rpctmksales", "amount", "9600000000"}, {"pckpro", "rpckpro", "amount", "9600000000"},
        {"pctmtot2", "rpctmtot2", "price", "10800000000"},     {"pctmtotc", "rpctmtotc", "saleprice", "10800000000"},
        {"pprofit", "rpprofit", "saleprice", "10800000000"},   {"pydprof", "rpydprof", "mar", "9600000000"},
    };
    for (const auto& [form, layout, column, total] : printed) {
        // Names the form in a failure message, since all rows of the table share the one
        // expectation below.
        SCOPED_TRACE(form);
        clerk.open(form);
        if (clerk.form().entries().has("year")) {
            // The year is written as the session's date style counts it, which need not be 2024.
            clerk.fill("year", QString::number(yearOf(day, firm.session.dateStyle())));
        } else {
            // Forms name their period differently, so each name is tried and filled just where the
            // form has it. First and last day are the same, as every slip is of that day.
            for (const char* period : {"tradedate", "period2"})
                if (clerk.form().entries().has(period))
                    clerk.fill(period, firm.session.format(day))
                        .fill(QString(period) + "_to", firm.session.format(day));
        }
        // Asks for the total among the rows rather than for an exact list, because the reports may
        // print other rows beside it.
        EXPECT_THAT(previewed(layout, {column}), Contains(total));
    }
}

} // namespace
} // namespace qnvex::reports
