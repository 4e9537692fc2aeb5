#include "core/calendar/accounts_month.h"
#include "core/server/moving.h"
#include "core/settings/modules.h"
#include "reports/forms.h"
#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using ReportClerk = ReportClerkOf<&registerForms>;

/// In the month/day/year style, where the text of a date misorders its years: slips T1 (three lines, salesperson P1,
/// warehouse W1), T2 (a year earlier, no salesperson, warehouse W2, with goods AX that the master lacks) and T3 (of
/// another accounts month), and H1 carried forward. Goods A1 and A10 have main suppliers S1 and S2, B none.
struct DetailQuery : ReportClerk {
    DetailQuery() {
        firm.settings.set(setting::historyTables, true);
        firm.settings.set(setting::dateStyle, 1);
        month = accountsMonth(firm.session, firm.session.today());
        for (const QString code : {"C1", "C10"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}});
        add(goods::table, {{"goodno", "A1"}, {"goodname", "甲"}, {"supno", "S1"}, {"kindno", "K1"}});
        add(goods::table, {{"goodno", "A10"}, {"goodname", "乙"}, {"supno", "S2"}, {"kindno", "K2"}});
        add(goods::table, {{"goodno", "B"}, {"goodname", "丙"}, {"kindno", "K1"}});
        for (const QString code : {"P1", "P2"})
            add(sales::table, {{"salesno", code}});
        for (const QString code : {"S1", "S2"})
            add(sup::table, {{"supno", code}});
        for (const QString code : {"W1", "W2"})
            add(stock::table, {{"stno", code}});
        slip(outp::table, "T1", "C1", Date(2024, 3, 5), "P1", "W1", 5, month);
        for (const QString goods : {"A1", "A10", "B"})
            line(opitem::table, "T1", "C1", goods, Date(2024, 3, 5));
        slip(outp::table, "T2", "C10", Date(2023, 12, 30), "", "W2", 3, month);
        for (const QString goods : {"A1", "AX"})
            line(opitem::table, "T2", "C10", goods, Date(2023, 12, 30));
        slip(outp::table, "T3", "C1", Date(2024, 3, 2), "P1", "W1", 7, "9901");
        line(opitem::table, "T3", "C1", "A1", Date(2024, 3, 2));
        slip(houtp::table, "H1", "C1", Date(2024, 3, 3), "P2", "W1", 2, month);
        line(hopitem::table, "H1", "C1", "A10", Date(2024, 3, 3));
        clerk.open("pdayoa");
    }

    void slip(const TableDef& table, const QString& number, const QString& customer, Date date, const QString& seller,
              const QString& warehouse, int tax, const QString& accountsMonth) {
        add(table, {{"tradeno", number},
                    {"ctmno", customer},
                    {"tradedate", date},
                    {"salesno", seller},
                    {"stno", warehouse},
                    {"monthsec", accountsMonth},
                    {"tax", tax},
                    {"amount", tax * 20},
                    {"tamount", tax * 21}});
    }

    void line(const TableDef& table, const QString& number, const QString& customer, const QString& goods, Date date) {
        add(table, {{"tradeno", number},
                    {"ctmno", customer},
                    {"goodno", goods},
                    {"tradedate", date},
                    {"pkno", ++lines},
                    {"tradeqty", 1},
                    {"saleprice", 10}});
    }

    int lines = 0;
    QString month;

    QStringList listed() { return previewed("rpdayoa", {"tradeno", "goodno", "tax", "amount", "tamount"}); }
};

TEST_F(DetailQuery, ListsTheLinesOfTheMonthByDateWithEachSlipsFiguresOnce) {
    EXPECT_EQ(clerk.text("monthsec"), month);
    EXPECT_EQ(clerk.text("monthsec_to"), month);
    EXPECT_EQ(clerk.text("salesno"), "");
    EXPECT_EQ(clerk.text("salesno_to"), "P2");
    EXPECT_THAT(listed(), ElementsAre("T2 A1 0 0 0", "T2 AX 3 60 63", "H1 A10 2 40 42", "T1 A1 0 0 0", "T1 A10 0 0 0",
                                      "T1 B 5 100 105"));
    clerk.click("history");
    EXPECT_THAT(listed(), ElementsAre("T2 A1 0 0 0", "T2 AX 3 60 63", "T1 A1 0 0 0", "T1 A10 0 0 0", "T1 B 5 100 105"));
}

// Among the slips of many other accounts months, the month's lines are found through its slips, and are the same, live
// and carried forward, on the file and on the server.
TEST_F(DetailQuery, AMonthAmongManyIsListedThroughItsSlipsOnBothRoutes) {
    for (int number = 10; number < 20; ++number) {
        const QString slipNumber = QString("T%1").arg(number);
        slip(outp::table, slipNumber, "C1", Date(2024, 3, 4), "P1", "W1", 1, "9902");
        line(opitem::table, slipNumber, "C1", "A1", Date(2024, 3, 4));
    }
    // With history and without.
    const auto listedBoth = [&] {
        clerk.open("pdayoa");
        std::pair<QStringList, QStringList> both;
        for (QStringList* some : {&both.first, &both.second}) {
            if (clerk.form().entries().value("history").toBool() != (some == &both.first))
                clerk.click("history");
            *some = listed();
        }
        return both;
    };
    const auto [onFile, liveOnFile] = listedBoth();
    EXPECT_THAT(onFile, ElementsAre("T2 A1 0 0 0", "T2 AX 3 60 63", "H1 A10 2 40 42", "T1 A1 0 0 0", "T1 A10 0 0 0",
                                    "T1 B 5 100 105"));
    EXPECT_THAT(liveOnFile,
                ElementsAre("T2 A1 0 0 0", "T2 AX 3 60 63", "T1 A1 0 0 0", "T1 A10 0 0 0", "T1 B 5 100 105"));
    if (testServerFolder().isEmpty())
        return;
    moveBooksToTestServer(firm);
    EXPECT_EQ(listedBoth(), std::pair(onFile, liveOnFile));
}

TEST_F(DetailQuery, SortsByGoodsOrWarehouseAndStillCountsEachSlipOnce) {
    clerk.click("bygoods");
    EXPECT_THAT(listed(), ElementsAre("T2 A1 0 0 0", "T1 A1 0 0 0", "H1 A10 2 40 42", "T1 A10 0 0 0", "T2 AX 3 60 63",
                                      "T1 B 5 100 105"));
    clerk.click("bystock");
    EXPECT_FALSE(clerk.form().entries().value("bygoods").toBool());
    EXPECT_THAT(listed(), ElementsAre("H1 A10 2 40 42", "T1 A1 0 0 0", "T1 A10 0 0 0", "T1 B 5 100 105", "T2 A1 0 0 0",
                                      "T2 AX 3 60 63"));
}

TEST_F(DetailQuery, EachCriterionNarrowsTheLines) {
    struct Case {
        std::vector<std::pair<QString, QString>> entries;
        std::vector<QString> lines;
    };
    const std::vector<Case> cases{
        // a slip without a salesperson goes once a first code is typed
        {{{"salesno", "P1"}}, {"H1 A10", "T1 A1", "T1 A10", "T1 B"}},
        // goods without a main supplier, or not on file, go once a first supplier is typed
        {{{"supno", "S1"}}, {"T2 A1", "H1 A10", "T1 A1", "T1 A10"}},
        {{{"supno_to", ""}, {"supno_list", ",S2"}}, {"H1 A10", "T1 A10"}},
        {{{"supno", "S2"}, {"supno_to", ""}}, {}},
        {{{"kindno", "K1"}}, {"T2 A1", "T1 A1", "T1 B"}},
        {{{"stno", "W2"}}, {"T2 A1", "T2 AX"}},
        {{{"monthsec", "9901"}, {"monthsec_to", "9901"}}, {"T3 A1"}},
        {{{"monthsec_to", ""}}, {}},
        {{{"ctmno_list", ",C10"}}, {"T2 A1", "T2 AX"}},
        // whole codes, and a first code without its comma
        {{{"goodno_list", "A1,"}}, {"T2 A1", "T1 A1"}},
    };
    for (const Case& one : cases) {
        clerk.keys("{Alt+H}").open("pdayoa");
        for (const auto& [box, text] : one.entries)
            clerk.fill(box, text);
        if (one.lines.empty())
            clerk.expect("無資料");
        EXPECT_THAT(previewed("rpdayoa", {"tradeno", "goodno"}, one.lines.empty() ? 0 : 1), ElementsAreArray(one.lines))
            << one.entries.front().first.toStdString();
    }
    EXPECT_EQ(clerk.text("goodno_list"), "");
}

// T1 and H1 are of project K1, T2 of K2; T3 of none. Each project's lines are those of the sales detail list that
// name it, in that list's order, and add up alike.
TEST_F(DetailQuery, AProjectsSalesAreTheListsLinesOfThatProject) {
    for (const QString code : {"K1", "K2"})
        add(case_::table, {{"caseno", code}, {"casename", "專案" + code}});
    for (const auto& [table, number, project] :
         {std::tuple{&outp::table, "T1", "K1"}, {&houtp::table, "H1", "K1"}, {&outp::table, "T2", "K2"}})
        transacted(firm.store, [&] {
            firm.store.update(*table, {{outp::caseno, Term(project)}}, Term(in(table->name, outp::tradeno)) == number);
        });
    const QStringList all = listed();
    clerk.keys("{Alt+H}").open("pcasedayoa").fill("caseno", "K1").fill("caseno_to", "K2");
    const auto ofProjects = [&] {
        return previewed("rpcasedayoa", {"caseno", "tradeno", "goodno", "tax", "amount", "tamount"});
    };
    EXPECT_THAT(ofProjects(), ElementsAre("K1 H1 A10 2 40 42", "K1 T1 A1 0 0 0", "K1 T1 A10 0 0 0", "K1 T1 B 5 100 105",
                                          "K2 T2 A1 0 0 0", "K2 T2 AX 3 60 63"));
    EXPECT_THAT(all, ElementsAre("T2 A1 0 0 0", "T2 AX 3 60 63", "H1 A10 2 40 42", "T1 A1 0 0 0", "T1 A10 0 0 0",
                                 "T1 B 5 100 105"));
    EXPECT_THAT(firm.outputs.front().texts(), testing::Contains("K1 小計"));
    clerk.fill("caseno_to", "K1");
    EXPECT_THAT(ofProjects(),
                ElementsAre("K1 H1 A10 2 40 42", "K1 T1 A1 0 0 0", "K1 T1 A10 0 0 0", "K1 T1 B 5 100 105"));
}

// Over the whole history, with history ticked and not and in each order, a project's lines, which are read through
// its slips, are those of the list, which reads them by date, in the list's order and with each slip's figures on the
// same line.
TEST_F(DetailQuery, AProjectsLinesOverItsWholeHistoryAreTheListsInTheListsOrder) {
    for (const QString code : {"K1", "K2"})
        add(case_::table, {{"caseno", code}});
    const std::map<QString, QString> projects{{"T1", "K1"}, {"H1", "K1"}, {"T2", "K2"}};
    for (const auto& [number, project] : projects)
        transacted(firm.store, [&] {
            for (const TableDef* slips : {&outp::table, &houtp::table})
                firm.store.update(*slips, {{outp::caseno, Term(project)}},
                                  Term(in(slips->name, outp::tradeno)) == number);
        });
    const std::vector<Name> columns{"tradeno", "goodno", "tax", "amount", "tamount"};
    for (const bool history : {true, false})
        for (const QString order : {"", "bygoods", "bystock"}) {
            const auto at = [&](const QString& form) {
                clerk.keys("{Alt+H}").open(form);
                clerk.fill("tradedate", "01/01/2023").fill("tradedate_to", "12/31/2024");
                clerk.fill("monthsec", "").fill("monthsec_to", "");
                if (!history)
                    clerk.click("history");
                if (!order.isEmpty())
                    clerk.click(order);
            };
            at("pdayoa");
            QStringList expected;
            for (const QString project : {"K1", "K2"})
                for (const QString& line : previewed("rpdayoa", columns))
                    if (projects.contains(line.section(u' ', 0, 0)) && projects.at(line.section(u' ', 0, 0)) == project)
                        expected << project + " " + line;
            at("pcasedayoa");
            clerk.fill("caseno", "K1").fill("caseno_to", "K2");
            std::vector<Name> withProject{"caseno"};
            withProject.insert(withProject.end(), columns.begin(), columns.end());
            EXPECT_THAT(previewed("rpcasedayoa", withProject), ElementsAreArray(expected))
                << "history " << history << " " << order.toStdString();
            EXPECT_EQ(expected.size(), history ? 6 : 5);
        }
}

// The list by project on the server shows what it shows on the file, lines alike and unalike, in another currency and
// carried forward, with the currency column; and it reads a part of its first project's lines to its first page, as
// many rows however many lines come after.
TEST_F(DetailQuery, AProjectsListOnTheServerIsTheFilesAndReadsAPartToItsFirstPage) {
    for (const QString code : {"K1", "K2"})
        add(case_::table, {{"caseno", code}});
    line(opitem::table, "T1", "C1", "A1", Date(2024, 3, 5));
    transacted(firm.store, [&] {
        for (const auto& [table, number, project] :
             {std::tuple{&outp::table, "T1", "K1"}, {&houtp::table, "H1", "K1"}, {&outp::table, "T2", "K2"}})
            firm.store.update(*table, {{outp::caseno, Term(project)}}, Term(in(table->name, outp::tradeno)) == number);
        firm.store.update(opitem::table, {{opitem::exrate, Term(30)}, {opitem::curtype, Term("USD")}},
                          opitem::tradeno == "T2");
    });
    const auto listed = [&] {
        clerk.keys("{Alt+H}").open("pcasedayoa").fill("caseno", "K1").fill("caseno_to", "K2");
        clerk.fill("tradedate", "01/01/2023").fill("tradedate_to", "12/31/2024");
        QStringList shown =
            previewed("rpcasedayoa", {"caseno", "tradeno", "goodno", "curtype", "tax", "amount", "tamount"});
        shown << (firm.outputs.front().texts().contains("幣別") ? "currency shown" : "no currency");
        return shown;
    };
    const QStringList onFile = listed();
    EXPECT_THAT(onFile,
                ElementsAre("K1 H1 A10  2 40 42", "K1 T1 A1  0 0 0", "K1 T1 A10  0 0 0", "K1 T1 B  0 0 0",
                            "K1 T1 A1  5 100 105", "K2 T2 A1 USD 0 0 0", "K2 T2 AX USD 3 60 63", "currency shown"));
    if (testServerFolder().isEmpty())
        return;
    Store& server = moveBooksToTestServer(firm);
    EXPECT_EQ(listed(), onFile);
    // The projects' lines, counted at a glance.
    const Report report = dynamic_cast<ReportForm&>(clerk.form()).gather(ReportForm::Gathering::forLayout);
    ASSERT_TRUE(report.stream);
    EXPECT_EQ(report.stream->count(), onFile.size() - 1);
    // Each of twenty more slips of K1 on a day of its own, of a hundred lines each.
    int day = 0;
    const auto moreSlips = [&] {
        std::vector<Row> lines;
        for (int slip = 0; slip < 20; ++slip, ++day) {
            const QString number = QString("M%1").arg(day);
            const Date date = Date(2024, 6, 1).addDays(day);
            transacted(server, [&] {
                server.insert(outp::table, rowOf(outp::table, {{"tradeno", number},
                                                               {"ctmno", "C1"},
                                                               {"tradedate", date},
                                                               {"monthsec", month},
                                                               {"caseno", "K1"}}));
            });
            for (int item = 0; item < 100; ++item)
                lines.push_back(rowOf(opitem::table, {{"tradeno", number},
                                                      {"ctmno", "C1"},
                                                      {"goodno", "A1"},
                                                      {"tradedate", date},
                                                      {"pkno", item},
                                                      {"tradeqty", 1},
                                                      {"saleprice", 10}}));
        }
        transacted(server, [&] { server.insertAll(opitem::table, lines); });
    };
    const auto firstPageRows = [&] {
        clerk.keys("{Alt+H}").open("pcasedayoa").fill("caseno", "K1").fill("caseno_to", "K2");
        clerk.fill("tradedate", "01/01/2023").fill("tradedate_to", "12/31/2024");
        return rowsToFirstPage(clerk.form(), server);
    };
    moreSlips();
    const qint64 rows = firstPageRows();
    moreSlips();
    EXPECT_EQ(firstPageRows(), rows);
}

/// A month range blanked takes every month; the list by project opens so, as its sales period does, and so shows a
/// project's sales of another accounts month as it opens.
TEST_F(DetailQuery, ABlankAccountsMonthRangeTakesEveryMonth) {
    clerk.fill("monthsec", "").fill("monthsec_to", "");
    EXPECT_THAT(listed(), testing::Contains("T3 A1 7 140 147"));
    add(case_::table, {{"caseno", "K1"}});
    transacted(firm.store, [&] {
        firm.store.update(outp::table, {{outp::caseno, Term("K1")}}, outp::tradeno == "T3");
    });
    clerk.keys("{Alt+H}").open("pcasedayoa").fill("caseno", "K1").fill("caseno_to", "K1");
    EXPECT_EQ(clerk.text("monthsec"), "");
    EXPECT_THAT(previewed("rpcasedayoa", {"caseno", "tradeno", "goodno", "tax", "amount", "tamount"}),
                ElementsAre("K1 T3 A1 7 140 147"));
}

/// H1's line has no group, and passes for every user.
TEST_F(DetailQuery, DataGroupsAdmitWholeItemsAndEveryLineWithoutAGroup) {
    transacted(firm.store, [&] {
        firm.store.update(opitem::table, {{opitem::dtgno, Term("N")}}, opitem::tradeno == "T2");
        firm.store.update(opitem::table, {{opitem::dtgno, Term("M")}}, opitem::tradeno != "T2");
    });
    firm.session.user.groups = {true, "N,X"};
    EXPECT_THAT(previewed("rpdayoa", {"tradeno", "goodno"}), ElementsAre("T2 A1", "T2 AX", "H1 A10"));
    firm.session.user.groups = {true, "NX"};
    EXPECT_THAT(previewed("rpdayoa", {"tradeno", "goodno"}), ElementsAre("H1 A10"));
    transacted(firm.store, [&] { firm.store.update(hopitem::table, {{hopitem::dtgno, Term("M")}}, {}); });
    clerk.expect("無資料");
    previewed("rpdayoa", {"tradeno"}, 0);
}

/// The list by project of a clerk whose groups sold nothing of the projects says so, as the list itself does.
TEST_F(DetailQuery, AProjectListOfAClerkWhoseGroupsSoldNothingSaysSo) {
    add(case_::table, {{"caseno", "K1"}});
    transacted(firm.store, [&] {
        for (const TableDef* slips : {&outp::table, &houtp::table})
            firm.store.update(*slips, {{outp::caseno, Term("K1")}}, {});
        firm.store.update(opitem::table, {{opitem::dtgno, Term("M")}}, {});
        firm.store.update(hopitem::table, {{hopitem::dtgno, Term("M")}}, {});
    });
    firm.session.user.groups = {true, "N"};
    clerk.keys("{Alt+H}").open("pcasedayoa").fill("caseno", "K1").fill("caseno_to", "K1");
    clerk.expect("無資料");
    previewed("rpcasedayoa", {"tradeno"}, 0);
}

} // namespace
} // namespace qnvex::reports
