#pragma once

namespace qnvex {

class Form;

/// Runs the form's script in prg/, if the site has one. A script that fails is reported and the form goes on.
///
/// The script sees the library's procedures, and the form as `ooKey`: `ooKey.caption`, the form's switches, and each
/// control by name with `caption`, `visible` and `enabled`. A grid's columns are its members:
/// `ooKey.xbrowse1.rem.visible = false`.
void runSiteScript(Form& form);

} // namespace qnvex
