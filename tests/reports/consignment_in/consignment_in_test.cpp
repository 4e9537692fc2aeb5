/*
 * Checks the reports on consigned goods, and the settlement of their commissions, against a few
 * sales and a return whose amounts can be worked out by hand. A test with sales first calls sell,
 * which points store_ at the books it is given and fills them through put, sold and returned; it
 * then opens a form, previews its report and compares chosen columns as text. The same rows can go
 * into the session's own store or a server database, so both routes are held to the same figures.
 */
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/gcacc.h"
#include "schema/tables/gcacc2.h"
#include "schema/tables/gcitem.h"
#include "schema/tables/gcrate.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sup.h"
#include "support/report_clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/amounts/consignment.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// V1 places A1 at 20% by its code and A2 by its category at 10%; A3 has no rate. V2 has no sheet.
struct ConsignedSales : ReportClerk {
    /// Keeps the books in the session's store, the file's or the server's.
    void sell(Session& books) {
        // Comes before the first put, which writes through this pointer.
        store_ = &books.store;
        put(sup::table, {{"supno", "V1"}, {"supname", "寄售廠商"}});
        put(sup::table, {{"supno", "V2"}, {"supname", "一般廠商"}});
        put(goods::table, {{"goodno", "A1"}, {"goodname", "茶葉"}, {"supno", "V1"}, {"kindno", "K1"}});
        put(goods::table, {{"goodno", "A2"}, {"goodname", "茶具"}, {"supno", "V1"}, {"kindno", "K1"}});
        put(goods::table, {{"goodno", "A3"}, {"goodname", "茶點"}, {"supno", "V1"}, {"kindno", "K3"}});
        put(goods::table, {{"goodno", "B1"}, {"goodname", "咖啡"}, {"supno", "V2"}, {"kindno", "K1"}});
        put(ctm::table, {{"ctmno", "C1"}, {"ctmname", "客戶C1"}});
        put(gcrate::table, {{"supno", "V1"}});
        // A1 is of category K1 too, so both rates fit it; its own 20 wins over the category's 10.
        // A2 meets the K1 row alone, and A3, of K3, meets neither.
        put(gcitem::table, {{"supno", "V1"}, {"pkno", 1}, {"goodno", "A1"}, {"pfrate", 20}});
        put(gcitem::table, {{"supno", "V1"}, {"pkno", 2}, {"kindno", "K1"}, {"pfrate", 10}});
        sold("S1", "A1", 2, 100, today);
        sold("S2", "A2", 3, 50, today);
        sold("S3", "A3", 1, 80, today);
        // S4 is of V2's goods and S0 lies 40 days back, so neither may show up over the period on
        // which the forms open.
        sold("S4", "B1", 5, 10, today);
        sold("S0", "A1", 9, 100, today.addDays(-40));
        returned("R1", "A1", 1, 100, today);
    }
    void sell() { sell(firm.session); }

    void put(const TableDef& table, const NamedValues& values) {
        transacted(*store_, [&] { store_->insert(table, rowOf(table, values)); });
    }
    // The rate goes on the line, not the slip. The default 0 counts as the home currency: S1's 2 ×
    // 100 is listed as 200.
    void sold(const QString& number, const QString& goodsItem, int quantity, int price, Date date,
              const Decimal& rate = 0) {
        put(outp::table, {{"tradeno", number}, {"ctmno", "C1"}, {"tradedate", date}});
        put(opitem::table, {{"tradeno", number},
                            {"ctmno", "C1"},
                            {"tradedate", date},
                            {"goodno", goodsItem},
                            {"tradeqty", quantity},
                            {"saleprice", price},
                            {"exrate", rate},
                            {"pkno", 1}});
    }
    // Quantity and price are positive as in a sale; the reports turn the sign, so R1 is listed as
    // -100.
    void returned(const QString& number, const QString& goodsItem, int quantity, int price, Date date) {
        put(outback::table, {{"tradeno", number}, {"ctmno", "C1"}, {"tradedate", date}});
        put(obitem::table, {{"tradeno", number},
                            {"ctmno", "C1"},
                            {"tradedate", date},
                            {"goodno", goodsItem},
                            {"tradeqty", quantity},
                            {"saleprice", price},
                            {"pkno", 1}});
    }

    // Borrowed from the session passed to sell, and null until then.
    Store* store_ = nullptr;

    // The base is constructed first, so firm is ready when this is initialised.
    const Date today = firm.session.today();
};

TEST_F(ConsignedSales, ThePeriodsSalesOfConsignedGoodsAreListedBySupplier) {
    sell();
    clerk.open("pdaygclist");
    EXPECT_THAT(previewed("rpdaygclist", {"supno", "tradeno", "goodno", "tradeqty", "gcamount"}),
                ElementsAre("V1 S1 A1 2 200", "V1 S2 A2 3 150", "V1 S3 A3 1 80"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"廠商: V1 寄售廠商", "合計 3 筆"}));
}

TEST_F(ConsignedSales, EachLinesCommissionIsAtItsGoodsRateOrItsCategorysAndAReturnGivesItBack) {
    sell();
    clerk.open("pgclist");
    EXPECT_THAT(
        previewed("rpgclist", {"tradeno", "linekind", "gcamount", "pfrate", "gccomm", "gcdue"}),
        ElementsAre("R1 銷退 -100 20 -20 -80", "S1 銷貨 200 20 40 160", "S2 銷貨 150 10 15 135", "S3 銷貨 80 0 0 80"));
    clerk.open("pgctot");
    // Sold is 200 + 150 + 80, the commission 40 + 15 + 0 - 20, and the amount due 330 - 35.
    EXPECT_THAT(previewed("rpgctot", {"supno", "soldamt", "retamt", "gcamount", "gccomm", "gcdue"}),
                ElementsAre("V1 430 -100 330 35 295"));
}

TEST_F(ConsignedSales, OnTheServerRouteTheyAreReadAndSettledInTheServersBooks) {
    NEEDS_TEST_SERVER();
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    sell(books);
    clerk.open("pgctot");
    EXPECT_THAT(previewed("rpgctot", {"supno", "soldamt", "retamt", "gccomm", "gcdue"}),
                ElementsAre("V1 430 -100 35 295"));
    trade::Document settlement{Row(gcacc::table).set(gcacc::datadate, today)};
    // Takes in today's lines of V1 alone, the same ones the report has just totalled, so the saved
    // document must come to its 295.
    settlement.lines = trade::unsettledLines(books, today, today, "V1", "V1");
    trade::save(books, trade::kinds::commissionSettlement(), settlement);
    EXPECT_EQ(books.store.value(gcacc2::tamount, from(gcacc2::table)), 295);
    // Saving has marked the lines as settled, so a second settlement finds nothing, even with no
    // supplier given.
    EXPECT_TRUE(trade::unsettledLines(books, today, today, {}, {}).empty());
    // Neither the settlement nor the sales may have landed in the session's own store.
    EXPECT_FALSE(store.any(from(gcacc::table)) || store.any(from(outp::table)));
}

// A line in another currency counts at its rate, and every line as on the file, on the server too.
TEST_F(ConsignedSales, ALineInAnotherCurrencyCountsAtItsRateOnBothRoutes) {
    // The rows are written through this fixture's sell and store_, even when the report is read
    // through another clerk.
    const auto listed = [&](ReportClerk& at, Session& books) {
        sell(books);
        // 2 × 10 × 4.25 is 85; 10% of it, 8.5, is rounded to 9, which leaves 76.
        sold("S5", "A2", 2, 10, today, 4.25_d);
        at.clerk.open("pgclist");
        return at.previewed("rpgclist", {"tradeno", "linekind", "gcamount", "pfrate", "gccomm", "gcdue"});
    };
    const QStringList onFile = listed(*this, firm.session);
    EXPECT_THAT(onFile, ElementsAre("R1 銷退 -100 20 -20 -80", "S1 銷貨 200 20 40 160", "S2 銷貨 150 10 15 135",
                                    "S3 銷貨 80 0 0 80", "S5 銷貨 85 10 9 76"));
    if (testServerFolder().isEmpty())
        return;
    // A fixture is abstract until TestBody is defined; the empty body allows a second one, with
    // its own firm and clerk, inside this test.
    struct Elsewhere : ConsignedSales {
        void TestBody() override {}
    } onServer;
    EXPECT_EQ(listed(onServer, keepBooksIn(onServer.firm.session, newTestDatabase())), onFile);
}

TEST_F(ConsignedSales, AnEmptyPeriodSaysSo) {
    // Nothing was sold, so the preview answers with the message and puts out no report.
    clerk.open("pgctot").expect("無此資料", Answer::ok).keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty());
}

} // namespace
} // namespace qnvex::reports
