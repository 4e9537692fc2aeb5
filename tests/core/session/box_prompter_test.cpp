#include "core/session/box_prompter.h"

#include "support/dialog_driver.h"
#include "support/printers.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

namespace qnvex {
namespace {

TEST(BoxPrompter, AnswersByTheKeyboard) {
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
            EXPECT_EQ(dynamic_cast<QMessageBox&>(dialog).textFormat(), Qt::PlainText);
            QTest::keyClick(&dialog, each.key);
        });
        EXPECT_EQ(prompter.show(each.box), each.answer);
    }
}

TEST(BoxPrompter, AWaitingMessageGoesWhenClearedOrAtAKey) {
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
    prompter.progress({});
    EXPECT_FALSE(shown());

    QWidget form;
    prompter.progress("完成");
    QTest::keyClick(&form, Qt::Key_A);
    EXPECT_FALSE(shown());
}

TEST(BoxPrompter, AFileToSaveGetsItsExtension) {
    const QTemporaryDir folder;
    const FileRequest request{FileRequest::Purpose::save, "轉檔", "PDF (*.pdf)", folder.filePath("對帳單")};
    BoxPrompter prompter;
    inNextDialog([](QDialog& dialog) { dialog.accept(); });
    EXPECT_EQ(prompter.chooseFile(request), folder.filePath("對帳單.pdf"));
    inNextDialog([](QDialog&) {});
    EXPECT_EQ(prompter.chooseFile(request), std::nullopt);
}

TEST(Pauses, KeepKeysFromTheFormAndEndAtTab) {
    BoxPrompter prompter;
    QLineEdit box;
    EXPECT_TRUE(prompter.pause(std::chrono::milliseconds(1)));
    QTimer::singleShot(0, &box, [&] { QTest::keyClicks(&box, "a\t"); });
    EXPECT_FALSE(prompter.pause(std::chrono::minutes(1)));
    EXPECT_EQ(box.text(), "");
}

} // namespace
} // namespace qnvex
