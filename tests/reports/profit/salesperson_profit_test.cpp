#include "core/settings/printing.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dept.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "support/report_clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// In March 2024 salesperson S1 sells to C1 (settled) and C2 (not settled) and takes back from C1 and, beyond what it
/// bought, from C3; S2 sells to C3 on project P1, as S1's return from C3 is. Department D1 has O2 and B2.
struct SalespersonProfit : ReportClerk {
    SalespersonProfit() {
        firm.settings.set(setting::statisticsDeductReturns, true);
        for (const QString code : {"S1", "S2"})
            add(sales::table, {{"salesno", code}, {"salesname", "業務" + code}});
        for (const QString code : {"C1", "C2", "C3"})
            add(ctm::table, {{"ctmno", code}, {"ctmname", "客戶" + code}});
        add(goods::table, {{"goodno", "G1"}, {"cost", 8}});
        slip(outp::table, "O1", "C1", "S1", Date(2024, 3, 1),
             {{"paydate", Date(2024, 3, 10)}, {"tamount", 100}, {"moneypay", 100}, {"monthsec", "1303"}});
        line(opitem::table, "O1", "C1", Date(2024, 3, 1), 5, 20, 10);
        slip(outp::table, "O2", "C2", "S1", Date(2024, 3, 2),
             {{"paydate", Date(2024, 3, 12)},
              {"tamount", 50},
              {"moneypay", 40},
              {"monthsec", "1304"},
              {"deptno", "D1"}});
        line(opitem::table, "O2", "C2", Date(2024, 3, 2), 2, 25, 10);
        slip(outp::table, "O3", "C3", "S2", Date(2024, 3, 3),
             {{"paydate", Date(2024, 3, 15)},
              {"tamount", 30},
              {"moneypay", 25},
              {"discount", 5},
              {"monthsec", "1303"},
              {"caseno", "P1"}});
        line(opitem::table, "O3", "C3", Date(2024, 3, 3), 1, 30, 10);
        slip(outback::table, "B1", "C1", "S1", Date(2024, 3, 5), {{"paydate", Date(2024, 4, 1)}, {"monthsec", "1304"}});
        line(obitem::table, "B1", "C1", Date(2024, 3, 5), 1, 20, 3);
        slip(outback::table, "B2", "C3", "S1", Date(2024, 3, 6),
             {{"paydate", Date(2024, 3, 20)}, {"monthsec", "1303"}, {"caseno", "P1"}, {"deptno", "D1"}});
        line(obitem::table, "B2", "C3", Date(2024, 3, 6), 3, 20, 0);
    }

    void slip(const TableDef& table, const QString& number, const QString& customer, const QString& salesperson,
              Date date, Values more) {
        more.insert(
            more.end(),
            {{"tradeno", number}, {"ctmno", customer}, {"salesno", salesperson}, {"tradedate", date}, {"taxmark", 1}});
        add(table, more);
    }

    void line(const TableDef& table, const QString& number, const QString& customer, Date date, Decimal quantity,
              Decimal price, Decimal cost) {
        add(table, {{"tradeno", number},
                    {"ctmno", customer},
                    {"goodno", "G1"},
                    {"tradedate", date},
                    {"tradeqty", quantity},
                    {"saleprice", price},
                    {"cost", cost},
                    {"pkno", ++lines}});
    }

    void open(const QString& form, Date from, Date to) {
        clerk.open(form);
        clerk.fill("tradedate", firm.session.format(from)).fill("tradedate_to", firm.session.format(to));
    }

    void choose(const QString& options, int value) {
        clerk.run([&] {
            clerk.form().set(integerColumn(options), value);
            clerk.form().refresh();
        });
    }

    int lines = 0;
    const std::vector<Name> columns{"ctmno", "saleprice", "saleprice2", "pqty1", "pqty2", "pqty4"};
};

TEST_F(SalespersonProfit, PerCustomerReturnsAtTheGoodsCostAndTheOppositeProfitRanksANegativeCustomer) {
    open("psaltotc", Date(2024, 3, 1), Date(2024, 3, 31));
    clerk.fill("salesno", "S1");
    // C1 sold 100 at 50 and took back 20 at the goods' 8, not the 3 stored; C3 took back 60 at 24.
    EXPECT_THAT(previewed("rpsaltotc", columns),
                ElementsAre("C1 80 42 47.5 100 118.75", "C3 -60 -24 -60 -94.737 -112.5", "C2 50 20 60 78.947 93.75"));
    EXPECT_EQ(variable("cSalesname"), "業務S1");
    EXPECT_EQ(variable("nTotprofit"), 32);
    EXPECT_EQ(variable("cRetcost"), "退貨成本依貨品檔平均成本計算");
    choose("ranking", 2);
    EXPECT_THAT(previewed("rpsaltotc", {"ctmno"}), ElementsAre("C2", "C1", "C3"));
    firm.settings.set(setting::statisticsDeductReturns, false);
    EXPECT_THAT(previewed("rpsaltotc", {"ctmno", "saleprice", "saleprice2"}), ElementsAre("C2 50 20", "C1 100 50"));
}

TEST_F(SalespersonProfit, ByPaidDateOnlySlipsSettledInFullAndReturnsByTheirPaidDate) {
    open("psaltotc", Date(2024, 3, 1), Date(2024, 3, 31));
    clerk.fill("salesno", "S1").fill("ctmno_list", "C1,C2");
    choose("datekind", 2);
    EXPECT_THAT(previewed("rpsaltotc", {"ctmno", "saleprice", "saleprice2"}), ElementsAre("C1 100 50"));
    EXPECT_THAT(previewed("rpsaltotc", {"ctmno", "saleprice", "saleprice2"}), ElementsAre("C1 100 50", "C3 -60 -24"));
}

TEST_F(SalespersonProfit, ADepartmentTakesItsSlipsAndReturnsAlone) {
    add(dept::table, {{"deptno", "D1"}, {"deptname", "業務部"}});
    open("psaltotc", Date(2024, 3, 1), Date(2024, 3, 31));
    clerk.fill("salesno", "S1").fill("deptno", "D1");
    EXPECT_THAT(previewed("rpsaltotc", {"ctmno", "saleprice", "saleprice2"}), ElementsAre("C3 -60 -24", "C2 50 20"));
}

TEST_F(SalespersonProfit, PerCustomerWantsASalesperson) {
    open("psaltotc", Date(2024, 3, 1), Date(2024, 3, 31));
    clerk.expect("業務代號未輸入").keys("{Alt+V}");
    clerk.fill("salesno", "S2").fill("ctmno", "C1").fill("ctmno_to", "C2").expect("無此資料").keys("{Alt+V}");
}

TEST_F(SalespersonProfit, PerSalespersonWithOrWithoutProjectsAndCost) {
    open("psaltot1", Date(2024, 3, 1), Date(2024, 3, 31));
    const std::vector<Name> totals{"salesno", "saleprice", "saleprice2", "amount", "pqty4"};
    EXPECT_THAT(previewed("rpsaltot1", totals), ElementsAre("S1 70 38 32 61.538", "S2 30 10 20 38.462"));
    choose("costshown", 2);
    clerk.fill("caseno", "!");
    EXPECT_THAT(previewed("rpsaltot2", totals), ElementsAre("S1 130 62 68 100"));
    EXPECT_EQ(variable("nTotcost"), 62);
}

TEST_F(SalespersonProfit, ByAccountsMonthAnEmptyStartTakesEveryMonthUpToTheEnd) {
    open("psaltot1", Date(2024, 3, 1), Date(2024, 3, 31));
    EXPECT_FALSE(clerk.sees("monthsec"));
    choose("datekind", 3);
    EXPECT_FALSE(clerk.sees("tradedate"));
    EXPECT_EQ(clerk.text("monthsec"), "");
    clerk.fill("monthsec_to", "1303");
    EXPECT_THAT(previewed("rpsaltot1", {"salesno", "saleprice", "saleprice2"}), ElementsAre("S2 30 10", "S1 40 26"));
}

TEST_F(SalespersonProfit, MonthsFollowTheFullYearAcrossTheEraCentury) {
    // December of era year 99 and January of 100, whose code begins with 00.
    slip(outp::table, "O4", "C1", "S1", Date(2010, 12, 15), {});
    line(opitem::table, "O4", "C1", Date(2010, 12, 15), 1, 10, 4);
    slip(outp::table, "O5", "C1", "S2", Date(2010, 12, 20), {});
    line(opitem::table, "O5", "C1", Date(2010, 12, 20), 1, 30, 4);
    slip(outp::table, "O6", "C2", "S2", Date(2011, 1, 10), {});
    line(opitem::table, "O6", "C2", Date(2011, 1, 10), 1, 10, 4);
    open("psaltot1", Date(2010, 12, 1), Date(2011, 1, 31));
    choose("grouping", 2);
    EXPECT_THAT(previewed("rpsaltot3", {"monthsec", "salesno", "amount", "pqty4"}),
                ElementsAre("9912 S2 26 68.421", "9912 S1 6 15.789", "0001 S2 6 15.789"));
    // The months are headed as every monthly report heads them; the code of two digits of a year only groups them.
    const QStringList printed = firm.outputs.at(0).texts();
    EXPECT_TRUE(printed.contains("月份: 099.12") && printed.contains("月份: 100.01"))
        << printed.join(' ').toStdString();
    choose("ranking", 2);
    choose("costshown", 2);
    EXPECT_THAT(previewed("rpsaltot4", {"monthsec", "salesno"}), ElementsAre("9912 S2", "9912 S1", "0001 S2"));
}

TEST_F(SalespersonProfit, ByPaidDateEachMonthIsThatOfThePaidDate) {
    open("psaltot1", Date(2024, 3, 1), Date(2024, 4, 30));
    choose("datekind", 2);
    choose("grouping", 2);
    // O2 has 10 still to collect; return B1 was paid in April, B2 in March.
    EXPECT_THAT(previewed("rpsaltot3", {"monthsec", "salesno", "saleprice", "saleprice2"}),
                ElementsAre("1303 S2 30 10", "1303 S1 40 26", "1304 S1 -20 -8"));
}

/// The fixture's lines by department, each return costed at the goods' cost only where it kept none (B2 at 8):
///   blank: O1 100 - 50, O3 30 - 10, B1 -20 + 3     sales 110, cost 57, profit 53
///   D1:    O2 50 - 20, B2 -60 + 24, O4 in January   sales -10 + 40, cost -4 + 10, profit -6 + 30
TEST_F(SalespersonProfit, ADepartmentsYearOfProfitSpreadsOverItsMonths) {
    add(dept::table, {{"deptno", "D1"}, {"deptname", "業務部"}});
    slip(outp::table, "O4", "C1", "S2", Date(2024, 1, 15), {{"deptno", "D1"}});
    line(opitem::table, "O4", "C1", Date(2024, 1, 15), 1, 40, 10);
    clerk.open("pydprof").fill("year", "113");
    const std::vector<Name> columns{"deptno", "jan", "feb", "mar", "subtot", "amount", "pqty1"};
    EXPECT_THAT(previewed("rpydprof", columns), ElementsAre(" 0 0 53 53 110 48.182", "D1 30 0 -6 24 30 80"));
    EXPECT_EQ(variable("cRetcost"), "退貨成本依退貨單成本計算，成本為0者依貨品檔平均成本計算");
    clerk.fill("deptno", "D1").fill("deptno_to", "D1");
    EXPECT_THAT(previewed("rpydprof", {"deptno", "subtot"}), ElementsAre("D1 24"));
    clerk.fill("year", "112").expect("無此資料").keys("{Alt+V}");
}

/// The fixture by salesperson, each return at its own cost as the goods profit analysis costs it, and at the goods' 8
/// where it kept none (B2):
///   S1: O1 C1 100 - 50, O2 C2 50 - 20, B1 C1 -20 + 3, B2 C3 -60 + 24     S2: O3 C3 30 - 10
/// The salespeople's profit report, whose rule is its own, takes B1 back at 8 and so gives S1 5 less profit.
TEST_F(SalespersonProfit, EachSalespersonsGoodsCustomerKindsAndReturnsCostReturnsAsTheProfitAnalysisDoes) {
    for (const auto& [code, kind] : {std::pair("C1", "批發"), {"C2", "零售"}, {"C3", "批發"}})
        transacted(firm.store, [&] {
            firm.store.update(ctm::table, {{ctm::ctmkname, Term(QString(kind))}}, ctm::ctmno == code);
        });
    bool opened = false;
    const auto run = [&](const QString& form) {
        if (std::exchange(opened, true))
            clerk.keys("{Esc}");
        open(form, Date(2024, 3, 1), Date(2024, 3, 31));
    };
    const QString atOwnCost = "退貨成本依退貨單成本計算，成本為0者依貨品檔平均成本計算";
    run("pdsalesgood");
    EXPECT_THAT(
        previewed("rpdsalesgood", {"salesno", "goodno", "tradeqty", "saleprice", "saleprice2", "amount", "pqty1"}),
        ElementsAre("S1 G1 3 70 43 27 38.571", "S2 G1 1 30 10 20 66.667"));
    EXPECT_EQ(variable("cRetcost"), atOwnCost);
    run("pctmksales");
    EXPECT_THAT(previewed("rpctmksales", {"salesno", "ctmkname", "saleprice", "saleprice2", "amount", "pqty1"}),
                ElementsAre("S1 批發 20 23 -3 -15", "S1 零售 50 20 30 60", "S2 批發 30 10 20 66.667"));
    EXPECT_EQ(variable("cRetcost"), atOwnCost);
    run("psaledob");
    const std::vector<Name> columns{"salesno", "saleprice", "saleprice2", "bprice", "bprice2",
                                    "nprice",  "nprice2",   "amount",     "pqty1"};
    EXPECT_THAT(previewed("rpsaledob", columns),
                ElementsAre("S1 150 70 80 27 70 43 27 38.571", "S2 30 10 0 0 30 10 20 66.667"));
    EXPECT_EQ(variable("cRetcost"), atOwnCost);
    EXPECT_THAT(firm.outputs.at(0).texts(), testing::Contains(atOwnCost));
    // One period has one profit: 100 - 53 over the goods, as over the salespeople.
    run("pprofit");
    EXPECT_THAT(previewed("rpprofit", {"goodno", "tradeqty", "saleprice", "saleprice2"}), ElementsAre("G1 4 100 53"));
    EXPECT_EQ(variable("cRetcost"), atOwnCost);
    // The salespeople's profit report keeps its own rule, and says so.
    run("psaltot1");
    EXPECT_THAT(previewed("rpsaltot1", {"salesno", "saleprice", "saleprice2"}), ElementsAre("S1 70 38", "S2 30 10"));
    EXPECT_EQ(variable("cRetcost"), "退貨成本依貨品檔平均成本計算");
    EXPECT_THAT(firm.outputs.at(0).texts(), testing::Contains("退貨成本依貨品檔平均成本計算"));
    // Where the returns are not netted in, nothing is said of them.
    firm.settings.set(setting::statisticsDeductReturns, false);
    EXPECT_THAT(previewed("rpsaltot1", {"salesno", "saleprice", "saleprice2"}), ElementsAre("S1 150 70", "S2 30 10"));
    EXPECT_EQ(variable("cRetcost"), "");
}

// A long history is no default: the salespeople's analyses of a period open on this month, as their sales against
// returns do.
TEST_F(SalespersonProfit, TheAnalysesOfAPeriodOpenOnThisMonth) {
    const Date today = firm.session.today();
    for (const QString form : {"pdsalesgood", "pctmksales", "psaledob"}) {
        SCOPED_TRACE(form.toStdString());
        clerk.open(form);
        EXPECT_EQ(clerk.text("tradedate"), firm.session.format(today.firstOfMonth()));
        EXPECT_EQ(clerk.text("tradedate_to"), firm.session.format(today.lastOfMonth()));
        clerk.keys("{Esc}");
    }
}

} // namespace
} // namespace qnvex::reports
