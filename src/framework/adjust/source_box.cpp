/*
 * Wraps a plain text edit as a form control and paints line numbers in a margin beside it. The
 * text goes in through the constructor, later edits are announced through onEdited, and source()
 * or text() reads it back. Keys offered to keyPressed() are either passed on to the edit or
 * refused.
 */
#include "framework/adjust/source_box.h"

#include "framework/form/form.h"

#include <QFontDatabase>
#include <QPainter>
#include <QTextBlock>

namespace qnvex {

// Makes keyPressEvent() public, so that SourceBox can hand keys straight to the edit.
class SourceBox::Editor : public QPlainTextEdit {
public:
    using QPlainTextEdit::keyPressEvent;

    Editor(const QString& text, QWidget* parent) : QPlainTextEdit(text, parent) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSize(10);
        setFont(fixed);
        setLineWrapMode(NoWrap);
        setMinimumSize(600, 480);
        setViewportMargins(gutterWidth, 0, 0, 0);
        connect(this, &QPlainTextEdit::updateRequest, this, [this] { update(0, 0, gutterWidth, height()); });
    }

private:
    static constexpr int gutterWidth = 36;

    /// The scroll area's own paint event covers the margin; the text is painted on the viewport.
    bool event(QEvent* event) override {
        // The numbers are painted here because a QPainter may work on a widget only while its
        // paint event is being handled.
        const bool handled = QPlainTextEdit::event(event);
        if (event->type() == QEvent::Paint)
            paintLineNumbers();
        return handled;
    }

    void paintLineNumbers() {
        QPainter painter(this);
        painter.setPen(Qt::darkGray);
        painter.setClipRect(0, viewport()->y(), gutterWidth, viewport()->height());
        // Starts at the first visible line and stops below the viewport, so a long text costs no
        // more than the lines in sight.
        for (QTextBlock line = firstVisibleBlock(); line.isValid(); line = line.next()) {
            const QRectF area = blockBoundingGeometry(line).translated(contentOffset());
            if (area.top() > viewport()->height())
                break;
            painter.drawText(QRectF(0, viewport()->y() + area.top(), gutterWidth - 4, area.height()),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(line.blockNumber() + 1));
        }
    }
};

SourceBox::SourceBox(Form& form, const QString& text, std::function<void()> onEdited)
    : Control(form, "source"), editor_(new Editor(text, &form)), composition_(new Composition(editor_)) {
    // Connected after the editor has its text, so the initial text does not count as an edit.
    QObject::connect(editor_, &QPlainTextEdit::textChanged, &form, std::move(onEdited));
}

QString SourceBox::source() {
    composition_->settle();
    return text();
}

QString SourceBox::text() const {
    return editor_->toPlainText();
}

bool SourceBox::isModified() const {
    return editor_->document()->isModified();
}

void SourceBox::goToLine(int line) {
    const int index = std::clamp(line, 1, editor_->blockCount()) - 1;
    editor_->setTextCursor(QTextCursor(editor_->document()->findBlockByNumber(index)));
}

QWidget* SourceBox::widget() const {
    return editor_;
}

bool SourceBox::keyPressed(const QKeyEvent& event) {
    // Only a bare Tab is taken; with a modifier it is refused below.
    if (event.key() == Qt::Key_Tab && event.modifiers() == Qt::NoModifier)
        editor_->insertPlainText("  "); // a layout may hold no tabs
    else if (isEnter(event) || event.key() == Qt::Key_Up || event.key() == Qt::Key_Down)
        editor_->keyPressEvent(std::unique_ptr<QKeyEvent>(event.clone()).get());
    else
        return false;
    return true;
}

bool SourceBox::mousePressed(QWidget& target, const QMouseEvent& event) {
    const bool refused = Control::mousePressed(target, event);
    if (event.button() == Qt::RightButton)
        form.showEditMenu(event.globalPosition().toPoint());
    return refused;
}

} // namespace qnvex
