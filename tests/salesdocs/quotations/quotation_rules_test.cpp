/*
 * Checks what a quotation save works out and refuses, and how the lowest price is looked up,
 * without opening a form. The draft helper builds a quotation for C1 in memory, save passes it to
 * trade::save with salesdocs::customerQuotation(), and the tests read the returned document or the
 * store. A returned document can be changed and saved again, which is how the line ids are
 * followed over two saves.
 */
#include "core/settings/numbering_sales.h"
#include "core/settings/prices.h"
#include "salesdocs/quotations/rules.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem.h"
#include "schema/tables/qitem2.h"
#include "schema/tables/quot.h"
#include "schema/tables/seqno.h"
#include "support/refusal_of.h"
#include "support/test_firm.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

// G1 has a lowest price of 70 of its own and one of 75 for C1. C11 has no such row, which tells a
// customer's price from the goods' price.
struct QuotationRules : testing::Test {
    QuotationRules() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::outside, 3}, {ctm::discrate, 90}});
        firm.add(ctm::table, {{ctm::ctmno, "C11"}, {ctm::outside, 11}});
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::listprice, 100},
                                {goods::listprice3, 80},
                                {goods::discrate, 50},
                                {goods::limitprice, 70}});
        firm.add(cgitem::table, {{cgitem::ctmno, "C1"}, {cgitem::goodno, "G1"}, {cgitem::limitprice, 75}});
    }

    // Each pair is a unit price and a unit cost. Every line is for 2 units of G1, so the totals
    // are twice the sums of the pairs.
    trade::Document draft(const std::vector<std::pair<Decimal, Decimal>>& pricesAndCosts, int taxType = 1) {
        trade::Document quotation{.header = Row(quot::table)};
        quotation.header.set(quot::ctmno, "C1").set(quot::datadate, firm.session.today()).set(quot::taxmark, taxType);
        for (const auto& [price, cost] : pricesAndCosts)
            quotation.lines.push_back(Row(qitem::table)
                                          .set(qitem::goodno, "G1")
                                          .set(qitem::tradeqty, 2)
                                          .set(qitem::saleprice, price)
                                          .set(qitem::cost, cost)
                                          .set(qitem::limitprice, 70));
        return quotation;
    }
    trade::Document save(const trade::Document& quotation) {
        return trade::save(firm.session, salesdocs::customerQuotation(), quotation);
    }

    TestFirm firm;
    Settings& settings = firm.settings;
};

TEST_F(QuotationRules, TheLowestPriceIsTheGoodsOrTheCustomers) {
    Store& store = firm.store;
    EXPECT_EQ(salesdocs::lowestPriceOf(store, settings, "C1", "G1"), 70);
    settings.set(setting::lowestPriceByCustomerGoods, true);
    EXPECT_EQ(salesdocs::lowestPriceOf(store, settings, "C1", "G1"), 75);
    // By customer, a missing row means 0; there is no falling back to the goods' 70.
    EXPECT_EQ(salesdocs::lowestPriceOf(store, settings, "C11", "G1"), 0);
}

TEST_F(QuotationRules, TheSaveTotalsEveryLineAndOnlyATriplicateWorksItsTaxOut) {
    trade::Document typed = draft({{100, 60.004_d}, {10.005_d, 3}}, 2);
    typed.header.set(quot::tax, 12);
    const Row header = save(typed).header;
    EXPECT_EQ(header[quot::quotno], "Q00001");
    // The amount is 2 x 100 + 2 x 10.005, to whole units 220; cost 126 leaves 94, and 4 units at
    // 70 make 280. Type 2 keeps the typed tax of 12.
    EXPECT_THAT((std::vector{header[quot::amount], header[quot::totcost], header[quot::totprofit],
                             header[quot::tlimitamo], header[quot::tax], header[quot::tamount]}),
                ElementsAre(220, 126, 94, 280, 12, 232));
    // 94 / 220, kept to four decimals as a fraction, not a percentage.
    EXPECT_EQ(header[quot::prate], 0.4273_d);

    trade::Document triplicate = draft({{100, 60}});
    triplicate.header.set(quot::tax, 12);
    // Type 1 replaces the typed 12 by 5% of 200.
    EXPECT_EQ(save(triplicate).header[quot::tax], 10);
    // Nothing charged: no margin rather than a division by zero.
    EXPECT_EQ(save(draft({{0, 5}})).header[quot::prate], 0);
}

TEST_F(QuotationRules, NumbersPassOverStoredQuotationsAndLineIdsAreNeverReused) {
    firm.add(seqno::table, {{seqno::quoseqno, "Q00041"}});
    // The counter stands at 41 but 57 is already stored, so the next number is 58. Q0005A does not
    // end in a number and must not upset the search.
    firm.add(quot::table, {{quot::quotno, "Q00057"}});
    firm.add(quot::table, {{quot::quotno, "Q0005A"}});
    trade::Document quotation = draft({{100, 60}, {90, 60}});
    quotation.extraLines = {Row(qitem2::table).set(qitem2::kindno, "A").set(qitem2::pkno, 2),
                            Row(qitem2::table).set(qitem2::kindno, "B").set(qitem2::pkno, 9)};
    // Gives the second line id 2, the one that row A refers to; no line has the 9 of row B.
    quotation.lines[1].set(qitem::pkno, 2);
    trade::Document saved = save(quotation);
    EXPECT_EQ(saved.header[quot::quotno], "Q00058");
    EXPECT_EQ(firm.store.value(seqno::quoseqno, from(seqno::table)), "Q00058");
    // The row of a line that is not there goes; the other is stamped with the number.
    ASSERT_EQ(saved.extraLines.size(), 1);
    EXPECT_EQ(saved.extraLines[0][qitem2::quotno], "Q00058");

    saved.lines.erase(saved.lines.begin() + 1);
    saved.lines.push_back(Row(qitem::table).set(qitem::goodno, "G1").set(qitem::tradeqty, 1));
    saved = save(saved);
    std::vector<int> ids;
    for (const Row& line : saved.lines)
        ids.push_back(line[qitem::pkno]);
    // The first line was given 3 after the 2 that the second had; the line after them takes 4, not the freed 2.
    EXPECT_THAT(ids, ElementsAre(3, 4));
    // The header keeps the highest id handed out, so a deleted line's id stays used up.
    EXPECT_EQ(saved.header[quot::imaxno], 4);
}

TEST_F(QuotationRules, AUserHeldToTheLowestPriceIsToldOfEveryLineBelowIt) {
    firm.session.user.heldToLowestPrice = true;
    // 70 equals the limit and passes; just 69 and 50 are reported.
    trade::Document quotation = draft({{69, 0}, {70, 0}, {50, 0}});
    quotation.lines.push_back(Row(qitem::table).set(qitem::goodno, "G9").set(qitem::saleprice, 1));
    EXPECT_EQ(refusalOf([&] { save(quotation); }),
              "貨品:G1單價:69.00低於最低成交價70.00\r貨品:G1單價:50.00低於最低成交價70.00\r");
    EXPECT_FALSE(firm.store.any(from(quot::table)));
    firm.session.user.heldToLowestPrice = false;
    // The G9 line carries no lowest price, so it was not reported above, and it is kept here
    // although it has no quantity.
    EXPECT_EQ(save(quotation).lines.size(), 4);
}

} // namespace
} // namespace qnvex
