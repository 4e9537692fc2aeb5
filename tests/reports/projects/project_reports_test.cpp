/*
 * Runs the project reports through their forms and checks the previewed rows and texts against one
 * small set of books. The fixture's fill writes the same documents into whichever store it is
 * given, so a test can read them from the clerk's own store or from a test server. shown then
 * opens a form, limits it to K1 to K2 and returns each row as its chosen columns joined by spaces.
 * A test must put its rows in before it opens a form. The expected figures depend on one another:
 * one more document in fill shifts totals in several tests at once.
 */
#include "core/calendar/accounts_month.h"
#include "core/settings/modules.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/case.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashout.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hcashin.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/po.h"
#include "schema/tables/prepo.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/stock.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using ReportClerk = ReportClerkOf<&registerForms>;
using testing::ElementsAre;
using testing::ElementsAreArray;

/// Projects K1 新廠房 and K2 門市整修 in a firm of whole amounts whose documents are carried forward. K1 sold on T1
/// (salesperson P1) and T2 (P2) and, carried forward, on H1 (P1), and took one back on R1; it had material issued on M1
/// and received goods on I1, made from the purchase order PO1, and sent some back on B1. K2 sold on T4. T3 is of no
/// project, and O1, of K1, is an opening document of the carry-forward.
struct ProjectReports : ReportClerk {
    ProjectReports() {
        // H1 and HW1 lie in the history tables houtp and hcashin. Their figures are expected as
        // long as the form's history box is on, which it is when a form opens.
        firm.settings.set(setting::historyTables, true);
        // Concerns the line of T2, which is entered at cost 0: the profit test expects it at the
        // cost of the goods, 2 × 10 = 20.
        firm.settings.set(setting::zeroCostTakesAverage, true);
    }

    // The documents of fill all fall in this one month, so a test can cut the period by the day
    // alone.
    static Date march(int day) { return {2025, 3, day}; }

    // Takes the store as a parameter because the server tests write to another one than the
    // fixture's. The master rows go in first, then the slips with their lines, then the documents
    // that are a single row.
    void fill(Store& books) {
        const auto put = [&](const TableDef& table, const Values& values) {
            // Each row is inserted in a transaction of its own, on the store passed to fill.
            transacted(books, [&] { books.insert(table, rowOf(table, values)); });
        };
        put(case_::table, {{"caseno", "K1"}, {"casename", "新廠房"}});
        put(case_::table, {{"caseno", "K2"}, {"casename", "門市整修"}});
        put(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}});
        put(goods::table, {{"goodno", "G1"}, {"goodname", "水泥"}, {"cost", 6}});
        put(goods::table, {{"goodno", "G2"}, {"goodname", "鋼筋"}, {"cost", 10}});
        for (const auto& [code, name] : {std::pair{"P1", "王小明"}, {"P2", "李大同"}})
            put(sales::table, {{"salesno", code}, {"salesname", name}});
        // Writes a slip together with its lines. The lines come first because the loop adds up the
        // amount that the header then carries. The project and the salesperson stand on the header
        // alone, so a report by goods has to reach the project through the tradeno. An hmark of 1
        // marks both the lines and the header as opening.
        const auto slip = [&](const TableDef& slips, const TableDef& lines, const char* number, int day,
                              const char* project, const char* seller,
                              std::initializer_list<std::tuple<const char*, int, int, int>> items, int hmark = 0) {
            int amount = 0;
            for (const auto& [goods, quantity, price, cost] : items) {
                put(lines, {{"tradeno", number},
                            {"ctmno", "C1"},
                            {"tradedate", march(day)},
                            {"goodno", goods},
                            {"tradeqty", quantity},
                            {"saleprice", price},
                            {"cost", cost},
                            {"hmark", hmark}});
                amount += quantity * price;
            }
            // The tax is 5% in whole numbers, cut off by the integer division: 100 gives 5 and 30
            // gives 1, but the return of 10 gives 0. The expected figures with tax rest on this.
            put(slips, {{"tradeno", number},
                        {"tradedate", march(day)},
                        {"ctmno", "C1"},
                        {"caseno", project},
                        {"salesno", seller},
                        {"taxmark", 1},
                        {"amount", amount},
                        {"tax", amount / 20},
                        {"tamount", amount + amount / 20},
                        {"hmark", hmark}});
        };
        slip(outp::table, opitem::table, "T1", 5, "K1", "P1", {{"G1", 10, 10, 6}});
        slip(outp::table, opitem::table, "T2", 6, "K1", "P2", {{"G2", 2, 20, 0}}); // costed at the goods' 10
        // Of no project and large at 1000, so it would stand out in any total that took it in by
        // mistake.
        slip(outp::table, opitem::table, "T3", 6, "", "P1", {{"G1", 100, 10, 6}});
        slip(outp::table, opitem::table, "T4", 7, "K2", "P1", {{"G1", 3, 10, 6}});
        // In the history tables: its 20 makes up the difference between K1's sales of 160 with
        // history and 140 without.
        slip(houtp::table, hopitem::table, "H1", 3, "K1", "P1", {{"G1", 2, 10, 6}});
        // An opening slip among the live ones, worth 500. Counted in, it would raise K1's sales
        // from 160 to 660.
        slip(outp::table, opitem::table, "O1", 1, "K1", "P1", {{"G1", 50, 10, 6}}, 1);
        slip(outback::table, obitem::table, "R1", 7, "K1", "P1", {{"G1", 1, 10, 6}});
        // Worth 20 × 6 + 8 × 10 = 200. Its lines have no cost, as the profit report shows
        // purchases without charging them.
        slip(inp::table, ipitem::table, "I1", 2, "K1", "", {{"G1", 20, 6, 0}, {"G2", 8, 10, 0}});
        // Sends back 2 × 6 = 12, which the report by document kind shows in a column of its own
        // and the profit report takes off: 200 - 12 = 188.
        slip(inpback::table, ibitem::table, "B1", 9, "K1", "", {{"G1", 2, 6, 0}});
        put(po::table, {{"pono", "PO1"}, {"datadate", march(1)}, {"caseno", "K1"}, {"amount", 200}, {"tamount", 210}});
        put(salc::table, {{"salcno", "S1"}, {"datadate", march(1)}, {"caseno", "K1"}, {"amount", 300}});
        put(prepo::table, {{"prepono", "Q1"}, {"datadate", march(1)}, {"caseno", "K1"}, {"amount", 150}});
        put(cashin::table, {{"cashino", "W1"}, {"datadate", march(8)}, {"caseno", "K1"}, {"totpay", 105}});
        // Without a project, so its 999 may turn up in no row.
        put(cashin::table, {{"cashino", "W2"}, {"datadate", march(8)}, {"totpay", 999}});
        // Carried forward: K1's receipts are 105 + 20 = 125 with history and 105 without.
        put(hcashin::table, {{"cashino", "HW1"}, {"datadate", march(4)}, {"caseno", "K1"}, {"totpay", 20}});
        put(cashout::table, {{"cashino", "V1"}, {"datadate", march(9)}, {"caseno", "K1"}, {"totpay", 188}});
        put(smop::table, {{"smopno", "M1"}, {"datadate", march(8)}, {"caseno", "K1"}});
        // One material at its own cost, one at the goods' cost.
        put(smpitemp::table, {{"smopno", "M1"}, {"goodno", "G1"}, {"tradeqty", 2}, {"cost", 7}});
        // Without a cost of its own, so it is charged at the 10 of G2. With the two G1 at 7 the
        // material comes to 14 + 10 = 24.
        put(smpitemp::table, {{"smopno", "M1"}, {"goodno", "G2"}, {"tradeqty", 1}});
    }

    // The range K1 to K2 stays in the form afterwards, so a test may change a setting or a
    // criterion and call previewed again without filling it in anew.
    QStringList shown(const QString& form, const QString& layout, const std::vector<Name>& columns) {
        clerk.open(form).fill("caseno", "K1").fill("caseno_to", "K2");
        return previewed(layout, columns);
    }
};

// One column for each kind of document, in the order in which the expected rows below give their
// figures.
const std::vector<Name> amountColumns = {"caseno",   "salcamt", "outpamt", "backamt", "cashinamt",
                                         "prepoamt", "poamt",   "inpamt",  "inbamt",  "cashoutamt"};

// One row per project, tried with history, without it, from a later day, with tax and for a period
// without documents. The criteria add up, as the same form stays open throughout.
TEST_F(ProjectReports, EachKindOfDocumentChargedToAProjectInItsColumnHistoryAsAskedOpeningsNever) {
    fill(store);
    EXPECT_THAT(shown("pcasedayx", "rpcasedayx", amountColumns),
                ElementsAre("K1 300 160 10 125 150 200 200 12 188", "K2 0 30 0 0 0 0 0 0 0"));
    // The heading states that the amounts are before tax, which holds only until
    // analysesIncludeTax is set further down.
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"新廠房", "金額為本國幣未稅", "合計 2 個專案"}));
    clerk.click("history");
    // Only two figures move when the history is switched off: sales by the 20 of H1 and receipts
    // by the 20 of HW1.
    EXPECT_THAT(previewed("rpcasedayx", amountColumns),
                ElementsAre("K1 300 140 10 105 150 200 200 12 188", "K2 0 30 0 0 0 0 0 0 0"));
    // The period: the sales of the 6th on.
    clerk.fill("tradedate", firm.session.format(march(6)));
    // With the history still off, K1 keeps T2 (40), R1 (10), W1 (105), B1 (12) and V1 (188). T1 of
    // the 5th and everything dated the 1st or 2nd drop to 0, yet the project keeps its row.
    EXPECT_THAT(previewed("rpcasedayx", amountColumns),
                ElementsAre("K1 0 40 10 105 0 0 0 12 188", "K2 0 30 0 0 0 0 0 0 0"));
    // A sale counts with its tax where the analyses take it in.
    firm.settings.set(setting::analysesIncludeTax, true);
    // T2 becomes 40 + 2 = 42 and T4 30 + 1 = 31. R1 stays at 10 because its tax was cut off to 0.
    EXPECT_THAT(previewed("rpcasedayx", {"caseno", "outpamt", "backamt"}), ElementsAre("K1 42 10", "K2 31 0"));
    // The last document is of the 9th, so a period from the 20th is empty and the form answers
    // with a message instead of a page.
    clerk.fill("tradedate", firm.session.format(march(20))).expect("無此資料").keys("{Alt+V}");
}

// The share is the salesperson's net amount in that of the project: K1 nets 110 + 40 = 150, so P1
// has 110 / 150 = 73.33% and P2 40 / 150 = 26.67%. P1's two slips are T1 and H1; the return lowers
// the net amount but is not counted as a slip.
TEST_F(ProjectReports, EachSalespersonsSalesToAProjectWithItsPartOfTheProject) {
    fill(store);
    EXPECT_THAT(
        shown("pcasesales", "rpcasesales", {"caseno", "salesno", "slips", "salesamt", "backamt", "netamt", "pshare"}),
        ElementsAre("K1 P1 2 120 10 110 73.33", "K1 P2 1 40 0 40 26.67", "K2 P1 1 30 0 30 100"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"專案: K1 新廠房", "王小明", "K1 小計"}));
}

TEST_F(ProjectReports, EachGoodsItemAProjectSoldTookBackAndReceived) {
    fill(store);
    // G1 of K1 sums T1 and H1, 10 + 2 = 12. Returns from the customer have their own columns, and
    // what went back to the supplier on B1 is not taken off: the received quantity of G1 stays at
    // 20.
    EXPECT_THAT(shown("pcasegood", "rpcasegood",
                      {"caseno", "goodno", "salesqty", "salesamt", "backqty", "backamt", "inpqty", "inpamt"}),
                ElementsAre("K1 G1 12 120 1 10 20 120", "K1 G2 2 40 0 0 8 80", "K2 G1 3 30 0 0 0 0"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("鋼筋"));
}

// On the server the totals are added up there, one row for each project and goods item however many lines it has:
// lines alike and unalike, in another currency, taken back, received and carried forward come to the file's figures.
TEST_F(ProjectReports, EachGoodsItemOfAProjectOnTheServerAsOnTheFileInARowOfItsOwn) {
    NEEDS_TEST_SERVER();
    fill(store);
    // Shared by every call of line, before and after the move to the server, so that lines alike
    // in all else still differ in their pkno.
    int numbered = 0;
    // Adds a line to a slip that is already there without touching its header, so only reports
    // that read the lines see the change.
    const auto line = [&](Store& books, const QString& number, const QString& goods, int quantity, const QString& price,
                          const QString& rate = "0", const TableDef& lines = opitem::table) {
        transacted(books, [&] {
            books.insert(lines, rowOf(lines, {{"tradeno", number},
                                              {"pkno", ++numbered},
                                              {"ctmno", "C1"},
                                              {"tradedate", march(7)},
                                              {"goodno", goods},
                                              {"tradeqty", quantity},
                                              {"saleprice", *Decimal::parse(price)},
                                              {"exrate", *Decimal::parse(rate)}}));
        });
    };
    // The header ties the new lines to K2. It carries the same rate as its lines.
    transacted(store, [&] {
        store.insert(outp::table, rowOf(outp::table, {{"tradeno", "T5"},
                                                      {"tradedate", march(7)},
                                                      {"ctmno", "C1"},
                                                      {"caseno", "K2"},
                                                      {"taxmark", 1},
                                                      {"exrate", *Decimal::parse(u"2.5")}}));
    });
    // Two identical lines: a sum over distinct rows would count 3 instead of 6.
    line(store, "T5", "G2", 3, "1.25", "2.5");
    line(store, "T5", "G2", 3, "1.25", "2.5");
    // Fractions such as 0.35 × 2.5 = 0.875 bring out any difference in rounding between the two
    // routes.
    line(store, "T5", "G1", 1, "0.35", "2.5");
    line(store, "I1", "G2", 3, "3.3", "1.5", ipitem::table);
    const std::vector<Name> columns{"caseno",  "goodno",  "salesqty", "salesamt",
                                    "backqty", "backamt", "inpqty",   "inpamt"};
    // Collects the rows with the history and then without it, in one list, so that a single
    // comparison covers both states.
    const auto seen = [&] {
        QStringList found = shown("pcasegood", "rpcasegood", columns);
        clerk.click("history");
        found << previewed("rpcasegood", columns);
        clerk.keys("{Alt+H}");
        return found;
    };
    const QStringList onFile = seen();
    // Makes sure that the two like lines were summed on the file already; otherwise both routes
    // could agree on a wrong figure.
    EXPECT_TRUE(onFile.join("|").contains("K2 G2 6 "));
    Store& server = moveBooksToTestServer(firm);
    EXPECT_EQ(seen(), onFile);

    // Adds so many sales and purchase lines, all of goods and projects that have a row already,
    // and returns how many rows are read from the server up to the first page.
    const auto rowsRead = [&](int more) {
        for (int i = 0; i < more; ++i) {
            line(server, "T1", "G1", 1, "10");
            line(server, "I1", "G1", 1, "6", "0", ipitem::table);
        }
        clerk.open("pcasegood").fill("caseno", "K1").fill("caseno_to", "K2");
        const qint64 rows = rowsToFirstPage(clerk.form(), server);
        clerk.keys("{Alt+H}");
        return rows;
    };
    // The lines pile up: 40 more of each kind at the first count, 120 at the second. The number of
    // rows read stays the same only if the server does the adding up.
    const qint64 some = rowsRead(40), many = rowsRead(80);
    // Without this, two counts of 0 would pass as equal.
    EXPECT_GT(some, 0);
    EXPECT_EQ(many, some);
}

// K1: sales 160 less the return of 10; its goods cost 60 + 20 + 12 less the 6 taken back; the material 14 + 10. What
// it received is no cost, nor is the purchase order that it was made from.
TEST_F(ProjectReports, AProjectsProfitIsItsSalesLessReturnsLessTheCostOfWhatItSoldAndOfItsMaterial) {
    fill(store);
    const std::vector<Name> columns = {"caseno",   "salesamt", "backamt", "netamt", "cost",
                                       "smopcost", "profit",   "pqty1",   "inpamt"};
    // K1: 150 - 86 - 24 = 40, which is 40 / 150 = 26.67% of its net sales. K2: 30 - 3 × 6 = 12,
    // which is 40%.
    EXPECT_THAT(shown("pcasetotc", "rpcasetotc", columns),
                ElementsAre("K1 160 10 150 86 24 40 26.67 188", "K2 30 0 30 18 0 12 40 0"));
    // The percentage of the total comes from the summed amounts, (40 + 12) / (150 + 30) = 28.89%,
    // and not from averaging the 26.67 and 40 of the rows.
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"銷貨成本", "28.89%"}));
    EXPECT_TRUE(firm.outputs[0].texts().join("|").contains(
        "毛利 = 銷貨金額 - 銷退金額 - 銷貨成本 - 領料成本；進貨淨額僅供參考，不計入成本"));

    // A user who may not see costs sees the sales and the purchases alone.
    settings.set(setting::userRights, true);
    // The change is made with the form open, and the next preview already follows it.
    firm.session.user.seesCosts = false;
    EXPECT_THAT(previewed("rpcasetotc", {"caseno", "salesamt", "inpamt"}), ElementsAre("K1 160 188", "K2 30 0"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::Not(testing::Contains("銷貨成本")));
    // Nor does the export carry them.
    clerk.expect("以原始資料匯出EXCEL", Answer::yes).keys("{Alt+E}");
    QFile exported(firm.prompter.openedFiles.value(0));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The columns keep their places in the export: cost, material, profit and percentage are
    // written as zeros while the sales, the return and the purchases keep their figures.
    EXPECT_THAT(QString::fromUtf8(exported.readAll()).split("\r\n"),
                testing::Contains("\"K1\",160.0000,10.0000,150.0000,0.0000,0.0000,0.0000,0.00,188.0000"));
}

// With the project following the slip number, a sales slip saved is its own project, and every project report finds
// it there.
TEST_F(ProjectReports, ASlipWhoseNumberIsItsProjectIsFoundUnderIt) {
    // This test does not call fill: its one slip goes through trade::save, which is what gives it
    // its number and project.
    settings.set(setting::projectFollowsNumber, true);
    settings.set(setting::salesProjectFollowsNumber, true);
    add(ctm::table, {{"ctmno", "C1"}});
    add(goods::table, {{"goodno", "G1"}, {"cost", 4}});
    add(stock::table, {{"stno", "A"}});
    trade::Document draft{Row(outp::table)};
    draft.header.set(outp::monthsec, accountsMonth(firm.session, firm.session.today()));
    draft.header.set(outp::tradedate, firm.session.today())
        .set(outp::ctmno, "C1")
        .set(outp::stno, "A")
        .set(outp::taxmark, 1);
    // No cost is given. The profit expected below, 30 - 3 × 4 = 18, takes the 4 from the goods.
    draft.lines.emplace_back(opitem::table)
        .set(opitem::goodno, "G1")
        .set(opitem::tradeqty, 3)
        .set(opitem::saleprice, 10);
    const QString number = trade::save(firm.session, trade::kinds::salesSlip(), draft).header[outp::tradeno];
    // The number serves as the project in every range and expected row below, so nothing after
    // this makes sense without one.
    ASSERT_FALSE(number.isEmpty());
    // Limits the report to the single project by filling both ends of the range with the number,
    // then sends Alt+H before the next form is opened.
    const auto found = [&](const QString& form, const QString& layout, const std::vector<Name>& columns) {
        clerk.open(form).fill("caseno", number).fill("caseno_to", number);
        const QStringList rows = previewed(layout, columns);
        clerk.keys("{Alt+H}");
        return rows;
    };
    EXPECT_THAT(found("pcasedayoa", "rpcasedayoa", {"caseno", "tradeno", "amount"}),
                ElementsAre(number + " " + number + " 30"));
    EXPECT_THAT(found("pcasedayx", "rpcasedayx", {"caseno", "outpamt"}), ElementsAre(number + " 30"));
    EXPECT_THAT(found("pcasesales", "rpcasesales", {"caseno", "netamt"}), ElementsAre(number + " 30"));
    EXPECT_THAT(found("pcasegood", "rpcasegood", {"caseno", "salesqty"}), ElementsAre(number + " 3"));
    EXPECT_THAT(found("pcasetotc", "rpcasetotc", {"caseno", "profit"}), ElementsAre(number + " 18"));
}

const std::vector<Name> lineColumns = {"caseno", "tradeno", "goodno", "tradeqty", "tax", "amount", "tamount"};
// H1 must stay the first row, as the test without history drops it by position. T3, of no project,
// and the opening O1 are absent from both lists.
const QStringList linesWithHistory = {"K1 H1 G1 2 1 20 21", "K1 T1 G1 10 5 100 105", "K1 T2 G2 2 2 40 42",
                                      "K2 T4 G1 3 1 30 31"};

TEST_F(ProjectReports, EachProjectsSalesLinesWithTheSlipsFiguresOnceHistoryAsAskedOpeningsNever) {
    fill(store);
    EXPECT_THAT(shown("pcasedayoa", "rpcasedayoa", lineColumns), ElementsAreArray(linesWithHistory));
    clerk.click("history");
    EXPECT_THAT(previewed("rpcasedayoa", lineColumns), ElementsAreArray(linesWithHistory.mid(1)));
}

// Repeats the figures of the tests above with the books kept in a server database.
TEST_F(ProjectReports, OnTheServerRouteEachReportShowsWhatTheServerHolds) {
    NEEDS_TEST_SERVER();
    // Only the server's store is filled. The clerk's own store stays empty, so a report that read
    // it would find no rows.
    fill(keepBooksIn(firm.session, newTestDatabase()).store);
    EXPECT_THAT(shown("pcasedayx", "rpcasedayx", amountColumns),
                ElementsAre("K1 300 160 10 125 150 200 200 12 188", "K2 0 30 0 0 0 0 0 0 0"));
    clerk.keys("{Alt+H}");
    EXPECT_THAT(shown("pcasesales", "rpcasesales", {"caseno", "salesno", "netamt"}),
                ElementsAre("K1 P1 110", "K1 P2 40", "K2 P1 30"));
    clerk.keys("{Alt+H}");
    EXPECT_THAT(shown("pcasegood", "rpcasegood", {"caseno", "goodno", "salesamt", "inpamt"}),
                ElementsAre("K1 G1 120 120", "K1 G2 40 80", "K2 G1 30 0"));
    clerk.keys("{Alt+H}");
    EXPECT_THAT(shown("pcasetotc", "rpcasetotc", {"caseno", "profit", "inpamt"}), ElementsAre("K1 40 188", "K2 12 0"));
    clerk.keys("{Alt+H}");
    EXPECT_THAT(shown("pcasedayoa", "rpcasedayoa", lineColumns), ElementsAreArray(linesWithHistory));
    // Confirms that the figures came from the server: no sales slip was ever put in the local
    // store.
    EXPECT_EQ(firm.store.count(from(outp::table)), 0);
}

} // namespace
} // namespace qnvex::reports
