/*
 * Builds a small day of sales in a test firm and checks what dailySales returns for it, first
 * through the query itself and then through the screens mpdayo and mpdayo2, driven by a Clerk. The
 * fixture's constructor writes the master rows and slips, and the tests add rows or change
 * settings before they query again. The listed lines and the four day figures are checked apart,
 * because conditions narrow the first and leave the second alone. The expected numbers follow from
 * the fixture's slips, so a change to one slip shifts expectations in several tests.
 */
#include "core/settings/companion.h"
#include "core/settings/system.h"
#include "mobile/forms.h"
#include "mobile/queries/daily_sales.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/possch.h"
#include "schema/tables/sales.h"
#include "support/clerk.h"
#include "support/transacted.h"

namespace qnvex::mobile {
namespace {

/// Four slips of the day, one voided and one without a customer, and one of the day before.
struct DailySales : testing::Test {
    DailySales() {
        firm.settings.set(setting::quantityDecimals, 0);
        firm.settings.set(setting::priceDecimals, 2);
        // Amounts without decimals make the rounding visible: 3 x 2.50 = 7.50 is listed as 8, and
        // 2 x 25.20 = 50.40 as 50.
        firm.settings.set(setting::amountDecimals, 0);
        firm.add(ctm::table, {{ctm::ctmno, "C01"}, {ctm::ctmname, "永豐商行"}, {ctm::dtgno, "A"}});
        firm.add(ctm::table, {{ctm::ctmno, "C02"}, {ctm::ctmname, "大同五金"}, {ctm::dtgno, "B"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "螺絲"}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "墊片"}});
        firm.add(sales::table, {{sales::salesno, "S1"}, {sales::salesname, "王小明"}});
        slip("A1", "C01", "W1", "S1", 100.5_d, 5.25_d);
        line("A1", 1, "G1", 3, 2.5_d);
        // Kind 1 sets this line apart from the others, which keep 0; it is still expected in the
        // list, and its quantity in the day's 11.
        line("A1", 2, "G2", 1, 100, 1);
        slip("A2", "C01", "W10", "S2", 50.4_d, 2.4_d, 1);
        line("A2", 1, "G1", 2, 25.2_d);
        slip("A3", "C02", "W1", "", 30, 0);
        line("A3", 1, "G2", 4, 7.5_d);
        slip("A4", "", "", "S1", 10, 0);
        line("A4", 1, "G1", 1, 10);
        slip("A0", "C01", "W1", "S1", 70, 3, 0, day.addDays(-1));
        line("A0", 1, "G1", 7, 10, 0, day.addDays(-1));
    }

    // The total and tax are stored as given and not worked out from the lines: A1 carries 100.5
    // although its lines come to 107.5. That lets a test tell the day's sales from the sum of its
    // lines.
    void slip(const char* number, const char* customer, const char* warehouse, const char* salesperson,
              const Decimal& total, const Decimal& tax, int voided = 0, std::optional<Date> on = {},
              const char* group = "A") {
        firm.add(outp::table, {{outp::tradeno, number},
                               {outp::tradedate, on.value_or(day)},
                               {outp::ctmno, customer},
                               {outp::stno, warehouse},
                               {outp::salesno, salesperson},
                               {outp::tamount, total},
                               {outp::tax, tax},
                               {outp::outmark, voided},
                               {outp::dtgno, group}});
    }

    // The date is not taken from the slip, so a line of a slip on another day must be given the
    // same `on`.
    void line(const char* number, int lineNo, const char* goods, const Decimal& quantity, const Decimal& price,
              int kind = 0, std::optional<Date> on = {}, const char* group = "A") {
        // The customer comes from the stored slip, so slip() has to run before line(); otherwise
        // the line would get a blank customer.
        const Row slip = firm.store.firstOrBlank(from(outp::table).where(outp::tradeno == number));
        firm.add(opitem::table, {{opitem::tradeno, number},
                                 {opitem::line_no, lineNo},
                                 {opitem::pkno, lineNo},
                                 {opitem::tradedate, on.value_or(day)},
                                 {opitem::ctmno, slip[outp::ctmno]},
                                 {opitem::goodno, goods},
                                 {opitem::tradeqty, quantity},
                                 {opitem::saleprice, price},
                                 {opitem::btype, kind},
                                 {opitem::dtgno, group}});
    }

    WorkTable lines(const DaySales& sales) { return wholeList(firm.session.store, {sales.lines}); }

    // Writes each line as its number and rounded amount, such as "A1/1 8", in the order of the
    // query, so one comparison covers selection, order and rounding.
    QStringList listed(const DaySales& sales) {
        QStringList lines;
        // The local list hides the method of the same name, hence `this->`.
        for (const Row& line : this->lines(sales))
            lines << line[opitem::tradeno] + "/" + line[opitem::line_no].toString() + " " + line[lineAmount].toString();
        return lines;
    }

    // Gives sales, tax, quantity and number of customers, in that order.
    static QString figures(const DaySales& sales) {
        return QStringList{sales.sales.toString(), sales.tax.toString(), sales.quantity.toString(),
                           QString::number(sales.customers)}
            .join(u' ');
    }

    TestFirm firm;
    // Must stay below `firm`: members are initialised in the order of declaration, and this one
    // reads the firm's session.
    const Date day = firm.session.today();
};

TEST_F(DailySales, TheConditionsNarrowTheLinesAndNotTheDay) {
    using L = QStringList;
    struct Case {
        SalesConditions wanted;
        L lines;
    };
    // Codes are matched whole: "C0" finds neither C01 nor C02. Two conditions must both hold, so
    // "C01,C02" with G1 drops A1/2 and A3/1, which are G2.
    const Case cases[] = {
        {{}, {"A1/1 8", "A1/2 100", "A2/1 50", "A3/1 30", "A4/1 10"}},
        {{.customers = "C01"}, {"A1/1 8", "A1/2 100", "A2/1 50"}},
        {{.goods = "G2"}, {"A1/2 100", "A3/1 30"}},
        {{.salespeople = "S1"}, {"A1/1 8", "A1/2 100", "A4/1 10"}},
        // Neither W10 nor a blank warehouse is W1.
        {{.warehouses = "W1"}, {"A1/1 8", "A1/2 100", "A3/1 30"}},
        {{.customers = "C01,C02", .goods = "G1"}, {"A1/1 8", "A2/1 50"}},
        {{.customers = "C0"}, {}},
    };
    for (const Case& c : cases) {
        SalesConditions wanted = c.wanted;
        // The table is written without a day, so each case gets it here.
        wanted.day = day;
        const DaySales sales = dailySales(firm.session, wanted);
        EXPECT_EQ(listed(sales), c.lines) << listed(sales).join(u' ').toStdString();
        // 100.5 + 50.4 (voided) + 30 + 10 rounded one by one; a blank customer is one more customer.
        EXPECT_EQ(figures(sales), "191 7 11 3");
    }
    const DaySales none = dailySales(firm.session, {.day = day.addDays(1)});
    EXPECT_EQ(figures(none), "0 0 0 0");
    EXPECT_TRUE(lines(none).empty());

    firm.settings.set(setting::amountDecimals, 2);
    // With two decimals the sales are 100.5 + 50.4 + 30 + 10 = 190.9 and the tax 5.25 + 2.4 =
    // 7.65. A3 has no G1 and leaves the list, but its 30 stays in the sales.
    const DaySales cents = dailySales(firm.session, {.day = day, .goods = "G1"});
    EXPECT_EQ(listed(cents), (L{"A1/1 7.5", "A2/1 50.4", "A4/1 10"}));
    EXPECT_EQ(figures(cents), "190.9 7.65 11 3");
    const Row first = lines(cents)[0];
    EXPECT_EQ(first[ctm::ctmname] + first[goods::goodname] + first[outp::stno] + first[sales::salesname],
              "永豐商行螺絲W1王小明");
}

TEST_F(DailySales, ANightShiftsSlipAfterMidnightIsOfTheDayTheShiftBegan) {
    // The shift ends at an earlier hour than it begins, so it runs past midnight.
    firm.add(possch::table, {{possch::schno, "N"}, {possch::scbdate, "22:00"}, {possch::scedate, "06:00"}});
    slip("A5", "C02", "W1", "S1", 40, 2, 0, day.addDays(1));
    line("A5", 1, "G1", 4, 10, 0, day.addDays(1));
    // slip() takes no time or shift, so they are set on the stored slip. The line gets neither,
    // yet has to move to the earlier day along with its slip.
    transacted(firm.store, [&] {
        firm.store.update(outp::table, {{outp::tradetime, "00:40"}, {outp::schno, "N"}}, outp::tradeno == "A5");
    });
    // The slip adds 40, 2 and 4 to the usual 191, 7 and 11; the customers stay 3 because C02
    // already has A3.
    EXPECT_EQ(figures(dailySales(firm.session, {.day = day})), "231 9 15 3");
    EXPECT_EQ(listed(dailySales(firm.session, {.day = day})).last(), "A5/1 40");
    EXPECT_EQ(figures(dailySales(firm.session, {.day = day.addDays(1)})), "0 0 0 0");
}

TEST_F(DailySales, AUserSeesOnlyTheSlipsAndCustomersOfTheirGroups) {
    // The customer is of group A and the slip of group B, so it is the slip's own group that hides
    // it below.
    slip("A5", "C01", "W1", "S1", 1000, 50, 0, {}, "B");
    line("A5", 1, "G1", 9, 100, 0, {}, "B");
    EXPECT_EQ(figures(dailySales(firm.session, {.day = day})), "1191 57 20 3");

    firm.session.user.groups = {.restricted = true, .list = "A"};
    const DaySales sales = dailySales(firm.session, {.day = day});
    EXPECT_EQ(figures(sales), "191 7 11 3");
    EXPECT_EQ(listed(sales), (QStringList{"A1/1 8", "A1/2 100", "A2/1 50", "A3/1 30", "A4/1 10"}));
    // A slip of the user's group keeps its customer's code, but not the name of a customer of another group.
    EXPECT_EQ(lines(sales)[3][ctm::ctmname], "");
    EXPECT_EQ(lines(sales)[0][ctm::ctmname], "永豐商行");
}

TEST_F(DailySales, TheScreenKeepsItsDayAndUsesItsConditionsOnce) {
    Clerk clerk(firm, registerForms);
    clerk.ask("mpdayo");
    EXPECT_EQ(clerk.text("tradedate"), firm.session.format(day));
    clerk.click("cmdquery").photograph();
    EXPECT_EQ(clerk.column("tradeno", "showgrid1"), (QStringList{"A1", "A1", "A2", "A3", "A4"}));
    EXPECT_EQ(clerk.cell(0, "salesname", "showgrid1"), "王小明");
    EXPECT_EQ(clerk.text("daysales") + " " + clerk.text("daytax") + " " + clerk.text("dayqty") + " " +
                  clerk.text("dayctms"),
              "191 7 11 3");
    EXPECT_EQ(clerk.text("tradedate"), firm.session.format(day));

    clerk.click("cmdcondition").click("mctmformbtn");
    clerk.clickCell(0, "ticked").photograph("mctmform").keys("{F3}");
    EXPECT_EQ(clerk.text("txtctmlist"), "C01");
    clerk.fill("txtstocklist", "W1").photograph("mmoresfmto").click("確　定");
    EXPECT_EQ(clerk.text("txtctmlist") + " " + clerk.text("txtstocklist"), "C01 W1");
    clerk.click("cmdquery");
    EXPECT_EQ(clerk.column("tradeno", "showgrid1"), (QStringList{"A1", "A1"}));
    // The two listed lines come to 108, while the figure remains that of the whole day.
    EXPECT_EQ(clerk.text("daysales"), "191");
    // The query has used up the lists, so the next one, without a visit to the window, lists all
    // five lines again.
    EXPECT_EQ(clerk.text("txtctmlist") + clerk.text("txtstocklist"), "");
    clerk.click("cmdquery");
    EXPECT_EQ(clerk.column("tradeno", "showgrid1").size(), 5);

    // A cancelled window clears what was chosen before it.
    clerk.click("cmdcondition").fill("txtgoodlist", "G9").click("確　定");
    clerk.click("cmdcondition").fill("txtgoodlist", "G2").click("取　消");
    EXPECT_EQ(clerk.text("txtgoodlist"), "");

    // The calendar moves the day; a day without slips shows its figures as nothing and empties the grid.
    clerk.doubleClick("tradedate").photograph("zrcalendar").keys("{Right}{Enter}");
    EXPECT_EQ(clerk.text("tradedate"), firm.session.format(day.addDays(1)));
    clerk.expect("無此資料").click("cmdquery");
    EXPECT_EQ(clerk.column("tradeno", "showgrid1"), QStringList());
    EXPECT_EQ(clerk.text("daysales") + " " + clerk.text("dayctms"), "0 0");
    clerk.click("cmdclose");

    firm.settings.set(setting::companionSmallScreen, true);
    clerk.ask("mpdayo2").click("cmdquery").photograph();
    // Both sizes take a site's script of the one name.
    EXPECT_EQ(clerk.form().scriptName(), "Scr_mpdayo");
    // The same five lines in the same order as on the large screen, here read by their goods.
    EXPECT_EQ(clerk.column("goodno", "showgrid1"), (QStringList{"G1", "G2", "G1", "G2", "G1"}));
    EXPECT_ANY_THROW(clerk.sees("cmdclear"));
}

TEST_F(DailySales, EnterInTheDateRunsTheQueryAndShiftTabNeverComesToTheEnd) {
    Clerk clerk(firm, registerForms);
    clerk.ask("mpdayo");
    EXPECT_EQ(clerk.cursor(), "tradedate");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.column("tradeno", "showgrid1").size(), 5);
    EXPECT_EQ(clerk.text("daysales"), "191");
    EXPECT_EQ(clerk.cursor(), "tradedate");
    // Ctrl+A selects the old date so that the typed one replaces it. Two days back there is no
    // slip, hence the message; one day back there is A0.
    clerk.expect("無此資料").keys("{Ctrl+A}" + firm.session.format(day.addDays(-2)) + "{Enter}");
    EXPECT_EQ(clerk.column("tradeno", "showgrid1"), QStringList());
    clerk.keys("{Ctrl+A}" + firm.session.format(day.addDays(-1)) + "{Alt+R}");
    EXPECT_EQ(clerk.column("tradeno", "showgrid1"), QStringList{"A0"});

    // Backwards from the day and its conditions the cursor comes round to the grid's buttons, never to 結束.
    QStringList visited;
    // Twelve steps back are enough to pass both the conditions and the grid's buttons.
    for (int step = 0; step < 12; ++step)
        visited << clerk.keys("{Shift+Tab}").cursor();
    EXPECT_FALSE(visited.contains("cmdclose")) << visited.join(u' ').toStdString();
    // Without this check the one above would also pass if the cursor had not moved at all.
    EXPECT_TRUE(visited.contains("cmdright") && visited.contains("txtsaleslist")) << visited.join(u' ').toStdString();
    // The shortcut still leaves the screen, though Shift+Tab does not stop at its button.
    clerk.keys("{Alt+C}");
    EXPECT_NE(clerk.formName(), "mpdayo");
}

} // namespace
} // namespace qnvex::mobile
