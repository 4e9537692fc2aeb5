/*
 * Checks the lending statistics, per customer with goods and per goods alone, against one set of
 * lendings and returns that the constructor stores. Returns are stored on their own and change no
 * lent line, so a figure shows which of the two it was read from: the period's returns come from
 * the return lines, the customer's heading from the lent lines. A test opens the form, narrows it
 * to March and previews; per goods the report is another one, with its own columns.
 */
#include "../trading_firm.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/sales.h"
#include "support/transacted.h"

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;

/// Customers of regions A01 and 01 and one of none; lent goods of March, and of before and after it.
struct LendingStatistics : TradingFirm {
    // 01 is the end of A01, so a region matched by part of its code would bring in C1 beside C2.
    LendingStatistics() {
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}, {"placeno", "A01"}});
        add(ctm::table, {{"ctmno", "C2"}, {"ctmname", "永安行"}, {"placeno", "01"}});
        add(ctm::table, {{"ctmno", "C3"}, {"ctmname", "新興行"}});
        add(sales::table, {{"salesno", "S1"}, {"salesname", "林小美"}});
        lent("B0", {2024, 2, 1}, "C1", "G2", 6);
        lent("B1", march(2), "C1", "G1", 5, "S1");
        lent("B2", march(3), "C1", "G1", 3);
        lent("B3", march(4), "C2", "G1", 4);
        lent("B4", march(5), "C3", "G2", 2);
        lent("B9", {2024, 4, 10}, "C2", "G2", 1);
        returned("R1", march(6), "C1", "G1", 2);
        returned("R2", march(7), "C1", "G2", 4); // of February's lending, and no lending of G2 to C1 in March
        returned("R3", march(8), "C2", "G1", 1);
        returned("R4", {2024, 4, 12}, "C2", "G1", 3);
    }

    void lent(const QString& slip, Date day, const QString& customer, const QString& code, Decimal quantity,
              const QString& salesperson = {}) {
        const Values header{{"tradeno", slip}, {"tradedate", day}, {"ctmno", customer}};
        add(borrow::table, header);
        transacted(firm.store, [&] {
            firm.store.insert(britem::table,
                              rowOf(britem::table, header,
                                    {{"goodno", code}, {"tradeqty", quantity}, {"pkno", 1}, {"salesno", salesperson}}));
        });
    }

    // Leaves retqty of the lent line alone and names no lending slip, so a return here is known by
    // its own day, customer and goods.
    void returned(const QString& slip, Date day, const QString& customer, const QString& code, Decimal quantity) {
        const Values header{{"tradeno", slip}, {"pretdate", day}, {"ctmno", customer}};
        add(retbor::table, header);
        transacted(firm.store, [&] {
            firm.store.insert(retitem::table,
                              rowOf(retitem::table, header, {{"goodno", code}, {"returqty", quantity}, {"bpkno", 1}}));
        });
    }

    void inMarch() {
        clerk.fill("tradedate", firm.session.format(march(1))).fill("tradedate_to", firm.session.format(march(31)));
    }

    // Takes one step from the per-customer choice that the form opens on; the preview is then
    // rpcborday2.
    void perGoods() { clerk.form().moveTo("stype"), clerk.keys("{Right}"); }

    const std::vector<Name> perCustomer{"ctmno", "goodno", "tradeqty", "retqty", "tradedate", "retdate"};
    const std::vector<Name> ofGoods{"goodno", "tradeqty", "retqty", "tradedate", "retdate"};
};

// C1's G1 is 5 + 3 = 8 lent and 2 back. Its last return day, March 7, is that of the G2 slip R2,
// since the days belong to the customer and not to the goods; C2's days lie in April, outside the
// period.
TEST_F(LendingStatistics, LentInThePeriodWithWhatCameBackInItAndEachCustomersLatestDays) {
    clerk.open("pcborday");
    EXPECT_EQ(clerk.text("tradedate"), firm.session.format({2024, 2, 1}));
    // Both ends come from lending days: the return of April 12 does not stretch the period.
    EXPECT_EQ(clerk.text("tradedate_to"), firm.session.format({2024, 4, 10}));
    inMarch();
    // Returns count by their own day, whichever lending they close; the latest days are over all time.
    EXPECT_THAT(
        previewed("rpcborday", perCustomer),
        ElementsAre("C1 G1 8 2 2024-03-03 2024-03-07", "C2 G1 4 1 2024-04-10 2024-04-12", "C3 G2 2 0 2024-03-05 "));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"螺絲", "14", "3"}));

    // Each customer's lending over all time heads the customer's goods: what the lines say was lent and returned,
    // and the sales slips' open balances, each rounded before it is added.
    transacted(firm.store, [&] {
        // C1 now has 4 + 2 = 6 back of 14. C2 gets no such update and stays at 5-0, although R3
        // and R4 returned goods.
        firm.store.update(britem::table, {{britem::retqty, 4}}, britem::tradeno == "B0");
        firm.store.update(britem::table, {{britem::retqty, 2}}, britem::tradeno == "B1");
    });
    // 1000 - 300 - 0.4 = 699.6 rounds to 700 and 50.5 to 51, together 751; rounding only the sum,
    // 750.1, would give 750.
    add(outp::table, {{"tradeno", "S1"}, {"ctmno", "C1"}, {"tamount", 1000}, {"moneypay", 300}, {"discount", 0.4_d}});
    add(outp::table, {{"tradeno", "S2"}, {"ctmno", "C1"}, {"tamount", 50.5_d}});
    add(outp::table, {{"tradeno", "S3"}, {"ctmno", "C2"}, {"tamount", 80}, {"moneypay", 80}});
    const auto day = [&](Date date) { return firm.session.format(date); };
    EXPECT_THAT(
        previewed("rpcborday", {"ctmno", "boret"}),
        ElementsAre("C1 14-6=8  最近借貨日：" + day(march(3)) + "  最近還貨日：" + day(march(7)) + "  目前未收：751",
                    "C2 5-0=5  最近借貨日：" + day({2024, 4, 10}) + "  最近還貨日：" + day({2024, 4, 12}) +
                        "  目前未收：0",
                    "C3 2-0=2  最近借貨日：" + day(march(5)) + "  最近還貨日：" + day({}) + "  目前未收：0"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("客戶: C1 大同商行    14-6=8  最近借貨日：" + day(march(3)) +
                                                           "  最近還貨日：" + day(march(7)) + "  目前未收：751"));

    // Per goods, the returns and the days are those of every customer who borrowed the goods, not of the first.
    perGoods();
    // G1 adds 8 + 4 and 2 + 1, and has C2's days. The 4 of G2 that C1 returned are left out, since
    // C1 borrowed no G2 in March.
    EXPECT_THAT(previewed("rpcborday2", ofGoods), ElementsAre("G1 12 3 2024-04-10 2024-04-12", "G2 2 0 2024-03-05 "));
}

TEST_F(LendingStatistics, AmountsTakeTheAmountDecimalsWhateverTheTotalsFollow) {
    firm.settings.set(setting::totalDecimalsRule, 1);
    firm.settings.set(setting::totalDecimals, 2);
    clerk.open("pcborday");
    inMarch();
    EXPECT_EQ(preview("rpcborday").report.variables.at("cAmodec").toText(), "0");
}

TEST_F(LendingStatistics, RegionsAreWholeItemsAndSalespersonAndListsNarrow) {
    clerk.open("pcborday");
    inMarch();
    clerk.fill("regions", "01");
    EXPECT_THAT(previewed("rpcborday", {"ctmno", "goodno"}), ElementsAre("C2 G1"));
    clerk.fill("regions", "A01,01");
    EXPECT_THAT(previewed("rpcborday", {"ctmno", "goodno"}), ElementsAre("C1 G1", "C2 G1"));
    // S1 stands on B1 alone, so 5 are lent, while the 2 returned and the day of B2, a lending
    // without S1, still count.
    clerk.fill("regions", "").fill("salesno", "S1");
    EXPECT_THAT(previewed("rpcborday", perCustomer), ElementsAre("C1 G1 5 2 2024-03-03 2024-03-07"));
    // In March only C3 borrowed G2; B0 and B9 lie before and after it.
    clerk.fill("salesno", "").fill("goodno_list", ",G2");
    EXPECT_THAT(previewed("rpcborday", {"ctmno", "goodno"}), ElementsAre("C3 G2"));
    clerk.fill("ctmno_list", ",C2");
    perGoods();
    EXPECT_THAT(previewed("rpcborday2", ofGoods), ElementsAre("G1 4 1 2024-04-10 2024-04-12"));
    clerk.fill("regions", "A02").expect("無資料").keys("{Alt+V}");
}

} // namespace
} // namespace qnvex::stockdocs
