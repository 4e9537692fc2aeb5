// The lists that F2 drops, in boxes and in cells, in the sample firm: Enter takes the choice, as it takes a picker's.
// In a cell the next keys then fill the next cell, as after a picked code; a box keeps the cursor until the next
// Enter, as it does after its picker.

#include "app/forms.h"
#include "sample/sample_firm.h"
#include "schema/tables/gunit.h"
#include "support/clerk.h"

namespace qnvex::app {
namespace {

TEST(F2Lists, TakeTheirChoiceByEnter) {
    TestFirm firm;
    sample::fillFirm(firm.session);
    for (const char* unit : {"箱", "打", "個"})
        firm.add(gunit::table, {{gunit::unit, unit}});
    const struct {
        const char* form;
        QString reach;
        QString box; // or column@line
        QString then;
    } cases[] = {
        // A cell that is typed into, and one of fixed choices.
        {"recphead", "{Alt+A}11502{Enter}{Enter}{Enter}", "taxtype@0", "recphead@0"},
        {"unitchg", "{Alt+E}", "punit1@0", "pquan1@0"},
        {"recpitem", "{Alt+E}", "taxmark@0", "taxno@0"},
        // A box that is typed into, and one of fixed choices.
        {"ctm", "{Alt+A}", "salesno", "salesno"},
        {"company", "{Alt+A}", "recpform", "recpform"},
    };
    Clerk clerk{firm, registerForms};
    for (const auto& [form, reach, box, then] : cases) {
        SCOPED_TRACE(form);
        firm.prompter.answerWhenever("是否放棄", Answer::yes);
        clerk.open(form).keys(reach);
        const QString column = box.section('@', 0, 0);
        if (box.contains('@'))
            clerk.clickCell(0, column);
        else
            clerk.run([&] { clerk.form().moveTo(column); });
        ASSERT_EQ(clerk.cursor(), box);
        const auto shown = [&] { return box.contains('@') ? clerk.cell(0, column) : clerk.text(column); };
        const QString before = shown();
        clerk.keys("{F2}{Down}{Down}{Enter}").photograph(QString("f2-") + form);
        EXPECT_NE(shown(), before) << "no choice taken";
        EXPECT_FALSE(shown().trimmed().isEmpty());
        EXPECT_EQ(clerk.cursor(), then);
        while (!clerk.formName().isEmpty())
            clerk.run([&] { clerk.form().cancel(); });
    }
}

} // namespace
} // namespace qnvex::app
