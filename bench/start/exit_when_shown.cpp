// Preloaded into a Qt program, this ends it once its main window is on the screen, or once the window whose title is
// in EXIT_WHEN_SHOWN is.

#include <QApplication>
#include <QMainWindow>

namespace {

class Watcher : public QObject {
public:
    explicit Watcher(QString title) : title_(std::move(title)) {}

private:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted_ |= isAwaited(qobject_cast<QWidget*>(target));
        if (event->type() != QEvent::Expose)
            return false;
        // A window paints all that is in it while it handles this.
        target->event(event);
        if (painted_)
            std::_Exit(EXIT_SUCCESS);
        return true;
    }

    bool isAwaited(const QWidget* widget) const {
        if (!widget)
            return false;
        return title_.isEmpty() ? qobject_cast<const QMainWindow*>(widget) != nullptr
                                : widget->window()->windowTitle() == title_;
    }

    const QString title_;
    bool painted_ = false;
};

void watch() {
    qApp->installEventFilter(new Watcher(qEnvironmentVariable("EXIT_WHEN_SHOWN")));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watch)
