#pragma once

// What a field does, whether it stands in a box or in a grid cell.

#include "framework/controls/field.h"

namespace qnvex::fields {

Value valueOf(const Field& field, Entry at);
/// `row` is the one that the value stands in, where the field's decimals may differ from row to row.
QString display(const Field& field, const Form& form, const Value& value, const Row* row = nullptr);
/// Throws a Refusal for an impossible date, letters in a number, or a value too wide for the column.
Value parse(const Field& field, const Form& form, const QString& text, const Row* row = nullptr);

bool isTicked(const Value& value);
bool isNumeric(const Field& field);
/// The room that it needs, in Latin characters.
int shownWidth(const Field& field);
/// Whether it takes input in the form's present mode.
bool isOpen(const Field& field, Entry at);
/// Whether typed letters become capitals.
bool wantsCapitals(const Field& field, const Form& form);

/// The value that text typed into a list seeks in this column: a code in capitals where codes are typed so. Nothing
/// while the text cannot be read yet, as a date half typed.
std::optional<Value> sought(const Field& field, const Form& form, const QString& typed);

void enter(const Field& field, Entry at);
/// Puts the typed value, if there is one, into the row and runs the key check and the rules for leaving.
/// On a refusal it shows the message, puts the old value back and returns false.
bool leave(const Field& field, const std::function<Entry()>& where, const Value& before,
           const std::function<std::optional<Value>()>& typed);

enum class Gesture { doubleClick, rightClick };
/// Whether the gesture does anything in this field.
bool hasCommand(const Field& field, Gesture gesture);
/// Runs the field's own command or its pop-up: picker, query dialog, calendar, phrases or picture file.
/// `text` is what the box holds. Returns the text to put there when a pop-up gave one.
std::optional<QString> runCommand(const Field& field, Gesture gesture, Entry at, const QString& text);
/// After code has added to the text under the cursor: lets typing go on at its end, instead of replacing it.
void continueAtEnd(Form& form);

} // namespace qnvex::fields
