#include "receivable_firm.h"
#include "support/transacted.h"

namespace qnvex::accounts {
namespace {

using testing::ElementsAre;

/// Aged at the end of June 2024, with buckets of 30 days.
struct Aging : ReceivableFirm {
    const Date cutOff{2024, 6, 30};

    void sold(const QString& number, const QString& customer, int age, const QString& invoice, Decimal total,
              Decimal paid = 0, Decimal discount = 0) {
        slip(number, customer,
             {{outp::tradedate, cutOff.addDays(-age)},
              {outp::recpno, invoice},
              {outp::tamount, total},
              {outp::moneypay, paid},
              {outp::discount, discount}});
    }

    void returned(const QString& number, int age, const QString& invoice, Decimal total, int paymark) {
        back(number, "C1", paymark,
             {{outback::tradedate, cutOff.addDays(-age)}, {outback::recpno, invoice}, {outback::tamount, total}});
    }

    /// A write-off of C1 on the day after the cut-off, or on it.
    void writeOff(const QString& number, int daysAfter) {
        firm.add(cashin::table,
                 {{cashin::cashino, number}, {cashin::ctmno, "C1"}, {cashin::datadate, cutOff.addDays(daysAfter)}});
    }

    void open() { clerk.open("poutday").fill("edate", firm.session.format(cutOff)); }

    QStringList detail() {
        return previewed("rpoutday",
                         {"recpno", "ctmno", "days", "amount1", "amount2", "amount3", "amount4", "amount5", "totamo"});
    }
};

TEST_F(Aging, BucketsByAgeWithLaterWriteOffsUndone) {
    sold("A01", "C1", 0, "R1", 100);
    sold("A02", "C1", 31, "R2", 200);
    sold("A03", "C1", 151, "R3", 300);
    sold("A04", "C1", 181, "", 400);
    sold("A05", "C2", 10, "", 50); // a blank invoice of another customer is a row of its own
    sold("A06", "C1", -1, "R6", 999);
    sold("A07", "C1", 61, "R7", 500, 450, 50);
    sold("A08", "C1", 90, "R8", 600, 600);
    sold("A09", "C1", 120, "R9", 70, 70);
    writeOff("W1", 1);
    writeOff("W2", 0);
    firm.add(cashtra::table,
             {{cashtra::cashino, "W1"}, {cashtra::tradeno, "A07"}, {cashtra::tpay, 500}, {cashtra::tdis, 50}});
    firm.add(cashtra::table, {{cashtra::cashino, "W1"}, {cashtra::tradeno, "A09"}, {cashtra::tpay, 70}});
    firm.add(cashtra::table, {{cashtra::cashino, "W2"}, {cashtra::tradeno, "A08"}, {cashtra::tpay, 600}});
    open();
    EXPECT_EQ(clerk.text("bday"), "30");
    EXPECT_TRUE(clerk.sees("addrecp"));
    EXPECT_THAT(detail(), ElementsAre(" C1 181 0 0 0 0 400 400", "R3 C1 151 0 0 0 0 300 300", "R9 C1 120 0 0 0 70 0 70",
                                      "R7 C1 61 0 0 500 0 0 500", "R2 C1 31 0 200 0 0 0 200", " C2 10 50 0 0 0 0 50",
                                      "R1 C1 0 100 0 0 0 0 100"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("dEdate"), Value(cutOff));

    // By customer, and in seven buckets: 151 and 181 days go to the sixth and the seventh.
    clerk.form().moveTo("ptype");
    clerk.keys("{Right}");
    EXPECT_THAT(detail().first(2), ElementsAre("R1 C1 0 100 0 0 0 0 100", "R2 C1 31 0 200 0 0 0 200"));
    clerk.form().moveTo("ktype");
    clerk.keys("{Right}");
    EXPECT_FALSE(clerk.sees("addrecp"));
    EXPECT_THAT(previewed("rpoutday1", {"ctmno", "recpno", "amount1", "amount2", "amount3", "amount4", "amount5",
                                        "amount6", "amount7", "totamo"}),
                ElementsAre("C1 R1 100 200 500 70 0 300 400 1570", "C2  50 0 0 0 0 0 0 50"));

    // Nothing owed at the cut-off.
    clerk.fill("edate", firm.session.format(cutOff.addDays(-200))).expect("無此期間資料").keys("{Alt+V}");
}

TEST_F(Aging, ReturnsAndOneInvoiceOverSeveralSlips) {
    sold("A01", "C1", 5, "R1", 100);
    sold("A02", "C1", 40, "R2", 200);
    sold("A03", "C1", 1, "R3", 10);
    sold("A04", "C1", 2, "R3", 20);
    sold("A05", "C1", 70, "R3", 5);
    returned("B01", 5, "R1", 30, 1);
    returned("B02", 40, "R2", 20, 2); // offset after the cut-off
    returned("B03", 40, "R2", 25, 2); // offset by then
    returned("B04", 50, "R4", 9, 1);  // alone on its invoice: a row of its own, negative
    writeOff("W1", 1);
    writeOff("W2", -3);
    firm.add(cashtrb::table, {{cashtrb::cashino, "W1"}, {cashtrb::tradeno, "B02"}, {cashtrb::cashmark, true}});
    firm.add(cashtrb::table, {{cashtrb::cashino, "W2"}, {cashtrb::tradeno, "B03"}, {cashtrb::cashmark, true}});
    open();
    clerk.form().moveTo("ptype");
    clerk.keys("{Right}");
    const std::vector<Name> columns{"recpno", "amount1", "amount2", "amount3", "totamo"};
    EXPECT_THAT(previewed("rpoutday", columns), ElementsAre("R1 100 0 0 100", "R2 0 200 0 200", "R3 30 0 5 35"));
    clerk.click("bmark");
    EXPECT_THAT(previewed("rpoutday", columns),
                ElementsAre("R1 70 0 0 70", "R2 0 180 0 180", "R3 30 0 5 35", "R4 0 -9 0 -9"));
    // Not added up, a bucket keeps the slip of the higher number.
    clerk.click("addrecp");
    // R1's return replaces its slip, and R2's offset return leaves 0, which drops the invoice.
    EXPECT_THAT(previewed("rpoutday", columns), ElementsAre("R1 -30 0 0 -30", "R3 20 0 5 25", "R4 0 -9 0 -9"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("lAddrecp"), false);
}

TEST_F(Aging, ACustomerBuyingInTwoCurrenciesIsAgedInHomeCurrency) {
    sold("A01", "C1", 5, "R1", 100);
    slip("A02", "C1",
         {{outp::tradedate, cutOff.addDays(-40)},
          {outp::recpno, "R2"},
          {outp::tamount, 10},
          {outp::moneypay, 4},
          {outp::curtype, "USD"},
          {outp::exrate, 30.5_d},
          {outp::otamount, 306}});
    back("B01", "C1", 1,
         {{outback::tradedate, cutOff.addDays(-5)},
          {outback::recpno, "R1"},
          {outback::tamount, 2},
          {outback::curtype, "USD"},
          {outback::exrate, 30},
          {outback::otamount, 61}});
    open();
    clerk.click("bmark");
    const std::vector<Name> columns{"recpno", "amount1", "amount2", "totamo"};
    // At the slips' rates: 100 less 2 × 30, and 6 × 30.5 still open.
    EXPECT_THAT(previewed("rpoutday", columns), ElementsAre("R2 0 183 183", "R1 40 0 40"));
    // From the stored home totals, as the reports that show them do: 306 less 4 × 30.5, and 61 taken back.
    firm.settings.set(setting::homeAmountTotals, 2);
    transacted(firm.store, [&] { firm.store.update(outp::table, {{outp::otamount, 100}}, outp::tradeno == "A01"); });
    EXPECT_THAT(previewed("rpoutday", columns), ElementsAre("R2 0 184 184", "R1 39 0 39"));
}

TEST_F(Aging, RangesAndTheListLeaveOutSlips) {
    sold("A01", "C1", 5, "R1", 100);
    sold("A02", "C2", 5, "R2", 200);
    slip("A03", "C2", {{outp::tradedate, cutOff}, {outp::salesno, ""}, {outp::recpno, "R3"}, {outp::tamount, 1}});
    open();
    EXPECT_EQ(clerk.text("salesno"), "S1");
    const std::vector<Name> columns{"recpno"};
    EXPECT_THAT(previewed("rpoutday", columns), ElementsAre("R1", "R2"));
    clerk.fill("salesno", "");
    EXPECT_THAT(previewed("rpoutday", columns), ElementsAre("R1", "R2", "R3"));
    clerk.fill("ctmno_list", ",C2");
    EXPECT_THAT(previewed("rpoutday", columns), ElementsAre("R2", "R3"));
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    clerk.fill("ctmno", "C2");
    EXPECT_THAT(previewed("rpoutday", columns), ElementsAre("R2", "R3"));

    // The rate is only for the layout, which shows interest on what is owed for its days.
    clerk.fill("rate", "365");
    EXPECT_THAT(previewed("rpoutday", columns), ElementsAre("R2", "R3"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"利息", "10"}));
}

// A large firm's slips are read in stretches of the file at once; the documents of every stretch count, in the order
// of their numbers, with what a later write-off settled open again.
TEST_F(Aging, SlipsAllOverALargeFileAreAgedTogether) {
    sold("A03", "C1", 10, "R3", 300);
    {
        Transaction writing(firm.session.store);
        transacted(firm.session.store, [&] {
            firm.session.store.execute(Sql{"WITH RECURSIVE numbers(value) AS (SELECT 0 UNION ALL SELECT value + 1 FROM "
                                           "numbers WHERE value < 59999) INSERT INTO outp (tradeno, ctmno, tradedate) "
                                           "SELECT printf('F%05d', value), 'C2', ?1 FROM numbers",
                                           {cutOff}});
        });
        writing.commit();
    }
    sold("A01", "C1", 40, "R1", 100);
    sold("A02", "C1", 0, "R2", 200, 200);
    writeOff("W1", 1);
    firm.add(cashtra::table, {{cashtra::cashino, "W1"}, {cashtra::tradeno, "A02"}, {cashtra::tpay, 200}});
    open();
    clerk.form().moveTo("ktype");
    clerk.keys("{Right}");
    EXPECT_THAT(previewed("rpoutday1", {"ctmno", "recpno", "amount1", "amount2", "totamo"}),
                ElementsAre("C1 R1 500 100 600"));
}

} // namespace
} // namespace qnvex::accounts
