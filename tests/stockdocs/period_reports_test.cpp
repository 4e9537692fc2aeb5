#include "core/server/moving.h"
#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "platform/store/odbc/odbc_connection.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hinsitem.h"
#include "schema/tables/hsmpitemp.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/sup.h"
#include "support/first_page.h"
#include "support/server_session.h"
#include "support/test_database.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trading_firm.h"

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
namespace kinds = trade::kinds;

/// Materials issued at A and B between the 5th and the 8th, and a line carried forward before them and among them.
struct IssueReport : TradingFirm {
    IssueReport() {
        firm.settings.set(setting::historyTables, true);
        add(goods::table, {{"goodno", "G12"}, {"goodname", "長螺絲"}, {"unit", "支"}});
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}});
        add(ctm::table, {{"ctmno", "C2"}, {"ctmname", "永安行"}});
        add(sup::table, {{"supno", "V1"}, {"supname", "萬豐"}});
        save(kinds::receiving(), march(1), "G1", 40, 6);
        save(kinds::receiving(), march(1), "G12", 9, 6, {{"stno", "B"}});
        save(kinds::materialIssue(), march(8), "G1", 3, 0, {{"ctmno", "C1"}, {"prodno", "P1"}});
        save(kinds::materialIssue(), march(5), "G12", 2, 0, {{"stno", "B"}, {"supno", "V1"}});
        save(kinds::materialIssue(), march(5), "G1", 4, 0, {{"ctmno", "C2"}});
        for (const auto& [day, quantity] : {std::pair{4, 1}, {5, 6}})
            add(hsmpitemp::table, {{"smopno", "H1"},
                                   {"tradedate", march(day)},
                                   {"goodno", "G1"},
                                   {"stno", "A"},
                                   {"ctmno", "C1"},
                                   {"tradeqty", quantity}});
    }

    bool has(const QString& control) { return clerk.form().control(control) != nullptr; }
    QStringList issued() { return previewed("rpdsmop", {"tradedate", "goodno", "tradeqty", "goodname"}); }
};

TEST_F(IssueReport, ListsThePeriodsIssuesWithTheCarriedForwardOnesAmongThem) {
    clerk.open("pdsmop");
    EXPECT_FALSE(has("ctmno") || has("supno"));
    const QString fifth = "2024-03-05", eighth = "2024-03-08";
    // The period starts at the first live issue, so the line of the 4th is outside it.
    EXPECT_THAT(issued(), ElementsAre(fifth + " G12 2 長螺絲", fifth + " G1 4 螺絲", fifth + " G1 6 螺絲",
                                      eighth + " G1 3 螺絲"));
    clerk.click("history");
    EXPECT_THAT(issued(), ElementsAre(fifth + " G12 2 長螺絲", fifth + " G1 4 螺絲", eighth + " G1 3 螺絲"));

    // Bounds are whole codes: G1 as the last does not take in G12.
    clerk.fill("goodno", "G1").fill("goodno_to", "G1").fill("datadate", firm.session.format(march(1)));
    EXPECT_THAT(issued(), ElementsAre(fifth + " G1 4 螺絲", eighth + " G1 3 螺絲"));
    firm.outputs.clear();
    clerk.fill("stno", "B").fill("stno_to", "B").expect("無資料").keys("{Alt+V}");
    EXPECT_THAT(firm.outputs, IsEmpty());
}

TEST_F(IssueReport, KeepsToThePartnerThatTheIssuesShow) {
    firm.settings.set(setting::materialIssueCounterpart, 2);
    clerk.open("pdsmop");
    EXPECT_FALSE(has("supno"));
    clerk.fill("ctmno", "C1");
    EXPECT_EQ(clerk.text("ctmname"), "大同商行");
    EXPECT_THAT(previewed("rpdsmop", {"smopno", "tradeqty", "prodno"}), ElementsAre("H1 6 ", "M00001 3 P1"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("C1 大同商行"));
    clerk.expect("此資料不在檔內").fill("ctmno", "C9").keys("{Esc}");
    firm.settings.set(setting::materialIssueCounterpart, 1);
    clerk.open("pdsmop");
    EXPECT_FALSE(has("ctmno"));
    clerk.fill("supno", "V1");
    EXPECT_THAT(previewed("rpdsmop", {"goodno", "supno"}), ElementsAre("G12 V1"));
    // A supplier that is not on file is taken, and finds nothing.
    clerk.fill("supno", "V9").expect("無資料").keys("{Alt+V}");
}

/// Receipts on the 3rd, into both warehouses, and on the 6th; a line carried forward of the 5th.
struct ReceiptReport : TradingFirm {
    ReceiptReport() {
        firm.settings.set(setting::historyTables, true);
        const auto line = [](const QString& code, const QString& warehouse, Decimal quantity) {
            return rowOf(insitem::table, {{"goodno", code}, {"stno", warehouse}, {"tradeqty", quantity}, {"cost", 7}});
        };
        trade::save(firm.session, kinds::stockReceipt(),
                    {rowOf(instock::table, {{"datadate", march(3)}}), {line("G1", "A", 5), line("G2", "B", 3)}});
        save(kinds::stockReceipt(), march(6), "G1", 2, 0, {{"cost", 4}});
        add(hinsitem::table,
            {{"itradeno", "H1"}, {"datadate", march(5)}, {"goodno", "G2"}, {"stno", "A"}, {"tradeqty", 9}});
        // A line whose goods item is gone, dated apart from its receipt.
        add(insitem::table,
            {{"itradeno", "X1"}, {"datadate", march(20)}, {"goodno", "G9"}, {"stno", "A"}, {"tradeqty", 1}});
    }

    QStringList received() { return previewed("rpdayinstock", {"datadate", "goodno", "stno", "tradeqty", "goodname"}); }
};

TEST_F(ReceiptReport, ListsLinesByTheirOwnDateAndWarehouse) {
    clerk.open("pdayinstock");
    EXPECT_THAT(received(), ElementsAre("2024-03-03 G1 A 5 螺絲", "2024-03-03 G2 B 3 墊片", "2024-03-05 G2 A 9 墊片",
                                        "2024-03-06 G1 A 2 螺絲"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"35", "8"}));
    clerk.fill("stno", "A").fill("stno_to", "A").click("history");
    EXPECT_THAT(received(), ElementsAre("2024-03-03 G1 A 5 螺絲", "2024-03-06 G1 A 2 螺絲"));

    clerk.fill("datadate_to", firm.session.format(march(20))).fill("goodno", "").fill("goodno_to", "");
    clerk.fill("goodno_list", ",G9");
    EXPECT_THAT(received(), ElementsAre("2024-03-20 G9 A 1 "));
    EXPECT_EQ(clerk.text("goodno_list"), "");
    clerk.fill("datadate", firm.session.format(march(7))).fill("datadate_to", firm.session.format(march(19)));
    clerk.expect("無資料").keys("{Alt+V}");
}

// 金額 is quantity times cost: for a user who may not see cost it is left out with the cost, on the screen and in the
// file of 報表轉檔.
TEST_F(ReceiptReport, KeepsTheCostAndWhatItMakesFromAUserWhoMayNotSeeIt) {
    firm.settings.set(setting::userRights, true);
    firm.session.user.seesCosts = false;
    clerk.open("pdayinstock");
    for (const char* road : {"{Alt+V}", "{Alt+T}"}) {
        firm.outputs.clear();
        clerk.keys(road);
        ASSERT_EQ(firm.outputs.size(), 1) << road;
        EXPECT_THAT(firm.outputs[0].texts(),
                    testing::AllOf(testing::Contains("螺絲"), testing::Not(testing::Contains("35")),
                                   testing::Not(testing::Contains("金額")), testing::Not(testing::Contains("成本"))))
            << road;
    }
}

/// G1 sells 12 at A and 3 at B on the 10th, of which 2 come back; G2 sells the day after.
struct DailySales : TradingFirm {
    DailySales() {
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}});
        save(kinds::receiving(), march(1), "G1", 40, 6);
        save(kinds::receiving(), march(1), "G1", 5, 6, {{"stno", "B"}});
        save(kinds::receiving(), march(1), "G2", 5, 2);
        save(kinds::salesSlip(), march(10), "G1", 12, 10, {{"ctmno", "C1"}});
        save(kinds::salesSlip(), march(10), "G1", 3, 10, {{"ctmno", "C1"}, {"stno", "B"}});
        save(kinds::salesReturn(), march(10), "G1", 2, 10, {{"ctmno", "C1"}});
        save(kinds::salesSlip(), march(11), "G1", 1, 10, {{"ctmno", "C1"}});
        save(kinds::salesSlip(), march(11), "G2", 5, 10, {{"ctmno", "C1"}});
    }

    QStringList counted() {
        return previewed("rpdayst", {"goodno", "goodname", "unit", "soldqty", "retqty", "quantity"});
    }
};

TEST_F(DailySales, ListsWhatSoldBesideTheStockLeftThatDay) {
    clerk.open("pdayst");
    EXPECT_EQ(clerk.text("tradedate"), firm.session.format(firm.session.today()));
    clerk.expect("無資料").keys("{Alt+V}");
    clerk.fill("tradedate", firm.session.format(march(10)));
    EXPECT_THAT(counted(), ElementsAre("G1 螺絲 支 15 2 32"));
    clerk.fill("stno", "B");
    EXPECT_THAT(counted(), ElementsAre("G1 螺絲 支 3 0 2"));
    clerk.fill("stno", "").fill("tradedate", firm.session.format(march(11)));
    EXPECT_THAT(counted(), ElementsAre("G1 螺絲 支 1 0 31", "G2 墊片 片 5 0 0"));
    clerk.fill("goodno_list", ",G2");
    EXPECT_THAT(counted(), ElementsAre("G2 墊片 片 5 0 0"));
    // The range of goods narrows what sold, not the stock that each item had.
    clerk.fill("goodno_list", "").fill("goodno_to", "G1");
    EXPECT_THAT(counted(), ElementsAre("G1 螺絲 支 1 0 31"));
}

// On the server the stock that the day left is added up of the goods sold that day alone: more goods in stock bring no
// more rows, and the list is the file's.
TEST_F(DailySales, OnTheServerAddUpTheStockOfTheGoodsSoldAlone) {
    NEEDS_TEST_SERVER();
    clerk.open("pdayst").fill("tradedate", firm.session.format(march(10)));
    const QStringList onFile = counted();
    ASSERT_THAT(onFile, ElementsAre("G1 螺絲 支 15 2 32"));
    clerk.form().cancel();
    Store& server = moveBooksToTestServer(firm);
    Session& books = firm.session.books();
    const auto& connection = dynamic_cast<const OdbcConnection&>(server.connection());
    const auto listed = [&] {
        clerk.open("pdayst").fill("tradedate", firm.session.format(march(10)));
        const qint64 before = connection.traffic().rows;
        QStringList rows = counted();
        const qint64 brought = connection.traffic().rows - before;
        clerk.form().cancel();
        return std::pair(rows, brought);
    };
    const auto [first, brought] = listed();
    EXPECT_EQ(first, onFile);
    const trade::DocumentKind& receiving = kinds::receiving();
    for (int item = 10; item < 40; ++item) {
        const QString code = QString("G%1").arg(item);
        transacted(books.store, [&] { books.store.insert(goods::table, Row(goods::table).set(goods::goodno, code)); });
        const Values values{{receiving.date.name, march(1)}, {"stno", "A"}, {"goodno", code}, {"tradeqty", 5}};
        trade::save(books, receiving,
                    {rowOf(*receiving.table, values, {}), {rowOf(*receiving.lines.table, values, {})}});
    }
    const auto [again, broughtAgain] = listed();
    EXPECT_EQ(again, onFile);
    EXPECT_EQ(broughtAgain, brought);
}

} // namespace
} // namespace qnvex::stockdocs
