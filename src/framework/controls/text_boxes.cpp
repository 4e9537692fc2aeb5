// The boxes that are typed into: line, combo, picture path and memo.

#include "core/look/icons.h"
#include "framework/controls/field_box.h"
#include "framework/controls/text_entry.h"
#include "framework/form/form.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qnvex {
namespace {

using fields::Gesture;

/// White while it takes input, tinted otherwise; the text stays black so that a browsed record reads well.
void showOpen(QWidget* editor, bool open) {
    // The property is set by name because line and memo editors share no base class with
    // setReadOnly. An editor without a property of that name would change colour and still take
    // typing.
    QPalette colours = editor->palette();
    colours.setColor(QPalette::Base, open ? QColor(Qt::white) : QColor(0xf4, 0xf3, 0xec));
    editor->setPalette(colours);
    editor->setProperty("readOnly", !open);
}

// A field box around a line editor, which leaves the telling of typed from shown text to its
// TextEntry. editor is the whole widget that gets the width, line the part typed into: one and the
// same in a plain box, but a part of the combo or picture box.
class LineBox : public FieldBox {
public:
    LineBox(Form& form, const Field& field, QWidget* editor, QLineEdit* line)
        : FieldBox(form, field, editor), line_(line), entry_(line, [this] { return where(); }) {
        // Shows the field's value at once, so where() must already give a row while the box is
        // being built.
        entry_.begin(field_);
    }

    void takeFocus() override { line_->setFocus(); }
    void enter() override {
        FieldBox::enter();
        line_->selectAll();
    }
    bool leave() override {
        const bool left = entry_.leave();
        // Back to the start, so that a long value shows its beginning. After a refusal the typed
        // text stays selected for correction.
        if (left)
            line_->setCursorPosition(0);
        return left;
    }
    void discard() override {
        entry_.discard();
        line_->setCursorPosition(0);
    }
    bool holdsTyping() const override { return entry_.holdsTyping(); }
    QString text() const override { return line_->text(); }

protected:
    void show(bool open) override {
        showOpen(line_, open);
        // The refresh may select the text of a line that its window counts as focused, so the
        // selection is taken off afterwards in any box that is not the current one.
        entry_.refresh();
        if (form.current() != this)
            line_->deselect();
    }
    // A pop-up that was cancelled also counts as handled; only a field without a command for the
    // gesture answers false.
    bool command(Gesture gesture) override { return entry_.command(gesture) != TextEntry::Commanded::nothing; }

    /// A small picture inside the box that says it has a pop-up, and opens it. Returns its width.
    int addPopUpButton(Icon glyph) {
        QObject::connect(line_->addAction(icon(glyph), QLineEdit::TrailingPosition), &QAction::triggered, line_,
                         [this] {
                             // A click on the button of a box that did not become the current one
                             // does nothing.
                             if (form.current() == this)
                                 command(Gesture::doubleClick);
                         });
        return 24;
    }

    // extra is the room taken by a button or arrow, so that the text keeps its full width. A wide
    // field gets only a minimum and may stretch.
    void setWidth(int extra) {
        const int width = boxWidth(*editor_, fields::shownWidth(field_)) + extra;
        editor_->setMinimumWidth(width);
        if (!field_.isWide)
            editor_->setMaximumWidth(width);
    }

    QLineEdit* line_;
    TextEntry entry_;
};

class PlainBox : public LineBox {
public:
    PlainBox(Form& form, const Field& field, QLineEdit* line) : LineBox(form, field, line, line) {
        const bool hasPicker = field.reference && field.reference->picker && !field.isMainKey;
        const bool hasCalendar = field.column.kind == Kind::date;
        // Only the branch taken adds its button, so a field gets one at most: none when read-only,
        // and the search one before the calendar.
        setWidth(field.isReadOnly ? 0
                 : hasPicker      ? addPopUpButton(Icon::search)
                 : hasCalendar    ? addPopUpButton(Icon::calendar)
                                  : 0);
    }
};

class ComboBox : public LineBox {
public:
    ComboBox(Form& form, const Field& field, QComboBox* box) : LineBox(form, field, box, editable(box)), box_(box) {
        // Qt's own completer would finish a code while it is being typed, and its insert policy
        // would add typed text to the choices on Enter.
        box->setCompleter(nullptr);
        box->setInsertPolicy(QComboBox::NoInsert);
        setWidth(22);
        // This signal comes only from a clerk's choice. The combo has then put the whole entry
        // into the line, such as "01  現金", so the value kept with it, "01", is typed over that.
        QObject::connect(box, &QComboBox::activated, box, [this](int index) {
            entry_.type(box_->itemData(index).toString());
            this->form.settle();
        });
    }

    void takeFocus() override { box_->setFocus(); }
    // The choices are fetched anew on each entry, so the list follows what the session offers now.
    // Signals are blocked, so that refilling does not look like a change of choice.
    void enter() override {
        const QSignalBlocker quiet(box_);
        box_->clear();
        form.attempt([this] {
            for (const Option& option : field_.choices(form.session)) {
                const QString value = fields::display(field_, form, option.value);
                box_->addItem((value + "  " + option.caption).trimmed(), value);
            }
        });
        // The list is made as wide as its longest entry, since a code with its caption seldom fits
        // the width of the box.
        box_->view()->setMinimumWidth(box_->view()->sizeHintForColumn(0) + 30);
        // Asks the base class by name, because this box's own text() reads the line, which
        // clearing and filling the list may have changed.
        box_->setCurrentIndex(box_->findData(FieldBox::text()));
        LineBox::enter();
    }
    bool keyPressed(const QKeyEvent& event) override {
        if (event.key() == Qt::Key_Down && event.modifiers() == Qt::AltModifier)
            return command(Gesture::doubleClick);
        return LineBox::keyPressed(event);
    }

private:
    static QLineEdit* editable(QComboBox* box) {
        box->setEditable(true);
        return box->lineEdit();
    }
    // A command or pop-up of the field goes first, and the list drops down only when there is
    // none. It must be the current box, as the list is filled on entering.
    bool command(Gesture gesture) override {
        if (LineBox::command(gesture))
            return true;
        if (gesture != Gesture::doubleClick || form.current() != this)
            return false;
        box_->showPopup();
        return true;
    }

    QComboBox* box_;
};

class PictureBox : public LineBox {
public:
    PictureBox(Form& form, const Field& field)
        : LineBox(form, field, new QWidget(&form), new QLineEdit(&form)), frame_(makeLabel({})) {
        frame_->setFrameShape(QFrame::StyledPanel);
        frame_->setAlignment(Qt::AlignCenter);
        frame_->setFixedHeight(field.shownLines * frame_->fontMetrics().height());
        auto* column = new QVBoxLayout(editor_);
        column->setContentsMargins({});
        column->addWidget(frame_);
        // The caption names the path, so it stands in front of the path and not of the picture.
        auto* path = new QHBoxLayout;
        path->setSpacing(4);
        if (label_)
            path->addWidget(label_);
        path->addWidget(line_, 1);
        column->addLayout(path);
        // Sets the minimum width that show scales the picture to, so it has to be done before the
        // first picture is shown.
        setWidth(addPopUpButton(Icon::picture));
        // A path that the form works out is nothing to read or to type.
        line_->setHidden(bool(field.computation));
    }

    bool mousePressed(QWidget& target, const QMouseEvent& event) override {
        // On a field with a labelClick, a press on the picture itself answers false here, without
        // asking LineBox.
        return !(&target == frame_ && field_.labelClick.isSet()) && LineBox::mousePressed(target, event);
    }

private:
    void show(bool open) override {
        LineBox::show(open);
        const QString path = FieldBox::text();
        // Showing happens often, and the file is read only when the path differs from the last
        // one. A file replaced under the same path therefore keeps its old picture on the screen.
        if (path == std::exchange(path_, path))
            return;
        // A path stored with backslashes is read as well. A relative one is taken from the working
        // folder, the counterpart of storedPicturePath.
        QImageReader reader(form.session.folder.filePath(QString(path).replace(u'\\', u'/')));
        // Turns a photo upright by the orientation kept in its file.
        reader.setAutoTransform(true);
        const QImage image = path.isEmpty() ? QImage() : reader.read();
        const QSize room(editor_->minimumWidth() - 4, frame_->height() - 4);
        const auto shape = field_.isStretched ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio;
        // An empty path or unreadable file clears the frame, so the former record's picture does
        // not stay. When not stretched, a 400 by 200 picture in a room of 100 by 100 becomes 100
        // by 50.
        frame_->setPixmap(image.isNull() ? QPixmap()
                                         : QPixmap::fromImage(image.scaled(room, shape, Qt::SmoothTransformation)));
    }

    QLabel* frame_;
    QString path_;
};

// Does for a memo what TextEntry does for a line. The document's modified flag tells whether
// something was typed, and shown_ is the value last put on the screen.
class MemoBox : public FieldBox {
public:
    MemoBox(Form& form, const Field& field, QPlainTextEdit* memo)
        : FieldBox(form, field, memo), memo_(memo), composition_(new Composition(memo)) {
        // Two lines at least. With shownLines of 5 the height is fixed at five lines; with 0 it
        // starts at two and may grow.
        const int height = std::max(field.shownLines, 2) * memo->fontMetrics().lineSpacing() + 12;
        memo->setMinimumSize(boxWidth(*memo, fields::shownWidth(field)), height);
        if (field.shownLines > 0)
            memo->setMaximumHeight(height);
        discard();
    }

    void enter() override {
        FieldBox::enter();
        memo_->moveCursor(QTextCursor::End);
    }
    bool leave() override {
        // Text still being composed must be in the memo before it is read, or it would be lost.
        // The text is then copied, because the rules may refresh the form and show the row's value
        // over it.
        composition_->settle();
        const QString typed = memo_->toPlainText();
        const bool changed = memo_->document()->isModified();
        const bool left = fields::leave(
            field_, [this] { return where(); }, shown_,
            [&] { return changed ? std::optional(fields::parse(field_, form, typed)) : std::nullopt; });
        if (!left)
            type(typed);
        return left;
    }
    void discard() override {
        composition_->discard();
        shown_ = fields::valueOf(field_, where());
        // Setting the plain text also clears the modified flag, so the memo counts as untouched
        // again.
        memo_->setPlainText(shown_.toText());
    }
    bool holdsTyping() const override { return composition_->isComposing() || memo_->document()->isModified(); }
    QString text() const override { return memo_->toPlainText(); }

    /// Enter starts a new line, except in an untouched memo, which a clerk walks through like any other field.
    bool keyPressed(const QKeyEvent& event) override {
        const bool shift = event.modifiers().testFlag(Qt::ShiftModifier);
        // Shift+Enter gives a new line even in an untouched memo, and Ctrl+Enter never does.
        if (isEnter(event) && (shift || memo_->document()->isModified()) &&
            !event.modifiers().testFlag(Qt::ControlModifier)) {
            memo_->insertPlainText("\n");
            return true;
        }
        if (event.key() == Qt::Key_Up || event.key() == Qt::Key_Down) {
            QTextCursor caret = memo_->textCursor();
            const bool moved = caret.movePosition(event.key() == Qt::Key_Up ? QTextCursor::Up : QTextCursor::Down,
                                                  shift ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
            memo_->setTextCursor(caret);
            // An arrow that cannot move the caret any further counts as not handled. With Shift
            // the move extends the selection.
            return moved;
        }
        return FieldBox::keyPressed(event);
    }

private:
    void show(bool open) override {
        // Read-only being equal to open means that the two disagree, so the look is changed only
        // when needed.
        if (memo_->isReadOnly() == open)
            showOpen(memo_, open);
        // Compared by value, so a refresh leaves typed text alone unless the row's value itself
        // has changed.
        if (fields::valueOf(field_, where()) != shown_)
            discard();
    }
    bool command(Gesture gesture) override {
        if (!fields::hasCommand(field_, gesture))
            return false;
        composition_->settle();
        // The answer is not stored at once as in a line; it waits in the memo until the box is
        // left.
        if (const auto answer = fields::runCommand(field_, gesture, where(), text()))
            type(*answer);
        return true;
    }
    void type(const QString& text) {
        memo_->setPlainText(text);
        // Without the flag, leave would take the new text for untouched and not store it.
        memo_->document()->setModified(true);
        memo_->moveCursor(QTextCursor::End);
    }

    QPlainTextEdit* memo_;
    Composition* composition_;
    Value shown_;
};

} // namespace

FieldBox& makeTextBox(Form& form, const Field& field) {
    switch (field.style) {
    case Field::Style::memo:
        return form.addControl<MemoBox>(field, new QPlainTextEdit(&form));
    case Field::Style::combo:
        return form.addControl<ComboBox>(field, new QComboBox(&form));
    case Field::Style::picture:
        return form.addControl<PictureBox>(field);
    default:
        return form.addControl<PlainBox>(field, new QLineEdit(&form));
    }
}

} // namespace qnvex
