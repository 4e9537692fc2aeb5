#include "app/window/main_window.h"
#include "core/settings/reminders.h"
#include "support/test_firm.h"

#include <QTest>
#include <QtWidgets>

namespace qnvex::app {
namespace {

QAction* barOf(QMenu* menu, const QString& prompt) {
    Q_EMIT menu->aboutToShow();
    const QList<QAction*> bars = menu->actions();
    return *std::ranges::find(bars, prompt, &QAction::text);
}

TEST(MainWindow, GreysABarWhileItsFormIsOpenAndEndsOnlyFromTheMenu) {
    TestFirm firm;
    MainWindow window(firm.session);
    bool ended = false;
    window.showMaximized();
    window.openForBusiness([&] { ended = true; });
    QMenu* maintenance = window.menuBar()->actions().back()->menu();
    const auto pick = [&](const char* prompt) {
        barOf(maintenance, prompt)->trigger();
        QApplication::processEvents();
    };

    pick("系統密碼設定");
    EXPECT_FALSE(barOf(maintenance, "系統密碼設定")->isEnabled());
    window.findChild<QMdiSubWindow*>()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(barOf(maintenance, "系統密碼設定")->isEnabled());
    EXPECT_EQ(window.findChild<QMdiSubWindow*>(), nullptr);

    pick("異動記錄查詢");
    EXPECT_FALSE(window.close());
    pick("結束系統作業");
    EXPECT_TRUE(ended);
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
    EXPECT_EQ(box->selectedText(), "7");
}

} // namespace
} // namespace qnvex::app
