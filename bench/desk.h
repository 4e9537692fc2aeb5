#pragma once

#include "firms.h"

#include "app/window/main_window.h"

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

} // namespace qnvex::bench
