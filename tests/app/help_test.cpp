/*
 * Drives three help forms through a simulated clerk: a viewer, an editor with a pattern search,
 * and a printout. The title letters run against the topic numbers, so an order by title cannot
 * pass for one by number.
 */
#include "app/forms.h"
#include "schema/tables/helpzr.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

using testing::Contains;
using testing::ElementsAre;

struct Help : testing::Test {
    Help() {
        for (const auto& [number, title] : {std::pair{"1", "C銷貨單"}, {"2", "B進貨單"}, {"3", "A盤點"}})
            firm.add(helpzr::table,
                     {{helpzr::helpno, number}, {helpzr::topic, title}, {helpzr::details, QString("說明") + number}});
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(Help, TheViewerOpensAtATopicAndListsWhatItsEditorSaved) {
    EXPECT_EQ(clerk.ask("helpview", {.key = "B進貨單"}).text("details"), "說明2");
    EXPECT_EQ(clerk.keys("{Down}").text("details"), "說明3");
    clerk.keys("{Down}").photograph().keys("{Alt+E}{Alt+A}4{Enter}{Enter}月結{Enter}先備份").photograph();
    clerk.expect("存檔完畢", Answer::no).keys("{F3}{Esc}").fill("sought", "備份");
    EXPECT_THAT(clerk.column("topic"), ElementsAre("月結"));
    EXPECT_EQ(clerk.text("details"), "先備份");
}

TEST_F(Help, TitlesAreSoughtByPatternAndACancelledSearchShowsTheFirstTopic) {
    clerk.open("helpzr").keys("{Alt+R}");
    EXPECT_EQ(clerk.form().windowTitle(), "qnvex操作說明查詢視窗");
    clerk.fill("topic", "_貨%").keys("{F3}");
    // The pattern need not match from the start of a title: 銷貨 inside C銷貨單 fits _貨%. The rows come
    // by title, B進貨單 before C銷貨單, hence 2 before 1.
    EXPECT_THAT(clerk.column("helpno"), ElementsAre("2", "1"));
    EXPECT_EQ(clerk.keys("{Enter}").text("helpno"), "2");
    EXPECT_EQ(clerk.keys("{Alt+R}{Esc}").text("helpno"), "1");
}

TEST_F(Help, EachTopicPrintsByItself) {
    EXPECT_EQ(clerk.open("phelpzr").form().windowTitle(), "qnvex系統操作說明列印");
    clerk.keys("2{Alt+V}");
    // Entering 2 gives two outputs, the second with topic 3; the assertion ends the test before
    // index 1 could be out of range.
    ASSERT_EQ(firm.outputs.size(), 2);
    EXPECT_THAT(firm.outputs[1].texts(), Contains("說明3"));
}

} // namespace
} // namespace qnvex::app
