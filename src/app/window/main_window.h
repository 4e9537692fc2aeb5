#pragma once

#include "app/menu/menu.h"
#include "framework/form/registry.h"

#include <QMainWindow>

class QMdiArea;

namespace qnvex::app {

/// The frame that the forms open in, with the menu above them and the main screen behind them.
class MainWindow : public QMainWindow, private FormHost {
public:
    explicit MainWindow(Session& session);

    FormRegistry& forms() { return forms_; }
    /// Installs the menu and the main screen. `end` is called when a bar has ended the program.
    void openForBusiness(std::function<void()> end);

private:
    void show(Form& form) override;
    void raise(Form& form) override;
    /// A dialog may have changed the settings that the caption shows.
    void waitFor(Form& form) override;
    void showCaption();
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    void addMenu(QMenu& menu, const MenuEntry& content, int pad);
    void fill(QMenu& menu, const MenuEntry& content, int pad);
    void showMainScreen();

    Session& session_;
    FormRegistry forms_;
    QMdiArea* desk_;
    std::unique_ptr<Form> mainScreen_;
    std::function<void()> end_;
};

} // namespace qnvex::app
