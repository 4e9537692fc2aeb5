/*
 * Previews the rankings of salespeople and departments and the list of orders by salesperson, and
 * compares the printed rows with small books whose sums can be done by hand. Each fixture's
 * constructor writes the master rows and slips first and opens its form last; the tests then fill
 * criteria, click boxes or change settings on that open form and preview again. A setting or user
 * group changed after the opening already counts in the next preview. What one step fills or
 * clicks stays for the next, so the order of steps within a test matters.
 */
#include "core/settings/modules.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dept.h"
#include "schema/tables/houtp.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

// The slips of both rankings are dated in March. April serves as the day of payment, which falls
// after the period that the salespeople's form opens with.
const Date march{2024, 3, 5};
const Date april{2024, 4, 2};

/// Slips of S1 that adds the tax and in a currency at rate 0, of S2 that includes it with an allowance of 5, of S3
/// at rate 30; S4 has none.
struct SalespersonRanking : ReportClerk {
    SalespersonRanking() {
        firm.settings.set(setting::amountDecimals, 2);
        // The type is spelled out because the name is built with +: two plain character pointers,
        // as auto would give, cannot be added.
        for (const QString code : {"S1", "S2", "S3", "S4"})
            add(sales::table, {{"salesno", code}, {"salesname", "業務" + code}});
        // T1 is paid in full. T2 is not: 50 paid and 5 allowed leave 50 of its 105 open. T3 and T4
        // have no payment at all.
        slip("T1", "S1", 1, 105, {.paid = 105, .paidOn = april});
        slip("T2", "S2", 2, 105, {.allowance = 5, .paid = 50, .paidOn = april});
        slip("T3", "S3", 1, 10, {.rate = 30});
        slip("T4", "S1", 1, 10, {});
        clerk.open("psaltot");
    }

    // What a slip may leave out. The defaults let a call name just the members that differ, but
    // designated members must keep the order in which they are declared here.
    struct Settled {
        Decimal rate = 0;
        Decimal allowance = 0;
        Decimal paid = 0;
        Date paidOn = {};
    };

    // A taxmark of 1 stands for a tax added to the price, 2 for one included in it. The tradedate
    // is the same for all, so moving the period to April can only bring out a slip by its paydate.
    void slip(const QString& number, const QString& salesperson, int taxmark, Decimal total, const Settled& settled) {
        add(outp::table, {{"tradeno", number},
                          {"salesno", salesperson},
                          {"tradedate", march},
                          {"taxmark", taxmark},
                          {"tamount", total},
                          {"exrate", settled.rate},
                          {"discount", settled.allowance},
                          {"moneypay", settled.paid},
                          {"paydate", settled.paidOn}});
    }

    // A row comes back as its columns joined by a blank, in printed order, so one comparison
    // covers both the rank and the amount.
    QStringList ranking() { return previewed("rpsaltot", {"salesno", "saleprice"}); }
};

// S1's 115 is 105 of T1 and 10 of T4, as a rate of 0 leaves the amount as it stands; S3's 300 is
// 10 at rate 30. S4 has no slip yet and gets no row, rather than one of 0.
TEST_F(SalespersonRanking, RanksTheSalesOfTheSlipsWithAnAddedTaxAndWithoutAnIncludedOne) {
    EXPECT_THAT(ranking(), ElementsAre("S3 300", "S1 115", "S2 100"));
    // The allowance now comes off before the included tax is taken out: (105 - 5) / 1.05 = 95.24
    // at two decimals. Taken off afterwards, it would leave 100 - 5 = 95.
    clerk.click("nodiscount");
    EXPECT_THAT(ranking(), ElementsAre("S3 300", "S1 115", "S2 95.24"));
    // A slip carried forward counts, an opening one like any other.
    firm.settings.set(setting::historyTables, true);
    // S4 has no other slip, so its row can only come from the table of slips carried forward.
    add(houtp::table,
        {{"tradeno", "H1"}, {"salesno", "S4"}, {"tradedate", march}, {"tamount", 50}, {"taxmark", 1}, {"hmark", 1}});
    EXPECT_THAT(ranking(), ElementsAre("S3 300", "S1 115", "S2 95.24", "S4 50"));
}

TEST_F(SalespersonRanking, BySettlementCountsSlipsSettledInFullInThePeriodOfTheirPayment) {
    clerk.run([&] { clerk.form().set(integerColumn("ptype"), 2); });
    // All slips are dated within the period, but none was paid in it, so nothing is ranked. The
    // message has to be announced before the key that raises it.
    clerk.expect("查無資料").keys("{Alt+V}");
    // The period now reaches T1's payment. T2 was paid on the same day but is still open by 50,
    // and stays out.
    clerk.fill("tradedate_to", firm.session.format(april));
    EXPECT_THAT(ranking(), ElementsAre("S1 105"));
    // With S2 alone only T2 is left, and a slip paid in part counts for nothing, not for the 50
    // paid.
    clerk.fill("tradedate", firm.session.format(april)).fill("salesno", "S2");
    clerk.expect("查無資料").keys("{Alt+V}");
}

/// Orders of S1 and S2 for customer C1, one of another data group.
struct OrdersTaken : ReportClerk {
    OrdersTaken() {
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "客戶一"}});
        for (const QString code : {"S1", "S2"})
            add(sales::table, {{"salesno", code}, {"salesname", "業務" + code}});
        // O1 is entered first but belongs to S2, and O2 is entered before O3 though dated later,
        // so the order of entry cannot pass for the sorted one.
        order("O1", "S2", Date(2024, 3, 1), "N");
        order("O2", "S1", Date(2024, 3, 9), "N");
        order("O3", "S1", Date(2024, 3, 2), "X");
        clerk.open("pssales");
    }

    void order(const QString& number, const QString& salesperson, Date date, const QString& group) {
        add(salc::table, {{"salcno", number},
                          {"salesno", salesperson},
                          {"ctmno", "C1"},
                          {"datadate", date},
                          {"tamount", 105},
                          {"dtgno", group}});
    }
};

TEST_F(OrdersTaken, ListEachSalespersonsOrdersOfThePeriodWithTheNames) {
    const std::vector<Name> columns{"salesno", "salesname", "salcno", "ctmname"};
    // Sorted by salesperson, then by date: O3 of 2 March comes before O2 of the 9th.
    EXPECT_THAT(previewed("rpssales", columns),
                ElementsAre("S1 業務S1 O3 客戶一", "S1 業務S1 O2 客戶一", "S2 業務S2 O1 客戶一"));
    firm.session.user.groups = {true, "N"};
    EXPECT_THAT(previewed("rpssales", {"salcno"}), ElementsAre("O2", "O1"));
    // O2 is out twice over, by its salesperson and by its date of the 9th.
    clerk.fill("salesno", "S2").fill("datadate_to", firm.session.format(Date(2024, 3, 8)));
    EXPECT_THAT(previewed("rpssales", {"salcno"}), ElementsAre("O1"));
    // The period now starts one day after O1, the last order that was left.
    clerk.fill("datadate", firm.session.format(Date(2024, 3, 2))).expect("無此資料").keys("{Alt+V}");
}

/// D1 sells 100 with the tax added and 105 with it included, D2 10 at rate 30 and takes 40 back, and one slip has no
/// department.
struct DepartmentRanking : ReportClerk {
    DepartmentRanking() {
        firm.settings.set(setting::amountDecimals, 2);
        firm.settings.set(setting::statisticsDeductReturns, true);
        for (const QString code : {"D1", "D2"})
            add(dept::table, {{"deptno", code}, {"deptname", "部門" + code}});
        slip(outp::table, "T1", "D1", 1, 100, 0);
        slip(outp::table, "T2", "D1", 2, 105, 0);
        slip(outp::table, "T3", "D2", 1, 10, 30);
        slip(outp::table, "T4", "", 1, 50, 0);
        slip(outback::table, "B1", "D2", 1, 40, 0);
        clerk.open("pdeptot");
    }

    void slip(const TableDef& table, const QString& number, const QString& department, int taxmark, Decimal amount,
              Decimal rate) {
        // The tax of 5 percent is stored only where it is added: T1 gets 100 + 5 = 105 as its
        // tamount, while T2 holds 105 in both amount and tamount with a tax of 0.
        const Decimal tax = taxmark == 1 ? amount * 5 / 100 : Decimal();
        add(table, {{"tradeno", number},
                    {"deptno", department},
                    {"tradedate", march},
                    {"taxmark", taxmark},
                    {"amount", amount},
                    {"tax", tax},
                    {"tamount", amount + tax},
                    {"exrate", rate}});
    }
};

TEST_F(DepartmentRanking, RanksTheDepartmentsAsAChartLessTheirReturnsWhereTheStatisticsDeductThem) {
    // D2 has 10 * 30 - 40 = 260; D1 has T1's 100 without its tax and T2's 105 / 1.05 = 100. The
    // slip without a department keeps a row with a blank code, hence the leading blank.
    EXPECT_THAT(previewed("rpdeptoo", {"deptno", "saleprice"}), ElementsAre("D2 260", "D1 200", " 50"));
    // The bars are labelled by the departments' names, the slips of none as such; the list below the chart has the
    // codes and the names once.
    const QStringList texts = firm.outputs.at(0).texts();
    EXPECT_EQ(texts.count("部門D2"), 2);
    EXPECT_EQ(texts.count("部門D1"), 2);
    EXPECT_EQ(texts.count("(未設定)"), 1);
    EXPECT_EQ(texts.count("D2"), 1);
    // This value of nchart leads to the layout rpdeptot instead of rpdeptoo. Without the return of
    // 40, D2 is back at 10 * 30 = 300.
    clerk.run([&] { clerk.form().set(integerColumn("nchart"), 12); });
    firm.settings.set(setting::statisticsDeductReturns, false);
    EXPECT_THAT(previewed("rpdeptot", {"deptno", "saleprice"}), ElementsAre("D2 300", "D1 200", " 50"));
    // A range of D1 to D1 drops the slip without a department as well as D2.
    clerk.fill("deptno", "D1").fill("deptno_to", "D1");
    EXPECT_THAT(previewed("rpdeptot", {"deptno", "saleprice"}), ElementsAre("D1 200"));
}

// The page says each range as it was chosen, a blank end as blank.
TEST_F(DepartmentRanking, TheCriteriaLineSaysABlankEndOfARange) {
    // No columns are asked for: the preview is run for the criteria of its report alone.
    const auto criteria = [&] {
        previewed("rpdeptoo", {});
        return firm.outputs.at(0).report.criteria;
    };
    clerk.fill("deptno", "").fill("deptno_to", "D2");
    EXPECT_THAT(criteria(), testing::Contains("部門代號: (空白) 至 D2"));
    clerk.fill("deptno", "D1").fill("deptno_to", "");
    EXPECT_THAT(criteria(), testing::Contains("部門代號: D1 至 (空白)"));
    clerk.fill("deptno", "D1").fill("deptno_to", "D2");
    EXPECT_THAT(criteria(), testing::Contains("部門代號: D1 至 D2"));
    // With both ends blank there is no range to tell, so the line is missing altogether instead of
    // showing two blanks.
    clerk.fill("deptno", "").fill("deptno_to", "");
    EXPECT_TRUE(criteria().filter("部門代號").isEmpty());
}

} // namespace
} // namespace qnvex::reports
