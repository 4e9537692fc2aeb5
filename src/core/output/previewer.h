#pragma once

#include "core/look/icons.h"
#include "core/session/session.h"
#include "platform/report/pages.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QTimer;
class QToolBar;

namespace qnvex {

class PageView;

/// The window that shows a report's pages.
class Previewer : public QDialog {
public:
    /// Looking and filing are separate rights, so the plain preview has no buttons that write files.
    enum class Purpose { look, file };

    /// Shows the first page at once, and lays out the rest as they are asked for and, meanwhile, to count them.
    Previewer(Session& session, QWidget* parent, std::unique_ptr<report::PageSource> pages, Purpose purpose);
    Previewer(Session& session, QWidget* parent, report::Pages pages, Purpose purpose)
        : Previewer(session, parent, std::make_unique<report::PagesInMemory>(std::move(pages)), purpose) {}

    /// Closed, it lays out no further pages.
    void done(int result) override;

private:
    struct Command {
        QString name;
        Icon icon;
        QString caption;
        QString toolTip;
        QKeySequence key;
        std::function<void()> run;
    };

    void add(QToolBar* bar, const Command& command);
    QToolBar* mainBar(Purpose purpose);
    void addFileCommands(QToolBar* bar);
    QToolBar* viewBar();
    void addPaging(QToolBar* bar);

    void find();
    void print();
    void openDocument();
    void countFurther();
    void goToLast();

    Session& session_;
    PageView* view_;
    QLineEdit* wanted_;
    QLabel* status_;
    QTimer* counting_;
    bool hasFailed_ = false;
};

} // namespace qnvex
