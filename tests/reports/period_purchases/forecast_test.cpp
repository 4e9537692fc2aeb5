/*
 * Books two suppliers' forecasts and deliveries and checks the rows, subtotals and message of the
 * report rpdaysgold, from the fixture's own session and then from books kept on a test server. A
 * test calls fill first, because that points store_ at the books put writes to. Through put,
 * forecast and received turn short argument lists into table rows. The test then opens the form
 * pdaysgold, sets its ranges and compares the previewed columns as strings.
 */
#include "reports/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/sdgitem.h"
#include "schema/tables/sup.h"
#include "schema/tables/supgold.h"
#include "support/report_clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// V1 expects 10 of A1 at 5 and 4 of A2 at 20 in March 2026 and 6 of A1 in April; V2 1 of A1 at 100 in March. V1
/// delivers 7 and 2 of A1 in March and takes 1 back, and 9 in May; V2 delivers 3 of A1 in March at 90. V1's forecast
/// of 2025 and what it delivered then stay out.
struct Forecasts : ReportClerk {
    // Takes the session as an argument so that the same rows can go into other books than the
    // fixture's. store_ has to be set before the first put, which dereferences it.
    void fill(Session& books) {
        store_ = &books.store;
        put(sup::table, {{"supno", "V1"}, {"supname", "預估廠商"}});
        put(sup::table, {{"supno", "V2"}, {"supname", "另一廠商"}});
        put(goods::table, {{"goodno", "A1"}, {"goodname", "茶葉"}});
        put(goods::table, {{"goodno", "A2"}, {"goodname", "茶具"}});
        forecast("F1", "V1", "2026", {{"03", "A1", 10, 5}, {"03", "A2", 4, 20}, {"04", "A1", 6, 5}});
        forecast("F2", "V2", "2026", {{"03", "A1", 1, 100}});
        forecast("F0", "V1", "2025", {{"03", "A1", 50, 5}});
        received(ipitem::table, "V1", "A1", Date(2026, 3, 5), 7, 5);
        received(ipitem::table, "V1", "A1", Date(2026, 3, 20), 2, 6);
        received(ibitem::table, "V1", "A1", Date(2026, 3, 25), 1, 5);
        received(ipitem::table, "V1", "A1", Date(2026, 5, 1), 9, 5);
        received(ipitem::table, "V1", "A1", Date(2025, 3, 5), 40, 5);
        received(ipitem::table, "V2", "A1", Date(2026, 3, 10), 3, 90);
    }
    void fill() { fill(firm.session); }

    struct Line {
        const char* month;
        const char* goodsItem;
        int quantity, price;
    };
    void forecast(const QString& number, const QString& supplier, const QString& year, std::vector<Line> lines) {
        put(supgold::table, {{"tradeno", number}, {"supno", supplier}, {"yearno", year}});
        for (const Line& line : lines)
            put(sdgitem::table, {{"tradeno", number},
                                 {"supno", supplier},
                                 {"yearno", year},
                                 {"monthno", line.month},
                                 {"goodno", line.goodsItem},
                                 {"tradeqty", line.quantity},
                                 {"saleprice", line.price}});
    }
    // The table gives the direction: quantities are passed as positive numbers, and the report
    // takes an ibitem line off where it adds an ipitem line.
    void received(const TableDef& lines, const QString& supplier, const QString& goodsItem, Date date, int quantity,
                  int price) {
        // One counter numbers deliveries and returns together, so fill writes R1 to R6 and no two
        // slips share a number.
        put(lines, {{"tradeno", "R" + QString::number(++slips_)},
                    {"supno", supplier},
                    {"goodno", goodsItem},
                    {"tradedate", date},
                    {"tradeqty", quantity},
                    {"saleprice", price}});
    }
    void put(const TableDef& table, const NamedValues& values) {
        transacted(*store_, [&] { store_->insert(table, rowOf(table, values)); });
    }

    Store* store_ = nullptr;
    int slips_ = 0;
    const std::vector<Name> shown{"supno", "monthno", "goodno", "tradeqty", "famount",
                                  "pqty",  "pamount", "dqty",   "prate"};
};

TEST_F(Forecasts, EachForecastLineStandsBesideWhatItsSupplierDeliveredInItsMonthNetOfReturns) {
    fill();
    clerk.open("pdaysgold").fill("yearno", "2026");
    // For V1's A1 in March, 7 + 2 - 1 = 8 were delivered for 35 + 12 - 5 = 42, which leaves 2 of
    // the 10 expected and makes 42 of 50, or 84 percent. V2 delivered 3 against 1, so its
    // difference is negative and its rate 270.
    EXPECT_THAT(previewed("rpdaysgold", shown), ElementsAre("V1 03 A1 10 50 8 42 2 84", "V1 03 A2 4 80 0 0 4 0",
                                                            "V1 04 A1 6 30 0 0 6 0", "V2 03 A1 1 100 3 270 -2 270"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"廠商: V1 預估廠商", "V1 小計", "合計"}));
    // The page is saved as a picture just when the environment variable names a folder; an
    // ordinary run writes none.
    if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
        firm.outputs[0].savePng(folder + "/rpdaysgold.png");
    clerk.fill("bmonth", "4").fill("bmonth_to", "12").fill("supno", "V1").fill("supno_to", "V1");
    // The 9 delivered in May fall within months 4 to 12 but match no forecast line, so they give
    // no row of their own.
    EXPECT_THAT(previewed("rpdaysgold", shown), ElementsAre("V1 04 A1 6 30 0 0 6 0"));
}

TEST_F(Forecasts, AYearWithoutForecastsSaysSo) {
    fill();
    clerk.open("pdaysgold").fill("yearno", "2024").expect("無此資料", Answer::ok).keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty());
}

TEST_F(Forecasts, OnTheServerRouteTheServersBooksAreRead) {
    NEEDS_TEST_SERVER();
    fill(keepBooksIn(firm.session, newTestDatabase()));
    clerk.open("pdaysgold").fill("yearno", "2026").fill("supno", "V2").fill("supno_to", "V2");
    EXPECT_THAT(previewed("rpdaysgold", shown), ElementsAre("V2 03 A1 1 100 3 270 -2 270"));
    // The fixture's own store holds no forecast lines, so the row above can't have been read from
    // there.
    EXPECT_FALSE(store.any(from(sdgitem::table)));
}

} // namespace
} // namespace qnvex::reports
