/*
 * Seeds the customers and salesperson that the receivable report tests share, and stores sales
 * slips and returns for them. The constructor runs before that of a derived fixture, which can
 * therefore call `slip` and `back` at once. Both put shared defaults first and the caller's
 * columns after them, then add one header row without item lines.
 */
#pragma once

#include "accounts/forms.h"
#include "core/calendar/accounts_month.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "schema/tables/sales.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::accounts {

/// Customers C1 and C2 and salesperson S1, amounts in whole dollars; documents are stored as the write-offs left
/// them.
struct ReceivableFirm : ReportClerkOf<&registerForms> {
    using Values = std::vector<std::pair<ColumnDef, Value>>;

    ReceivableFirm() {
        // The summary test expects its form to open on the range C1 to C2, so a customer numbered
        // outside it would change that result.
        firm.add(ctm::table, {{ctm::ctmno, "C1"},
                              {ctm::ctmname, "大同商行"},
                              {ctm::addressc, "台北市中山路1號"},
                              {ctm::addressr, "台北市發票路2號"},
                              {ctm::addresss, "新北市倉庫路3號"},
                              {ctm::areano, "104"},
                              {ctm::attention, "王小明"}});
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "永安行"}, {ctm::addressc, "台中市公園路9號"}});
        firm.add(sales::table, {{sales::salesno, "S1"}, {sales::salesname, "陳業務"}});
    }

    /// The accounts month of a day of 2024.
    QString month(int number) const { return accountsMonth(firm.session, Date(2024, number, 1)); }

    void slip(const QString& number, const QString& customer, const Values& more) {
        Values values{{outp::tradeno, number}, {outp::ctmno, customer}, {outp::salesno, "S1"}, {outp::taxmark, 1}};
        // Appended last so that a repeated column takes the caller's value: a slip given salesno
        // "S2" counts for S2, not S1.
        values.insert(values.end(), more.begin(), more.end());
        firm.add(outp::table, values);
    }

    // In the reports, `paymark` 1 is an open return that lowers the balance, 2 one already offset;
    // 0 enters no figure.
    void back(const QString& number, const QString& customer, int paymark, const Values& more) {
        Values values{{outback::tradeno, number},
                      {outback::ctmno, customer},
                      {outback::salesno, "S1"},
                      {outback::taxmark, 1},
                      {outback::paymark, paymark}};
        values.insert(values.end(), more.begin(), more.end());
        firm.add(outback::table, values);
    }
};

} // namespace qnvex::accounts
