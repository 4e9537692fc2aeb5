// Preloaded into a Qt program, this ends it once its main window is painted and nothing is left to do.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QMainWindow>

namespace {

class Watcher : public QObject {
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QMainWindow*>(target))
            connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                    [] { std::_Exit(EXIT_SUCCESS); });
        return false;
    }
};

void watch() {
    qApp->installEventFilter(new Watcher);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watch)
