#pragma once

#include "accounts/forms.h"
#include "core/calendar/accounts_month.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "schema/tables/sales.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex::accounts {

/// Customers C1 and C2 and salesperson S1, amounts in whole dollars; documents are stored as the write-offs left
/// them.
struct ReceivableFirm : testing::Test {
    using Values = std::vector<std::pair<ColumnDef, Value>>;

    ReceivableFirm() {
        firm.settings.set(setting::amountDecimals, 0);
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
        values.insert(values.end(), more.begin(), more.end());
        firm.add(outp::table, values);
    }

    void back(const QString& number, const QString& customer, int paymark, const Values& more) {
        Values values{{outback::tradeno, number},
                      {outback::ctmno, customer},
                      {outback::salesno, "S1"},
                      {outback::taxmark, 1},
                      {outback::paymark, paymark}};
        values.insert(values.end(), more.begin(), more.end());
        firm.add(outback::table, values);
    }

    /// Each row as its values with blanks between them.
    static QStringList listed(const WorkTable& rows, const std::vector<Name>& columns) {
        QStringList lines;
        for (const Row& row : rows) {
            QStringList cells;
            for (const Name& column : columns)
                cells << row.value(column).toText();
            lines << cells.join(u' ');
        }
        return lines;
    }

    /// Previews the report of the form on top, and saves its first page when QNVEX_PICTURES names a folder.
    const RecordedOutput& preview(const QString& layout) {
        firm.outputs.clear();
        clerk.photograph().keys("{Alt+V}");
        const RecordedOutput& output = firm.outputs.at(0);
        EXPECT_EQ(output.report.layout, layout);
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            output.savePng(folder + "/" + layout + ".png");
        return output;
    }

    QStringList previewed(const QString& layout, const std::vector<Name>& columns) {
        return listed(preview(layout).report.rows, columns);
    }

    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    registerForms(forms);
                }};
};

} // namespace qnvex::accounts
