/*
 * Follows the text of one line editor from the key press to the row. shownText_ and shown_ hold
 * what was last shown or stored, so differing text counts as typed; entered_ keeps the value the
 * rules compare with. A Composition gathers input method text and is settled before the editor is
 * read for storing, leaving or a command. begin has to come first, since the other steps use its
 * field.
 */
#include "framework/controls/text_entry.h"

#include "framework/form/form.h"

#include <QApplication>
#include <QInputMethodEvent>

namespace qnvex {

Composition::Composition(QWidget* editor) : QObject(editor) {
    editor->installEventFilter(this);
}

bool Composition::eventFilter(QObject*, QEvent* event) {
    // Each such event carries the whole text being composed, and an empty one once it is
    // committed, so composed_ empties itself. Answering false lets the editor have the event too.
    if (event->type() == QEvent::InputMethod)
        composed_ = static_cast<QInputMethodEvent*>(event)->preeditString();
    return false;
}

void Composition::settle() {
    if (composed_.isEmpty())
        return;
    QGuiApplication::inputMethod()->commit();
    if (composed_.isEmpty())
        return;
    // This input method does not commit when asked.
    QInputMethodEvent commit;
    // The text is copied into the event before discard, which empties composed_.
    commit.setCommitString(composed_);
    discard();
    QCoreApplication::sendEvent(parent(), &commit);
}

void Composition::discard() {
    if (composed_.isEmpty())
        return;
    QGuiApplication::inputMethod()->reset();
    QInputMethodEvent nothing;
    // The empty event removes the composed text from the editor and, through the filter, from
    // composed_.
    QCoreApplication::sendEvent(parent(), &nothing);
}

TextEntry::TextEntry(QLineEdit* editor, std::function<Entry()> where)
    : editor_(editor), composition_(new Composition(editor)), where_(std::move(where)) {
    // textEdited does not fire for setText, so show and type do not set off edited, nor does
    // edited itself.
    QObject::connect(editor, &QLineEdit::textEdited, editor, [this] { edited(); });
}

void TextEntry::begin(const Field& field) {
    field_ = &field;
    editor_->setAlignment(fields::isNumeric(field) ? Qt::AlignRight : Qt::AlignLeft);
    editor_->setEchoMode(field.isSecret ? QLineEdit::Password : QLineEdit::Normal);
    discard();
}

void TextEntry::discard() {
    composition_->discard();
    show(fields::valueOf(*field_, where_()));
    entered_ = shown_;
}

void TextEntry::refresh() {
    if (const Value value = fields::valueOf(*field_, where_()); value != shown_)
        show(value);
}

void TextEntry::show(const Value& value) {
    shown_ = value;
    const Entry at = where_();
    editor_->setText(fields::display(*field_, at.form, value, &at.row));
    // Read back from the editor, which may have altered the text, as a length limit does.
    shownText_ = editor_->text();
    editor_->setCursorPosition(0);
    if (editor_->hasFocus() || editor_->window()->focusWidget() == editor_)
        editor_->selectAll();
}

void TextEntry::type(const QString& text) {
    editor_->setText(text);
    editor_->selectAll();
}

void TextEntry::edited() {
    Form& form = where_().form;
    if (const QString capitals = editor_->text().toUpper();
        fields::wantsCapitals(*field_, form) && capitals != editor_->text()) {
        // setText moves the cursor to the end. Typing "a" after the X in "XY" must leave it after
        // the A in "XAY".
        const int caret = editor_->cursorPosition();
        editor_->setText(capitals);
        editor_->setCursorPosition(caret);
    }
    if (field_->typing.isSet()) {
        // The typing handler works on the row, so the row gets the text first.
        storeQuietly();
        form.attempt(field_->typing, where_());
    }
}

void TextEntry::storeQuietly() {
    composition_->settle();
    if (editor_->text() == shownText_)
        return;
    try {
        const Entry at = where_();
        // Unreadable text throws before the row is touched and still counts as typed. entered_
        // stays as it was, so leave sees a change stored here.
        at.row.set(field_->column, fields::parse(*field_, at.form, editor_->text(), &at.row));
        shown_ = at.row.value(field_->column.name);
        shownText_ = editor_->text();
    } catch (const Refusal&) {
        // Leaving the box will say what is wrong with it.
    }
}

bool TextEntry::leave() {
    composition_->settle();
    const QString text = editor_->text();
    // Untouched text is not parsed again: 1.2345 shown as 1.23 stays 1.2345 in the row.
    const bool typed = text != shownText_;
    const bool left = fields::leave(*field_, where_, entered_, [&] {
        const Entry at = where_();
        return typed ? std::optional(fields::parse(*field_, at.form, text, &at.row)) : std::nullopt;
    });
    if (left) {
        discard();
    } else {
        // Refreshing may overwrite the editor, so the refused text is put back after it, selected
        // for correction.
        refresh();
        type(text);
    }
    return left;
}

TextEntry::Commanded TextEntry::command(fields::Gesture gesture) {
    if (!fields::hasCommand(*field_, gesture))
        return Commanded::nothing;
    composition_->settle();
    // A form's own command works on the row, so the row must hold what the box shows.
    const bool own = (gesture == fields::Gesture::doubleClick ? field_->doubleClick : field_->rightClick).isSet();
    if (own)
        storeQuietly();
    const auto answer = fields::runCommand(*field_, gesture, where_(), editor_->text());
    if (!answer)
        return Commanded::ran;
    type(*answer);
    // type has selected the whole text, and the next key would wipe the phrase just added.
    if (field_->phraseGroup)
        editor_->end(false);
    // At once, so that the names looked up from a picked code show. The checks wait until the box is left.
    storeQuietly();
    where_().form.refresh();
    return !own && field_->reference ? Commanded::codePicked : Commanded::answered;
}

std::optional<fields::Gesture> TextEntry::gestureOf(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Menu || (event.key() == Qt::Key_F2 && event.modifiers() == Qt::ShiftModifier))
        return fields::Gesture::rightClick;
    // Other modifiers are not looked at here, so Ctrl+F2 also counts as a double click.
    return event.key() == Qt::Key_F2 ? std::optional(fields::Gesture::doubleClick) : std::nullopt;
}

std::optional<fields::Gesture> TextEntry::gestureOf(const QMouseEvent& event) {
    if (event.button() == Qt::RightButton)
        return fields::Gesture::rightClick;
    return event.type() == QEvent::MouseButtonDblClick ? std::optional(fields::Gesture::doubleClick) : std::nullopt;
}

} // namespace qnvex
