// A restaurant's day by keys: tables on the full and the lite map paid in cash with change, part in cash and part by
// card, and in part; the front desk's daily reports and the companion's takings count what was typed.

#include "core/settings/dining_tables.h"
#include "core/settings/operation.h"
#include "mobile/queries/daily_takings.h"
#include "reports/forms.h"
#include "salesdocs/forms.h"
#include "salesdocs/touch_tables/lite_tables.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"
#include "schema/tables/psusermark.h"
#include "schema/tables/qkarea.h"
#include "schema/tables/qkmenu.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qkmmk.h"
#include "schema/tables/qktable.h"
#include "schema/tables/stock.h"
#include "support/report_clerk.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex::mobile {
namespace {

/// A menu of one bowl at 100 without tax, table 1 of area A on the full map and an area L of two seats on the lite one.
struct TableTakings : ClerkAt<&trade::registerForms, &salesdocs::registerForms, &reports::registerForms> {
    TableTakings() {
        settings.set(setting::amountDecimals, 0);
        settings.set(setting::defaultTaxType, 1);
        settings.set(setting::cashierWarehouse, "A");
        settings.set(setting::tableOpeningVerified, false);
        firm.add(stock::table, {{stock::stno, "A"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::listprice, 100}, {goods::quantity, 20}});
        firm.add(qkmenu::table, {{qkmenu::tsmno, "M1"}, {qkmenu::tsmname, "麵食"}});
        firm.add(qkmmk::table, {{qkmmk::tsmno, "M1"}, {qkmmk::pkno, 1}, {qkmmk::line_no, 1}, {qkmmk::mkdname, "湯麵"}});
        firm.add(qkmmg::table, {{qkmmg::tsmno, "M1"},
                                {qkmmg::kpkno, 1},
                                {qkmmg::pkno, 1},
                                {qkmmg::line_no, 1},
                                {qkmmg::goodno, "G1"},
                                {qkmmg::goodname2, "牛肉麵"},
                                {qkmmg::listprice, 100}});
        firm.add(qktable::table, {{qktable::areano, "A"},
                                  {qktable::pkno, 1},
                                  {qktable::tableno, "1"},
                                  {qktable::line_no, 1},
                                  {qktable::tbwidth, 100},
                                  {qktable::tbheight, 80}});
        firm.add(qkarea::table, {{qkarea::areano, "A"}, {qkarea::imaxno, 1}});
        salesdocs::touch_tables::makeLiteArea(store, "L", 2, 90);
        firm.add(psusermark::table, {{psusermark::logno, "U1"}, {psusermark::salesno, "S1"}});
        firm.session.user.code = "U1";
    }

    /// Orders `bowls` at a table of the map and pays with what is typed into the checkout window.
    void serve(const QString& map, int bowls, const QString& paid) {
        clerk.open(map).click("Tablebtn1");
        ASSERT_EQ(clerk.formName(), "output4");
        for (int bowl = 0; bowl < bowls; ++bowl)
            clerk.click("gbtn1");
        clerk.click("savebtn").keys(paid);
        if (clerk.formName() == "tablepay")
            clerk.keys("{F3}");
        ASSERT_EQ(clerk.formName(), "output");
        clerk.keys("{Esc}{Esc}");
    }

    /// The report of `form` over the day.
    WorkTable report(const QString& form, Date day) {
        clerk.open(form).fill("tradedate", day.toString(firm.session.dateStyle()));
        clerk.fill("tradedate_to", day.toString(firm.session.dateStyle()));
        WorkTable rows = preview("r" + form).report.rows;
        clerk.keys("{Esc}");
        return rows;
    }
};

TEST_F(TableTakings, TheDailyReportsAndTheCompanionCountWhatTheTablesTook) {
    serve("tablemap", 2, "500{Enter}{Enter}{F3}"); // 200, 500 handed, 300 back
    clerk.open("tablemap").keys("{Alt+2}").click("Tablebtn1").keys("{Alt+Y}{Esc}");
    serve("tablemap", 3, "100{Enter}4311222233334444{Enter}"); // 300, 100 in cash and 200 by card
    serve("litetablemap", 1, "60{Enter}{Enter}{F3}");          // 100, of which 60 paid
    ASSERT_EQ(store.count(from(outp::table)), 3);
    const Date day = store.value(outp::tradedate, from(outp::table));

    // Sales, cards, the cash taken less the change, and the drawer.
    const auto figures = [](const WorkTable& rows) {
        return QStringList{rows.sum(outp::tamount).toString(), rows.sum(outp::crdpay).toString(),
                           rows.sum(cashTaken).toString()}
            .join(u' ');
    };
    const WorkTable shifts = report("pdateclass", day);
    EXPECT_EQ(figures(shifts), "600 200 360");
    EXPECT_EQ(shifts.sum(trade::tally::drawer), 360);
    EXPECT_EQ(figures(report("pdatesales", day)), "600 200 360");
    const DayTakings taken = dailyTakings(firm.session, {.day = day});
    EXPECT_EQ(QStringList({taken.sales.toString(), taken.cards.toString(), taken.cash.toString()}).join(u' '),
              "600 200 360");
}

} // namespace
} // namespace qnvex::mobile
