/*
 * Runs the sales return detail report against a small set of books and checks the rows it
 * previews. The fixture stores the customers, goods and returns first and opens the form last, so
 * each test starts from the form's opening entries. Tests then change entries, the user's groups
 * or the site's layout, and compare the previewed rows, which come in date order.
 */
#include "core/session/site_files.h"
#include "core/settings/modules.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hobitem.h"
#include "schema/tables/houtback.h"
#include "schema/tables/obitem.h"
#include "schema/tables/outback.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// Returns R1 (two lines, of groups N and blank) and R2 of customers C1 and C10, and R0 carried forward.
struct ReturnDetails : ReportClerk {
    ReturnDetails() {
        firm.settings.set(setting::historyTables, true);
        // C1 begins C10, and A1 begins A10, so a match on part of a code would bring in extra
        // rows.
        for (const QString code : {"C1", "C10"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}});
        for (const QString code : {"A1", "A10"})
            add(goods::table, {{"goodno", code}, {"goodname", "貨品" + code}});
        slip(outback::table, "R1", "C1", Date(2024, 3, 5), 2);
        line(obitem::table, "R1", "C1", "A1", Date(2024, 3, 5), "N");
        line(obitem::table, "R1", "C1", "A10", Date(2024, 3, 5), "");
        slip(outback::table, "R2", "C10", Date(2024, 3, 1), 1);
        line(obitem::table, "R2", "C10", "A1", Date(2024, 3, 1), "S");
        // Dated between R2 and R1, so the expected order also shows that carried forward lines are
        // merged by date, not appended.
        slip(houtback::table, "R0", "C1", Date(2024, 3, 2), 3);
        line(hobitem::table, "R0", "C1", "A1", Date(2024, 3, 2), "N");
        clerk.open("pdayob");
    }

    void slip(const TableDef& table, const QString& number, const QString& customer, Date date, Decimal tax) {
        add(table, {{"tradeno", number}, {"ctmno", customer}, {"tradedate", date}, {"tax", tax}, {"salesno", "S1"}});
    }

    void line(const TableDef& table, const QString& number, const QString& customer, const QString& goods, Date date,
              const QString& group) {
        add(table, {{"tradeno", number},
                    {"ctmno", customer},
                    {"goodno", goods},
                    {"tradedate", date},
                    {"tradeqty", 1},
                    {"saleprice", 10},
                    {"dtgno", group}});
    }

    const std::vector<Name> columns{"tradeno", "goodno", "tax"};
};

TEST_F(ReturnDetails, ListsTheLinesOfThePeriodWithEachReturnsTaxOnce) {
    EXPECT_EQ(clerk.text("tradedate"), firm.session.format(Date(2024, 3, 1)));
    // R1's tax of 2 stands on its last listed line, with 0 on the line before, so the column adds
    // up to 6.
    EXPECT_THAT(previewed("rpdayob", columns), ElementsAre("R2 A1 1", "R0 A1 3", "R1 A1 0", "R1 A10 2"));
    // The box opens ticked; this click clears it and R0 drops out.
    clerk.click("history");
    EXPECT_THAT(previewed("rpdayob", columns), ElementsAre("R2 A1 1", "R1 A1 0", "R1 A10 2"));
}

TEST_F(ReturnDetails, PickListsTakeWholeCodesAndServeOneRun) {
    clerk.fill("ctmno", "C1").fill("ctmno_to", "C10").fill("ctmno_list", ",C1").fill("goodno_list", "A1,");
    // With A10 filtered out, A1 is R1's last listed line and carries the tax of 2.
    EXPECT_THAT(previewed("rpdayob", columns), ElementsAre("R0 A1 3", "R1 A1 2"));
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    EXPECT_THAT(previewed("rpdayob", columns), ElementsAre("R2 A1 1", "R0 A1 3", "R1 A1 0", "R1 A10 2"));
}

TEST_F(ReturnDetails, DataGroupsAdmitWholeItemsAndLinesWithoutAGroup) {
    // Without a comma "NS" is a single item, matching neither N nor S, so just the line with a
    // blank group remains.
    firm.session.user.groups = {true, "NS"};
    EXPECT_THAT(previewed("rpdayob", columns), ElementsAre("R1 A10 2"));
    firm.session.user.groups = {true, "N,X"};
    EXPECT_THAT(previewed("rpdayob", columns), ElementsAre("R0 A1 3", "R1 A1 0", "R1 A10 2"));
}

TEST_F(ReturnDetails, ASitesLayoutThatPrintsNoTaxStillTakesTheLines) {
    writeSiteFile(firm.session.folder, "rpt", "rpdayob.yaml", "title: 銷退明細\ncolumns:\n  單號: tradeno\n");
    // R1 appears twice because its two lines stay separate even when their printed text is the
    // same.
    EXPECT_THAT(previewed("rpdayob", {"tradeno"}), ElementsAre("R2", "R0", "R1", "R1"));
}

} // namespace
} // namespace qnvex::reports
