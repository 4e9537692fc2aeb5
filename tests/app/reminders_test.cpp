#include "app/forms.h"
#include "core/settings/reminders.h"
#include "core/settings/system.h"
#include "schema/tables/checkout.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/sitem.h"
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
    const struct {
        const char* code;
        Date due;
        int done; // of 10
    } cases[] = {{"UNDATED", {}, 7}, {"DUE", today.addDays(3), 4}, {"LATER", today.addDays(4), 8}, {"DONE", today, 10}};
    for (const auto& [code, due, done] : cases) {
        for (const auto& [table, number] :
             {std::pair<const TableDef*, ColumnDef>{&pitem::table, pitem::pono}, {&sitem::table, sitem::salcno}})
            firm.add(*table, {{number, code}, {pitem::shipdate, due}, {pitem::tradeqty, 10}, {pitem::shipqty, done}});
        firm.add(outp::table, {{outp::tradeno, code},
                               {outp::paymdate, due},
                               {outp::tamount, 10},
                               {outp::moneypay, done - 1},
                               {outp::discount, 1}});
        firm.add(checkout::table,
                 {{checkout::checkno, code}, {checkout::cashdate, due}, {checkout::outchk, done == 10 ? 2 : 1}});
        firm.add(goods::table, {{goods::goodno, code}, {goods::safeqty, 10}, {goods::quantity, done}});
    }

    EXPECT_EQ(clerk.ask("hintform").form().windowTitle(), "qnvex提醒視窗");
    clerk.photograph("hinthome");
    int list = 0;
    for (const char* key : {"pono", "salcno", "tradeno", "checkno", "goodno"}) {
        const QString number = QString::number(++list);
        clerk.keys("{Alt+" + number + "}{Enter}").photograph("hint" + number);
        EXPECT_THAT(clerk.column(key, "showgrid" + number), testing::ElementsAre("DUE", "UNDATED"));
        if (list != 4) {
            EXPECT_EQ(clerk.cell(0, "outstanding", "showgrid" + number).toDouble(), 6);
        }
        clerk.keys("{Alt+P}{Alt+V}{Esc}");
        ASSERT_EQ(firm.outputs.size(), list);
        EXPECT_EQ(firm.outputs.back().report.layout, "rphintform" + number);
        EXPECT_TRUE(firm.outputs.back().texts().contains("UNDATED"));
    }
}

TEST_F(Reminders, RefuseADeniedListAndPrintingWithoutOne) {
    firm.settings.set(setting::userRights, true);
    firm.session.user.reminderRights = "1 0";
    clerk.ask("hintform").expect("權限不足,無法查詢").click("應收未收").expect("請選擇選單中的功能").click("列印");
    clerk.click("訂單未交").click("列印").keys("{Alt+V}{Esc}");
    EXPECT_EQ(firm.outputs.size(), 1);
    clerk.click("首頁").expect("請選擇選單中的功能").click("列印");
}

} // namespace
} // namespace qnvex::app
