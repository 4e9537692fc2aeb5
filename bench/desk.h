#pragma once

#include "firms.h"

#include "app/window/main_window.h"
#include "trade/form/document_form.h"

#include <benchmark/benchmark.h>

namespace qnvex::bench {

/// The program's own window with one function open. A dialog is closed as soon as it has been painted, and so is the
/// report previewer, once it has painted its first page.
class Desk : public app::MainWindow {
public:
    Desk(Firm& firm, const QString& function);
    ~Desk() override;

    void open();
    void close();
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {}, const QString& text = {});
    void type(const QString& text);

    Form& form() { return *form_; }
    int dialogsShown = 0;
    int previewsShown = 0;

    static void paint();

protected:
    Firm& firm_;

private:
    void waitFor(Form& dialog) override;

    QString function_;
    Form* form_ = nullptr;
    std::unique_ptr<QObject> previewCloser_;
};

/// At a document's form.
class DocumentDesk : public Desk {
public:
    using Desk::Desk;

    trade::DocumentForm& form() { return dynamic_cast<trade::DocumentForm&>(Desk::form()); }

    /// The cursor in the goods cell of a blank line below the others.
    void goToBlankLine();
    /// The goods code, then Enter through the line, with a quantity of 1, until the cursor is in the next one.
    void enterLine(const QString& goodno);
};

/// The large firm with its books on the server (Firm::onServer()); null, with the measure skipped, without a server.
Firm* firmOnServer(benchmark::State& state);

/// Outside the timing.
void untimed(benchmark::State& state, const std::function<void()>& work);

/// To the first page in the previewer.
void previewing(benchmark::State& state, Desk& desk);

} // namespace qnvex::bench
