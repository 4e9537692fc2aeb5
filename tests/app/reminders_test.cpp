/*
 * Fills the tables with rows on either side of a limit, be it a date, a quantity or a mark, and
 * checks what the reminder window lists, prints and refuses, and what the start opens by itself.
 * Dates count from the session's today where a horizon applies. Reports gather in firm.outputs,
 * whose size tells a print from a refusal. Boxes are expected before the click that causes them.
 */
#include "app/forms.h"
#include "app/start/start.h"
#include "core/settings/notices.h"
#include "core/settings/reminders.h"
#include "core/settings/system.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmrec.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/sitem.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/vz_pubmsg.h"
#include "schema/tables/wkmsg.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

struct Reminders : testing::Test {
    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(Reminders, ListAndPrintWhatIsOpenUpToTheirHorizons) {
    for (const auto& days : {setting::remindPurchaseOrderDays, setting::remindOrderDays, setting::remindReceivableDays,
                             setting::remindChequeDays, setting::remindStockShortfall})
        firm.settings.set(days, 3);
    const Date today = firm.session.today();
    // With a horizon of 3 days, DUE is just inside and LATER one day outside. UNDATED is listed
    // although it has no date, and DONE is left out because all 10 are done.
    const struct {
        const char* code;
        Date due;
        int done; // of 10
    } cases[] = {{"UNDATED", {}, 7}, {"DUE", today.addDays(3), 4}, {"LATER", today.addDays(4), 8}, {"DONE", today, 10}};
    for (const auto& [code, due, done] : cases) {
        // The two item tables differ here in their number column alone; the columns named from
        // pitem fill the sitem rows as well.
        for (const auto& [table, number] :
             {std::pair<const TableDef*, ColumnDef>{&pitem::table, pitem::pono}, {&sitem::table, sitem::salcno}})
            firm.add(*table, {{number, code}, {pitem::shipdate, due}, {pitem::tradeqty, 10}, {pitem::shipqty, done}});
        // Payment and discount together make up the done amount: for DUE, 10 less 3 paid less 1
        // discount leaves 6 outstanding.
        firm.add(outp::table, {{outp::tradeno, code},
                               {outp::paymdate, due},
                               {outp::tamount, 10},
                               {outp::moneypay, done - 1},
                               {outp::discount, 1}});
        firm.add(checkout::table,
                 {{checkout::checkno, code}, {checkout::cashdate, due}, {checkout::outchk, done == 10 ? 2 : 1}});
        // For goods the 3 is a quantity and not days: a stock of 7 or 4 against a safe 10 falls
        // short by 3 or 6 and is listed, while 8 falls short by 2 and is not.
        firm.add(goods::table, {{goods::goodno, code}, {goods::safeqty, 10}, {goods::quantity, done}});
    }

    EXPECT_EQ(clerk.ask("hintform").form().windowTitle(), "qnvex提醒視窗");
    clerk.photograph("hinthome");
    int list = 0;
    for (const char* key : {"pono", "salcno", "tradeno", "checkno", "goodno"}) {
        // The one number picks the key, the grid and the report layout, so the keys above must
        // stay in the order of the window's lists.
        const QString number = QString::number(++list);
        clerk.keys("{Alt+" + number + "}{Enter}").photograph("hint" + number);
        EXPECT_THAT(clerk.column(key, "showgrid" + number), testing::ElementsAre("DUE", "UNDATED"));
        // The fourth list, the cheques, is left out of this check; their rows are given a state
        // instead of a quantity done.
        if (list != 4) {
            EXPECT_EQ(clerk.cell(0, "outstanding", "showgrid" + number).toDouble(), 6);
        }
        clerk.keys("{Alt+P}{Alt+V}{Esc}");
        // This must hold before back() is called, which needs at least one report.
        ASSERT_EQ(firm.outputs.size(), list);
        EXPECT_EQ(firm.outputs.back().report.layout, "rphintform" + number);
        EXPECT_TRUE(firm.outputs.back().texts().contains("UNDATED"));
    }
}

TEST_F(Reminders, RefuseADeniedListAndPrintingWithoutOne) {
    firm.settings.set(setting::userRights, true);
    // The marks go by list number: the 0 in third place shuts the receivables, while the blank in
    // second place leaves the orders open. A refused list does not count as chosen, so printing
    // after it is refused too.
    firm.session.user.reminderRights = "1 0";
    clerk.ask("hintform").expect("權限不足,無法查詢").click("應收未收").expect("請選擇選單中的功能").click("列印");
    clerk.click("訂單未交").click("列印").keys("{Alt+V}{Esc}");
    EXPECT_EQ(firm.outputs.size(), 1);
    // Going back to the home page gives up the chosen list, so printing asks for one again.
    clerk.click("首頁").expect("請選擇選單中的功能").click("列印");
}

TEST_F(Reminders, ShowTheFollowUpsDueTheOpenToDoItemsAndThePostedBulletins) {
    const Date today = firm.session.today();
    firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "長春食品"}});
    // Follow-ups are listed up to 7 days ahead, overdue ones included: C1 and C2 stay, C3 is a day
    // too late and C4 is stopped. C5 has no date and is left out, unlike an undated order.
    for (const auto& [customer, next, stopped] : {std::tuple{"C1", today.addDays(7), 0},
                                                  {"C2", today.addDays(-9), 0},
                                                  {"C3", today.addDays(8), 0},
                                                  {"C4", today, 1},
                                                  {"C5", Date(), 0}})
        firm.add(ctmrec::table, {{ctmrec::ctmno, customer}, {ctmrec::nextdate, next}, {ctmrec::stopmark, stopped}});
    // Just the mark 1 takes an item off the list; T4 with 2 stays. The latest date comes first,
    // hence T2, T4, T1.
    for (const auto& [number, day, done] : {std::tuple{"T1", 1, 0}, {"T2", 3, 0}, {"T3", 5, 1}, {"T4", 2, 2}})
        firm.add(wkmsg::table,
                 {{wkmsg::tradeno, number}, {wkmsg::tradedate, Date(2025, 3, day)}, {wkmsg::okmark, done}});
    // Bulletin 3 has the latest date but is not posted, so 2 and 1 remain, newest first.
    for (const auto& [number, day, posted] : {std::tuple{1, 1, 1}, {2, 9, 1}, {3, 20, 0}})
        firm.add(vz_pubmsg::table, {{vz_pubmsg::pkno, number},
                                    {vz_pubmsg::pubdate, Date(2025, 3, day)},
                                    {vz_pubmsg::pubrem, QString("公告%1").arg(number)},
                                    {vz_pubmsg::pubmark, posted}});

    clerk.ask("hintform").keys("{Alt+6}").photograph("hint6");
    EXPECT_THAT(clerk.column("ctmno", "showgrid6"), testing::ElementsAre("C1", "C2"));
    // The name is looked up in ctm, since the follow-up row holds just the customer's number.
    EXPECT_EQ(clerk.cell(0, "ctmname", "showgrid6"), "長春食品");
    clerk.keys("{Alt+7}");
    EXPECT_THAT(clerk.column("tradeno", "showgrid7"), testing::ElementsAre("T2", "T4", "T1"));
    clerk.keys("{Alt+8}").photograph("hint8");
    EXPECT_THAT(clerk.column("pubrem", "showgrid8"), testing::ElementsAre("公告2", "公告1"));
    clerk.keys("{Alt+P}{Alt+V}{Esc}");
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_EQ(firm.outputs[0].report.layout, "rphintform8");
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"公告2", "合計 2 則"}));
}

TEST_F(Reminders, TheStartOpensTheNoticesThatTheSettingsAskForWhenTheyHaveSomethingToTell) {
    firm.settings.set(setting::quotationNoticeAtStart, true);
    firm.settings.set(setting::shipmentNoticeAtStart, true);
    // With the reminders off, the notice is the form left in front. Both notices are asked for,
    // but the test adds a row for the quotations alone, so one report comes out.
    firm.session.user.getsReminders = false;
    firm.add(sqitem::table, {{sqitem::supno, "V1"}, {sqitem::goodno, "A1"}, {sqitem::edate, firm.session.today()}});
    clerk.run([this] { greet(firm.session, clerk.forms()); });
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_EQ(firm.outputs[0].report.layout, "rpsquotout");
    EXPECT_EQ(clerk.formName(), "psquotout");
}

} // namespace
} // namespace qnvex::app
