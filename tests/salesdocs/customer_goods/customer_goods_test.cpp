/*
 * Tests the form that keeps each customer's list of agreed prices or rates, and the pricing that
 * reads those lists. Tests type into the form through the clerk, then compare what it shows with
 * the lines in the store and, in two of them, with the price worked out for a sale. They cover the
 * ways lines get into a list: typing, bringing in by category or by batch, and copying from
 * another customer. Some of these replace the lines already there and others add to them, which is
 * the difference most expectations turn on.
 */
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/forms.h"
#include "trade/prices/price_options.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;
using trade::PriceRule;

// The sales price rule under which the form asks for rates in place of prices.
constexpr int byCategoryRate = 8;

// Three customers without lists, and three goods in two categories: G1 and G2 in K1, G3 in K2.
// Tests add the lists they need themselves, since a customer that already has one cannot be given
// a new one.
struct CustomerGoods : testing::Test {
    CustomerGoods() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "永和水電工程行"}});
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "中和五金"}});
        firm.add(ctm::table, {{ctm::ctmno, "C3"}});
        firm.add(sup::table, {{sup::supno, "S1"}, {sup::supname, "大同五金行"}});
        firm.add(currency::table, {{currency::curtype, "USD"}});
        for (const char* category : {"K1", "K2"})
            firm.add(kind::table, {{kind::kindno, category}});
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "不鏽鋼水龍頭"},
                                {goods::unit, "個"},
                                {goods::kindno, "K1"},
                                {goods::listprice, 100},
                                {goods::limitprice, 80},
                                {goods::supno, "S1"}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::kindno, "K1"}, {goods::listprice, 20}});
        firm.add(goods::table, {{goods::goodno, "G3"},
                                {goods::goodname, "止水帶"},
                                {goods::kindno, "K2"},
                                {goods::listprice, 50},
                                {goods::limitprice, 45},
                                {goods::supno, "S1"}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    void addList(const char* customer) { firm.add(ctmgood::table, {{ctmgood::ctmno, customer}}); }
    // Writes the line straight to the store, so the category stays empty unless given. Lines that
    // the form fills in take it from the goods, which is why some expectations read "G1/=90" and
    // others "G1/K1=100".
    void addLine(const char* customer, const char* goods, const Decimal& price, const char* category = "") {
        firm.add(cgitem::table, {{cgitem::ctmno, customer},
                                 {cgitem::goodno, goods},
                                 {cgitem::saleprice, price},
                                 {cgitem::kindno, category}});
    }

    /// A customer's stored lines, in stored order, as "goods/category=price".
    QStringList stored(const char* customer) {
        QStringList lines;
        for (const Row& line : firm.store.fetch(from(cgitem::table).where(cgitem::ctmno == customer)))
            lines << line[cgitem::goodno] + "/" + line[cgitem::kindno] + "=" + line[cgitem::saleprice].toString();
        return lines;
    }
    Row storedLine(const char* customer, const char* goods) {
        return *firm.store.first(from(cgitem::table).where(cgitem::ctmno == customer && cgitem::goodno == goods));
    }

    // Always asks for C1. With no price found it gives -1, which cannot be mistaken for an agreed
    // price of 0.
    Decimal price(PriceRule rule, const char* goods) {
        return trade::priceOf(firm.session, {.customer = "C1", .goods = goods}, rule, trade::pricing::fills)
            .price.value_or(-1);
    }

    // Expects the question asked after a completed save and declines to go on, so the form stays
    // on the saved list.
    void save() { clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}"); }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(CustomerGoods, AListOfAgreedPricesIsKeptAndPricesTheCustomersLines) {
    // A second list, so that there is one to step to after C1's.
    addList("C2");
    clerk.open("ctmgood").keys("{Alt+A}C1{Enter}");
    EXPECT_EQ(clerk.text("ctmname"), "永和水電工程行");
    EXPECT_EQ(clerk.cursor(), "indate");
    EXPECT_EQ(clerk.text("getkey1"), firm.session.format(firm.session.today()));

    clerk.keys("{F6}{Alt+G}{F7}").fill("kindno", "K2").keys("{Alt+A}{F3}");
    // Only G3 is in K2.
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G3"));
    EXPECT_EQ(clerk.cell(0, "limitprice"), "45.00");
    EXPECT_EQ(clerk.cell(0, "supname"), "大同五金行");

    clerk.keys("{Alt+B}{Alt+L} {F3}").photograph("ctmgood_prices");
    // The batch adds G1 below G3 and then 20 blank lines to type in, the number used when the
    // setting is left alone.
    EXPECT_EQ(clerk.column("goodno").size(), 2 + 20);
    EXPECT_EQ(clerk.cell(1, "goodno"), "G1");
    EXPECT_EQ(clerk.cell(1, "goodname"), "不鏽鋼水龍頭");
    // The first fill lands on G3's line; the step down makes the next two G1's.
    clerk.fill("saleprice", "45.5").keys("{Down}").fill("maxqty", "10").fill("ctmgno", "C-001");
    save();
    // The blank lines are not stored. G1 keeps the list price of 100 it was brought in with.
    EXPECT_THAT(stored("C1"), ElementsAre("G3/K2=45.5", "G1/K1=100"));
    EXPECT_EQ(storedLine("C1", "G1")[cgitem::maxqty], 10);
    EXPECT_EQ(storedLine("C1", "G1")[cgitem::ctmgno], "C-001");
    EXPECT_EQ(storedLine("C1", "G1")[cgitem::saleprice2], 100);
    EXPECT_EQ(storedLine("C1", "G1")[cgitem::supno], "S1");

    clerk.keys("{Alt+I}");
    EXPECT_EQ(clerk.text("fgetkey1"), "C1");
    clerk.keys("{Alt+K}");
    EXPECT_EQ(clerk.text("fgetkey1"), "C2");
    clerk.keys("{Alt+R}C1{F3}");
    EXPECT_EQ(clerk.text("fgetkey1"), "C1");
    // Read back, the lines show G1 first, though G3 was stored before it.
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G3"));
    EXPECT_EQ(price(PriceRule::customerPrice, "G3"), 45.5_d);
    EXPECT_EQ(price(PriceRule::customerPrice, "G1"), 100);
}

TEST_F(CustomerGoods, RatesByGoodsAndCategoryOutliveABatchBringIn) {
    firm.settings.set(setting::salesPriceRule, byCategoryRate);
    // Makes the batch below leave 5 blank lines, few enough to write out in full.
    firm.settings.set(setting::batchBlankLines, 5);
    clerk.open("ctmgood").keys("{Alt+A}C1{Enter}{F6}");
    EXPECT_FALSE(clerk.sees("saleprice"));
    EXPECT_TRUE(clerk.sees("corate"));
    // Leaves the goods empty and gives K1 a rate of 90, so the line speaks for the whole category.
    clerk.keys("{Enter}K1{Enter}90{Enter}");
    clerk.keys("{Alt+B}{Alt+L}{Down}{Down} {F3}").photograph("ctmgood_rates");
    // The category line stays on top, followed by the marked G3 and the 5 blanks.
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("", "G3", "", "", "", "", ""));
    EXPECT_EQ(clerk.cell(0, "kindno"), "K1");
    clerk.keys("{Down}").fill("corate", "80").keys("{Down}").fill("goodno", "G2").fill("corate", "50");
    // Typing the goods fills in their category.
    EXPECT_EQ(clerk.cell(2, "kindno"), "K1");
    clerk.photograph("ctmgood_rates_typed");
    save();
    // G3 came by batch with its list price of 50; the typed lines have no price, only rates.
    EXPECT_THAT(stored("C1"), ElementsAre("/K1=0", "G3/K2=50", "G2/K1=0"));

    // G1 has no line of its own and falls back on K1's 90 percent of 100.
    EXPECT_EQ(price(PriceRule::categoryRate, "G1"), 90);
    EXPECT_EQ(price(PriceRule::categoryRate, "G3"), 40);
    // A line for the goods goes before its category's: 50 percent of 20 is 10, where K1's 90 would
    // give 18.
    EXPECT_EQ(price(PriceRule::categoryRate, "G2"), 10);
    const auto tier = trade::tierPriceOf(firm.session, {.customer = "C1", .goods = "G3"}, 1);
    // 40 is 80 percent of the list price of 50.
    EXPECT_EQ(tier, (trade::Price{40, 50, 80}));
}

TEST_F(CustomerGoods, ACategoryBringInAndACopyReplaceEveryLine) {
    addList("C1");
    // These two lines must be gone after the bring-in; one names goods, the other only a category.
    addLine("C1", "G1", 90);
    addLine("C1", "", 0, "K1");
    addLine("C2", "G2", 18);
    addLine("C2", "G3", 48);
    clerk.open("ctmgood").keys("{Alt+E}{Alt+G}{F7}").fill("kindno", "K2").keys("{Alt+A}{F3}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G3"));
    EXPECT_EQ(clerk.cell(0, "saleprice"), "50.00");

    clerk.keys("{Alt+Q}C2{F3}");
    // The copy replaces the G3 just brought in, and it takes C2's agreed prices and not the list
    // prices.
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G2", "G3"));
    save();
    EXPECT_THAT(stored("C1"), ElementsAre("G2/=18", "G3/=48"));
    EXPECT_THAT(stored("C2"), ElementsAre("G2/=18", "G3/=48"));

    // From the list's own customer the stored lines come back; from one without lines, none.
    clerk.keys("{Alt+E}").fill("saleprice", "1").keys("{Alt+Q}C1{F3}");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "18.00");
    clerk.keys("{Alt+Q}C3{F3}");
    EXPECT_THAT(clerk.column("goodno"), testing::Each(""));
    save();
    // Saving a list of blank lines only clears what was stored before.
    EXPECT_TRUE(stored("C1").isEmpty());

    // A new list has no customer yet, so there is nothing to copy to and the form stays where it
    // is.
    clerk.keys("{Alt+A}").expect("客戶代號無法為空白").keys("{Alt+Q}");
    EXPECT_EQ(clerk.formName(), "ctmgood");
}

TEST_F(CustomerGoods, ABatchDiscountRoundsEachPriceToThePriceDecimals) {
    addList("C1");
    // 90 percent of 33.335 is 30.0015, which comes out as 30 at two decimals; a price of 0 stays
    // 0.
    for (const Decimal& agreed : {100_d, 0_d, 33.335_d})
        addLine("C1", "G1", agreed);
    clerk.open("ctmgood").keys("{Alt+E}{Alt+T}90{F3}");
    save();
    EXPECT_THAT(stored("C1"), ElementsAre("G1/=90", "G1/=0", "G1/=30"));
}

TEST_F(CustomerGoods, AValidUntilDateIsCarriedDownOnEntering) {
    addList("C1");
    addLine("C1", "G1", 1);
    addLine("C1", "G2", 2);
    addLine("C1", "G3", 3);
    // Dates the middle line alone, leaving the ones above and below it empty.
    transacted(firm.store, [&] {
        firm.store.update(cgitem::table, {{cgitem::edate, Date(2027, 3, 31)}}, cgitem::goodno == "G2");
    });
    clerk.open("ctmgood").keys("{Alt+E}{F6}");
    // Entering the first line finds no date above it to take, while the third takes the one from
    // the second.
    clerk.clickCell(0, "edate").clickCell(2, "edate");
    EXPECT_EQ(clerk.cell(0, "edate"), "");
    EXPECT_EQ(clerk.cell(2, "edate"), firm.session.format(Date(2027, 3, 31)));
}

TEST_F(CustomerGoods, AnyCodeWithoutAListIsTakenAndIdenticalLinesAreBothKept) {
    addList("C1");
    // Picks the customer from the selection opened by the click. C3 has no list yet, so its code
    // is accepted.
    clerk.open("ctmgood").keys("{Alt+A}").click("ctmsfmt").keys("C3{F3}");
    EXPECT_EQ(clerk.text("fgetkey1"), "C3");
    EXPECT_EQ(clerk.cursor(), "ctmno");
    // C1 already has a list, so its code is refused and the cursor stays in the box.
    clerk.expect("此編號已存在檔內").fill("fgetkey1", "C1");
    EXPECT_EQ(clerk.cursor(), "ctmno");
    // X9 is no customer on file; the code is taken all the same, with an empty name.
    clerk.fill("fgetkey1", "X9");
    EXPECT_EQ(clerk.text("ctmname"), "");
    clerk.keys("{F6}G1{Enter}{Down}G1{Enter}{Down}").expect("此資料不在檔內").fill("goodno", "NONE");
    EXPECT_EQ(clerk.cursor(), "goodno@2");
    // Removes the line with the unknown goods, which would otherwise still stand in the list at
    // saving.
    clerk.keys("{Ctrl+Del}");
    save();
    // Typed goods take their category but not their list price, so both lines hold 0 and not 100.
    EXPECT_THAT(stored("X9"), ElementsAre("G1/K1=0", "G1/K1=0"));
    EXPECT_TRUE(firm.store.any(from(ctmgood::table).where(ctmgood::ctmno == "X9")));
}

TEST_F(CustomerGoods, IsBrowsedAndSoughtByCustomer) {
    for (const char* customer : {"C1", "C2"})
        addList(customer);
    clerk.open("ctmgood").keys("{Alt+M}").photograph("lookcgdbrs");
    EXPECT_THAT(clerk.column("ctmname"), ElementsAre("永和水電工程行", "中和五金"));
    clerk.keys("{Down}{Enter}");
    EXPECT_EQ(clerk.text("fgetkey1"), "C2");
    // A cancelled search goes to the first list, as does a customer without one.
    clerk.keys("{Alt+R}{Esc}");
    EXPECT_EQ(clerk.text("fgetkey1"), "C1");
    // The print button can be used only if the form it would open is registered.
    EXPECT_EQ(clerk.canUse("prnbtn"), clerk.forms().has("pctmgood"));

    // Added behind the open form's back; deleting the list must remove this stored line as well.
    addLine("C1", "G1", 90);
    clerk.expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    // With C1's list gone, the form moves on to the one remaining.
    EXPECT_EQ(clerk.text("fgetkey1"), "C2");
    EXPECT_TRUE(stored("C1").isEmpty());
}

} // namespace
} // namespace qnvex
