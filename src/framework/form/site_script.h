#pragma once

#include <QPoint>
#include <QString>

#include <optional>

namespace qnvex {

class Form;

/// Runs the form's script in prg/, if the site has one. A script that fails is reported and the form goes on.
///
/// The script sees the library's procedures, and the form as `ooKey`: `ooKey.caption`, the form's switches, and each
/// control by name with `caption`, `visible` and `enabled`. A grid's columns are its members:
/// `ooKey.xbrowse1.rem.visible = false`. prg/stdscreen.js describes the switches that every form has.
void runSiteScript(Form& form);

/// Runs the site's program prg/<program>.js, which sees the library and the form as the form's script does. A program
/// that is missing or fails is reported.
void runFormProgram(Form& form, const QString& program);

/// A script that changes nothing, and lists what can be changed on this form.
QString starterScript(Form& form);

/// The saved position that the form's switch `pxytype` chooses, if it chooses one.
std::optional<QPoint> savedPosition(const Form& form);

} // namespace qnvex
