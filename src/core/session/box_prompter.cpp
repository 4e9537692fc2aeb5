#include "core/session/box_prompter.h"

#include "core/session/waiting_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace qnvex {
namespace {

struct Appearance {
    QMessageBox::Icon icon;
    const char* caption;
    std::vector<Answer> answers;
};

const Appearance& appearanceOf(BoxKind kind) {
    using enum Answer;
    static const std::map<BoxKind, Appearance> appearances{
        {BoxKind::information, {QMessageBox::Information, "訊息視窗", {ok}}},
        {BoxKind::stop, {QMessageBox::Critical, "警示視窗", {ok}}},
        {BoxKind::stopOrCancel, {QMessageBox::Critical, "警示視窗", {ok, cancel}}},
        {BoxKind::yesNo, {QMessageBox::Question, "選擇視窗", {yes, no}}},
        {BoxKind::yesNoCancel, {QMessageBox::Question, "選擇視窗", {yes, no, cancel}}},
        {BoxKind::retryCancel, {QMessageBox::Question, "訊息視窗", {retry, cancel}}},
        {BoxKind::abortRetryIgnore, {QMessageBox::Question, "訊息視窗", {abort, retry, ignore}}},
    };
    return appearances.at(kind);
}

QPushButton* addButton(QMessageBox& window, Answer answer, bool inEnglish) {
    static constexpr struct {
        const char *chinese, *english;
    } words[] = {{"確定", "OK"},          {"取消", "Cancel"}, {"中止(&A)", "&Abort"}, {"重試(&R)", "&Retry"},
                 {"略過(&I)", "&Ignore"}, {"是(&Y)", "&Yes"}, {"否(&N)", "&No"}};
    const auto& word = words[int(answer) - int(Answer::ok)];
    // Buttons of one role keep the order in which they were added, on every desktop.
    return window.addButton(inEnglish ? word.english : word.chinese, QMessageBox::ActionRole);
}

/// Keeps all input from the forms while it runs, and ends with 1 at Tab or Esc.
class Pause : public QEventLoop {
    bool eventFilter(QObject*, QEvent* event) override {
        const auto* key = dynamic_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyPress && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Escape))
            exit(1);
        if (event->type() == QEvent::Close)
            event->ignore();
        return event->isInputEvent() || QList{QEvent::Shortcut, QEvent::Close}.contains(event->type());
    }
};

} // namespace

BoxPrompter::BoxPrompter() : waiting_(std::make_unique<WaitingWindow>()) {}

BoxPrompter::~BoxPrompter() = default;

Answer BoxPrompter::show(const Box& box) {
    waiting_->hide();
    const Appearance& appearance = appearanceOf(box.kind);
    const QString caption = inEnglish ? "Message window" : appearance.caption;
    QMessageBox window(QApplication::activeWindow());
    window.setIcon(box.exclamation ? QMessageBox::Warning : appearance.icon);
    window.setWindowTitle(box.caption.isEmpty() ? caption : box.caption);
    window.setTextFormat(Qt::PlainText);
    window.setText(box.text);

    std::map<const QAbstractButton*, Answer> answers;
    for (const Answer answer : appearance.answers) {
        QPushButton* button = addButton(window, answer, inEnglish);
        if (answers.empty() || answer == box.preferred)
            window.setDefaultButton(button);
        // Esc means Cancel, No, or the only answer there is.
        if (answer == appearance.answers.back() && answer != Answer::ignore)
            window.setEscapeButton(button);
        answers[button] = answer;
    }
    // Or a short text would cut the caption off.
    if (auto* grid = qobject_cast<QGridLayout*>(window.layout()))
        grid->setColumnMinimumWidth(grid->columnCount() - 1, 180);
    window.exec();
    return answers[window.clickedButton()];
}

void BoxPrompter::progress(const QString& text, int done, int total) {
    if (text.isEmpty())
        waiting_->hide();
    else
        waiting_->report(text, done, total);
}

std::optional<QString> BoxPrompter::chooseFile(const FileRequest& request) {
    waiting_->hide();
    QFileDialog dialog(QApplication::activeWindow(), request.prompt, request.start, request.filter);
    switch (request.purpose) {
    case FileRequest::Purpose::open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileRequest::Purpose::save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        break;
    case FileRequest::Purpose::folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    }
    // The dialog adds the extension itself, so that its question about overwriting is about the right file.
    const auto followFilter = [&dialog](const QString& filter) {
        static const QRegularExpression extension(R"(\*\.(\w+))");
        dialog.setDefaultSuffix(extension.match(filter).captured(1));
    };
    if (request.purpose == FileRequest::Purpose::save) {
        followFilter(dialog.selectedNameFilter());
        QObject::connect(&dialog, &QFileDialog::filterSelected, followFilter);
    }
    if (!request.button.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.button);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

void BoxPrompter::openInDesktop(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo::exists(path))
        stop((inEnglish ? "The file cannot be opened: " : "無法開啟檔案: ") + shown);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        // The file was written all the same; it can be taken elsewhere or opened later.
        inform(inEnglish ? "The file is in " + shown + "\nNo program on this computer opens files of its kind."
                         : "檔案已存放在 " + shown + "\n這台電腦沒有可以開啟這種檔案的程式。");
}

bool BoxPrompter::pause(std::chrono::milliseconds time) {
    Pause loop;
    qApp->installEventFilter(&loop);
    QTimer::singleShot(time, &loop, &QEventLoop::quit);
    return loop.exec() == 0;
}

std::optional<QString> BoxPrompter::askPassword(const QString& question) {
    waiting_->hide();
    bool given = false;
    const QString password =
        QInputDialog::getText(QApplication::activeWindow(), "密碼", question, QLineEdit::Password, {}, &given);
    return given ? std::optional(password) : std::nullopt;
}

void BoxPrompter::beep() {
    QApplication::beep();
}

} // namespace qnvex
