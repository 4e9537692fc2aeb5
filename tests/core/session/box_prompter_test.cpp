/*
 * Drives real dialog windows by key presses and checks what the prompter answers. Since show(),
 * chooseFile() and pause() return only when the dialog or the wait is over, the keys are arranged
 * beforehand, through inNextDialog or a timer that fires once the window's event loop runs. The
 * tests also check that keys pressed meanwhile do not end up as text in a form.
 */
#include "core/session/box_prompter.h"

#include "core/look/hot_keys.h"
#include "core/output/dialog_buttons.h"

#include "support/dialog_driver.h"
#include "support/printers.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

namespace qnvex {
namespace {

TEST(BoxPrompter, AnswersByTheKeyboard) {
    // Escape gives the answer that does no more: ok where it is the only button, otherwise cancel.
    // Enter gives the default, which is yes unless the box names another, as the fourth case does.
    const struct {
        Box box;
        Qt::Key key;
        Answer answer;
        QString caption;
        bool inEnglish = false;
    } cases[] = {
        {{BoxKind::information, "<b>甲</b>"}, Qt::Key_Escape, Answer::ok, "訊息視窗"},
        {{BoxKind::stopOrCancel, "甲"}, Qt::Key_Escape, Answer::cancel, "警示視窗"},
        {{BoxKind::yesNo, "甲"}, Qt::Key_Return, Answer::yes, "選擇視窗"},
        {{BoxKind::yesNo, "甲", "刪除", Answer::no}, Qt::Key_Return, Answer::no, "刪除"},
        {{BoxKind::yesNoCancel, "甲"}, Qt::Key_Escape, Answer::cancel, "Message window", true},
        {{BoxKind::abortRetryIgnore, "甲"}, Qt::Key_Return, Answer::abort, "訊息視窗"},
    };
    BoxPrompter prompter;
    for (const auto& each : cases) {
        prompter.inEnglish = each.inEnglish;
        inNextDialog([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), each.caption);
            // Texts may hold data such as <b>, which has to be shown as written and not taken for
            // markup.
            EXPECT_EQ(dynamic_cast<QMessageBox&>(dialog).textFormat(), Qt::PlainText);
            QTest::keyClick(&dialog, each.key);
        });
        EXPECT_EQ(prompter.show(each.box), each.answer);
    }
}

/// A clerk who answers by the letter and goes on typing: the answer is given at the letter, and the next Enter is the
/// form's.
TEST(BoxPrompter, AnswersByAltAndTheLetterAtOnce) {
    pressButtonsByHotKeys();
    BoxPrompter prompter;
    for (const auto& [letter, answer] : {std::pair{Qt::Key_Y, Answer::yes}, {Qt::Key_N, Answer::no}}) {
        inNextDialog([letter](QDialog& dialog) {
            QTest::keyClick(&dialog, letter, Qt::AltModifier);
            // If the letter did not close the box, Enter presses the default button, which is set
            // below to the opposite answer, so the comparison fails instead of the test hanging.
            if (dialog.isVisible())
                QTest::keyClick(&dialog, Qt::Key_Return);
        });
        EXPECT_EQ(prompter.show(
                      {BoxKind::yesNo, "資料尚未存檔,是否放棄?", {}, answer == Answer::yes ? Answer::no : Answer::yes}),
                  answer);
    }
}

/// As in the previewer's export window: a letter that no button shows goes nowhere, not into the box.
TEST(HotKeys, PressTheButtonOfTheirLetterAndAreNeverTyped) {
    pressButtonsByHotKeys();
    // Opened from a form, which presses its own buttons, as the previewer's export window is.
    QWidget form;
    keepsItsHotKeys(form);
    QDialog dialog(&form);
    auto* file = new QLineEdit("output.PDF", &dialog);
    dialogButtons(dialog, "產生檔案(&G)", "取   消(&C)")->setParent(&dialog);
    // Runs only after exec() below has started its event loop, when the dialog is open and can
    // take keys.
    QTimer::singleShot(0, &dialog, [&] {
        file->setFocus();
        // No button has the letter D, and with Alt it must not be typed into the name either.
        QTest::keyClick(file, Qt::Key_D, Qt::AltModifier);
        QTest::keyClick(file, Qt::Key_D, Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_EQ(file->text(), "output.PDF");
        QTest::keyClick(file, Qt::Key_G, Qt::AltModifier);
        EXPECT_FALSE(dialog.isVisible()) << "not pressed at the key";
        // Without this a failed key press would leave exec() waiting forever.
        if (dialog.isVisible())
            dialog.reject();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
}

TEST(BoxPrompter, AWaitingMessageGoesWhenClearedOrAtAKey) {
    // The message is found by its progress bar, as the prompter gives no access to its window.
    const auto shown = []() -> QWidget* {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->findChild<QProgressBar*>())
                return window;
        return nullptr;
    };
    BoxPrompter prompter;
    prompter.progress("資料處理中", 3, 10);
    ASSERT_TRUE(shown());
    EXPECT_EQ(shown()->findChild<QProgressBar*>()->value(), 3);
    // An empty text is the way to take the message down.
    prompter.progress({});
    EXPECT_FALSE(shown());

    QWidget form;
    prompter.progress("完成");
    // The key goes to another widget, which shows that a key anywhere in the program clears the
    // message.
    QTest::keyClick(&form, Qt::Key_A);
    EXPECT_FALSE(shown());
}

TEST(BoxPrompter, AFileToSaveGetsItsExtension) {
    const QTemporaryDir folder;
    const FileRequest request{FileRequest::Purpose::save, "轉檔", "PDF (*.pdf)", folder.filePath("對帳單")};
    BoxPrompter prompter;
    inNextDialog([](QDialog& dialog) { dialog.accept(); });
    EXPECT_EQ(prompter.chooseFile(request), folder.filePath("對帳單.pdf"));
    // Nobody accepts this dialog, and that must give no value at all rather than an empty name.
    inNextDialog([](QDialog&) {});
    EXPECT_EQ(prompter.chooseFile(request), std::nullopt);
}

TEST(Pauses, KeepKeysFromTheFormAndEndAtTab) {
    BoxPrompter prompter;
    QLineEdit box;
    // True means that the whole time went by, false that somebody ended the pause early.
    EXPECT_TRUE(prompter.pause(std::chrono::milliseconds(1)));
    // The a neither ends the pause nor reaches the box; the Tab after it ends the pause long
    // before the minute is over.
    QTimer::singleShot(0, &box, [&] { QTest::keyClicks(&box, "a\t"); });
    EXPECT_FALSE(prompter.pause(std::chrono::minutes(1)));
    EXPECT_EQ(box.text(), "");
}

} // namespace
} // namespace qnvex
