/*
 * Drives the "slip" form through a scripted clerk and checks cursor, box texts, events and stored
 * rows afterwards. A message is announced with expect before the step that raises it, so the order
 * within a chain matters. Browsing comes first, and Alt+A starts the new record whose boxes are
 * then filled.
 */
#include "core/settings/environment.h"
#include "framework/sample_forms.h"
#include "support/files.h"

namespace qnvex {
namespace {

using testing::ElementsAre;
using Fields = SampleForms;

TEST_F(Fields, FireByKeyAndMouseButNotForDialogsOrCode) {
    clerk.open("slip").click("stno");
    EXPECT_THAT(events, ElementsAre()) << "browsing";

    // The picker opened by F2 and closed by Esc, and the value set from code, must add nothing to
    // the single "entered".
    clerk.keys("{Alt+A}{Enter}{Enter}{F2}{Esc}").run([&] { clerk.form().set(outp::stno, "W1"); });
    EXPECT_THAT(events, ElementsAre("entered"));
    // Enter leaves the box by key, the click enters it again, and the click on signo leaves it:
    // three more events.
    clerk.keys("{Enter}").click("stno").click("signo");
    EXPECT_THAT(events, ElementsAre("entered", "left", "entered", "left"));
}

TEST_F(Fields, RefuseBadInputAndKeepItForCorrectionYetUndoGetsThrough) {
    // N0 is stored beforehand so that typing it as a new number in the last case is refused.
    addSlips({"N0"});
    const struct {
        const char *field, *typed, *message;
    } cases[] = {
        {"tradedate", "113.02.30", "日期不正確"},  {"exrate", "1o", "請輸入數字"},
        {"exrate", "1234567", "數字太大"},         {"signo", "單a", "超過欄位寬度"},
        {"stno", "W9", "此資料不在檔內\n庫別:W9"}, {"tradeno", "N0", "此編號已存在檔內"},
    };
    clerk.open("slip");
    for (const auto& bad : cases) {
        // The same message is due three times: on filling the box, on clicking into the grid and
        // on saving with F3.
        clerk.keys("{Alt+A}").expect(bad.message).fill(bad.field, bad.typed);
        clerk.expect(bad.message).click("xbrowse1").expect(bad.message).keys("{F3}");
        EXPECT_EQ(clerk.cursor(), bad.field);
        EXPECT_EQ(clerk.text(bad.field), bad.typed);
        // Undo must work while the box still holds bad text, and its return to browsing lets the
        // next case begin with Alt+A.
        clerk.expect("是否放棄", Answer::yes).keys("{F4}");
        EXPECT_EQ(clerk.form().mode(), Mode::browse);
    }
}

// A code that is not on file is named with its box or column, so that a clerk knows which of a line's codes to mend.
TEST_F(Fields, NameTheBoxOrColumnOfACodeNotOnFile) {
    clerk.open("slip").keys("{Alt+A}").click("xbrowse1");
    clerk.expect("此資料不在檔內\n貨品:X9").keys("X9{Enter}");
    // A cell is named column@row with rows counted from 0, so this is the first line.
    EXPECT_EQ(clerk.cursor(), "goodno@0");
}

TEST_F(Fields, TakeADateWithDotsSlashesOrNone) {
    clerk.open("slip").keys("{Alt+A}");
    for (const char* typed : {"115.12.28", "1151228", "115/12/28", "115.1.2"}) {
        clerk.fill("tradedate", typed);
        // Years count from 1911: 115 + 1911 = 2026.
        EXPECT_EQ(clerk.form().get(outp::tradedate),
                  typed == QString("115.1.2") ? Date(2026, 1, 2) : Date(2026, 12, 28))
            << typed;
    }
    EXPECT_EQ(clerk.text("tradedate"), "115.01.02");
}

TEST_F(Fields, StillCheckTheCodeAfterACancelledPicker) {
    // Cancelling the picker leaves W0 unchecked in the box, so the following Enter must still look
    // it up.
    clerk.open("slip").keys("{Alt+A}").click("stno").keys("W0{F2}{Esc}").expect("此資料不在檔內").keys("{Enter}");
    clerk.keys("{F2}{Enter}{Enter}");
    EXPECT_EQ(clerk.text("stno"), "W1");
    EXPECT_EQ(clerk.cursor(), "exrate");
}

TEST_F(Fields, TakeNoLetterFromTheHotKeyOfAGreyButton) {
    EXPECT_EQ(clerk.open("slip").keys("{Alt+A}N1{Alt+C}{Alt+D}").text("tradeno"), "N1");
}

TEST_F(Fields, TurnCodesIntoCapitalsWhereTheCaretIs) {
    firm.settings.set(setting::codesInCapitals, true);
    clerk.open("slip").keys("{Alt+A}X1{Left}ab");
    // The letters go in between X and 1; a caret that jumped to the end after each letter would
    // give XA1B.
    EXPECT_EQ(clerk.text("tradeno"), "XAB1");
}

TEST_F(Fields, OfASubWindowEditTheCallersRow) {
    clerk.open("slip").keys("{Alt+A}N1").click("更多").keys("急件{Enter}{Enter}").click("taxmark").keys("2");
    clerk.expect("壞了").click("故障");
    save();
    // Both values were typed in the window behind the button, yet must arrive in the slip's own
    // row once that is saved.
    const Row stored = *firm.store.first(from(outp::table));
    EXPECT_EQ(stored[outp::remark], "急件");
    EXPECT_EQ(stored[outp::taxmark], 2);
}

TEST_F(Fields, FollowASiteScriptAndSurviveABrokenOne) {
    const auto writeScript = [&](const QByteArray& source) {
        putFile(firm.folder.filePath("prg/Scr_slip.js"), source);
    };
    writeScript("ooKey.stno.caption = '倉庫'; ooKey.xbrowse1.rem.visible = false;");
    clerk.open("slip");
    EXPECT_EQ(clerk.form().control("stno")->caption(), "倉庫");
    EXPECT_FALSE(clerk.sees("rem"));

    // The script names a control the form does not have; the message appears on reopening, and the
    // form must open all the same.
    writeScript("ooKey.nothing.caption = 1");
    clerk.keys("{Esc}").expect("有誤,請修正").open("slip");
    EXPECT_EQ(clerk.formName(), "slip");
}

} // namespace
} // namespace qnvex
