// The profit, ranking and yearly reports over one small firm: what one customer and one goods item come to agrees
// from report to report, and with the slips, figure for figure.

#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "reports/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;
using ReportClerk = ReportClerkOf<&registerForms>;

/// Customers C1 and C2 buy from salesperson A, C3 from B. The goods' average costs are G1 6, G2 5 and G3 4.
///
///   S1 C1 2024-01-10 tax added     G1 10 × 20 cost 6; G2 4 × 25 cost 5      amount 300, tax 15
///   S2 C1 2024-02-05 tax included  G1 3 × 70 cost 10                        amount 210 (the tax within)
///   S3 C1 2024-03-12 tax added,    G1 5 × 2 cost 0; G3 1 × 4 cost 0.1       amount 14, tax 0.7
///                    rate 30
///   R1 C1 2024-03-20 tax added     G1 2 × 20 cost 6, returned               amount 40, tax 2
///   H1 C1 2024-04-02 no tax        G1 1 × 30 cost 6, carried forward        amount 30
///   S4 C2 2024-02-14 tax added     G1 4 × 20 cost 6; G3 2 × 10 cost 4       amount 100, tax 5
///   S5 C3 2024-03-01 no tax        G2 6 × 10 cost 5                         amount 60
///
/// Without the tax, each line's sales and cost amounts in home currency (S2 divided by 1.05, S3 times 30; S3's zero
/// cost is filled with G1's 6, which is in home currency already and is not multiplied by the rate):
///
///         S1        S2       S3                R1         H1      S4              S5
///   G1    200/60    200/30   300/30            -40/-12    30/6    80/24                    = 770/138 for 21 pieces
///   G2    100/20                                                                  60/30    = 160/50 for 10
///   G3                       120/3                                20/8                     = 140/11 for 3
///
/// so C1 has 910 of sales (300 in January, 200 in February, 420 - 40 = 380 in March, 30 in April) at a cost of 137,
/// a profit of 773 and a margin of 84.945%; in March alone 380 at 21, 94.474%. C2 has 100 at 32 (68%), C3 60 at 30.
/// For salesperson A, C1 and C2 come to a cost of 169 and a profit of 841: C1's profit is 457.396% of that cost and
/// 91.914% of that profit, C2's 40.237% and 8.086%. The whole firm: 1070 at 199, goods by goods and customer by
/// customer.
///
/// With the tax, the lines of tax-added slips gain 5% (S1 210 and 105, S3 315 and 126, R1 -42, S4 84 and 21), the
/// tax-included and untaxed ones stay, and every cost gains 5%: C1 954 at 143.85 (84.921%), in March 399 at 22.05;
/// C2 105 at 33.6, C3 60 at 31.5; G1 807 at 144.9, G2 165 at 52.5, G3 147 at 11.55. A slip's total with its own tax
/// comes to the same: S1 315, S2 210, S3 14.7 × 30 = 441, R1 42.
///
/// The reports differ by design where these settings and slips make them agree:
/// - the salesperson reports cost a return at the goods' present cost, the others at the cost it keeps: R1 keeps
///   G1's present cost;
/// - the two-period comparison fills every zero cost from the goods, the others as a:103 says: a:103 fills;
/// - the yearly report, the customer ranking and the goods ranking take no account of 5:394: it is off;
/// - the customer ranking and the yearly report count whole slips, the others lines: the slips' amounts are the sums
///   of their lines, and no line's amount needs rounding.
struct Agreement : ReportClerk {
    Agreement() {
        firm.settings.set(setting::amountDecimals, 2);
        firm.settings.set(setting::dateStyle, 2);
        firm.settings.set(setting::historyTables, true);
        firm.settings.set(setting::statisticsDeductReturns, true);
        firm.settings.set(setting::zeroCostTakesAverage, true);
        firm.settings.set(setting::taxByGoods, false);
        for (const auto& [code, name] : {std::pair("C1", "甲商行"), {"C2", "乙企業"}, {"C3", "丙公司"}})
            add(ctm::table, {{"ctmno", code}, {"ctmname", name}});
        for (const QString code : {"A", "B"})
            add(sales::table, {{"salesno", code}, {"salesname", "業務" + code}});
        for (const auto& [code, cost] : {std::pair("G1", 6), {"G2", 5}, {"G3", 4}})
            add(goods::table, {{"goodno", code}, {"goodname", QString("貨品") + code}, {"cost", cost}, {"notaxmk", 0}});
        slip(outp::table, "S1", "C1", Date(2024, 1, 10), added, 300, 15, "A");
        line(opitem::table, "S1", "G1", 10, 20, 6);
        line(opitem::table, "S1", "G2", 4, 25, 5);
        slip(outp::table, "S2", "C1", Date(2024, 2, 5), included, 210, 0, "A");
        line(opitem::table, "S2", "G1", 3, 70, 10);
        slip(outp::table, "S3", "C1", Date(2024, 3, 12), added, 14, 0.7_d, "A", 30);
        line(opitem::table, "S3", "G1", 5, 2, 0);
        line(opitem::table, "S3", "G3", 1, 4, 0.1_d);
        slip(outback::table, "R1", "C1", Date(2024, 3, 20), added, 40, 2, "A");
        line(obitem::table, "R1", "G1", 2, 20, 6);
        slip(houtp::table, "H1", "C1", Date(2024, 4, 2), untaxed, 30, 0, "A");
        line(hopitem::table, "H1", "G1", 1, 30, 6);
        slip(outp::table, "S4", "C2", Date(2024, 2, 14), added, 100, 5, "A");
        line(opitem::table, "S4", "G1", 4, 20, 6);
        line(opitem::table, "S4", "G3", 2, 10, 4);
        slip(outp::table, "S5", "C3", Date(2024, 3, 1), untaxed, 60, 0, "B");
        line(opitem::table, "S5", "G2", 6, 10, 5);
    }

    static constexpr int untaxed = 0, added = 1, included = 2;

    void slip(const TableDef& table, const QString& number, const QString& customer, Date date, int taxmark,
              Decimal amount, Decimal tax, const QString& salesperson, Decimal rate = 0) {
        slips[number] = {customer, date, rate};
        add(table, {{"tradeno", number},
                    {"ctmno", customer},
                    {"tradedate", date},
                    {"taxmark", taxmark},
                    {"amount", amount},
                    {"tax", tax},
                    {"tamount", amount + tax},
                    {"exrate", rate},
                    {"salesno", salesperson}});
    }

    /// A line of a slip written before it, with the slip's customer, date and rate.
    void line(const TableDef& table, const QString& number, const QString& goods, Decimal quantity, Decimal price,
              Decimal cost) {
        const Slip& of = slips.at(number);
        add(table, {{"tradeno", number},
                    {"ctmno", of.customer},
                    {"tradedate", of.date},
                    {"goodno", goods},
                    {"tradeqty", quantity},
                    {"saleprice", price},
                    {"cost", cost},
                    {"exrate", of.rate},
                    {"pkno", ++lines}});
    }

    void open(const QString& form, const QString& from = "C1", const QString& to = "C3") {
        clerk.open(form).fill("ctmno", from).fill("ctmno_to", to);
        clerk.fill("tradedate", "2024/01/01").fill("tradedate_to", "2024/12/31");
    }

    /// What every report must show, for one setting of 2:150.
    struct Figures {
        QStringList customerProfits;          // pctmtotc and psaltotc: C1 and C2
        std::vector<Decimal> salespersonSums; // sales, cost, profit of C1 and C2
        QStringList ranking;                  // pctmtot
        QStringList months;                   // pyearoc, January to May and the year
        QStringList periods;                  // pctmtot2, the year against March
        QStringList goodsProfits;             // pprofit
        QStringList goodsRanking;             // pogtot
    };

    void agree(const Figures& figures) {
        const std::vector<Name> profits{"ctmno", "saleprice", "saleprice2", "pqty1", "pqty2", "pqty4"};
        open("pctmtotc", "C1", "C2");
        EXPECT_EQ(previewed("rpctmtotc", profits), figures.customerProfits);
        EXPECT_EQ(variable("nTotamo").toDecimal(), figures.salespersonSums.at(0));
        EXPECT_EQ(variable("nTotcost").toDecimal(), figures.salespersonSums.at(1));
        EXPECT_EQ(variable("nTotprof").toDecimal(), figures.salespersonSums.at(2));

        open("psaltotc");
        clerk.fill("salesno", "A");
        EXPECT_EQ(previewed("rpsaltotc", profits), figures.customerProfits);
        EXPECT_EQ(variable("nTotsale").toDecimal(), figures.salespersonSums.at(0));
        EXPECT_EQ(variable("nTotcost").toDecimal(), figures.salespersonSums.at(1));
        EXPECT_EQ(variable("nTotprofit").toDecimal(), figures.salespersonSums.at(2));

        open("pctmtot");
        EXPECT_EQ(previewed("rpctmtot", {"tax", "ctmno", "tamount"}), figures.ranking);

        clerk.open("pyearoc").fill("ctmno", "C1").fill("ctmno_to", "C3").fill("year", "2024");
        EXPECT_EQ(previewed("rpyearoc", {"ctmno", "jan", "feb", "mar", "apr", "may", "subtot"}), figures.months);

        open("pctmtot2");
        clerk.fill("period2", "2024/03/01").fill("period2_to", "2024/03/31");
        EXPECT_EQ(previewed("rpctmtot2", {"ctmno", "price", "price2", "pqty1", "priceb", "price2b", "pqty1b", "pqty0"}),
                  figures.periods);

        clerk.open("pprofit").fill("tradedate", "2024/01/01").fill("tradedate_to", "2024/12/31");
        EXPECT_EQ(previewed("rpprofit", {"goodno", "tradeqty", "saleprice", "saleprice2", "cost"}),
                  figures.goodsProfits);

        clerk.open("pogtot").fill("tradedate", "2024/01/01").fill("tradedate_to", "2024/12/31");
        EXPECT_EQ(previewed("rpogtot", {"line_no", "goodno", "tradeqty", "saleprice"}), figures.goodsRanking);
    }

    struct Slip {
        QString customer;
        Date date;
        Decimal rate;
    };
    std::map<QString, Slip> slips;
    int lines = 0;
};

TEST_F(Agreement, WithoutTheTaxOneCustomerAndOneGoodsComeToTheSameInEveryReport) {
    firm.settings.set(setting::analysesIncludeTax, false);
    agree({
        .customerProfits = {"C1 910 137 84.945 457.396 91.914", "C2 100 32 68 40.237 8.086"},
        .salespersonSums = {1010, 169, 841},
        .ranking = {"1 C1 910", "2 C2 100", "3 C3 60"},
        .months = {"C1 300 200 380 30 0 910", "C2 0 100 0 0 0 100", "C3 0 0 60 0 0 60"},
        // C1 grows from 910 to 380 by (380 - 910) / 910 = -58.242%, C2 from 100 to nothing.
        .periods = {"C1 910 137 84.945 380 21 94.474 -58.242", "C2 100 32 68 0 0 0 -100", "C3 60 30 50 60 30 50 0"},
        // G1's cost per piece is 138 / 21 = 6.571, to the price's two decimals.
        .goodsProfits = {"G1 21 770 138 6.57", "G2 10 160 50 5", "G3 3 140 11 3.67"},
        .goodsRanking = {"1 G1 21 770", "2 G2 10 160", "3 G3 3 140"},
    });
}

TEST_F(Agreement, WithTheTaxOneCustomerAndOneGoodsComeToTheSameInEveryReport) {
    firm.settings.set(setting::analysesIncludeTax, true);
    agree({
        .customerProfits = {"C1 954 143.85 84.921 456.551 91.901", "C2 105 33.6 68 40.237 8.099"},
        .salespersonSums = {1059, 177.45_d, 881.55_d},
        .ranking = {"1 C1 954", "2 C2 105", "3 C3 60"},
        .months = {"C1 315 210 399 30 0 954", "C2 0 105 0 0 0 105", "C3 0 0 60 0 0 60"},
        // (399 - 954) / 954 = -58.176%.
        .periods = {"C1 954 143.85 84.921 399 22.05 94.474 -58.176", "C2 105 33.6 68 0 0 0 -100",
                    "C3 60 31.5 47.5 60 31.5 47.5 0"},
        .goodsProfits = {"G1 21 807 144.9 6.9", "G2 10 165 52.5 5.25", "G3 3 147 11.55 3.85"},
        .goodsRanking = {"1 G1 21 807", "2 G2 10 165", "3 G3 3 147"},
    });
}

} // namespace
} // namespace qnvex::reports
