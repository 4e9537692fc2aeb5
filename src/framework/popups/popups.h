#pragma once

#include <memory>

namespace qnvex {

class Form;
class FormRegistry;
struct FormContext;

/// The group whose phrases every box offers.
inline constexpr auto sharedPhrases = "共用片語";

/// `zrcalendar`: the key and the result are dates in ISO form.
void registerCalendar(FormRegistry& forms);
/// `calculator`.
void registerCalculator(FormRegistry& forms);
/// `lookphrase` offers the phrases of the option `group` and hands back the chosen one.
/// `showphoto` shows the picture whose path is the key, and hands back the path. `bigphoto` only shows it.
/// `remark` shows the key as a long text under the option `caption`, and hands it back as it was edited; with the
/// option `readOnly` it is only shown.
void registerTextPopUps(FormRegistry& forms);
/// `remark`'s window, for a form of another name that edits a long text.
std::unique_ptr<Form> remarkWindow(FormContext context);

} // namespace qnvex
