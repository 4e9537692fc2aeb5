#include "app/window/main_window.h"

#include "app/forms.h"
#include "app/menu/commands.h"
#include "app/start/start.h"
#include "core/settings/links.h"
#include "core/settings/variables.h"
#include "framework/form/site_script.h"
#include "framework/forms.h"

#include <QtWidgets>

namespace qnvex::app {
namespace {

/// The first form is centred; each further one stands a step lower, so that every title bar can be reached.
QRect placeFor(QSize wanted, const QRect& desk, int others) {
    constexpr int step = 24;
    QRect place({}, wanted.boundedTo(desk.size()));
    const QSize spare = desk.size() - place.size();
    return place.translated(std::min(spare.width() / 2 + others * step, spare.width()),
                            std::min(spare.height() / 4 + others * step, spare.height()));
}

/// One of the firm's own pictures, or none. A name never saved reads as zeros.
QPixmap firmPicture(const Session& session, const Setting<QString>& name) {
    const QString file = session.settings[name];
    if (file.count(u'0') == file.size())
        return {};
    return QPixmap(QDir(session.pathOf(session.settings[setting::pictureFolder])).filePath(file));
}

/// Those of the pictures that exist, side by side or one above another; nothing when none does.
QWidget* picturesIn(QBoxLayout::Direction direction, std::initializer_list<QPixmap> pictures, const char* name) {
    if (std::ranges::all_of(pictures, &QPixmap::isNull))
        return nullptr;
    auto* box = new QWidget;
    auto* layout = new QBoxLayout(direction, box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const QPixmap& picture : pictures) {
        if (picture.isNull())
            continue;
        auto* label = new QLabel;
        label->setPixmap(picture);
        layout->addWidget(label);
    }
    // A banner is as wide as the window, its pictures at the left.
    if (direction == QBoxLayout::LeftToRight)
        layout->addStretch();
    box->setObjectName(name);
    return box;
}

/// The home picture above the company's, or nothing when the firm shows neither.
QWidget* homeOf(const Session& session) {
    if (!session.settings[setting::customPictures])
        return nullptr;
    return picturesIn(QBoxLayout::TopToBottom,
                      {firmPicture(session, setting::homePicture), firmPicture(session, setting::companyPicture)},
                      "home");
}

} // namespace

MainWindow::MainWindow(Session& session) : session_(session), forms_(session, *this), desk_(new QMdiArea) {
    showCaption();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    registerFrameworkForms(forms_);
    registerForms(forms_);
    resize(screen()->availableSize());

    if (const QString logo = session.folder.filePath("jpg/newlogo.ico"); QFile::exists(logo))
        setWindowIcon(QIcon(logo));
    const QPixmap picture(session.folder.filePath("jpg/qnvexbak.jpg"));
    auto* centre = new QWidget;
    auto* layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (session.settings[setting::customPictures]) {
        const std::initializer_list<QPixmap> banner{firmPicture(session, setting::logoPicture),
                                                    firmPicture(session, setting::headerPicture)};
        if (QWidget* pictures = picturesIn(QBoxLayout::LeftToRight, banner, "banner"))
            layout->addWidget(pictures);
    }
    layout->addWidget(desk_);
    setCentralWidget(centre);
    desk_->setBackground(picture.isNull() ? QBrush(QColor(0xa9, 0xb8, 0xc9)) : QBrush(picture));
}

void MainWindow::openForBusiness(std::function<void()> end) {
    end_ = std::move(end);
    for (const MenuEntry& pad : menuPads())
        addMenu(*menuBar()->addMenu(pad.prompt), pad, pad.number);
    showMainScreen();
}

/// A pop-up is filled each time that it is shown: its bars are then up to date, and cost nothing at the start.
void MainWindow::addMenu(QMenu& menu, const MenuEntry& content, int pad) {
    menu.setToolTipsVisible(true);
    connect(&menu, &QMenu::aboutToShow, this, [this, &menu, &content, pad] { fill(menu, content, pad); });
}

void MainWindow::fill(QMenu& menu, const MenuEntry& content, int pad) {
    qDeleteAll(menu.findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    menu.clear();
    for (const MenuEntry& entry : content.entries) {
        if (!entry.prompt) {
            menu.addSeparator();
        } else if (!entry.entries.empty()) {
            addMenu(*menu.addMenu(entry.prompt), entry, pad);
        } else {
            const Bar bar{entry, {pad, entry.number}, content.prompt};
            const BarState state = stateOf(session_, forms_, bar);
            QAction* action = menu.addAction(entry.prompt);
            action->setEnabled(state == BarState::ready);
            if (state == BarState::missing)
                action->setToolTip("本系統未提供此功能");
            // Queued, so that the pop-up has given the focus back before a form takes it.
            const auto run = [this, bar] {
                if (choose(session_, forms_, bar))
                    end_();
            };
            connect(action, &QAction::triggered, this, run, Qt::QueuedConnection);
        }
    }
}

/// It lies on the desk itself, so that it never covers a form.
void MainWindow::showMainScreen() {
    mainScreen_ = forms_.make(forms_.context("fmenuv5"));
    auto* grid = new QGridLayout(desk_->viewport());
    if (QWidget* home = homeOf(session_))
        grid->addWidget(home, 0, 0, Qt::AlignCenter);
    grid->addWidget(mainScreen_.get(), 0, 1, Qt::AlignCenter);
    mainScreen_->setAutoFillBackground(false);
    mainScreen_->setFocusPolicy(Qt::NoFocus); // a stray click must not take the keys from the form in front
    mainScreen_->show();
    mainScreen_->start();
}

void MainWindow::show(Form& form) {
    // In the frame, a form that a dialog opens would be out of reach behind that dialog.
    if (QApplication::activeModalWidget() || form.standsAlone) {
        form.setParent(this, Qt::Dialog);
        form.setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
        form.setWindowModality(Qt::ApplicationModal);
        if (form.standsAlone) {
            // Its own size, in the middle of the program's window, as a frame in the desk would have it.
            form.resize(form.sizeHint().boundedTo(desk_->viewport()->size()));
            QRect place = form.rect();
            place.moveCenter(geometry().center());
            form.move(place.topLeft());
        }
        return FormHost::show(form);
    }
    const int others = int(forms_.openForms().size()) - 1;
    QMdiSubWindow* frame = desk_->addSubWindow(&form);
    frame->setWindowIcon(windowIcon());
    frame->setGeometry(placeFor(frame->sizeHint(), desk_->viewport()->rect(), others));
    frame->move(savedPosition(form).value_or(frame->pos()));
    form.onFinished = [this, frame] {
        frame->hide();
        frame->deleteLater();
        const auto frames = desk_->subWindowList(QMdiArea::StackingOrder);
        const auto stacked = frames | std::views::reverse;
        if (const auto next = std::ranges::find_if(stacked, &QWidget::isVisible); next != stacked.end())
            raise(*static_cast<Form*>((*next)->widget()));
        else if (mainScreen_)
            mainScreen_->setFocus();
    };
    frame->show();
    raise(form);
}

void MainWindow::raise(Form& form) {
    if (form.isWindow())
        return FormHost::raise(form);
    auto* frame = static_cast<QMdiSubWindow*>(form.parentWidget());
    if (frame->isMinimized())
        frame->showNormal();
    desk_->setActiveSubWindow(frame);
    // A box that lost the focus on the way would drop its selection, and typing would add to its text.
    if (!form.isAncestorOf(focusWidget()))
        form.setFocus();
}

void MainWindow::waitFor(Form& form) {
    FormHost::waitFor(form);
    showCaption();
}

void MainWindow::showCaption() {
    setWindowTitle("進銷存貨管理系統 公司名稱:" + session_.settings[setting::companyTitle].remove(u' ') +
                   "   軟體版本:V" + programVersion);
}

/// Only the menu ends the program, unless the desktop session itself is ending.
void MainWindow::closeEvent(QCloseEvent* event) {
    event->setAccepted(qApp->isSavingSession());
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10 && !menuBar()->actions().isEmpty())
        menuBar()->setActiveAction(menuBar()->actions().front());
    else
        QMainWindow::keyPressEvent(event);
}

} // namespace qnvex::app
