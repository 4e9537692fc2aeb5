/*
 * Shows a progress text, and a bar when there is a total, in a frameless window centred on the
 * active one. report() skips paints that follow too closely; otherwise it updates the widgets,
 * places the window and paints at once, without waiting for the caller to return to the event
 * loop. While shown, the window filters the application's events to hide at a key or mouse press,
 * and a later report() brings it back.
 */
#include "core/session/waiting_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

namespace qnvex {
namespace {

constexpr int millisecondsBetweenPaints = 60;

} // namespace

WaitingWindow::WaitingWindow()
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), label_(new QLabel),
      bar_(new QProgressBar) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFrameShape(QFrame::Box);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    label_->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(label_);
    layout->addWidget(bar_);
}

void WaitingWindow::report(const QString& text, int done, int total) {
    // The first and the last report get through at any time, so the bar does not stop short of its
    // end.
    if (isVisible() && done > 0 && done < total && !sincePainted_.hasExpired(millisecondsBetweenPaints))
        return;
    label_->setText(text);
    bar_->setVisible(total > 0);
    // A range of 0 to 0 would turn the bar into a busy indicator.
    bar_->setRange(0, std::max(total, 1));
    bar_->setValue(done);
    // Settles the size for the new text before rect() is used for centring.
    layout()->activate();

    const QWidget* owner = QApplication::activeWindow();
    move((owner ? owner->frameGeometry() : screen()->availableGeometry()).center() - rect().center());
    if (!isVisible())
        appear();
    // Keys and clicks stay queued, so that no form acts on them in the middle of the caller's
    // work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
    sincePainted_.start();
}

void WaitingWindow::appear() {
    // Stays in front of its owner without becoming a child, which would be deleted with it.
    create();
    const QWidget* owner = QApplication::activeWindow();
    // create() has to come first, because windowHandle() is null until the native window exists.
    windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
    show();
    qApp->installEventFilter(this);
}

void WaitingWindow::hideEvent(QHideEvent*) {
    qApp->removeEventFilter(this);
}

bool WaitingWindow::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        hide();
    return false;
}

} // namespace qnvex
