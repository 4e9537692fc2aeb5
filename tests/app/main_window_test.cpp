/*
 * Drives the real main window over a test firm and checks its menu, caption, focus and pictures.
 * Each test writes its settings before it builds the window and then opens it for business, since
 * the window is judged by what it shows from there on. Menu choices go through a helper that
 * announces the menu as about to show, and typed input goes through Qt's test keys, which need the
 * window to be active. Deferred work is run by hand where a test depends on it.
 */
#include "app/window/main_window.h"
#include "core/settings/links.h"
#include "core/settings/reminders.h"
#include "core/settings/variables.h"
#include "support/test_firm.h"

#include <QTest>
#include <QtWidgets>

namespace qnvex::app {
namespace {

QAction* barOf(QMenu* menu, const QString& prompt) {
    // The menu never opens on the screen, so the signal is sent by hand to let the bars be brought
    // up to date before they are read.
    Q_EMIT menu->aboutToShow();
    const QList<QAction*> bars = menu->actions();
    // The prompt must be the whole text of a bar in this menu, as the result of the search is
    // dereferenced directly.
    return *std::ranges::find(bars, prompt, &QAction::text);
}

TEST(MainWindow, GreysABarWhileItsFormIsOpenAndEndsOnlyFromTheMenu) {
    TestFirm firm;
    MainWindow window(firm.session);
    bool ended = false;
    window.showMaximized();
    window.openForBusiness([&] { ended = true; });
    // Relies on the maintenance menu being the last one on the menu bar.
    QMenu* maintenance = window.menuBar()->actions().back()->menu();
    // Looks the bar up afresh on each pick and then runs the waiting events, so that the form is
    // open when the next line looks for it.
    const auto pick = [&](const char* prompt) {
        barOf(maintenance, prompt)->trigger();
        QApplication::processEvents();
    };

    pick("系統密碼設定");
    EXPECT_FALSE(barOf(maintenance, "系統密碼設定")->isEnabled());
    window.findChild<QMdiSubWindow*>()->close();
    // A closed subwindow may only be marked for later deletion, and Qt does not carry that out
    // here without an event loop. Sending those events makes the window really go, as the check
    // for no subwindow needs.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(barOf(maintenance, "系統密碼設定")->isEnabled());
    EXPECT_EQ(window.findChild<QMdiSubWindow*>(), nullptr);

    pick("異動記錄查詢");
    // Closing the window is turned down, and only the menu's own bar for ending reaches the
    // callback.
    EXPECT_FALSE(window.close());
    pick("結束系統作業");
    EXPECT_TRUE(ended);
}

TEST(MainWindow, ItsCaptionShowsANewCompanyTitleAsSoonAsItIsSaved) {
    TestFirm firm;
    firm.settings.set(setting::companyTitle, "OLD CO");
    MainWindow window(firm.session);
    window.showMaximized();
    window.openForBusiness([] {});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The caption drops the space inside the title, so "OLD CO" shows as "OLDCO". The trailing
    // space in the text marks where the name ends.
    EXPECT_TRUE(window.windowTitle().contains("公司名稱:OLDCO ")) << qPrintable(window.windowTitle());

    firm.prompter.expect("更新完成");
    // Queued before the dialog is asked for, because the keys have to arrive while the dialog is
    // up and the test is waiting in it.
    QTimer::singleShot(0, [] {
        auto* dialog = dynamic_cast<Form*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        Control& name = *dialog->controls().front();
        dialog->moveTo(name);
        // Selects the old title first, so that the typed one replaces it and is not added to it.
        QTest::keyClick(name.widget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name.widget(), "NEW CO");
        QTest::keyClick(name.widget(), Qt::Key_F3);
    });
    window.forms().ask("settitle");
    EXPECT_TRUE(window.windowTitle().contains("公司名稱:NEWCO ")) << qPrintable(window.windowTitle());
}

TEST(MainWindow, OpensAFormWithItsFirstBoxReadyToBeOvertyped) {
    TestFirm firm;
    firm.settings.set(setting::remindPurchaseOrderDays, 7);
    MainWindow window(firm.session);
    window.showMaximized();
    window.openForBusiness([] {});
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    window.forms().openFunction("advmark", {.options = {{"wizard", 1}}});
    const auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(box, nullptr);
    // The box holds the 7 saved above and has it all selected, so the first key typed would
    // replace it.
    EXPECT_EQ(box->selectedText(), "7");
}

TEST(MainWindow, ShowsTheFirmsOwnPicturesWhenItHasChosenThem) {
    TestFirm firm;
    firm.session.folder.mkpath("pictures");
    // Gives each picture a size of its own, so a list of sizes is enough to tell which pictures
    // are shown and in what order.
    const struct {
        const Setting<QString>& setting;
        const char* file;
        QSize size;
    } pictures[] = {{setting::logoPicture, "logo.png", {219, 59}},
                    {setting::headerPicture, "head.png", {808, 59}},
                    {setting::homePicture, "home.png", {583, 448}}};
    for (const auto& [setting, file, size] : pictures) {
        QPixmap picture(size);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(firm.session.pathOf(QString("pictures/") + file)));
        firm.settings.set(setting, file);
    }
    firm.settings.set(setting::pictureFolder, "pictures\\");

    /// The sizes of the pictures in the banner, and then in the column beside the main screen.
    const auto shown = [&] {
        // Builds a new window on each call, so each answer reflects the settings as they stand
        // then.
        MainWindow window(firm.session);
        window.openForBusiness([] {});
        QList<QSize> sizes;
        for (const char* place : {"banner", "home"})
            if (const auto* found = window.findChild<QWidget*>(place))
                for (const QLabel* label : found->findChildren<QLabel*>())
                    sizes << label->pixmap().size();
        return sizes;
    };
    EXPECT_TRUE(shown().isEmpty()) << "only when the firm has chosen its own";
    firm.settings.set(setting::customPictures, true);
    EXPECT_EQ(shown(), (QList<QSize>{{219, 59}, {808, 59}, {583, 448}}));
    firm.settings.setRaw(setting::logoPicture, "0000000000");
    firm.settings.set(setting::homePicture, "missing.png");
    // The logo names none and the home picture names a file that is not there. Both are passed
    // over, and the header picture still shows.
    EXPECT_EQ(shown(), (QList<QSize>{{808, 59}})) << "a name never saved reads as zeros, and names none";
}

} // namespace
} // namespace qnvex::app
