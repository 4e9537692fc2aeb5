#pragma once

namespace qnvex {
class FormRegistry;
}

namespace qnvex::accounts {

/// The customer statements by lines (`pctmde4`), of the month's documents (`pctmde3`, by customer category
/// `pctmdekd`) and for mailing (`pctmde5`, over a range of dates `pctmded`), and the
/// continuous statement of a range or group of customers (`pctmchr`).
void registerStatementForms(FormRegistry& forms);

} // namespace qnvex::accounts
