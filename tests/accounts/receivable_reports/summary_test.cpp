#include "accounts/receivable_reports/home_amounts.h"
#include "receivable_firm.h"
#include "support/transacted.h"

namespace qnvex::accounts {
namespace {

using testing::ElementsAre;

struct Summary : ReceivableFirm {
    Summary() {
        // C1: brought forward, the month and later months, with every kind of return.
        slip("A01", "C1", {{outp::monthsec, month(2)}, {outp::tamount, 1000}, {outp::moneypay, 200}});
        slip("A02", "C1", {{outp::monthsec, month(2)}, {outp::tamount, 300}, {outp::moneypay, 300}});
        back("B01", "C1", 1, {{outback::monthsec, month(2)}, {outback::tamount, 100}});
        back("B02", "C1", 2, {{outback::monthsec, month(2)}, {outback::tamount, 50}});
        slip("A03", "C1",
             {{outp::monthsec, month(3)},
              {outp::taxmark, 2},
              {outp::tamount, 1050},
              {outp::moneypay, 300},
              {outp::discount, 50}});
        back("B03", "C1", 1, {{outback::monthsec, month(3)}, {outback::tamount, 210}, {outback::tax, 10}});
        back("B04", "C1", 2, {{outback::monthsec, month(3)}, {outback::tamount, 80}});
        back("B05", "C1", 0, {{outback::monthsec, month(3)}, {outback::tamount, 999}});
        slip("A04", "C1", {{outp::monthsec, month(4)}, {outp::tamount, 500}, {outp::moneypay, 100}});
        back("B06", "C1", 1, {{outback::monthsec, month(5)}, {outback::tamount, 40}});
        // C2: a slip in dollars whose tax is converted with it, and one stored without a rate.
        slip("A05", "C2", {{outp::monthsec, month(3)}, {outp::tamount, 105}, {outp::tax, 5}, {outp::exrate, 30}});
        slip("A06", "C2", {{outp::monthsec, month(1)}, {outp::tamount, 10}, {outp::exrate, 0}});
    }

    QStringList summary() {
        return previewed("rptctmde1", {"ctmno", "punpay", "nowamo", "nowback", "nowpay", "nowunpay", "nextamo",
                                       "nextback", "nextpay", "subtot"});
    }
};

TEST_F(Summary, BalancesBroughtForwardTheMonthAndLaterMonths) {
    clerk.open("ptctmde");
    EXPECT_EQ(clerk.text("monthsec"), accountsMonth(firm.session, firm.session.today()));
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("ctmno_to"), "C2");
    clerk.fill("monthsec", month(3));
    // C1: 800 unpaid less the open return of 100; the month's 1050 less its open return and 350 received;
    // later 500 billed less 40 open and 100 received.
    EXPECT_THAT(summary(), ElementsAre("C1 700 1050 210 350 490 500 40 100 1550", "C2 10 3150 0 0 3150 0 0 0 3160"));
    const Row& c1 = firm.outputs[0].report.rows[0];
    EXPECT_EQ(listed(firm.outputs[0].report.rows, {"nowtax", "nowbtax", "afback", "afpay", "afdis", "tprepay"}),
              QStringList({"50 10 80 300 50 0", "150 0 0 0 0 0"}));
    EXPECT_EQ(c1[numberColumn("tdis")], 0);
    EXPECT_EQ(firm.outputs[0].report.variables.at("lcMonthsec"), month(3).leftJustified(10, u' '));
    EXPECT_EQ(firm.outputs[0].report.variables.at("xEndno"), "C2        ");
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("C1 大同商行"));

    // Left out, later months do not count: what is due is what was open before and is open of the month.
    clerk.click("chkbox1");
    EXPECT_THAT(summary(), ElementsAre("C1 700 1050 210 350 490 0 0 0 1190", "C2 10 3150 0 0 3150 0 0 0 3160"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("llChkbox1"), true);

    // Without a month everything is later, and the balance is the same; slips of other data groups do not count.
    clerk.click("chkbox1").fill("monthsec", "");
    EXPECT_THAT(summary(), ElementsAre("C1 0 0 0 0 0 2850 350 950 1550", "C2 0 0 0 0 0 3160 0 0 3160"));
    transacted(firm.store, [&] { firm.store.update(outp::table, {{outp::dtgno, "A2"}}, outp::tradeno == "A05"); });
    firm.session.user.groups = {true, "DBUSER"};
    EXPECT_THAT(summary(), ElementsAre("C1 0 0 0 0 0 2850 350 950 1550", "C2 0 0 0 0 0 10 0 0 10"));
}

TEST_F(Summary, SettledCustomersStayOnlyWhenAsked) {
    slip("A07", "C2", {{outp::monthsec, month(6)}, {outp::tamount, 70}, {outp::moneypay, 70}});
    clerk.open("ptctmde").fill("monthsec", month(6)).fill("ctmno", "C2");
    // Nothing is open: C2's earlier documents fall before the month, and its slip of the month is paid.
    const auto c2 = [&] { return listed(firm.outputs[0].report.rows, {"ctmno", "subtot"}); };
    clerk.fill("ctmno_list", ",C2");
    preview("rptctmde1");
    EXPECT_THAT(c2(), ElementsAre("C2 3160"));
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    slip("A08", "C2", {{outp::monthsec, month(2)}, {outp::tamount, 3160}, {outp::moneypay, 6320}});
    // Every customer dropped: the layout runs on an empty table, without a message.
    EXPECT_TRUE(preview("rptctmde1").report.rows.empty());
    clerk.click("chkbox2");
    preview("rptctmde1");
    EXPECT_THAT(c2(), ElementsAre("C2 0"));
    // No document at all: said so, and nothing is put out.
    firm.outputs.clear();
    clerk.fill("ctmno", "C1").fill("ctmno_to", "C1").fill("ctmno_list", ",C2");
    clerk.expect("無資料").keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty());
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    clerk.expect("此資料不在檔內").fill("ctmno", "C9").keys("{Esc}");
}

TEST_F(Summary, HomeDecimalsTakeTheStoredHomeTotals) {
    firm.settings.set(setting::homeAmountTotals, 2);
    firm.settings.set(setting::homeCurrencyDecimals, 1);
    transacted(firm.store, [&] {
        firm.store.update(outp::table, {{outp::otamount, 3150.4_d}, {outp::otax, 150.2_d}}, outp::tradeno == "A05");
        firm.store.update(outp::table, {{outp::otamount, 10.5_d}, {outp::moneypay, 0.33_d}}, outp::tradeno == "A06");
    });
    clerk.open("ptctmde").fill("monthsec", month(3)).fill("ctmno", "C2");
    // 10.5 less 0.33 received at rate 1, at one place; the slip's own home total and tax.
    EXPECT_THAT(previewed("rptctmde1", {"ctmno", "punpay", "nowamo", "nowtax", "subtot"}),
                ElementsAre("C2 10.2 3150.4 150.2 3160.6"));
}

// A tax-included slip's tax is what its total holds beyond its net: a negative slip's is the negative of its sale's.
TEST_F(Summary, TheTaxOfATaxIncludedSlipIsTheSameEitherWay) {
    const HomeAmounts amounts(firm.session, trade::receivables());
    for (const auto& [total, tax] : {std::pair<Decimal, Decimal>{22, 1}, {-22, -1}, {1050, 50}, {-1050, -50}}) {
        const Row slip = Row(outp::table).set(outp::taxmark, 2).set(outp::tamount, total);
        EXPECT_EQ(amounts.of(slip).tax, tax) << total.toString().toStdString();
    }
}

TEST_F(Summary, AdvanceFiguresOfTheCalendarMonth) {
    const auto advance = [&](const QString& number, Date date, Decimal amount, Decimal rate) {
        firm.add(preout::table, {{preout::cashino, number},
                                 {preout::ctmno, "C1"},
                                 {preout::datadate, date},
                                 {preout::preamt, amount},
                                 {preout::exrate, rate}});
    };
    const auto writeOff = [&](const QString& number, Date date, Decimal used, Decimal discount) {
        firm.add(cashin::table, {{cashin::cashino, number},
                                 {cashin::ctmno, "C1"},
                                 {cashin::datadate, date},
                                 {cashin::prepay, used},
                                 {cashin::dispay, discount}});
    };
    advance("P1", {2024, 2, 29}, 300, 0);
    advance("P2", {2024, 3, 1}, 10, 10);
    advance("P3", {2024, 4, 1}, 7, 1);
    writeOff("W1", {2024, 2, 20}, 50, 1);
    writeOff("W2", {2024, 3, 31}, 20, 5);
    clerk.open("ptctmde").fill("monthsec", month(3)).click("chkbox3");
    EXPECT_THAT(previewed("rptctmde1", {"ctmno", "tprepay", "bprepay", "ncprepay", "tdis", "nprepay"}),
                ElementsAre("C1 407 250 20 5 100", "C2 0 0 0 0 0"));
}

} // namespace
} // namespace qnvex::accounts
