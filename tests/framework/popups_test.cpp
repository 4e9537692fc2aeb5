#include "schema/tables/phrase.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::UnorderedElementsAre;

void registerNote(FormRegistry& forms) {
    forms.add("note", [] {
        return Prompt{"便條",
                      rows({{field(dateColumn("day"), "日期")}, {field(textColumn("rem", 40), "備註").phrases()}})};
    });
}

struct PopUps : testing::Test {
    TestFirm firm;
    Clerk clerk{firm, registerNote};
};

TEST_F(PopUps, TheCalendarIsWorkedByKeys) {
    clerk.open("note").keys("113.01.31{F2}{PgDown}{Down}{Left}").photograph().keys("{Enter}");
    EXPECT_EQ(clerk.text("day"), "113.03.06");
    clerk.keys("{F2}{Home}{Esc}");
    EXPECT_EQ(clerk.text("day"), "113.03.06");
}

TEST_F(PopUps, APhraseOfTheFieldsGroupOrASharedOneIsAppended) {
    for (const auto& [group, text] : {std::pair{"備註片語", "A急件"}, {"共用片語", "B謝謝"}, {"地址", "C台北"}})
        firm.add(phrase::table, {{phrase::phmstno, group}, {phrase::phrasename, text}});
    clerk.open("note").keys("{Enter}請 {F2}").photograph();
    EXPECT_THAT(clerk.column("phrasename"), UnorderedElementsAre("A急件", "B謝謝"));
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.text("rem"), "請A急件");
}

TEST_F(PopUps, TheCalculatorIsExactAndOutlivesADivisionByZero) {
    clerk.ask("calculator").keys("0.1+.25{Backspace}*3{Enter}").photograph();
    EXPECT_EQ(clerk.text("display"), "0.9");
    clerk.expect("").keys("/0=").keys("{Del}7").click("/").keys("2=");
    EXPECT_EQ(clerk.text("display"), "3.5");
}

TEST_F(PopUps, RemarkAndPhotoHandBackWhatTheyHold) {
    clerk.ask("remark", {.key = "第一行"}).keys("{Shift+Enter}第二行").photograph().keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "第一行\n第二行");
    clerk.ask("showphoto", {.key = "none.jpg"}).photograph().keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "none.jpg");
}

} // namespace
} // namespace qnvex
