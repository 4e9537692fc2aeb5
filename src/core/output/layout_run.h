#pragma once

// What the layout editor and user formulas need besides layOut().

#include "core/output/report.h"
#include "core/session/session.h"
#include "platform/report/expression/scope.h"
#include "platform/report/pages.h"

namespace qnvex {

/// The text of a layout: the site's own, or else the shipped one. Throws Error when there is neither.
QString layoutText(const Session& session, const QString& name);

/// Throws Error, with file and line, for bad syntax in the text or in the layouts that it is based on.
void checkLayout(const Session& session, const QString& name, const QString& text);

/// Lays the report out with this text in place of its layout's.
report::Pages layOutText(Session& session, const Report& report, const QString& text);

/// The report's data as an export may hand it out. Without the right to prices, that is no number but those that the
/// layout prints for everybody: rows often carry costs and amounts that no layout names. A user who may not see cost
/// gets none of the columns that the layout shows as cost, profit or margin.
Report withinRights(const Session& session, Report report);

/// The columns of the rows that the layout shows as they stand, in its order and under its captions: what a spreadsheet
/// of the report's data is headed with. Empty when the layout shows none of them so.
std::vector<std::pair<ColumnDef, QString>> shownColumns(const Session& session, const Report& report);

/// Every name that the layout reads, the site's own layout in its place: what a report's rows need besides those
/// that its own code reads.
std::set<QString> namesReadBy(const Session& session, const QString& layout);

/// Lays the text out with made-up rows and variables.
report::Pages layOutSample(Session& session, const QString& name, const QString& text);

/// The company, the settings and the tables as expressions see them. It must not outlive the session.
report::Environment expressionEnvironment(Session& session);

} // namespace qnvex
