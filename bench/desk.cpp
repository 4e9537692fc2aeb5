/*
 * Drives the program's window from a benchmark as a clerk would, with key presses sent to the open
 * form, and closes by itself whatever comes up. Desk::press() returns only after three rounds of
 * events, so the painting falls within the caller's timing. Dialogs are cancelled in waitFor() and
 * previewers by an event filter on the whole application; both are counted, so that a measure can
 * tell that its window did appear. Peak memory belongs to the process: forget it, do the work,
 * then read it.
 */
#include "desk.h"

#include "sales_form.h"

#include "core/output/previewer.h"
#include "trade/document/columns.h"

namespace qnvex::bench {
namespace {

class PreviewCloser : public QObject {
public:
    explicit PreviewCloser(int& shown) : shown_(shown) {}

private:
    bool eventFilter(QObject* target, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(target);
        auto* previewer =
            widget && event->type() == QEvent::Paint ? dynamic_cast<Previewer*>(widget->window()) : nullptr;
        // A window paints all that is in it in one pass, after which this comes.
        if (previewer && !previewer->property("closing").toBool()) {
            // Marked at the first paint, so that later paint events of the same window neither
            // count it again nor queue a second reject().
            previewer->setProperty("closing", true);
            // The filter runs before the target gets its paint event, so the closing has to wait
            // for the event loop.
            QTimer::singleShot(0, previewer, &QDialog::reject);
            ++shown_;
        }
        return false;
    }

    int& shown_;
};

} // namespace

Desk::Desk(Firm& firm, const QString& function)
    : MainWindow(firm.session()), firm_(firm), function_(function),
      previewCloser_(std::make_unique<PreviewCloser>(previewsShown)) {
    qApp->installEventFilter(previewCloser_.get());
    resize(1366, 768);
    openForBusiness({});
    QMainWindow::show();
    open();
}

Desk::~Desk() {
    qApp->removeEventFilter(previewCloser_.get());
}

void Desk::open() {
    form_ = forms().openFunction(function_);
    if (!form_)
        throw Error(function_ + " did not open");
    paint();
}

void Desk::close() {
    form_->cancel();
    // processEvents() leaves deferred deletions alone, so they are carried out here. form_ is
    // renewed only by open(), which has to come before the next press().
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    paint();
}

void Desk::press(Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(form_->focusWidget() ? form_->focusWidget() : form_, &event);
    paint();
}

void Desk::type(const QString& text) {
    for (const QChar character : text)
        press(Qt::Key(character.unicode()), {}, character);
}

void Desk::paint() {
    // A new layout asks for the painting in a further round.
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
}

void Desk::waitFor(Form& dialog) {
    paint();
    dialog.cancel();
    ++dialogsShown;
}

void DocumentDesk::goToBlankLine() {
    Grid& grid = form().lineGrid();
    grid.blankLine();
    grid.goTo(trade::common::goodno);
    paint();
}

void DocumentDesk::enterLine(const QString& goodno) {
    Grid& grid = form().lineGrid();
    const int line = grid.lineIndex();
    type(goodno);
    // At most 20 Enters are pressed; a cursor still on the same line after them ends in the error.
    for (int presses = 0; grid.lineIndex() == line; press(Qt::Key_Enter)) {
        if (grid.currentColumn().answersTo("tradeqty"))
            type("1");
        if (++presses > 20)
            throw Error("the cursor does not reach the next line");
    }
}

void untimed(benchmark::State& state, const std::function<void()>& work) {
    state.PauseTiming();
    work();
    state.ResumeTiming();
}

void previewing(benchmark::State& state, Desk& desk) {
    for (auto _ : state)
        desk.press(Qt::Key_V, Qt::AltModifier);
    if (desk.previewsShown == 0)
        throw Error("the previewer did not open");
}

double peakMemory() {
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    // The kernel gives the figure in kB: "VmHWM: 204800 kB" is cut to "204800" and returned as 200
    // MB.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
    throw Error("the peak memory is not known");
}

void forgetPeakMemory() {
    // Linux starts the peak afresh from what the process holds now.
    QFile clear("/proc/self/clear_refs");
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        throw Error("the peak memory cannot be forgotten");
}

} // namespace qnvex::bench
