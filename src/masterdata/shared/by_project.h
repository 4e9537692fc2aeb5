#pragma once

#include "framework/kinds/report_form.h"

namespace qnvex::masterdata {

/// A list of one kind of document for a range of projects, by project: the list's own criteria under the range, and
/// its own rows, in project order, each project's in the list's order. The list's query takes the range, as
/// `criteria.oneOrRange(project)` on the column of its rows that names the project (in the list itself that is its
/// box for one project, or nothing), and so a project's list adds up as the list does for that project alone. A list
/// with a box for one project leaves it out of the criteria that it gives here (`ProjectBox::none`). Each layout
/// that the list would choose gives way to its twin by project in `layouts`; a site's own layout stands as it is.
/// Whether a list shows its box for one project: not where the range of its twin by project stands above it.
enum class ProjectBox { one, none };

/// How the rows of a list that streams them come by project: held whole and sorted, or, where the list's run reads
/// little before its stream and the range names few projects, each project's from the list of that project alone, one
/// project after another, so that a first page reads a part of the first project's (`Runs::eachProject`). The whole
/// range's run still gives the variables, such as the totals of all the projects.
enum class Runs { whole, eachProject };

/// Where it is given, each project's stream of a list run a project after another (`Runs::eachProject`): the list's
/// stream of that project alone, made without what the list's run reads before its stream, whose count is then that of
/// the whole range's run.
using ProjectStream = std::function<std::shared_ptr<RowStream>(Session&, const Criteria&)>;

ReportKind byProject(ReportKind list, const ColumnDef& project, const QString& caption,
                     std::map<QString, QString> layouts, Runs runs = Runs::whole, ProjectStream streamOf = {});

/// Whether the list runs as its twin by project: a list that adds up its rows then keeps each project's apart.
bool isByProject(const Criteria& criteria, const ColumnDef& project);

} // namespace qnvex::masterdata
