/*
 * Checks the report rptinstock, which adds up received quantities per goods item and warehouse,
 * including its sort order, its date and history choices and a site's own layout. The constructor
 * turns on the history tables, writes current and carried-forward lines and opens the form
 * ptinstock; the tests change its choices and preview again. Rows are compared as strings of the
 * chosen columns.
 */
#include "core/session/site_files.h"
#include "core/settings/modules.h"
#include "reports/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/hinsitem.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/stock.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// A1 into W1 twice at two unit costs and into W2, A10 into W1, and a receipt of A1 into W1 carried forward.
struct StockReceiptTotals : ReportClerk {
    StockReceiptTotals() {
        firm.settings.set(setting::historyTables, true);
        for (const QString code : {"W1", "W2"})
            add(stock::table, {{"stno", code}, {"stname", "倉庫" + code}});
        for (const QString code : {"A1", "A10"})
            add(goods::table, {{"goodno", code}, {"goodname", "貨品" + code}, {"unit", "個"}});
        add(instock::table, {{"itradeno", "N1"}, {"datadate", Date(2024, 4, 1)}});
        add(instock::table, {{"itradeno", "N2"}, {"datadate", Date(2024, 4, 9)}});
        line(insitem::table, "N1", "A1", "W2", 4, 7, Date(2024, 4, 1));
        line(insitem::table, "N1", "A1", "W1", 2, 10, Date(2024, 4, 1));
        line(insitem::table, "N2", "A10", "W1", 5, 3, Date(2024, 4, 9));
        line(insitem::table, "N2", "A1", "W1", 3, 12, Date(2024, 4, 9));
        // This line goes into the history table without a header; it brings A1 in W1 from 2 + 3 =
        // 5 to 6 as long as history is ticked.
        line(hinsitem::table, "H1", "A1", "W1", 1, 9, Date(2024, 4, 2));
        clerk.open("ptinstock");
    }

    // The cost is stored as the sale price too, so both price columns of a line carry the same
    // number.
    void line(const TableDef& table, const QString& number, const QString& goods, const QString& warehouse,
              Decimal quantity, Decimal cost, Date date) {
        add(table, {{"itradeno", number},
                    {"goodno", goods},
                    {"stno", warehouse},
                    {"tradeqty", quantity},
                    {"cost", cost},
                    {"saleprice", cost},
                    {"datadate", date}});
    }

    const std::vector<Name> columns{"goodno", "stno", "tradeqty"};
};

TEST_F(StockReceiptTotals, TotalsEachGoodsItemPerWarehouseByGoodsOrByWarehouse) {
    EXPECT_THAT(previewed("rptinstock", {"goodno", "goodname", "stname", "tradeqty", "unit"}),
                ElementsAre("A1 貨品A1 倉庫W1 6 個", "A1 貨品A1 倉庫W2 4 個", "A10 貨品A10 倉庫W1 5 個"));
    choose("psort", "{Right}");
    // By warehouse, both goods of W1 come before the A1 of W2.
    EXPECT_THAT(previewed("rptinstock", columns), ElementsAre("A1 W1 6", "A10 W1 5", "A1 W2 4"));
}

TEST_F(StockReceiptTotals, LinesCountByTheirOwnDateAndHistoryOnlyWhenTicked) {
    // History is ticked when the form opens, so this click takes the tick away and H1's single
    // unit with it.
    clerk.click("history");
    clerk.fill("datadate", "").fill("datadate_to", firm.session.format(Date(2024, 4, 8)));
    // An empty first date leaves the period open at its start, and the end of 8 April shuts out
    // slip N2, so A1 in W1 falls to the 2 of N1.
    EXPECT_THAT(previewed("rptinstock", columns), ElementsAre("A1 W1 2", "A1 W2 4"));
    clerk.fill("goodno_list", ",A10");
    // A10 was received on 9 April alone, after the period's end. A1 must not match the list
    // either, or the message would not come.
    clerk.expect("無資料").keys("{Alt+V}");
}

TEST_F(StockReceiptTotals, UnitCostsAreNotAddedUp) {
    // A layout of the site's that prints them shows the first line's, not a sum of prices.
    writeSiteFile(
        firm.session.folder, "rpt", "rptinstock.yaml",
        "title: 入庫統計\ncolumns:\n  貨品: goodno\n  庫別: stno\n  數量: tradeqty\n  成本: cost\n  單價: saleprice\n");
    // A1 in W1 is made of lines costing 10, 12 and 9. The quantities add up to 6, while cost and
    // price show the 10 of N1.
    EXPECT_THAT(previewed("rptinstock", {"goodno", "stno", "tradeqty", "cost", "saleprice"}),
                ElementsAre("A1 W1 6 10 10", "A1 W2 4 7 7", "A10 W1 5 3 3"));
}

} // namespace
} // namespace qnvex::reports
