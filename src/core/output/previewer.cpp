/*
 * Builds the preview window: two toolbars around a PageView, whose callbacks keep the rest up to
 * date. Every button goes through add, which clears the status line, runs the command and shows an
 * Error it throws. Once a page has been painted, a zero-delay timer counts the remaining pages in
 * short rounds; it stops when the count is known, on a failure, and when the window closes or
 * opens another document. The bars must be made before the pages are set, since viewBar installs
 * the changed callback that setPages calls.
 */
#include "core/output/previewer.h"

#include "core/mail/mail.h"
#include "core/output/file_export.h"
#include "core/output/page_range.h"
#include "core/output/page_view.h"
#include "core/session/waiting.h"
#include "platform/report/export/export.h"
#include "platform/values/error.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qnvex {

namespace {

/// Of each round of counting the pages, which leaves the window free between rounds.
constexpr int countingMilliseconds = 25;

const QString counting = "頁數計算中…";

/// The report's own title; labels have none, and go by the title of the form that asked for them.
QString titleOf(const report::PageSource& pages, const QWidget* parent) {
    QString title = pages.title();
    for (const QWidget* asking = parent; title.isEmpty() && asking; asking = asking->parentWidget())
        title = asking->windowTitle();
    return title;
}

} // namespace

Previewer::Previewer(Session& session, QWidget* parent, std::unique_ptr<report::PageSource> pages, Purpose purpose)
    : QDialog(parent, Qt::Window), session_(session), view_(new PageView(this)), wanted_(new QLineEdit(this)),
      status_(new QLabel(this)), counting_(new QTimer(this)) {
    setObjectName("zrpreview");
    // The title is read while `pages` still holds the source, which is moved into the view further
    // down.
    setWindowTitle(purpose == Purpose::file ? "qnvex報表預覽器V1.0" : "螢幕預視 " + titleOf(*pages, parent));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(mainBar(purpose));
    column->addWidget(view_);
    column->addWidget(viewBar());
    view_->setPages(std::move(pages));
    view_->failed = [this](const QString& message) {
        // Keeps later paintings from starting the count again, which could meet the same error and
        // show it each time.
        hasFailed_ = true;
        counting_->stop();
        session_.prompter.stop(message);
    };
    view_->setFocus();
    // The count is learnt in the pauses once the first page has been shown.
    connect(counting_, &QTimer::timeout, this, &Previewer::countFurther);
    view_->painted = [this] {
        if (!view_->isCountKnown() && !counting_->isActive() && !hasFailed_)
            counting_->start(0);
    };
    resize(1200, 700);
    setWindowState(Qt::WindowMaximized);
}

void Previewer::done(int result) {
    // A round of counting may be due in the same turn of events as the key that closes the window.
    counting_->stop();
    QDialog::done(result);
}

void Previewer::add(QToolBar* bar, const Command& command) {
    // As on the forms' toolbar, a button worked with Alt shows its letter: 列印(P).
    const QKeyCombination key = command.key[0];
    // Only a captioned command gets the letter: Alt+M turns 郵件 into 郵件(M), while Ctrl+P appears in
    // the tool tip alone.
    const bool byAlt = key.keyboardModifiers() == Qt::AltModifier && !command.caption.isEmpty();
    const QString caption = byAlt ? command.caption + u'(' + QChar(key.key()) + u')' : command.caption;
    QAction* action = bar->addAction(icon(command.icon), caption);
    action->setObjectName(command.name);
    action->setShortcut(command.key);
    action->setToolTip(command.toolTip + " (" + command.key.toString(QKeySequence::NativeText) + ")");
    // A click leaves the focus where it was, so Home, End and the zoom keys still reach the view
    // if it had the focus.
    bar->widgetForAction(action)->setFocusPolicy(Qt::TabFocus);
    connect(action, &QAction::triggered, this, [this, run = command.run] {
        // Cleared first, so that a message set by the command itself stays. An empty status also
        // lets countFurther show its progress again.
        status_->clear();
        try {
            run();
        } catch (const Error& error) {
            session_.prompter.stop(error.message());
        }
    });
}

QToolBar* Previewer::mainBar(Purpose purpose) {
    auto* bar = new QToolBar(this);
    bar->setObjectName("tbrpreviewer");
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize({22, 22});
    wanted_->setObjectName("wanted");
    wanted_->setPlaceholderText("找詢文字資料");
    wanted_->setFixedWidth(120);
    connect(wanted_, &QLineEdit::returnPressed, this, &Previewer::find);
    addAction({}, QKeySequence::Find, wanted_, [this] {
        wanted_->setFocus();
        wanted_->selectAll();
    });
    bar->addWidget(wanted_);
    add(bar, {"find", Icon::search, "找詢", "找詢文字資料", Qt::Key_F3, [this] { find(); }});
    bar->addSeparator();
    add(bar, {"print", Icon::print, "列印", "列印文件", Qt::CTRL | Qt::Key_P, [this] { print(); }});
    if (purpose == Purpose::file)
        addFileCommands(bar);
    bar->addSeparator();
    add(bar, {"quit", Icon::close, "結束", "結束", Qt::Key_Escape, [this] { reject(); }});
    return bar;
}

void Previewer::addFileCommands(QToolBar* bar) {
    add(bar, {"open", Icon::folder, "開啟", "開啟", Qt::CTRL | Qt::Key_O, [this] { openDocument(); }});
    bar->addSeparator();
    // Each command keeps a reference to its format, so the list from exportFormats must live as
    // long as the window.
    for (const ExportFormat& format : exportFormats()) {
        add(bar,
            {format.code, format.icon, format.name, format.toolTip, Qt::ALT | Qt::Key(format.key), [this, &format] {
                 if (const auto path = exportToFile(session_, this, view_->pages(), format))
                     status_->setText("檔案已存放在 " + QDir::toNativeSeparators(*path));
             }});
    }
    bar->addSeparator();
    add(bar, {"zrmailbtn", Icon::mail, "郵件", "E-MAIL電子郵件", Qt::ALT | Qt::Key_M, [this] { zrmail(session_); }});
}

QToolBar* Previewer::viewBar() {
    auto* bar = new QToolBar(this);
    bar->setIconSize({18, 18});
    addPaging(bar);
    bar->addSeparator();

    auto* zoom = new QLabel(bar);
    zoom->setAlignment(Qt::AlignCenter);
    zoom->setMinimumWidth(48);
    // addPaging has already set a callback; this one holds a copy and calls it first, so that page
    // and zoom are both kept up to date. Run later, addPaging would replace this one and the zoom
    // would no longer be shown.
    view_->changed = [this, zoom, showPage = view_->changed] {
        showPage();
        zoom->setText(QString::number(view_->zoom()) + u'%');
    };
    add(bar, {"zoomOut", Icon::zoomOut, {}, "縮小", Qt::CTRL | Qt::Key_Minus, [this] { view_->zoomBy(-1); }});
    bar->addWidget(zoom);
    add(bar, {"zoomIn", Icon::zoomIn, {}, "放大", Qt::CTRL | Qt::Key_Plus, [this] { view_->zoomBy(1); }});
    add(bar, {"fitWidth", Icon::fitWidth, {}, "頁寬", Qt::CTRL | Qt::Key_1, [this] { view_->fitWidth(); }});
    add(bar, {"fitPage", Icon::fitPage, {}, "整頁", Qt::CTRL | Qt::Key_0, [this] { view_->fitPage(); }});
    bar->addSeparator();

    status_->setObjectName("status");
    status_->setTextFormat(Qt::PlainText);
    status_->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred));
    // Lets a long path be cut off instead of widening the window, as the label would otherwise ask
    // for the width of its text.
    status_->setMinimumWidth(1);
    bar->addWidget(status_);
    return bar;
}

void Previewer::addPaging(QToolBar* bar) {
    auto* page = new QSpinBox(bar);
    page->setObjectName("page");
    page->setButtonSymbols(QSpinBox::NoButtons);
    page->setAlignment(Qt::AlignRight);
    // The value is reported on Enter or when the box is left, so typing 120 does not go to pages 1
    // and 12 on the way.
    page->setKeyboardTracking(false);
    page->setMinimumWidth(56);
    auto* count = new QLabel(bar);
    connect(page, &QSpinBox::valueChanged, view_, &PageView::goTo);
    view_->changed = [this, page, count] {
        // Scrolling to the middle of page 3 sets the box to 3; without the blocker that would call
        // goTo, which would pull the view to the top of the page.
        const QSignalBlocker quiet(page);
        // A page beyond those counted so far is laid out when it is asked for.
        page->setRange(1, view_->isCountKnown() ? std::max(1, view_->pageCount()) : 999999);
        page->setValue(view_->currentPage());
        count->setText(view_->isCountKnown() ? QString(" / %1 頁 ").arg(view_->pageCount()) : QString(" / ? 頁 "));
    };
    // goTo keeps the result in range: back from page 1 asks for 0 and stays on 1, and forward from
    // the last page known so far lays out further ones.
    const auto turn = [this](int pages) { return [this, pages] { view_->goTo(view_->currentPage() + pages); }; };
    add(bar, {"first", Icon::first, {}, "第一頁", Qt::CTRL | Qt::Key_Home, [this] { view_->goTo(1); }});
    add(bar, {"previous", Icon::previous, {}, "上一頁", Qt::Key_PageUp, turn(-1)});
    bar->addWidget(page);
    bar->addWidget(count);
    add(bar, {"next", Icon::next, {}, "下一頁", Qt::Key_PageDown, turn(1)});
    add(bar, {"last", Icon::last, {}, "最後一頁", Qt::CTRL | Qt::Key_End, [this] { goToLast(); }});
}

void Previewer::find() {
    if (wanted_->text().isEmpty())
        wanted_->setFocus();
    else
        status_->setText(view_->findNext(wanted_->text()) ? QString() : "找不到: " + wanted_->text());
}

void Previewer::print() {
    // pages() reads the scope the previewer's way, so "5-" prints page 5 alone; choosing all
    // passes the default PageRange.
    if (const PageScope scope = getppage(this); scope.prints())
        session_.printer.print(view_->pages(), scope.pages());
}

/// Shows how far the count has come while it takes long.
void Previewer::countFurther() {
    try {
        const bool goesOn = view_->countFurther(countingMilliseconds);
        // Progress replaces only an empty line or earlier progress, so the path of an exported
        // file can be read until the next command.
        const bool showsCounting = status_->text().isEmpty() || status_->text().startsWith(counting);
        if (!goesOn)
            counting_->stop();
        if (showsCounting)
            status_->setText(goesOn ? counting + QString::number(view_->pageCount()) : QString());
    } catch (const Error& error) {
        hasFailed_ = true;
        counting_->stop();
        session_.prompter.stop(error.message());
    }
}

void Previewer::goToLast() {
    if (!view_->isCountKnown()) {
        // The remaining pages are laid out in one go, which leaves the timer nothing to do. If an
        // Error cuts this short, a later painting can start it again.
        counting_->stop();
        const Waiting waiting(session_.prompter, counting);
        view_->goToLast();
        status_->clear();
        return;
    }
    view_->goToLast();
}

void Previewer::openDocument() {
    const auto path = session_.prompter.chooseFile({.prompt = "Select a report to open",
                                                    .filter = "XFF File (*.XFF *.xff);;XML File (*.XML *.xml)",
                                                    .start = session_.folder.absolutePath(),
                                                    .button = "Open"});
    if (!path)
        return;
    counting_->stop();
    // The file is read before setPages is entered, so when reading throws, the old pages stay in
    // view and add shows the message.
    view_->setPages(report::readPageDocument(*path));
    status_->setText("Report: " + QDir::toNativeSeparators(*path));
}

} // namespace qnvex
