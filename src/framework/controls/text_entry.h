#pragma once

#include "framework/controls/field_rules.h"

#include <QLineEdit>

namespace qnvex {

/// Keeps what an input method is still composing in an editor, so that leaving the editor cannot lose it.
class Composition : public QObject {
public:
    explicit Composition(QWidget* editor);

    /// Makes the composed text part of the editor's own.
    void settle();
    void discard();
    bool isComposing() const { return !composed_.isEmpty(); }

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    QString composed_;
};

/// A line editor working for a field: the box of a form, or the open cell of a grid.
/// It tells typed text from shown text, so that a refresh neither wipes an entry nor rounds a value nobody touched.
class TextEntry {
public:
    /// `where` gives the row that the field belongs to at this moment.
    TextEntry(QLineEdit* editor, std::function<Entry()> where);

    /// Starts on a field, showing its value.
    void begin(const Field& field);
    /// Shows the value again when it changed behind the editor's back.
    void refresh();
    void discard();
    bool holdsTyping() const { return composition_->isComposing() || editor_->text() != shownText_; }
    /// Stores and checks; see fields::leave.
    bool leave();
    enum class Commanded {
        nothing,   // the field has no command for the gesture
        ran,       // its command ran, or its pop-up was cancelled
        answered,  // a pop-up put its answer into the box
        codePicked // a picker or query dialog put a chosen code into the box
    };
    /// Runs the field's command for the gesture.
    Commanded command(fields::Gesture gesture);
    /// As if it had been typed.
    void type(const QString& text);

    /// F2 and Shift+F2 stand for the two clicks.
    static std::optional<fields::Gesture> gestureOf(const QKeyEvent& event);
    static std::optional<fields::Gesture> gestureOf(const QMouseEvent& event);

private:
    void show(const Value& value);
    void edited();
    /// Puts the text into the row unchecked, when it can be read at all.
    void storeQuietly();

    QLineEdit* editor_;
    Composition* composition_;
    std::function<Entry()> where_;
    const Field* field_ = nullptr;
    Value shown_;
    QString shownText_;
    Value entered_;
};

} // namespace qnvex
