// The shipped export of the salesperson sales details closes with one grand total, the tax included.

#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "support/outside_readers.h"
#include "support/report_clerk.h"

namespace qnvex::reports {
namespace {

using ReportClerk = ReportClerkOf<&registerForms>;

// Adds nothing to the base; it gives the test a fixture name of its own.
struct SalesDetailExport : ReportClerk {};

TEST_F(SalesDetailExport, TheTotalRowCountsTheRowsAndPutsTheAmountWithTheTaxInEverySummedColumn) {
    // Matches the way the dates are typed into the form further down.
    firm.settings.set(setting::dateStyle, 2);
    add(sales::table, {{"salesno", "S1"}, {"salesname", "業務"}});
    add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "客戶"}});
    add(goods::table, {{"goodno", "A"}, {"goodname", "貨品"}});
    add(outp::table, {{"tradeno", "O1"},
                      {"salesno", "S1"},
                      {"ctmno", "C1"},
                      {"tradedate", Date(2024, 3, 5)},
                      {"tax", 5.4_d},
                      {"exrate", 1}});
    // The first element fixes the tuple type, from which the braced second one is then built. The
    // lines come to 1 × 10 + 2 × 20 = 50.
    for (const auto& [quantity, price, number] : {std::tuple(1, 10, 1), {2, 20, 2}})
        add(opitem::table, {{"tradeno", "O1"},
                            {"ctmno", "C1"},
                            {"goodno", "A"},
                            {"tradedate", Date(2024, 3, 5)},
                            {"tradeqty", quantity},
                            {"saleprice", price},
                            {"pkno", number}});
    clerk.open("pdayos").fill("salesno", "S1").fill("tradedate", "2024/01/01").fill("tradedate_to", "2024/12/31");
    clerk.keys("{Alt+E}");
    // value(0) gives an empty string when no file was opened, so the assertion below stops the
    // test before anything is read.
    const QString file = firm.prompter.openedFiles.value(0);
    ASSERT_FALSE(file.isEmpty());
    // 50 of sales and 5.4 of tax, to the column's whole units.
    EXPECT_EQ(spreadsheetRows(file).last(), "'總計:共   2 筆'|||||||55|' '");
}

} // namespace
} // namespace qnvex::reports
