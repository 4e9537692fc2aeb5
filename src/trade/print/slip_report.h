#pragma once

// The steps from a stored document to what its layout prints.

#include "core/output/report.h"
#include "trade/document/kind.h"

namespace qnvex::trade {

/// A printed line's amount, rounded as the document's total rounds it.
inline constexpr auto lineMoney = numberColumn("money");

/// The lines and the header's variables, under the company title that the document names.
Report slipReport(Session& session, const DocumentKind& kind, const Document& slip);

/// The lines of a footer that the settings let a document print, as one text.
QString footerText(Session& session, const QString& code);

/// Joins the lines of one goods group, colour and price into the first of them.
void foldSizes(Store& store, WorkTable& lines);
void renumber(WorkTable& lines);
/// Closes a page that is not full with a mark and blank rows.
void fillLastPage(WorkTable& lines, int linesPerPage);
/// Fills the last page to 5 × setting 1:375 lines, and gives that number; 0, and nothing filled, when it is not set.
int fillBlocks(const Settings& settings, WorkTable& lines);

/// Zeroes the unit prices, the amount and the tax, and has the layout leave out whatever is money.
void hidePrices(Report& report);
/// Zeroes all other money too, so that neither an export nor a custom layout gives it away.
void withholdMoney(Report& report);

} // namespace qnvex::trade
