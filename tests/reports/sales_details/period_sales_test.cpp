/*
 * Previews the list of sales in a period and checks its lines, the place of each slip's tax and
 * the totals of amount and tax. The fixture stores slips and lines in live and carried-forward
 * tables and then opens the form; tests refine the criteria on it, or close and reopen it after
 * changing a setting. The totals are read from the variables of a preview, so a preview has to
 * come before them. Two tests move the same books to a database server, compare its totals or
 * count the statements it is sent.
 */
#include "core/output/output.h"
#include "core/session/site_files.h"
#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// S2 (two lines, by card, group N), S3 (at rate 30), S1 (three lines, tax included) and H1 carried forward, with the
/// opening document H0 that history leaves out. By the rates, the slips come to 655 and a tax of 11 + 15 + 0 + 3.
struct PeriodSales : ReportClerk {
    PeriodSales() {
        firm.settings.set(setting::historyTables, true);
        for (const QString code : {"C1", "C2"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}});
        for (const QString code : {"A1", "A2"})
            add(goods::table, {{"goodno", code}, {"goodname", "貨品" + code}});
        // The stored home amounts differ slightly from amount and tax, 200.44 against 200, so a
        // total shows which pair it was added from.
        slip(outp::table, {{"tradeno", "S2"},
                           {"ctmno", "C1"},
                           {"tradedate", Date(2024, 3, 1)},
                           {"taxmark", 1},
                           {"amount", 200},
                           {"tax", 10.5_d},
                           {"crdno", "9999"},
                           {"stno", "W1"},
                           {"remark", "急件"},
                           {"dtgno", "N"},
                           {"oamount", 200.44_d},
                           {"otax", 10.46_d}});
        line(opitem::table, "S2", "C1", "A1", Date(2024, 3, 1), 100, {{"rem", "紅"}, {"dtgno", "N"}});
        line(opitem::table, "S2", "C1", "A2", Date(2024, 3, 1), 100, {{"dtgno", "N"}});
        // At rate 30 this slip is worth 300 and a tax of 15, close to the stored 300.25 and 15.04
        // but not equal.
        slip(outp::table, {{"tradeno", "S3"},
                           {"ctmno", "C2"},
                           {"tradedate", Date(2024, 3, 3)},
                           {"taxmark", 1},
                           {"amount", 10},
                           {"tax", 0.5_d},
                           {"exrate", 30},
                           {"stno", "W2"},
                           {"oamount", 300.25_d},
                           {"otax", 15.04_d}});
        line(opitem::table, "S3", "C2", "A2", Date(2024, 3, 3), 10, {{"exrate", 30}});
        slip(outp::table, {{"tradeno", "S1"},
                           {"ctmno", "C1"},
                           {"tradedate", Date(2024, 3, 5)},
                           {"taxmark", 2},
                           {"amount", 105},
                           {"stno", "W1"}});
        // The three prices, 50 + 30 + 25, make up the slip's 105 with the tax inside. A1 stands on
        // the first and last line, so a list sorted by goods would show at once.
        line(opitem::table, "S1", "C1", "A1", Date(2024, 3, 5), 50);
        line(opitem::table, "S1", "C1", "A2", Date(2024, 3, 5), 30, {{"rem1", "紅色"}});
        line(opitem::table, "S1", "C1", "A1", Date(2024, 3, 5), 25);
        slip(houtp::table, {{"tradeno", "H1"},
                            {"ctmno", "C2"},
                            {"tradedate", Date(2024, 3, 2)},
                            {"taxmark", 1},
                            {"amount", 50},
                            {"tax", 2.5_d},
                            {"sendtype", "貨運"}});
        line(hopitem::table, "H1", "C2", "A2", Date(2024, 3, 2), 50);
        // Both the slip and its line carry the mark of an opening. An amount of 999 would stand
        // out in any total that took it in.
        slip(houtp::table, {{"tradeno", "H0"},
                            {"ctmno", "C1"},
                            {"tradedate", Date(2024, 3, 4)},
                            {"amount", 999},
                            {"tax", 50},
                            {"hmark", 1}});
        line(hopitem::table, "H0", "C1", "A1", Date(2024, 3, 4), 999, {{"hmark", 1}});
        clerk.open("pdayo");
    }

    // The slip's own tamount is zero throughout, so no expected total can come from it; amount and
    // tax have to be used.
    void slip(const TableDef& table, Values values) {
        values.push_back({"tamount", Decimal()});
        add(table, values);
    }

    // The values in also are appended to the usual ones, for columns that those do not name. Lines
    // are numbered in the order of the calls, so a slip's lines must be entered in the order in
    // which they are expected.
    void line(const TableDef& table, const QString& number, const QString& customer, const QString& goods, Date date,
              int price, Values also = {}) {
        Values values{{"tradeno", number}, {"ctmno", customer},  {"goodno", goods}, {"tradedate", date},
                      {"tradeqty", 1},     {"saleprice", price}, {"pkno", ++lines}};
        values.insert(values.end(), also.begin(), also.end());
        add(table, values);
    }

    /// The period's amount and tax, as the layout prints them.
    QString totals() const {
        // Going through Decimal compares the numbers rather than the way the layout writes them.
        return variable("nTotsums1").toDecimal().toString() + " " + variable("nTotsumtax").toDecimal().toString();
    }

    int lines = 0;
    const std::vector<Name> columns{"tradeno", "goodno", "tax"};
};

TEST_F(PeriodSales, ListsTheLinesByDateWithEachSlipsTaxOnceAndTheSlipsTotals) {
    EXPECT_EQ(clerk.text("tradedate"), firm.session.format(Date(2024, 3, 1)));
    // A slip's tax stands on the last of its lines listed and is 0 on those before, so S2's 10.5
    // is beside A2. H0 is absent although the history is on.
    EXPECT_THAT(previewed("rpdayo", columns),
                ElementsAre("S2 A1 0", "S2 A2 10.5", "H1 A2 2.5", "S3 A2 0.5", "S1 A1 0", "S1 A2 0", "S1 A1 0"));
    // The amounts are 200 + 10 * 30 + 105 + 50 = 655. Each tax is rounded before it is added: 10.5
    // gives 11 and 2.5 gives 3. Added first, the taxes would come to 28.
    EXPECT_EQ(totals(), "655 29");
    EXPECT_EQ(variable("cIamodec").toText(), "0");

    // The other order goes by customer first and by date within each: S2 and S1 of C1, then H1 and
    // S3 of C2.
    choose("sortorder", "{Right}");
    EXPECT_THAT(previewed("rpdayo", columns),
                ElementsAre("S2 A1 0", "S2 A2 10.5", "S1 A1 0", "S1 A2 0", "S1 A1 0", "H1 A2 2.5", "S3 A2 0.5"));

    clerk.click("history");
    EXPECT_THAT(previewed("rpdayo", columns),
                ElementsAre("S2 A1 0", "S2 A2 10.5", "S1 A1 0", "S1 A2 0", "S1 A1 0", "S3 A2 0.5"));
    // H1 takes its 50 and its rounded tax of 3 with it.
    EXPECT_EQ(totals(), "605 26");
}

TEST_F(PeriodSales, ALineFindsItsSlipOfAnotherDateAndALineWithoutASlipHasItsColumnsBlank) {
    slip(outp::table, {{"tradeno", "S4"}, {"ctmno", "C1"}, {"tradedate", Date(2024, 2, 28)}, {"tax", 7}});
    // The line's date decides whether it is in the period. Its slip is found by number even though
    // it is dated in February, so the tax of 7 still shows.
    line(opitem::table, "S4", "C1", "A1", Date(2024, 3, 6), 70);
    // No slip S9 is stored. The line is listed all the same, with a tax of 0.
    line(opitem::table, "S9", "C2", "A2", Date(2024, 3, 6), 90);
    clerk.fill("tradedate_to", firm.session.format(Date(2024, 3, 31)));
    EXPECT_THAT(previewed("rpdayo", columns), ElementsAre("S2 A1 0", "S2 A2 10.5", "H1 A2 2.5", "S3 A2 0.5", "S1 A1 0",
                                                          "S1 A2 0", "S1 A1 0", "S4 A1 7", "S9 A2 0"));
    // S9 sorts among C2's lines by the customer on the line itself, as there is no slip to take
    // one from.
    choose("sortorder", "{Right}");
    EXPECT_THAT(previewed("rpdayo", columns), ElementsAre("S2 A1 0", "S2 A2 10.5", "S1 A1 0", "S1 A2 0", "S1 A1 0",
                                                          "S4 A1 7", "H1 A2 2.5", "S3 A2 0.5", "S9 A2 0"));
}

TEST_F(PeriodSales, TheGoodsRemarkNarrowsTheLinesAloneAndTheSlipCriteriaNarrowTheTotalsToo) {
    struct Case {
        QString box, text;
        std::vector<QString> lines;
        QString totals;
    };
    // The goods remark finds its text in rem as well as rem1, and anywhere within it. It leaves
    // only A1 of S2, so the tax of 10.5 moves to that line, while the totals still cover whole
    // slips. W1 keeps S2 and S1: 200 + 105 = 305 with a tax of 11 + 0.
    const Case cases[] = {
        {"goodsremark", "紅", {"S2 A1 10.5", "S1 A2 0"}, "655 29"},
        {"slipremark", "急", {"S2 A1 0", "S2 A2 10.5"}, "200 11"},
        {"stno", "W1", {"S2 A1 0", "S2 A2 10.5", "S1 A1 0", "S1 A2 0", "S1 A1 0"}, "305 11"},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.box.toStdString());
        clerk.fill(one.box, one.text);
        EXPECT_THAT(previewed("rpdayo", columns), testing::ElementsAreArray(one.lines));
        EXPECT_EQ(totals(), one.totals);
        // Emptied again, or the next case would be narrowed by this box as well.
        clerk.fill(one.box, "");
    }
    // Only S2 has a card number.
    clerk.click("cardonly");
    EXPECT_THAT(previewed("rpdayo", columns), ElementsAre("S2 A1 0", "S2 A2 10.5"));
    EXPECT_EQ(totals(), "200 11");
}

/// A slip without a group passes for every user; one of a group that the user does not see stays out.
TEST_F(PeriodSales, DataGroupsTakeWholeItemsAndEverySlipWithoutAGroup) {
    const QStringList every = previewed("rpdayo", columns);
    const QString all = totals();
    // The groups are a list divided by commas, and N must be found in it as an item of its own.
    firm.session.user.groups = {true, "X,N"};
    EXPECT_EQ(previewed("rpdayo", columns), every);
    EXPECT_EQ(totals(), all);
    // Once the other slips belong to a group the user does not see, only S2 of group N is left.
    groupTheUngrouped("Z");
    EXPECT_THAT(previewed("rpdayo", columns), ElementsAre("S2 A1 0", "S2 A2 10.5"));
    EXPECT_EQ(totals(), "200 11");
}

TEST_F(PeriodSales, TheTaxIncludedInASlipStandsApartOncePerSlip) {
    clerk.click("taxapart");
    // S1's amount becomes 105 / 1.05 = 100, and the 5 taken out stands on its last line only. The
    // amount is the slip's, repeated on each of its lines.
    EXPECT_THAT(previewed("rpdayo", {"tradeno", "amount", "tax"}),
                ElementsAre("S2 200 0", "S2 200 10.5", "H1 50 2.5", "S3 10 0.5", "S1 100 0", "S1 100 0", "S1 100 5"));
    // The 5 moves from one total to the other: 655 - 5 and 29 + 5.
    EXPECT_EQ(totals(), "650 34");

    // The tax stays apart from the click before; each slip now has one row, which carries its tax.
    clerk.click("slipsonly");
    EXPECT_THAT(previewed("rpdayot", {"tradeno", "amount", "tax"}),
                ElementsAre("S2 200 10.5", "H1 50 2.5", "S3 10 0.5", "S1 100 5"));
}

TEST_F(PeriodSales, ASitesLayoutThatPrintsNoTaxStillSeparatesIt) {
    // Neither layout has a column for amount or tax, so the totals have to be worked out without
    // help from the columns printed.
    writeSiteFile(firm.session.folder, "rpt", "rpdayo.yaml", "title: 銷貨明細\ncolumns:\n  單號: tradeno\n");
    writeSiteFile(firm.session.folder, "rpt", "rpdayot.yaml", "title: 銷貨總計\ncolumns:\n  單號: tradeno\n");
    // Seven lines: two of S2, three of S1 and one each of S3 and H1.
    EXPECT_EQ(previewed("rpdayo", {"tradeno"}).size(), 7);
    clerk.click("taxapart");
    EXPECT_EQ(previewed("rpdayo", {"tradeno"}).size(), 7);
    clerk.click("slipsonly");
    EXPECT_EQ(previewed("rpdayot", {"tradeno"}).size(), 4);
    EXPECT_EQ(totals(), "650 34");
}

TEST_F(PeriodSales, TheListOfSlipsTakesNoGoodsRemark) {
    // Applied, the remark would leave S2 and S1 alone; all four slips are expected.
    clerk.click("slipsonly").fill("goodsremark", "紅");
    EXPECT_THAT(previewed("rpdayot", {"tradeno", "remark"}), ElementsAre("S2 急件", "H1 ", "S3 ", "S1 "));
    EXPECT_EQ(totals(), "655 29");
}

TEST_F(PeriodSales, HomeFiguresTotalTheStoredHomeAmountsAndTakeNoGoodsRemark) {
    firm.settings.set(setting::homeAmountTotals, 2);
    firm.settings.set(setting::homeCurrencyDecimals, 1);
    // The form is closed and opened again so that it is set up under the new settings.
    clerk.keys("{Esc}").open("pdayo");
    EXPECT_FALSE(clerk.canUse("goodsremark"));
    previewed("rpdayo", columns);
    // Only S2 and S3 have stored home amounts: 200.44 + 300.25 is 500.7 at one decimal, and 10.46
    // + 15.04 is 25.5. The other slips add nothing.
    EXPECT_EQ(totals(), "500.7 25.5");
}

// The server adds the slips up itself, each slip rounded as on the file, to the same totals on every road; and the
// month's first page there asks as many statements and takes as many rows however many slips the month holds.
TEST_F(PeriodSales, OnTheServerTheTotalsAreTheFilesAndTheFirstPageAsksAsMuchWhateverTheSlips) {
    NEEDS_TEST_SERVER();
    firm.settings.set(setting::homeCurrencyDecimals, 1);
    // Previews under six combinations and keeps one text for each, so that the books on file and
    // on the server can be compared as a whole. It leaves the setting for home totals at 2.
    const auto everyTotal = [&] {
        QStringList seen;
        for (const int home : {0, 2}) {
            firm.settings.set(setting::homeAmountTotals, home);
            clerk.keys("{Esc}").open("pdayo");
            for (const bool apart : {false, true}) {
                if (apart && home == 2)
                    continue;
                if (apart)
                    clerk.click("taxapart");
                // The form opens with the history on, so pass 0 includes H1 and pass 1 does not.
                // The click after pass 1 turns it on again for the next round.
                for (int history = 0; history < 2; ++history) {
                    previewed("rpdayo", columns);
                    seen << QString("%1 %2 %3: %4 %5")
                                .arg(home)
                                .arg(apart)
                                .arg(history)
                                .arg(totals())
                                .arg(variable("lForeign").toText());
                    clerk.click("history");
                }
            }
        }
        return seen;
    };
    // Has to be taken before the books move, as the form works on the server from then on.
    const QStringList onFile = everyTotal();
    EXPECT_TRUE(onFile.value(0).startsWith("0 0 0: 655 29")) << onFile.join("|").toStdString();
    Store& server = moveBooksToTestServer(firm);
    EXPECT_EQ(everyTotal(), onFile);

    // Undoes the value that the last round of everyTotal left behind.
    firm.settings.set(setting::homeAmountTotals, 0);
    // A cast to a reference throws if the connection is of another kind, so the counting below
    // cannot be skipped silently.
    auto& connection = dynamic_cast<OdbcConnection&>(server.connection());
    int numbered = 0;
    const auto sell = [&](int more, Date day) {
        std::vector<Row> slips, lines;
        // The counter lives outside the function and runs on from call to call, which keeps slip
        // numbers and pkno values unique. Starting pkno at 1000 stays clear of the fixture's few
        // lines.
        for (int i = 0; i < more; ++i, ++numbered) {
            const QString number = QString("M%1").arg(numbered, 5, 10, QChar('0'));
            slips.push_back(Row(outp::table)
                                .set(outp::tradeno, number)
                                .set(outp::tradedate, day)
                                .set(outp::ctmno, "C2")
                                .set(outp::taxmark, 1)
                                .set(outp::amount, Decimal(7))
                                .set(outp::tax, 0.35_d));
            lines.push_back(Row(opitem::table)
                                .set(opitem::tradeno, number)
                                .set(opitem::tradedate, day)
                                .set(opitem::ctmno, "C2")
                                .set(opitem::goodno, "A1")
                                .set(opitem::tradeqty, Decimal(1))
                                .set(opitem::pkno, 1000 + numbered));
        }
        transacted(server, [&] {
            server.insertAll(outp::table, slips);
            server.insertAll(opitem::table, lines);
        });
    };
    // The first part ends with the 20th, whose lines fill it; the slips of a later day are only added up and counted.
    const auto firstPage = [&](int more) {
        sell(more, Date(2024, 3, 25));
        clerk.keys("{Esc}").open("pdayo");
        qint64 statements = 0;
        // The counter is set after the form is open, so only the work up to the first page is
        // counted. It refers to a local variable and must be removed before the function returns.
        connection.sending = [&](const std::string&) { ++statements; };
        const qint64 rows = rowsToFirstPage(clerk.form(), server);
        connection.sending = {};
        return std::pair(statements, rows);
    };
    // With the two calls below, 3600 slips of 7 are sold: 25200 on top of the fixture's 655 makes
    // the 25855 expected at the end.
    sell(1200, Date(2024, 3, 20));
    // The two measurements run in this order, the first with 1200 slips on the 25th and the second
    // with 2400. Equal pairs mean that the extra 1200 cost neither a statement nor a row.
    const auto some = firstPage(1200), many = firstPage(1200);
    // Two counts of zero would be equal as well, so the counter must be seen to work.
    EXPECT_GT(some.first, 0);
    EXPECT_EQ(many, some);
    previewed("rpdayo", columns);
    // Each slip's tax of 0.35 is rounded away before it is added.
    EXPECT_EQ(totals(), "25855 29");
}

// A month's first page on the server asks the count of its lines with the blocks that its parts are read by, and the
// names of the customers and goods of the lines that its columns are measured from a few statements at once, however
// many codes those lines hold.
TEST_F(PeriodSales, OnTheServerAMonthsFirstPageAsksItsCountAndNamesInFewStatements) {
    NEEDS_TEST_SERVER();
    Store& server = moveBooksToTestServer(firm);
    auto& connection = dynamic_cast<OdbcConnection&>(server.connection());
    std::vector<Row> slips, sold;
    // Each line has a customer and goods code of its own, so asking for names one code at a time
    // would take hundreds of statements.
    for (int i = 0; i < 400; ++i) {
        const QString number = QString("M%1").arg(i, 5, 10, QChar('0'));
        slips.push_back(Row(outp::table).set(outp::tradeno, number).set(outp::tradedate, Date(2024, 3, 2)));
        sold.push_back(Row(opitem::table)
                           .set(opitem::tradeno, number)
                           .set(opitem::tradedate, Date(2024, 3, 2))
                           .set(opitem::ctmno, QString("K%1").arg(i, 4, 10, QChar('0')))
                           .set(opitem::goodno, QString("G%1").arg(i, 4, 10, QChar('0')))
                           .set(opitem::tradeqty, Decimal(1))
                           .set(opitem::pkno, 1000 + i));
    }
    transacted(server, [&] {
        server.insertAll(outp::table, slips);
        server.insertAll(opitem::table, sold);
    });
    clerk.keys("{Esc}").open("pdayo");
    int statements = 0;
    connection.sending = [&](const std::string&) { ++statements; };
    // Gathering and laying out are called directly, without a preview, so that the count ends with
    // the first page.
    const Report report = dynamic_cast<ReportForm&>(clerk.form()).gather(ReportForm::Gathering::forLayout);
    const std::unique_ptr<report::PageSource> pages = layOutPages(firm.session.books(), report);
    ASSERT_TRUE(pages->page(0));
    connection.sending = {};
    // The slips' totals, then the count with the month's blocks, and the first parts with their slips and where a
    // part's last slip goes on, from both the live tables and those carried forward; the names of each table in one.
    EXPECT_LE(statements, 24);
    // The 400 new lines and the fixture's seven; the opening's line is not counted.
    EXPECT_EQ(report.stream->count(), 407);
}

TEST_F(PeriodSales, ThePrintFormatChoosesTheLayout) {
    // The form is reopened for each format, which also starts it with the prices shown. Without
    // prices, the layout is rpdayo1 whatever the format, and the box for separating the tax is
    // offered in format 0 only.
    const std::pair<int, QString> formats[] = {{0, "rpdayo"}, {1, "rpdayoo"}, {2, "rpdayo1"}, {3, "rpdayo2"}};
    for (const auto& [format, layout] : formats) {
        firm.settings.set(setting::periodSalesFormat, format);
        clerk.keys("{Esc}").open("pdayo");
        EXPECT_EQ(clerk.sees("taxapart"), format == 0);
        EXPECT_EQ(previewed(layout, {"tradeno"}).size(), 7);
        clerk.click("noprices");
        EXPECT_EQ(previewed("rpdayo1", {"tradeno"}).size(), 7);
    }
}

TEST_F(PeriodSales, TheCurrencyColumnStandsWhereASlipOfThePeriodIsInAnotherCurrency) {
    // The column is recognised by its heading among the printed texts, so a preview must run
    // first.
    const auto showsCurrency = [&] {
        previewed("rpdayo", columns);
        return firm.outputs.at(0).texts().contains("幣別");
    };
    EXPECT_TRUE(showsCurrency());
    // The slip in another currency is dated the 3rd.
    clerk.fill("tradedate_to", firm.session.format(Date(2024, 3, 2)));
    EXPECT_FALSE(showsCurrency());
}

TEST_F(PeriodSales, AnEmptyPeriodSaysSo) {
    clerk.fill("tradedate", firm.session.format(Date(2025, 1, 1)));
    // Cleared first, so that an empty list afterwards proves that the message came instead of a
    // page.
    firm.outputs.clear();
    clerk.expect("無資料").keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty());
}

} // namespace
} // namespace qnvex::reports
