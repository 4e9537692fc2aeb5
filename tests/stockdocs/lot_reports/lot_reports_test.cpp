#include "../trading_firm.h"
#include "core/server/moving.h"
#include "core/settings/cost.h"
#include "core/settings/modules.h"
#include "platform/store/odbc/odbc_connection.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/mbcitem.h"
#include "schema/tables/mbcost.h"
#include "schema/tables/monthsec.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "stockdocs/costing/month.h"
#include "support/first_page.h"
#include "support/server_session.h"
#include "support/test_database.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/amounts/cost.h"

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;
namespace kinds = trade::kinds;

/// G1 received into lots L1 and L2 at A, sold from L1, and some of L2 moved to B; G2 received without a lot.
struct LotReports : TradingFirm {
    LotReports() {
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}});
        save(kinds::receiving(), march(1), "G1", 40, 6, {{"lotno", "L1"}, {"limitdate", Date(2025, 3, 1)}});
        save(kinds::receiving(), march(1), "G1", 10, 5, {{"lotno", "L2"}, {"limitdate", Date(2024, 9, 1)}});
        save(kinds::receiving(), march(2), "G2", 5, 2);
        save(kinds::salesSlip(), march(10), "G1", 12, 10, {{"ctmno", "C1"}, {"lotno", "L1"}});
        save(kinds::transfer(), march(13), "G1", 4, 0, {{"istno", "B"}, {"lotno", "L2"}});
    }

    void fillPeriod(int from, int to, const QString& box = "period") {
        clerk.fill(box, firm.session.format(march(from))).fill(box + "_to", firm.session.format(march(to)));
    }
};

TEST_F(LotReports, LotStockAddsUpToTheWarehousesAsOfAnyDay) {
    const std::vector<Name> columns{"goodno", "stno", "lotno", "quantity", "inprice", "whqty"};
    clerk.open("plgqty");
    const RecordedOutput& today = preview("rplgqty");
    EXPECT_THAT(listed(today.report.rows, columns),
                ElementsAre("G1 A L1 28 6 34", "G1 A L2 6 5 34", "G1 B L2 4 5 4", "G2 A  5 0 5"));
    EXPECT_TRUE(today.report.variables.at("lCheck").toBool());
    // Each subtotal names its goods item and warehouse.
    const QStringList printed = today.texts();
    for (const QString subtotal : {"G1 A 總倉 小計", "G1 B 門市 小計", "G2 A 總倉 小計"})
        EXPECT_TRUE(printed.contains(subtotal)) << subtotal.toStdString() << printed.join(' ').toStdString();

    clerk.fill("enddate", firm.session.format(march(12)));
    const RecordedOutput& earlier = preview("rplgqty");
    EXPECT_THAT(listed(earlier.report.rows, {"goodno", "stno", "lotno", "quantity"}),
                ElementsAre("G1 A L1 28", "G1 A L2 10", "G2 A  5"));
    EXPECT_FALSE(earlier.report.variables.at("lCheck").toBool());

    clerk.fill("enddate", firm.session.format(march(31))).fill("lotno", "2");
    EXPECT_THAT(previewed("rplgqty", {"stno", "lotno"}), ElementsAre("A L2", "B L2"));
    clerk.fill("lotno", "").fill("limitdate", firm.session.format(Date(2024, 12, 31)));
    EXPECT_THAT(previewed("rplgqty", {"stno", "lotno", "limitdate"}),
                ElementsAre("A L2 2024-09-01", "B L2 2024-09-01"));
    clerk.fill("limitdate", "").fill("kindno", "五金");
    EXPECT_THAT(previewed("rplgqty", {"goodno"}), ElementsAre("G1", "G1", "G1"));
}

// On the server the lots at nothing stay there: only the lots that hold something cross, with their details, and the
// lots listed are the file's, a lot's second row left to its first.
TEST_F(LotReports, OnTheServerTheLotsAtNothingStayThere) {
    NEEDS_TEST_SERVER();
    add(bgoods::table, {{"stno", "A"}, {"goodno", "G1"}, {"lotno", "L2"}, {"quantity", 99}});
    const std::vector<Name> columns{"goodno", "stno", "lotno", "quantity", "inprice", "limitdate", "whqty"};
    clerk.open("plgqty");
    const QStringList onFile = listed(preview("rplgqty").report.rows, columns);
    ASSERT_EQ(onFile.size(), 4);
    clerk.form().cancel();
    Store& server = moveBooksToTestServer(firm);
    Session& books = firm.session.books();
    const auto& connection = dynamic_cast<const OdbcConnection&>(server.connection());
    const auto onServer = [&] {
        clerk.open("plgqty");
        const qint64 before = connection.traffic().rows;
        QStringList rows = listed(preview("rplgqty").report.rows, columns);
        const qint64 brought = connection.traffic().rows - before;
        clerk.form().cancel();
        return std::pair(rows, brought);
    };
    const auto [first, brought] = onServer();
    EXPECT_EQ(first, onFile);
    for (int lot = 10; lot < 30; ++lot)
        for (const auto& [kind, more] :
             {std::pair{kinds::receiving(), Values{}}, {kinds::salesSlip(), {{"ctmno", "C1"}}}}) {
            Values values{{kind.date.name, march(20)},        {"stno", "A"},   {"goodno", "G1"},
                          {"lotno", QString("L%1").arg(lot)}, {"tradeqty", 3}, {"saleprice", 1}};
            values.insert(values.end(), more.begin(), more.end());
            trade::save(books, kind, {rowOf(*kind.table, values), {rowOf(*kind.lines.table, values)}});
        }
    const auto [again, broughtAgain] = onServer();
    EXPECT_EQ(again, onFile);
    EXPECT_EQ(broughtAgain, brought);
}

// The lots of today, which their rows hold, leave out a slip dated later, as the ledger does, and take it in as of its
// day; so does a second lot row that a lot may have, of which the first counts.
TEST_F(LotReports, TheLotsOfTodayLeaveOutWhatASlipDatedLaterMoves) {
    const Date tomorrow = firm.session.today().addDays(1);
    save(kinds::salesSlip(), tomorrow, "G1", 5, 10, {{"ctmno", "C1"}, {"lotno", "L1"}});
    add(bgoods::table, {{"stno", "A"}, {"goodno", "G1"}, {"lotno", "L2"}, {"quantity", 99}});
    const std::vector<Name> columns{"stno", "lotno", "quantity"};
    clerk.open("plgqty");
    EXPECT_THAT(previewed("rplgqty", columns), ElementsAre("A L1 28", "A L2 6", "B L2 4", "A  5"));
    clerk.fill("enddate", firm.session.format(tomorrow));
    EXPECT_THAT(previewed("rplgqty", columns), ElementsAre("A L1 23", "A L2 6", "B L2 4", "A  5"));
    // With nothing dated later, today's lots are their rows: a slip removed behind the posting's back leaves them as
    // they were, which the lot check would report.
    clerk.fill("enddate", firm.session.format(firm.session.today()));
    transacted(firm.store, [&] {
        firm.store.remove(opitem::table, opitem::tradedate == tomorrow);
        firm.store.remove(outp::table, outp::tradedate == tomorrow);
    });
    EXPECT_THAT(previewed("rplgqty", columns), ElementsAre("A L1 23", "A L2 6", "B L2 4", "A  5"));
}

// Among lot rows enough to be read in several stretches at once, a lot's first row gives its dates and cost, as in the
// posting, and a later row of the same lot, in another stretch, changes nothing.
TEST_F(LotReports, ALotsFirstRowGivesItsDatesAndCostAmongManyLotRows) {
    transacted(firm.store, [&] {
        firm.store.execute(Sql{"WITH RECURSIVE numbers(value) AS (SELECT 0 UNION ALL SELECT value + 1 FROM numbers "
                               "WHERE value < 59999) INSERT INTO bgoods (stno, goodno, lotno, inprice) "
                               "SELECT 'A', 'G9', printf('X%05d', value), 1 FROM numbers"});
    });
    add(bgoods::table, {{"stno", "A"}, {"goodno", "G1"}, {"lotno", "L1"}, {"inprice", 99}, {"limitdate", march(1)}});
    clerk.open("plgqty");
    EXPECT_THAT(previewed("rplgqty", {"stno", "lotno", "inprice", "limitdate", "whqty"}),
                ElementsAre("A L1 6 2025-03-01 34", "A L2 5 2024-09-01 34", "B L2 5 2024-09-01 4", "A  0  5"));
}

/// What came back without a lot (a return of 3 G1 into A, and G2 as received without one) holds no cost of its own: it
/// is valued at the goods' cost, as the stock value report values it. G1 costs 4 on average and 3 standard; G2 2 and
/// none, so that under the standard cost rule of a new firm its blank lot is worth nothing on either report.
TEST_F(LotReports, TheBlankLotIsValuedAtTheGoodsCostAsTheStockIs) {
    save(kinds::salesReturn(), march(14), "G1", 3, 10, {{"ctmno", "C1"}});
    const std::vector<Name> columns{"goodno", "stno", "lotno", "quantity", "inprice"};
    clerk.open("plgqty");
    EXPECT_THAT(previewed("rplgqty", columns),
                ElementsAre("G1 A  3 3", "G1 A L1 28 6", "G1 A L2 6 5", "G1 B L2 4 5", "G2 A  5 0"));
    firm.settings.set(setting::unitCostRule, int(trade::CostBasis::average));
    EXPECT_THAT(previewed("rplgqty", columns),
                ElementsAre("G1 A  3 4", "G1 A L1 28 6", "G1 A L2 6 5", "G1 B L2 4 5", "G2 A  5 2"));
    // 3 x 4 + 28 x 6 + 6 x 5 + 4 x 5 + 5 x 2
    EXPECT_THAT(firm.outputs.at(0).texts(), testing::Contains("240"));
}

TEST_F(LotReports, TheLotStockKeepsItsCostsFromAUserWhoMayNotSeeThem) {
    firm.settings.set(setting::userRights, true);
    firm.session.user.seesCosts = false;
    clerk.open("plgqty");
    const RecordedOutput& shown = preview("rplgqty");
    EXPECT_THAT(listed(shown.report.rows, {"lotno", "quantity", "inprice"}),
                ElementsAre("L1 28 0", "L2 6 0", "L2 4 0", " 5 0"));
    EXPECT_THAT(shown.texts(), testing::AllOf(testing::Not(testing::Contains("批號成本")),
                                              testing::Not(testing::Contains("金額")), testing::Contains("庫存量")));
}

TEST_F(LotReports, ALotsMovementsFollowWhatItHeldBefore) {
    clerk.open("plgio").fill("lotno", "L2");
    fillPeriod(5, 31);
    EXPECT_THAT(previewed("rplgio", {"stno", "gmark2", "tradeqty"}),
                ElementsAre("A 上期庫存 10", "A 調出 -4", "B 調入 4"));
    // The blank lot is a lot like any other.
    clerk.fill("lotno", "");
    fillPeriod(1, 31);
    EXPECT_THAT(previewed("rplgio", {"goodno", "stno", "lotno", "gmark2", "tradeqty"}),
                ElementsAre("G1 A L1 進貨 40", "G1 A L1 銷貨 -12", "G1 A L2 進貨 10", "G1 A L2 調出 -4",
                            "G1 B L2 調入 4", "G2 A  進貨 5"));
}

TEST_F(LotReports, ManyGoodsItemsLotsComeAFewItemsAtATimeAsTheyDoAllAtOnce) {
    // Lots received before the period, some sold in it to a customer by name, and a sale that moves nothing.
    for (int item = 100; item < 250; ++item) {
        const QString code = QString("G%1").arg(item), lot = QString("L%1").arg(item % 2);
        add(goods::table, {{"goodno", code}});
        save(kinds::receiving(), march(1), code, item % 7 + 1, 2, {{"lotno", lot}});
        if (item % 3 == 0)
            save(kinds::salesSlip(), march(15), code, 1, 10, {{"ctmno", "C1"}, {"lotno", lot}});
    }
    save(kinds::salesSlip(), march(16), "G120", 0, 10, {{"ctmno", "C1"}, {"lotno", "L0"}});
    const std::vector<Name> columns{"goodno", "stno", "lotno", "tradedate", "gmark2", "tradeno", "tradeqty", "remark"};
    // Many goods are read a part at a time, the goods up to G199 and from G2 on all at once; the pages count the rows
    // before they are read.
    const auto rowsOf = [&](const QString& first, const QString& last) {
        clerk.fill("goodno", first).fill("goodno_to", last);
        const RecordedOutput& output = preview("rplgio");
        const QStringList rows = listed(output.report.rows, columns);
        EXPECT_TRUE(output.texts().contains(QString("合計 %1 筆").arg(rows.size())))
            << output.texts().join(' ').toStdString();
        return rows;
    };
    // The second time the lines reach a year back, and the period's are found through the index of their dates.
    for (const bool longAgo : {false, true}) {
        if (longAgo) {
            save(kinds::receiving(), Date(2023, 3, 1), "G100", 2, 2, {{"lotno", "L0"}});
            save(kinds::salesSlip(), Date(2023, 3, 2), "G100", 1, 10, {{"ctmno", "C1"}, {"lotno", "L0"}});
        }
        for (const QString lot : {"", "L1"}) {
            clerk.open("plgio").fill("lotno", lot);
            fillPeriod(10, 31);
            const QStringList streamed = rowsOf("", "");
            EXPECT_EQ(streamed, rowsOf("", "G199") + rowsOf("G2", "G249"));
            EXPECT_EQ(streamed.size(), lot.isEmpty() ? 153 + 53 : 76 + 26);
            EXPECT_EQ(streamed.filter(QRegularExpression("^G201 A L1 .* 銷貨 .* -1 大同商行$")).size(), 1)
                << streamed.join('\n').toStdString();
        }
    }
}

TEST_F(LotReports, APeriodOfEachLotGoesFromItsOpeningToItsClosingByKind) {
    clerk.open("pmonthlg");
    fillPeriod(2, 31);
    EXPECT_THAT(
        previewed("rpmonthlg",
                  {"goodno", "stno", "lotno", "qtyopen", "qtyin", "qtyout", "qtytrin", "qtytrout", "qtyclose"}),
        ElementsAre("G1 A L1 40 0 -12 0 0 28", "G1 A L2 10 0 0 0 -4 6", "G1 B L2 0 0 0 4 0 4", "G2 A  0 5 0 0 0 5"));
    // What was sold and moved out is printed as the quantity that went, as the stock month's report prints it.
    const QStringList printed = firm.outputs.at(0).texts();
    EXPECT_TRUE(printed.filter(QRegularExpression("^-\\d")).isEmpty()) << printed.join(' ').toStdString();
    EXPECT_TRUE(printed.contains("12") || printed.contains("12.00"));
    // Each warehouse by its code and name, as the other lot reports print it.
    EXPECT_TRUE(printed.contains("A 總倉") && printed.contains("B 門市")) << printed.join(' ').toStdString();
}

// On the server a period of many goods items' lots comes a part of the goods at a time, the lots counted there: the
// first page brings the count and the first part alone, however many lots the later goods hold. The rows are the
// file's, to an end of the period and without one, of every warehouse, of one and of a range of those on file, whether
// the lot rows are read for what lies before the period or every line is.
TEST_F(LotReports, OnTheServerAPeriodOfManyGoodsLotsBringsItsFirstPartAlone) {
    NEEDS_TEST_SERVER();
    for (int item = 100; item < 300; ++item) {
        const QString code = QString("G%1").arg(item), lot = QString("L%1").arg(item % 2);
        add(goods::table, {{"goodno", code}});
        save(kinds::receiving(), march(1), code, item % 7 + 1, 2, {{"lotno", lot}});
        if (item % 3 == 0)
            save(kinds::salesSlip(), march(15), code, 1, 10, {{"ctmno", "C1"}, {"lotno", lot}});
        if (item % 5 == 0)
            save(kinds::transfer(), march(12), code, 1, 0, {{"istno", "B"}, {"lotno", lot}});
    }
    // A sale that moves nothing lists its lot, which held nothing before; a receipt names a warehouse not on file.
    add(goods::table, {{"goodno", "G299A"}});
    save(kinds::salesSlip(), march(16), "G299A", 0, 10, {{"ctmno", "C1"}, {"lotno", "L7"}});
    add(stock::table, {{"stno", "C"}});
    save(kinds::receiving(), march(11), "G101", 2, 2, {{"stno", "C"}, {"lotno", "L1"}});
    transacted(firm.store, [&] { firm.store.remove(stock::table, stock::stno == "C"); });
    const std::vector<Name> columns{"goodno", "stno",    "lotno",    "qtyopen", "qtyin",
                                    "qtyout", "qtytrin", "qtytrout", "qtyclose"};
    struct Asked {
        int from;
        QString to;
        QString fromWarehouse, toWarehouse;
    };
    const std::vector<Asked> asked{
        {10, "31", "", ""}, {13, "14", "", ""}, {13, "", "", ""}, {16, "31", "B", "B"}, {10, "31", "A", "B"}};
    const auto rowsOf = [&](const Asked& period) {
        clerk.open("pmonthlg").fill("stno", period.fromWarehouse).fill("stno_to", period.toWarehouse);
        clerk.fill("period", firm.session.format(march(period.from)))
            .fill("period_to", period.to.isEmpty() ? QString() : firm.session.format(march(period.to.toInt())));
        const RecordedOutput& output = preview("rpmonthlg");
        const QStringList rows = listed(output.report.rows, columns);
        EXPECT_TRUE(output.texts().contains(QString("合計 %1 筆").arg(rows.size())))
            << output.texts().join(' ').toStdString();
        clerk.form().cancel();
        return rows;
    };
    std::vector<QStringList> onFile;
    for (const Asked& period : asked)
        onFile.push_back(rowsOf(period));
    ASSERT_GT(onFile.front().size(), 200);
    Store& server = moveBooksToTestServer(firm);
    Session& books = firm.session.books();
    for (const bool lotsKept : {false, true}) {
        SCOPED_TRACE(lotsKept);
        books.settings.set(setting::lotsModule, lotsKept);
        for (size_t each = 0; each < asked.size(); ++each)
            EXPECT_EQ(rowsOf(asked[each]), onFile[each]) << each;
    }

    const auto firstPage = [&] {
        clerk.open("pmonthlg");
        fillPeriod(10, 31);
        const qint64 rows = rowsToFirstPage(clerk.form(), server);
        clerk.form().cancel();
        return rows;
    };
    const qint64 few = firstPage();
    // Many more lots of a goods item of a later part.
    for (int lot = 0; lot < 100; ++lot) {
        const Values values{{"tradedate", march(20)},           {"stno", "A"},   {"goodno", "G250"},
                            {"lotno", QString("M%1").arg(lot)}, {"tradeqty", 3}, {"saleprice", 1}};
        const trade::DocumentKind& kind = kinds::receiving();
        trade::save(books, kind, {rowOf(*kind.table, values), {rowOf(*kind.lines.table, values)}});
    }
    EXPECT_EQ(firstPage(), few);
    EXPECT_EQ(rowsOf(asked.front()).size(), onFile.front().size() + 100);
}

TEST_F(LotReports, LendingIsListedByLot) {
    const Values header{{"tradeno", "B1"}, {"tradedate", march(5)}, {"ctmno", "C1"}};
    add(borrow::table, header);
    for (const auto& [lot, lent, back] : {std::tuple{"L1", 5, 2}, {"", 3, 3}, {"L1", 1, 0}})
        transacted(firm.store, [&] {
            firm.store.insert(britem::table, rowOf(britem::table, header,
                                                   {{"goodno", "G1"},
                                                    {"lotno", lot},
                                                    {"tradeqty", lent},
                                                    {"retqty", back},
                                                    {"closemark", back == lent ? "Y" : "N"},
                                                    {"pkno", lent}}));
        });
    add(retbor::table, {{"tradeno", "R1"}, {"pretdate", march(8)}, {"otradeno", "B1"}, {"stno", "A"}});
    transacted(firm.store, [&] {
        firm.store.insert(retitem::table,
                          rowOf(retitem::table, {{"tradeno", "R1"}, {"pretdate", march(8)}, {"ctmno", "C1"}},
                                {{"goodno", "G1"}, {"lotno", "L1"}, {"returqty", 2}, {"bpkno", 5}}));
    });

    clerk.open("pdaybl");
    fillPeriod(1, 31, "tradedate");
    EXPECT_THAT(previewed("rpdaybl", {"lotno", "tradeqty", "retqty"}), ElementsAre(" 3 3", "L1 5 2", "L1 1 0"));
    clerk.open("pbordayl");
    EXPECT_THAT(previewed("rpbordayl", {"lotno", "tradeqty", "retqty"}), ElementsAre("L1 5 2", "L1 1 0"));
    clerk.open("pretdayl");
    fillPeriod(1, 31, "pretdate");
    EXPECT_THAT(previewed("rpretdayl", {"lotno", "otradeno", "returqty", "tradeqty", "retqty"}),
                ElementsAre("L1 B1 2 5 3"));
}

TEST_F(LotReports, TheCheckFindsASpoiledLotAndItsRebuildMendsIt) {
    clerk.open("chklqty").expect("批號庫存檢核無誤").keys("{Alt+V}");
    transacted(firm.store, [&] { firm.store.update(bgoods::table, {{bgoods::quantity, 30}}, bgoods::lotno == "L1"); });
    EXPECT_THAT(previewed("rpchklqty", {"what", "goodno", "stno", "lotno", "stored", "counted"}),
                ElementsAre("批號 G1 A L1 30 28", "庫別 G1 A  36 34"));
    clerk.expect("依各單據的異動重新計算全部批號庫存?", Answer::yes).expect("更新完成").click("retotal");
    clerk.expect("批號庫存檢核無誤").keys("{Alt+V}");
    EXPECT_THAT(stored(bgoods::table, {"lotno", "quantity"}), ElementsAre("L1 28", "L2 6", " 5", "L2 4"));
}

// G1 costs 4 today, but the month was closed at 7: the month's lots are worth what the closing said, and goods that it
// did not close at their own cost.
TEST_F(LotReports, AClosedMonthsLotsAreValuedAtItsClosingCostNotAtTodays) {
    transacted(firm.store, [&] {
        firm.store.execute(
            Sql{"INSERT INTO mscost (monthno, goodno, tradeqty, saleprice) VALUES ('2403', 'G1', 38, 7)"});
    });
    clerk.open("monthlp").fill("monthno", "2403");
    fillPeriod(1, 31);
    clerk.expect("處理結束").click("okbtn");
    EXPECT_THAT(stored(mbcitem::table, {"goodno", "stno", "lotno", "cost"}),
                ElementsAre("G1 A L1 7", "G1 A L2 7", "G1 B L2 7", "G2 A  2"));
}

TEST_F(LotReports, TheLotsMonthEndKeepsEachLotAsItStoodAtTheMonthsEnd) {
    clerk.open("monthlp").fill("monthno", "2403");
    fillPeriod(1, 12);
    clerk.expect("處理結束").click("okbtn");
    EXPECT_THAT(stored(mbcost::table, {"monthno", "datadate"}), ElementsAre("2403 2024-03-12"));
    EXPECT_THAT(stored(mbcitem::table, {"goodno", "stno", "lotno", "tradeqty", "cost"}),
                ElementsAre("G1 A L1 28 4", "G1 A L2 10 4", "G2 A  5 2"));
    // Done again, it takes the month's place.
    fillPeriod(1, 31);
    clerk.expect("本期已有批號月結資料，是否重新處理", Answer::yes).expect("處理結束").click("okbtn");
    EXPECT_EQ(stored(mbcitem::table, {"lotno"}).size(), 4);
    EXPECT_EQ(stored(mbcost::table, {"datadate"}), QStringList{"2024-03-31"});
    clerk.expect("確定刪除本筆資料", Answer::yes).expect("處理結束").click("delbtn");
    EXPECT_TRUE(stored(mbcitem::table, {"lotno"}).isEmpty());
    // Left as every form is left.
    clerk.keys("{Alt+H}");
    EXPECT_EQ(clerk.formName(), "");
}

// Once the stock month-end has closed April, March's lots are past closing; April itself may still be closed.
TEST_F(LotReports, TheLotsMonthEndRefusesAMonthThatTheStockMonthEndHasClosedOver) {
    // As the stock month-end writes it: the month's code, with no period.
    const QString april = closingMonthCode(firm.session, Date(2024, 4, 30));
    transacted(firm.store, [&] {
        firm.store.insert(monthsec::table,
                          Row(monthsec::table).set(monthsec::monthno, april).set(monthsec::datadate, Date(2024, 5, 2)));
    });
    clerk.open("monthlp").fill("monthno", "2403").photograph("monthlp");
    fillPeriod(1, 31);
    clerk.expect("庫存月結已處理至 " + april + ",此期間不可再做批號月結").click("okbtn");
    EXPECT_TRUE(stored(mbcost::table, {"monthno"}).isEmpty());
    clerk.fill("monthno", april).fill("period", firm.session.format(Date(2024, 4, 1)));
    clerk.fill("period_to", firm.session.format(Date(2024, 4, 30)));
    clerk.expect("處理結束").click("okbtn");
    EXPECT_THAT(stored(mbcost::table, {"monthno"}), ElementsAre(april));
}

} // namespace
} // namespace qnvex::stockdocs
