// A processing form writes what it works out: a user whom the rights let only open it can read it, and run nothing.

#include "app/forms.h"
#include "app/menu/commands.h"
#include "core/settings/system.h"
#include "schema/tables/mbcost.h"
#include "schema/tables/monthsec.h"
#include "support/clerk.h"

#include <QAbstractButton>

namespace qnvex::app {
namespace {

struct ProcessingRights : testing::Test {
    ProcessingRights() { firm.settings.set(setting::userRights, true); }

    static Bar bar(const QString& prompt) {
        const std::vector<Bar> bars = menuBars();
        return *std::ranges::find_if(bars, [&](const Bar& bar) { return prompt == bar.entry.prompt; });
    }
    /// Opens the bar as the menu does, with the user's rights at its cell.
    void pick(const QString& prompt, const QString& rights) {
        firm.session.user.cellRights[bar(prompt).cell] = Rights(rights);
        clerk.run([this, prompt] { choose(firm.session, clerk.forms(), bar(prompt)); });
    }
    /// The captions of the buttons in sight, but for the pop-up buttons of the boxes.
    QStringList shownButtons() {
        QStringList captions;
        for (const QAbstractButton* button : clerk.form().findChildren<QAbstractButton*>())
            if (button->isVisible() && !button->text().isEmpty())
                captions << button->text();
        return captions;
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(ProcessingRights, AMonthEndOpenedOnlyRunsNothingByAnyKey) {
    const struct {
        const char* prompt;
        const char* form;
        const TableDef& closed;
        Column<QString> month;
    } forms[] = {
        {"批號月結處理作業", "monthlp", mbcost::table, mbcost::monthno},
        {"庫存成本月結處理", "monthp", monthsec::table, monthsec::monthno},
    };
    for (const auto& [prompt, form, closed, month] : forms) {
        SCOPED_TRACE(prompt);
        pick(prompt, "1000000000");
        ASSERT_EQ(clerk.formName(), form);
        const QString shown = clerk.text("monthno");
        firm.add(closed, {{month, shown}});
        // Any run or delete would ask or tell, and the test's prompter stops at a box that nobody expected.
        clerk.keys("{F3}{Alt+O}{Alt+D}");
        EXPECT_EQ(firm.store.count(from(closed)), 1);
        EXPECT_EQ(shownButtons(), QStringList{"結束離開(H)"});
        clerk.photograph(QString(form) + "-open-only");
        clerk.keys("{Esc}");

        // Given the rights to change and delete, the same keys run and delete.
        pick(prompt, "1001100000");
        EXPECT_EQ(shownButtons(), (QStringList{"月結處理(O)", "刪除本期(D)", "結束離開(H)"}));
        clerk.photograph();
        clerk.expect("確定刪除本筆資料", Answer::yes).expect("處理結束").keys("{Alt+D}");
        EXPECT_EQ(firm.store.count(from(closed).where(month == shown)), 0);
        clerk.keys("{Esc}");
    }
}

} // namespace
} // namespace qnvex::app
