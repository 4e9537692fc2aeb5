/*
 * Checks the day's takings, which bring slips, advances and returns together in one list with six
 * totals. The DailyTakings fixture stores one day of documents, and its tests query dailyTakings
 * directly and then through the screens mpdatesales and mpdatesales2. The two DailyFigures tests
 * start from an empty firm and let the program save the slips, by trade::save or by keys at the
 * till, before they read the figures back. Totals are compared as one string, in the order sales,
 * returns, advances, vouchers, cards and cash.
 */
#include "core/settings/companion.h"
#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "mobile/forms.h"
#include "mobile/queries/daily_sales.h"
#include "mobile/queries/daily_takings.h"
#include "salesdocs/cashier/checkout.h"
#include "salesdocs/forms.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "schema/tables/sales.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "trade/forms.h"
#include "trade/saving/save.h"

namespace qnvex::mobile {
namespace {

using L = QStringList;

/// Three slips of the day, one voided, an advance and a return, and a slip of the day before.
struct DailyTakings : testing::Test {
    DailyTakings() {
        firm.settings.set(setting::amountDecimals, 0);
        firm.add(ctm::table,
                 {{ctm::ctmno, "C01"}, {ctm::ctmname, "永豐商行"}, {ctm::shortname, "永豐"}, {ctm::dtgno, "A"}});
        firm.add(ctm::table, {{ctm::ctmno, "C02"}, {ctm::ctmname, "大同五金"}, {ctm::dtgno, "B"}});
        // B1 uses each way of paying once: 100 by voucher, 200 by card, 10 + 20 + 30 = 60 by other
        // means, and 1000 in cash less 200 change, which is 800 taken. The payments need not add
        // up to the slip's 1000.
        firm.add(outp::table, {{outp::tradeno, "B1"},
                               {outp::tradedate, day},
                               {outp::tradetime, "09:15"},
                               {outp::ctmno, "C01"},
                               {outp::salesno, "S01"},
                               {outp::deptno, "01"},
                               {outp::tamount, 1000},
                               {outp::billpay, 100},
                               {outp::crdpay, 200},
                               {outp::ckpay, 10},
                               {outp::pcardpay, 20},
                               {outp::debtamt, 30},
                               {outp::cashpay, 1000},
                               {outp::retcash, 200},
                               {outp::dtgno, "A"}});
        // A voided slip that counts unless voided ones are omitted. Its salesperson S012 begins
        // with S01, which would show a match by part of a code.
        firm.add(outp::table, {{outp::tradeno, "B2"},
                               {outp::tradedate, day},
                               {outp::ctmno, "C02"},
                               {outp::salesno, "S012"},
                               {outp::deptno, "02"},
                               {outp::tamount, 500.4_d},
                               {outp::cashpay, 500.4_d},
                               {outp::outmark, 1},
                               {outp::dtgno, "B"}});
        // B3 has no customer, salesperson, department or group, so a condition on codes leaves it
        // out while a user limited to groups still sees it. Its half cent shows the rounding with
        // two decimals.
        firm.add(outp::table, {{outp::tradeno, "B3"}, {outp::tradedate, day}, {outp::tamount, 50.005_d}});
        // Of the day before; its 9 must not turn up in any total of the day.
        firm.add(outp::table, {{outp::tradeno, "B0"}, {outp::tradedate, day.addDays(-1)}, {outp::tamount, 9}});
        // Of the advance of 300, the 200 in chkpay leave a rest of 100. The department has four
        // characters where the slips have two.
        firm.add(preout::table, {{preout::cashino, "P1"},
                                 {preout::datadate, day},
                                 {preout::tradetime, "10:00"},
                                 {preout::ctmno, "C01"},
                                 {preout::salesno, "S02"},
                                 {preout::deptno, "0101"},
                                 {preout::chkpay, 200},
                                 {preout::preamt, 300}});
        firm.add(outback::table, {{outback::tradeno, "R1"},
                                  {outback::tradedate, day},
                                  {outback::ctmno, "C01"},
                                  {outback::salesno, "S0"},
                                  {outback::deptno, "01"},
                                  {outback::tamount, 100},
                                  {outback::dtgno, "A"}});
        // Of the day after; its 7 must stay out of the day's returns.
        firm.add(outback::table,
                 {{outback::tradeno, "R0"}, {outback::tradedate, day.addDays(1)}, {outback::tamount, 7}});
    }

    WorkTable rows(const DayTakings& takings) { return wholeList(firm.session.store, takings.rows); }

    L numbers(const DayTakings& takings) {
        L numbers;
        for (const Row& row : rows(takings))
            numbers << row[outp::tradeno];
        return numbers;
    }

    // The expected strings of the tests rely on this order; totalsShown reads the screen's fields
    // in the same one.
    static QString totals(const DayTakings& takings) {
        return L{takings.sales.toString(),    takings.returns.toString(), takings.advances.toString(),
                 takings.vouchers.toString(), takings.cards.toString(),   takings.cash.toString()}
            .join(u' ');
    }

    TestFirm firm;
    const Date day = firm.session.today();
};

TEST_F(DailyTakings, SlipsAdvancesAndReturnsObeyTheConditions) {
    struct Case {
        TakingsConditions wanted;
        L numbers;
        const char* totals;
    };
    // Without conditions the sales are 1000 + 500 + 50 = 1550, with 500.4 and 50.005 rounded
    // first, and the cash is 800 + 500 = 1300. Omitting voided slips takes B2's 500 from both.
    // Here, unlike in the day's sales, the conditions narrow the totals as well as the list.
    const Case cases[] = {
        {{}, {"B1", "B2", "B3", "P1", "R1"}, "1550 100 300 100 200 1300"},
        {{.omitVoided = true}, {"B1", "B3", "P1", "R1"}, "1050 100 300 100 200 800"},
        // Neither S012 nor S0 is one of S01 and S02, nor is a blank code.
        {{.salespeople = "S01,S02"}, {"B1", "P1"}, "1000 0 300 100 200 800"},
        // The advance's department is cut to the slips' two characters.
        {{.departments = "01"}, {"B1", "P1", "R1"}, "1000 100 300 100 200 800"},
        {{.salespeople = "S0", .departments = "01"}, {"R1"}, "0 100 0 0 0 0"},
        {{.salespeople = "X"}, {}, "0 0 0 0 0 0"},
    };
    for (const Case& c : cases) {
        TakingsConditions wanted = c.wanted;
        wanted.day = day;
        const DayTakings takings = dailyTakings(firm.session, wanted);
        // The totals name the case in the message, since the loop runs through all of them in one
        // test.
        EXPECT_EQ(numbers(takings), c.numbers) << c.totals;
        EXPECT_EQ(totals(takings), c.totals);
    }

    const WorkTable all = rows(dailyTakings(firm.session, {.day = day}));
    // Joins the fields of one row, so that a value in the wrong column shows at once. Rows 0, 3
    // and 4 are a slip, the advance and the return.
    const auto shown = [&](int row) {
        const Row& r = all[row];
        return L{
            r[outp::tradetime],      r[ctm::ctmname],           r[ctm::shortname],          r[outp::deptno],
            r[chkprepay].toString(), r[advanceRest].toString(), r[otherTakings].toString(), r[cashTaken].toString(),
            r[backpay].toString()}
            .join(u' ');
    };
    EXPECT_EQ(shown(0), "09:15 永豐商行 永豐 01 0 0 60 800 0");
    // An advance fills its own two columns, 200 and the rest of 100, and adds nothing to the cash
    // taken.
    EXPECT_EQ(shown(3), "10:00 永豐商行 永豐 01 200 100 0 0 0");
    // The return has no time, so the string begins with a blank; its amount stands in the last
    // column.
    EXPECT_EQ(shown(4), " 永豐商行 永豐 01 0 0 0 0 100");
    // The advance's row leaves the slip date empty, although the advance itself is dated.
    EXPECT_EQ(all[3][outp::tradedate], Date());

    // Each value is rounded before it is added: 50.005 is 50.01.
    firm.settings.set(setting::amountDecimals, 2);
    // The sales are 1000 + 500.40 + 50.01 = 1550.41 and the cash 800 + 500.40 = 1300.40.
    EXPECT_EQ(totals(dailyTakings(firm.session, {.day = day})), "1550.41 100 300 100 200 1300.4");
}

TEST_F(DailyTakings, AUserSeesTheDocumentsOfTheirGroupsAndTheAdvancesOfTheirCustomers) {
    // P2 is given no group of its own; what hides it below is its customer C02, who is of group B.
    firm.add(preout::table,
             {{preout::cashino, "P2"}, {preout::datadate, day}, {preout::ctmno, "C02"}, {preout::preamt, 50}});
    EXPECT_EQ(numbers(dailyTakings(firm.session, {.day = day})), (L{"B1", "B2", "B3", "P1", "P2", "R1"}));
    firm.session.user.groups = {.restricted = true, .list = "A"};
    // A document without a group is everybody's, as on the desktop.
    const DayTakings takings = dailyTakings(firm.session, {.day = day});
    EXPECT_EQ(numbers(takings), (L{"B1", "B3", "P1", "R1"}));
    // B2 is gone with its 500 of sales and cash, and the advances are P1's 300 without P2's 50.
    EXPECT_EQ(totals(takings), "1050 100 300 100 200 800");
}

TEST_F(DailyTakings, TheScreenTakesItsConditionsFromItsWindowAndTheSmallOneClears) {
    firm.add(sales::table, {{sales::salesno, "S01"}, {sales::salesname, "王小明"}});
    firm.add(sales::table, {{sales::salesno, "S02"}, {sales::salesname, "李大華"}});
    Clerk clerk(firm, registerForms);
    clerk.ask("mpdatesales").click("cmdquery").photograph();
    EXPECT_EQ(clerk.column("tradeno", "showgrid1"), (L{"B1", "B2", "B3", "P1", "R1"}));
    // The rest of the advance P1 and the cash taken of slip B1, as worked out by the query.
    EXPECT_EQ(clerk.cell(3, "restprepay", "showgrid1") + " " + clerk.cell(0, "cashtaken", "showgrid1"), "100 800");
    const auto totalsShown = [&] {
        return L{clerk.text("totsales"), clerk.text("totback"), clerk.text("totprepay"),
                 clerk.text("totbill"),  clerk.text("totcard"), clerk.text("totcash")}
            .join(u' ');
    };
    // The screen groups thousands, so these are the query's totals written with commas.
    EXPECT_EQ(totalsShown(), "1,550 100 300 100 200 1,300");
    // The buttons move the grid's cursor: two columns right to the customer's name in row 0, then
    // one back to the time and down to the last of the five rows, row 4.
    clerk.click("cmdright").click("cmdright");
    EXPECT_EQ(clerk.cursor(), "ctmname@0");
    clerk.click("cmdleft").click("cmdbottom");
    EXPECT_EQ(clerk.cursor(), "tradetime@4");

    // The department picker has nothing to offer, and does not open.
    clerk.click("cmdcondition").click("mdeptformbtn").click("msalesformbtn");
    // Two ticked rows come back as one list with a comma, the form in which the query takes
    // several codes.
    clerk.clickCell(0, "ticked").clickCell(1, "ticked").photograph("msalesform").keys("{F3}");
    EXPECT_EQ(clerk.text("txtsaleslist"), "S01,S02");
    clerk.click("chkbox1").photograph("mmoresfmto2").click("確　定");
    EXPECT_EQ(clerk.text("txtsaleslist") + " " + clerk.text("chkbox1"), "S01,S02 1");
    clerk.click("cmdquery");
    EXPECT_EQ(clerk.column("tradeno", "showgrid1"), (L{"B1", "P1"}));
    EXPECT_EQ(totalsShown(), "1,000 0 300 100 200 800");
    // The list served one query and is empty again, as on the day's sales screen.
    EXPECT_EQ(clerk.text("txtsaleslist"), "");
    // Department 99 matches no document. Cancelling the window afterwards drops it, so the next
    // query lists all five rows instead of none.
    clerk.click("cmdcondition").fill("txtdeptlist", "99").click("確　定");
    clerk.click("cmdcondition").click("取　消");
    clerk.click("cmdquery");
    EXPECT_EQ(clerk.column("tradeno", "showgrid1").size(), 5);
    clerk.click("cmdclose");

    firm.settings.set(setting::companionSmallScreen, true);
    clerk.ask("mpdatesales2").click("cmdquery").photograph();
    clerk.click("cmdclear");
    // Clearing empties the grid but leaves the totals of the last query standing.
    EXPECT_EQ(clerk.column("tradeno", "showgrid1"), L());
    EXPECT_EQ(totalsShown(), "1,550 100 300 100 200 1,300");
    // The small screen says what its conditions hold in a line, and takes them from their window.
    clerk.click("cmdcondition").fill("txtsaleslist", "X").click("確　定");
    EXPECT_EQ(clerk.text("conditions"), "業務 X");
    clerk.expect("無此資料").click("cmdquery");
    // Unlike clearing, a query that finds nothing sets the totals to zero.
    EXPECT_EQ(totalsShown(), "0 0 0 0 0 0");
}

/// A slip saved as the desktop saves it shows in the day's sales and takings.
TEST(DailyFigures, ShowWhatTheDesktopSaved) {
    TestFirm firm;
    firm.settings.set(setting::amountDecimals, 2);
    firm.settings.set(setting::priceDecimals, 2);
    firm.add(ctm::table, {{ctm::ctmno, "C01"}, {ctm::ctmname, "永豐商行"}});
    firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "螺絲"}});
    firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "墊片"}});
    firm.add(stock::table, {{stock::stno, "A"}});
    const Date day = firm.session.today();
    trade::Document draft{Row(outp::table)};
    draft.header.set(outp::ctmno, "C01")
        .set(outp::tradedate, day)
        .set(outp::stno, "A")
        .set(outp::salesno, "S1")
        .set(outp::taxmark, 1)
        .set(outp::exrate, 1)
        .set(outp::cashpay, 30);
    // The lines come to 3 x 2.50 = 7.50 and 2 x 10.01 = 20.02, together 27.52.
    for (const auto& [code, quantity, price] : {std::tuple{"G1", 3, 2.5_d}, std::tuple{"G2", 2, 10.01_d}}) {
        Row line(opitem::table);
        line.set(opitem::goodno, code).set(opitem::tradeqty, quantity).set(opitem::saleprice, price);
        draft.lines.push_back(line);
    }
    // Saving works out the total and tax; the draft holds neither.
    const trade::Document slip = trade::save(firm.session, salesdocs::salesSlip(), draft);
    const Row& stored = slip.header;
    // 5% of 27.52 is 1.376, rounded to 1.38, and 27.52 + 1.38 = 28.90. The test stops here if that
    // fails, since the figures below rest on it.
    ASSERT_EQ(stored[outp::tamount].toString() + " " + stored[outp::tax].toString(), "28.9 1.38");

    const DaySales sales = dailySales(firm.session, {.day = day});
    EXPECT_EQ(sales.sales.toString() + " " + sales.tax.toString() + " " + sales.quantity.toString(), "28.9 1.38 5");
    const DayTakings takings = dailyTakings(firm.session, {.day = day});
    // The cash is the 30 entered, not the total of 28.90, because the draft names no change.
    EXPECT_EQ(takings.sales.toString() + " " + takings.cash.toString(), "28.9 30");

    Clerk clerk(firm, registerForms);
    clerk.ask("mpdayo").click("cmdquery");
    // Line amounts are without the tax, so they add up to 27.52 and not to the day's 28.90.
    EXPECT_EQ(clerk.column("lineamount", "showgrid1"), (L{"7.50", "20.02"}));
    EXPECT_EQ(clerk.text("daysales") + " " + clerk.text("daytax"), "28.90 1.38");
    clerk.click("cmdclose");
    firm.settings.set(setting::frontDeskModule, true);
    // Here the takings are reached through the main menu instead of being asked for by name.
    clerk.open("qnmmain").click("mpdatesales").click("cmdquery");
    EXPECT_EQ(clerk.column("tradeno", "showgrid1"), L{stored[outp::tradeno]});
    EXPECT_EQ(clerk.text("totsales") + " " + clerk.text("totcash"), "28.90 30.00");
}

/// A day at the till, rung up by keys: a sale paid in cash with change, one by card, and a slip of the desk paid
/// partly in cash and partly by card. The day reads what the drawer kept and what the cards took.
TEST(DailyFigures, ShowWhatTheTillKeptAndWhatTheCardsTook) {
    TestFirm firm;
    firm.settings.set(setting::amountDecimals, 0);
    firm.settings.set(setting::cashierWarehouse, "W1");
    firm.settings.set(setting::cashierSettlementOutput, int(salesdocs::cashier::Settlement::none));
    firm.settings.set(setting::cashierDiscountGoods, "Z");
    // 710 and 5% tax are 746.
    for (const auto& [code, price] : {std::pair("G1", 710), {"Z", 0}})
        firm.add(goods::table, {{goods::goodno, code}, {goods::listprice, price}});
    firm.add(ctm::table, {{ctm::ctmno, "9999"}, {ctm::ctmname, "現金客"}});
    firm.add(stock::table, {{stock::stno, "W1"}});
    {
        // The till's screen gets its own forms and its own clerk, which is gone at the end of the
        // block, before the companion's clerk begins.
        Clerk cashier(firm, [](FormRegistry& forms) {
            masterdata::registerForms(forms);
            trade::registerForms(forms);
            salesdocs::registerForms(forms);
        });
        // The first sale is 746 with 1000 handed over, so 254 goes back. The second enters a card
        // before the payment of 746.
        cashier.open("output3").keys("G1{Enter}{F8}1000{Enter}{Enter}");
        cashier.keys("G1{Enter}{Ctrl+O}4311222233334444{Enter}{F8}746{Enter}{Enter}");
    }
    // Reads the slip from the store at each call, so it shows what was saved and not what the
    // screen holds.
    const auto stored = [&](const char* slip, const ColumnDef& column) {
        return firm.store.firstOrBlank(from(outp::table).where(outp::tradeno == slip)).value(column.name).toText();
    };
    ASSERT_EQ(stored("S00001", outp::tamount) + " " + stored("S00001", outp::retcash), "746 254");
    // Of the card number, the last four digits are kept.
    ASSERT_EQ(stored("S00002", outp::crdno), "4444");

    const Date day = firm.session.today();
    // The desk's slip is paid with 500 in cash less 4 change, which is 496, and 250 by card:
    // together 746.
    trade::Document desk{Row(outp::table)};
    desk.header.set(outp::ctmno, "9999")
        .set(outp::tradedate, day)
        .set(outp::stno, "W1")
        .set(outp::taxmark, 2)
        .set(outp::exrate, 1)
        .set(outp::cashpay, 500)
        .set(outp::retcash, 4)
        .set(outp::crdpay, 250);
    // With tax mark 2 the price already includes the tax, so 746 stays the total; the first desk
    // slip above has mark 1, where tax is added.
    desk.lines.push_back(
        Row(opitem::table).set(opitem::goodno, "G1").set(opitem::tradeqty, 1).set(opitem::saleprice, 746));
    trade::save(firm.session, salesdocs::salesSlip(), desk);

    // Three slips of 746 make 2238. The cash is 746 + 0 + 496 = 1242 and the cards 0 + 746 + 250 =
    // 996, which together give the sales again.
    const DayTakings takings = dailyTakings(firm.session, {.day = day});
    EXPECT_EQ(takings.sales.toString() + " " + takings.cash.toString() + " " + takings.cards.toString(),
              "2238 1242 996");
    L cash;
    for (const Row& row : wholeList(firm.store, takings.rows))
        cash << row[cashTaken].toString();
    // The first row is what the drawer kept, 1000 less 254, and not what was handed over.
    EXPECT_EQ(cash, (L{"746", "0", "496"}));

    firm.settings.set(setting::frontDeskModule, true);
    Clerk clerk(firm, registerForms);
    clerk.open("qnmmain").click("mpdatesales").click("cmdquery");
    EXPECT_EQ(clerk.column("crdpay", "showgrid1"), (L{"0", "746", "250"}));
    EXPECT_EQ(clerk.text("totcash") + " " + clerk.text("totcard"), "1,242 996");
}

} // namespace
} // namespace qnvex::mobile
