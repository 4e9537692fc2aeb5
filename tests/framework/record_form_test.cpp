#include "framework/sample_forms.h"

namespace qnvex {
namespace {

using testing::ElementsAre;
using Records = SampleForms;

TEST_F(Records, AreWalkedByKeyEvenFromOneThatWasDeletedMeanwhile) {
    clerk.open("slip").expect("檔內無任何資料").keys("{Alt+I}");
    addSlips({"N3", "N1", "N2", "N4"});
    clerk.keys("{Alt+L}{Alt+J}{Alt+J}");
    firm.store.remove(outp::table, outp::tradeno == "N2");
    clerk.keys("{Alt+K}");
    EXPECT_EQ(clerk.text("tradeno"), "N3");
    clerk.keys("{Alt+K}").expect("已最後一筆").keys("{Alt+K}");
    EXPECT_FALSE(clerk.canUse("nextbtn"));
}

TEST_F(Records, ComeBackAsStoredAfterUndo) {
    addSlips({"N1", "N2"});
    clerk.open("slip").keys("{Alt+E}").fill("signo", "x").keys("{F6}A{Esc}{Alt+C}{F4}");
    EXPECT_EQ(clerk.text("tradeno") + clerk.text("signo"), "N1");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre());
    clerk.keys("{Alt+A}{F4}");
    EXPECT_EQ(clerk.text("tradeno"), "N2");
}

TEST_F(Records, KeepWhatWasTypedWhenTheSaveFails) {
    firm.store.execute({"CREATE TRIGGER fail BEFORE INSERT ON opitem BEGIN SELECT RAISE(ABORT, 'no'); END"});
    startLines().keys("A").expect("存檔不成功!請檢查及重新輸入!(10111111111)").keys("{F3}");
    EXPECT_EQ(firm.store.count(from(outp::table)), 0);

    firm.store.execute({"DROP TRIGGER fail"});
    clerk.expect("存檔完畢!是否繼續", Answer::yes).keys("{F3}");
    EXPECT_EQ(firm.store.count(from(opitem::table).where(opitem::tradeno == "N1")), 1);
    EXPECT_EQ(clerk.form().mode(), Mode::add);
}

TEST_F(Records, RefuseABlankKeyAndOneTakenMeanwhile) {
    clerk.open("slip").keys("{Alt+A}").expect("單號無法為空白").keys("{F3}N1{Enter}");
    addSlips({"N1"});
    clerk.expect("此編號已存在檔內").keys("{F3}");
}

TEST_F(Records, ObeyRightsByKeyToo) {
    addSlips({"N1"});
    clerk.open("slip", {}, Rights("1011001111")).keys("{Alt+A}{Alt+D}");
    EXPECT_EQ(clerk.form().mode(), Mode::browse);
    EXPECT_FALSE(clerk.sees("delbtn"));

    clerk.keys("{Esc}").open("slip", {}, Rights("1111110111")).click("更多");
    EXPECT_FALSE(clerk.form().seesPrices());
}

TEST_F(Records, AreBrowsedInDateOrderAndSoughtByDate) {
    for (const auto& [number, date] :
         {std::pair{"N1", Date(2011, 1, 5)}, {"N2", Date(2010, 12, 31)}, {"N3", Date(2011, 2, 1)}})
        firm.add(outp::table, {{outp::tradeno, number}, {outp::tradedate, date}});
    clerk.ask("browse", {.key = "N3"}).keys("{Tab}{Right}");
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("N2", "N1", "N3"));
    clerk.keys("{F7}100.01.01{Enter}{Enter}");
    EXPECT_EQ(clerk.answer()->key, "N1");
}

TEST_F(Records, OfACodeTableAreSavedTogetherWithoutTheKeylessOnes) {
    clerk.open("stock").keys("{Alt+E}{Down}A1{Enter}分倉{Enter}{Tab}無名");
    clerk.expect("存檔完畢!").keys("{F3}");
    EXPECT_THAT(clerk.column("stname"), ElementsAre("分倉", "總倉"));
    clerk.keys("{Alt+E}{Ctrl+Del}{F4}");
    EXPECT_THAT(clerk.column("stno"), ElementsAre("A1", "W1"));
}

} // namespace
} // namespace qnvex
