#include "receivable_firm.h"

namespace qnvex::accounts {
namespace {

using testing::ElementsAre;

/// The period is the accounts months of March and April 2024; February is brought forward, May is later.
///   S1  A01 C1 Feb  1000, 200 received              brought forward  800
///       B01 C1 Feb  open return 100                 brought forward -100
///       A02 C2 Mar   500, 100 received, 50 allowed  sales 500, received 150
///       B02 C1 Apr  open return 60                  returns 60
///       B03 C1 Apr  return 40 already offset        not owed, not counted
///       A03 C1 May   300                            later, left out
///   S2  A04 C2 Apr   200 dollars at 30              sales 6000
///       A05 C1 Mar    90, all received              sales 90, received 90
///   S3  A06 C2 Mar    80, all received              settled: shown only when asked
/// S1 owes 700 + (500 - 60 - 150) = 990; S2 owes 6090 - 90 = 6000.
struct SalespersonReceivables : ReceivableFirm {
    SalespersonReceivables() {
        firm.add(sales::table, {{sales::salesno, "S2"}, {sales::salesname, "林業務"}});
        firm.add(sales::table, {{sales::salesno, "S3"}, {sales::salesname, "張業務"}});
        slip("A01", "C1", {{outp::monthsec, month(2)}, {outp::tamount, 1000}, {outp::moneypay, 200}});
        back("B01", "C1", 1, {{outback::monthsec, month(2)}, {outback::tamount, 100}});
        slip("A02", "C2",
             {{outp::monthsec, month(3)}, {outp::tamount, 500}, {outp::moneypay, 100}, {outp::discount, 50}});
        back("B02", "C1", 1, {{outback::monthsec, month(4)}, {outback::tamount, 60}});
        back("B03", "C1", 2, {{outback::monthsec, month(4)}, {outback::tamount, 40}});
        slip("A03", "C1", {{outp::monthsec, month(5)}, {outp::tamount, 300}});
        slip("A04", "C2",
             {{outp::monthsec, month(4)}, {outp::salesno, "S2"}, {outp::tamount, 200}, {outp::exrate, 30}});
        slip("A05", "C1",
             {{outp::monthsec, month(3)}, {outp::salesno, "S2"}, {outp::tamount, 90}, {outp::moneypay, 90}});
        slip("A06", "C2",
             {{outp::monthsec, month(3)}, {outp::salesno, "S3"}, {outp::tamount, 80}, {outp::moneypay, 80}});
    }

    QStringList totals() {
        return previewed("rpsalede2", {"salesno", "punpay", "nowamo", "nowback", "nowpay", "nowunpay", "subtot"});
    }
};

TEST_F(SalespersonReceivables, EachSalespersonOwesWhatTheirSlipsOfThePeriodAndBeforeLeaveOpen) {
    clerk.open("psalede2");
    EXPECT_EQ(clerk.text("monthsec"), accountsMonth(firm.session, firm.session.today()));
    EXPECT_EQ(clerk.text("salesno"), "");
    clerk.fill("monthsec", month(3)).fill("monthsec_to", month(4));
    EXPECT_THAT(totals(), ElementsAre("S1 700 500 60 150 290 990", "S2 0 6090 0 90 6000 6000"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("S1 陳業務"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("cEmonth"), month(4).leftJustified(10, u' '));

    // One month: April's sales of S1 are none, so March's slip is brought forward with what is still open of it.
    clerk.fill("monthsec", month(4));
    EXPECT_THAT(totals(), ElementsAre("S1 1050 0 60 0 -60 990", "S2 0 6000 0 0 6000 6000"));

    clerk.fill("monthsec", month(3)).fill("salesno", "S2").fill("salesno_to", "S3");
    EXPECT_THAT(totals(), ElementsAre("S2 0 6090 0 90 6000 6000"));
    clerk.click("chkbox2");
    EXPECT_THAT(totals(), ElementsAre("S2 0 6090 0 90 6000 6000", "S3 0 80 0 80 0 0"));
}

} // namespace
} // namespace qnvex::accounts
