// Preloaded into a Qt program, this ends it once its main window is on the screen.

#include <QApplication>
#include <QMainWindow>

namespace {

class Watcher : public QObject {
    bool eventFilter(QObject* target, QEvent* event) override {
        painted_ |= event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(target);
        if (event->type() != QEvent::Expose)
            return false;
        // A window paints all that is in it while it handles this.
        target->event(event);
        if (painted_)
            std::_Exit(EXIT_SUCCESS);
        return true;
    }

    bool painted_ = false;
};

void watch() {
    qApp->installEventFilter(new Watcher);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watch)
