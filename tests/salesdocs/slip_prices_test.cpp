// What a sales slip's line is priced at: by the customer's tiers and the goods' quantity breaks on every road that
// brings a line in, for a user who may not see prices, by the rule for filled lines, and with discounts.

#include "core/settings/cost.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/sizes_and_colours.h"
#include "core/settings/system.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "selling_firm.h"
#include "support/transacted.h"

namespace qnvex {
namespace {

// A tier applies from its maxqty upward, and its corate is a percentage of saleprice2. Five pieces
// reach only the tier from 1, so 200 × 90% = 180; twenty reach the tier from 10, so 200 × 80% =
// 160. G2 has no tier, and the 50 typed on its line is a rate that halves its list price of 20 to
// 10.
TEST_F(Selling, TiersPriceALineAndCommissionModesRepriceIt) {
    settings.set(setting::zeroDiscountMeansFull, false);
    for (const auto& [from, rate] : {std::pair(1, 90), {10, 80}})
        firm.add(cgitem::table, {{cgitem::ctmno, "C1"},
                                 {cgitem::goodno, "G1"},
                                 {cgitem::maxqty, from},
                                 {cgitem::saleprice2, 200},
                                 {cgitem::corate, rate},
                                 {cgitem::useday, 0.5_d}});
    start().keys("G1{Enter}5{Enter}{Enter}{Enter}G1{Enter}20{Enter}{Enter}{Enter}G2{Enter}1{Enter}50{Enter}{Enter}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(180, 160, 10));
    // Half a day a piece makes 2.5 days for the first line's 5 pieces, which round up to three
    // days from today.
    EXPECT_EQ(store.value(opitem::inpdate, from(opitem::table)), firm.session.today().addDays(3));

    clerk.keys("{Alt+E}").expect("此客戶無設定佣金").click("佣金計算");
    firm.add(ctmgood::table, {{ctmgood::ctmno, "C1"}, {ctmgood::setmode, 2}});
    clerk.click("佣金計算").keys("{F3}");
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(160, 160, 10));
    transacted(store, [&] { store.update(ctmgood::table, {{ctmgood::setmode, 3}}, {}); });
    // The save ended the edit, so the slip has to be opened again. Under mode 3 the line of 5 is
    // back at 180 and the line of 20 gets 170, midway between the two tiers. G2, without tiers,
    // stays at 10 in both modes.
    clerk.keys("{Alt+E}").click("佣金計算").keys("{F3}");
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(180, 170, 10));
}

TEST_F(Selling, FollowTheGoodsQuantityBreaksAlwaysOrWhereTheyAreLess) {
    // The goods' breaks lie in numbered column pairs of the goods row itself, unlike a customer's
    // tiers, which are rows of their own in cgitem.
    const auto column = [](const char* stem, int number) { return goods::table.numbered(stem, number); };
    transacted(store, [&] {
        // The third step has a quantity, 3, but no rate. A line of 3 pieces must pass over it and
        // take the 90 of the step from 2.
        store.update(goods::table,
                     {{column("maxqty", 1), 2},
                      {column("discrate", 1), 90},
                      {column("maxqty", 2), 4},
                      {column("discrate", 2), 80},
                      {column("maxqty", 3), 3}},
                     goods::goodno == "G1");
    });
    settings.set(setting::zeroDiscountMeansFull, false);
    firm.add(cgitem::table, {{cgitem::ctmno, "C1"},
                             {cgitem::goodno, "G1"},
                             {cgitem::maxqty, 1},
                             {cgitem::saleprice2, 100},
                             {cgitem::corate, 85}});
    // The three lines hold 1, 3 and 5 pieces, and the customer's own price is 100 × 85% = 85. Rule
    // 0 ignores the breaks. Rule 1 takes a break wherever one is reached, even the dearer 90; one
    // piece reaches none and stays at 85. Rule 2 takes the lower of the two: 85 against 90, then
    // 80 against 85.
    const std::pair<int, std::vector<Decimal>> cases[] = {{0, {85, 85, 85}}, {1, {85, 90, 80}}, {2, {85, 85, 80}}};
    clerk.open("output");
    for (const auto& [rule, prices] : cases) {
        // The form stays open from case to case, so a changed rule has to reach the next slip
        // without reopening it.
        settings.set(setting::priceTierRule, rule);
        clerk.keys("{Alt+A}{Enter}C1{Enter}W1{Enter}");
        clerk.keys("G1{Enter}1{Enter}{Enter}{Enter}G1{Enter}3{Enter}{Enter}{Enter}G1{Enter}5{Enter}{Enter}{Enter}");
        saveNew();
        EXPECT_EQ(onLines(opitem::saleprice), prices) << rule;
        // Removes the lines just compared, so that the next case's three prices stand alone. The
        // slip headers stay.
        transacted(store, [&] { store.remove(opitem::table, Condition()); });
    }
}

TEST_F(Selling, ScannedCopiedFilledAndImportedLinesFollowTheGoodsQuantityBreaksButOrderedOnesKeepTheirPrice) {
    const auto column = [](const char* stem, int number) { return goods::table.numbered(stem, number); };
    // Writes the steps to the column pairs 1, 2 and so on, in the order given. Pairs beyond the
    // last step are left as they were.
    const auto breaks = [&](const char* code, std::initializer_list<std::pair<int, int>> steps) {
        int number = 0;
        for (const auto& [from, rate] : steps)
            ++number, transacted(store, [&] {
                return store.update(goods::table,
                                    {{column("maxqty", number), from}, {column("discrate", number), rate}},
                                    goods::goodno == code);
            });
    };
    settings.set(setting::priceTierRule, 1);
    settings.set(setting::sizeCodeSeparator, "-");
    // The size and colour window is given T, R and M, which the separator joins to this code, so
    // the filled line finds this list price of 300.
    firm.add(goods::table, {{goods::goodno, "T-R-M"}, {goods::listprice, 300}});
    breaks("G1", {{3, 90}, {5, 80}});
    breaks("G2", {{5, 50}});
    breaks("T-R-M", {{2, 50}});
    firm.add(inp::table, {{inp::tradeno, "I1"}});
    firm.add(ipitem::table, {{ipitem::tradeno, "I1"}, {ipitem::goodno, "G1"}, {ipitem::tradeqty, 5}});
    importFrom(1, 1, 2), importFrom(2, 3, 5);
    // Each row is seven characters: the code in the first two and the quantity right-aligned in
    // the next five, which fits the positions 1, 2 and 3, 5 given to importFrom.
    writeFile("lines.txt", "G1    1\r\nG1    3\r\nG1    5");

    // The keystrokes are kept as functions because they may run only once the loop has opened a
    // new slip and typed its header.
    struct Case {
        const char* path;
        std::function<void()> enter;
        std::vector<Decimal> prices;
    };
    // G1 lists at 100, so 3 pieces give 90 and 5 give 80. Three scans of one barcode must
    // therefore count as a single line of 3; priced one by one they would stay at 100. Two of
    // T-R-M give 300 × 50% = 150. The order's G2 keeps its agreed 15, although the goods' break
    // would make it 10.
    const Case cases[] = {
        {"scans", [&] { clerk.keys("{Alt+B}471001{Enter}471001{Enter}471001{Enter}{Alt+H}"); }, {90}},
        {"corrected scan", [&] { clerk.keys("{Alt+B}471001{Enter}{Alt+N}5{Enter}{Alt+H}"); }, {80}},
        {"receiving copied", [&] { clerk.keys("{Alt+F}{Enter}{Enter}I1{F3}"); }, {80}},
        {"batch fill", [&] { clerk.click("opgoodadd").keys("{Alt+L} {Enter}3{Enter}{F3}"); }, {90}},
        {"lot", [&] { clerk.click("代批號").keys(" {F3}"); }, {80}},
        {"size and colour",
         [&] { clerk.click("addsizecolor2").fill("gitemnon", "T").fill("sizes", "M").keys("R{Enter}2{F3}"); },
         {150}},
        {"text import",
         [&] {
             // The answer has to be waiting before the click, which asks for the file at once.
             firm.prompter.expectFile(firm.folder.filePath("lines.txt"));
             clerk.click("Txt匯入");
         },
         {100, 90, 80}},
        {"open order", [&] { clerk.keys("{Alt+Q}{Alt+A}{F3}"); }, {15}},
    };
    clerk.open("output");
    for (const Case& each : cases) {
        clerk.keys("{Alt+A}{Enter}C1{Enter}W1{Enter}");
        each.enter();
        saveNew();
        EXPECT_EQ(onLines(opitem::saleprice), each.prices) << each.path;
        transacted(store, [&] { store.remove(opitem::table, Condition()); });
    }
}

TEST_F(Selling, TheQuantityBreakOfATaxIncludedCustomerStartsFromTheListPriceWithoutTax) {
    transacted(store, [&] {
        store.update(goods::table,
                     {{goods::table.numbered("maxqty", 1), 3}, {goods::table.numbered("discrate", 1), 90}}, {});
        store.update(ctm::table, {{ctm::tax3in, 1}}, ctm::ctmno == "C1");
    });
    // With 5% tax inside the list price, G2 starts from 20 / 1.05 = 19.05 and G1 from 100 / 1.05 =
    // 95.24. The rate is taken from these rounded prices: 19.05 × 90% = 17.145, stored as 17.15,
    // where the unrounded quotient would give 17.14.
    settings.set(setting::priceTierRule, 1);
    // Typed, then scanned.
    start().keys("G2{Enter}3{Enter}{Enter}{Enter}{Enter}{Alt+B}471001{Enter}471001{Enter}471001{Enter}{Alt+H}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice2), ElementsAre(19.05_d, 95.24_d));
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(17.15_d, 85.72_d));
}

TEST_F(Selling, AUserWithoutThePriceRightSellsAtTheStandardPriceUnseen) {
    start(Rights().without(Right::prices)).keys("G1{Enter}2{Enter}");
    for (const char* control : {"tamount", "otamount", "總計折", "平均折", "checkout"})
        EXPECT_FALSE(clerk.sees(control)) << control;
    // After the quantity the cursor goes straight to the next line's goods, as this user has no
    // price cell to stop at.
    EXPECT_EQ(clerk.cursor(), "goodno@1");

    // Other goods are priced afresh at once, also where a line starts without a rate.
    settings.set(setting::zeroDiscountMeansFull, false);
    // The second line starts as G1 and is changed to G2 without {Enter}; leaving the row with
    // {Down} must be enough to replace 100 by 20.
    clerk.keys("G1{Enter}3{Enter}{Up}G2{Down}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(100, 20));
}

TEST_F(Selling, ALineIsPricedForTheGoodsItEndsUpWith) {
    // This row carries no price and no rate, so it must not disturb the standard price of G2.
    firm.add(cgitem::table, {{cgitem::ctmno, "C1"}, {cgitem::goodno, "G2"}, {cgitem::ctmgno, "THEIRS"}});
    // The first line is typed as G1 and corrected to G2 before its quantity, so it must end at 20
    // and not keep 100. The second comes from the order through {F2}, at the order's 15.
    start().keys("G1{Enter}{Shift+Tab}G2{Enter}1{Enter}{Enter}{Left}{F2}{Enter}{Enter}{Enter}{Enter}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(20, 15));
}

TEST_F(Selling, ATotalDiscountIsTakenFromTheLinesThatWillBeSaved) {
    // The G2 line of 5 × 20 = 100 is deleted again and G1's 1,000 remains. The copy made by
    // {Ctrl+D} brings the total to 2,000, of which a rate of 90 takes off 200 as a line of its
    // own. Had the deleted line counted, it would be 210.
    start().keys("G2{Enter}5{Enter}{Enter}G1{Enter}10{Enter}{Enter}{Up}{Up}{Del}{Down}");
    EXPECT_EQ(clerk.text("amount"), "1,000");
    clerk.keys("{Ctrl+D}").click("總計折").keys("90{F3}");
    saveNew();
    EXPECT_THAT(onLines(opitem::gamount), ElementsAre(1000, 1000, -200));
}

TEST_F(Selling, AnOrderedLineKeepsItsPriceAndItsCopyItsNotes) {
    transacted(store, [&] { store.update(sitem::table, {{sitem::rem1, "分批交貨"}}, {}); });
    // This tier would price G2 at 20 × 90% = 18, so the 15 found below can only be the order's
    // price.
    firm.add(cgitem::table,
             {{cgitem::ctmno, "C1"}, {cgitem::goodno, "G2"}, {cgitem::saleprice2, 20}, {cgitem::corate, 90}});
    start(Rights().without(Right::prices)).keys("{Alt+Q}{Alt+A}{F3}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(15));
    clerk.keys("{Alt+E}{F6}{Ctrl+D}{F3}");
    EXPECT_EQ(store.value(opitem::rem1, from(opitem::table).where(opitem::line_no == 2)), "分批交貨");
}

TEST_F(Selling, FilledLinesArePricedByTheRuleAndCostedInTheSlipsCurrency) {
    settings.set(setting::salesPriceRule, 2);
    settings.set(setting::documentsHaveCurrency, true);
    settings.set(setting::unitCostRule, 0);
    settings.set(setting::keepNonZeroLineCost, true);
    settings.set(setting::sizeCodeSeparator, "-");
    settings.set(setting::sizeEntryReplacesLines, false);
    transacted(store, [&] { store.update(goods::table, {{goods::scost, 60}}, {}); });
    // The two costs differ so that the result shows which one is used: 120 / 30 = 4, where the
    // other would give 3.
    firm.add(goods::table, {{goods::goodno, "T-R-M"}, {goods::listprice, 300}, {goods::scost, 120}, {goods::cost, 90}});
    firm.add(inp::table, {{inp::tradeno, "I1"}, {inp::curtype, "USD"}, {inp::exrate, 30}});
    firm.add(ipitem::table,
             {{ipitem::tradeno, "I1"}, {ipitem::goodno, "G1"}, {ipitem::tradeqty, 5}, {ipitem::saleprice, 1}});
    firm.add(bom::table, {{bom::prodno, "G1"}, {bom::stdqty, 2}});
    firm.add(bitem::table, {{bitem::prodno, "G1"}, {bitem::goodno, "G2"}, {bitem::bomqty, 3}});

    start().keys("{Alt+F}{Enter}{Enter}I1{F3}");
    // On a blank line 代批號 brings the lots in as lines; on a line of goods it would choose that line's lot.
    clerk.keys("{F6}{Down}").click("代批號").keys("{Down} {F3}");
    // The size entry is set not to replace lines, so the two filled before it must still be there.
    clerk.click("addsizecolor2").fill("gitemnon", "T").fill("sizes", "M").keys("R{Enter}2{F3}");
    // Four G1 at 3 G2 for every 2 made use up 4 / 2 × 3 = 6 G2. They leave the stock without
    // becoming lines of the slip.
    clerk.keys("{Alt+V}").click("依組件表代入").keys("G1{Enter}4{F3}{F3}");
    saveNew();
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(5, 50, 2));
    // Each price is 90% of the list price, 100, 20 and 300, and not the 1 on the receiving. Costs
    // are divided by the rate of 30, so 60 becomes 2.
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(90, 18, 270));
    EXPECT_THAT(onLines(opitem::cost), ElementsAre(2, 2, 4));
    // The lot's 50 and the 6 used as components leave together: 100 - 56 = 44 and 50 - 56 = -6.
    EXPECT_THAT(stockOf("G2", "W1"), ElementsAre(44, -6, -6));

    transacted(store, [&] { store.update(outp::table, {{outp::upno, "U1"}}, {}); });
    clerk.expect("若要修改此單據,請將寄櫃銷貨單號:U1 修改即可").keys("{Alt+E}");
}

TEST_F(Selling, DiscountsAndTheLineCalculators) {
    start()
        .keys("G1{Enter}{Shift+F2}")
        .fill("pqty4", "10")
        .keys("{F3}{Enter}{Shift+F2}")
        .fill("discrate", "80")
        .photograph();
    // The calculators left 10 pieces at 80. The average discount of 50 lowers the price itself to
    // 40, while the total discount of 90 adds a line of -40 to the 400. With 5% tax, 360 becomes
    // 378.
    clerk.keys("{F3}{Enter}").click("平均折").keys("50{F3}").click("總計折").keys("90{F3}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(40, -40));
    EXPECT_EQ(slip()[outp::tamount], 378);

    settings.set(setting::quantityEntryWindow, 2);
    settings.set(setting::priceByMultiplication, true);
    clerk.keys("{Alt+E}")
        .clickCell(0, "tradeqty")
        .keys("{Shift+F2}2*3+1{Enter}")
        .photograph()
        .keys("{F3}{Enter}{Shift+F2}");
    // The quantity was worked out as 2 × 3 + 1 = 7, and the factors 3 and 1 raise the list price
    // of 100 to 300, hence 2,100. The discount line is not worked out again and stays at -40.
    clerk.keys("3{Enter}1{Enter}").photograph().keys("{F3}{F3}");
    EXPECT_THAT(onLines(opitem::gamount), ElementsAre(2100, -40));
}

} // namespace
} // namespace qnvex
