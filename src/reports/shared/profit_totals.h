#pragma once

// What the profit totals share between adding the lines up here, in place, and having the store add them up: the
// columns that a group's first line keeps, and the keys alone that counting the groups reads.

#include "reports/shared/profit_costing.h"

#include <set>
#include <string>

namespace qnvex::reports::profit {

/// Column names, as their views.
using Names = std::set<std::string, std::less<>>;

/// What the totals keep of a group's first line, where the query keeps only what is printed, or prints rows of its
/// own: every column that the line query would keep of it but for costing. None where it keeps every column.
std::optional<Names> keptOfFirstLines(const Criteria& criteria, const ProfitQuery& query,
                                      const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums);

/// The line query as counting its groups reads it: only the keys and what is glanced at, and of the slip and the goods
/// only what those are.
LineQuery keysOnly(LineQuery lines, const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& glanced = {});

/// The totals of the lines, live and carried forward, added up by the store where it brings rows dearly, so that a
/// year of lines need not cross the network to be costed one by one: each reading's groups of lines alike, added up
/// by `keys` in the order of their first lines, sales before returns, as the lines read in place would be, so that a
/// total keeps the columns of its first line. None where the store brings rows cheaply, the totals keep every column
/// of a line, or costing cannot be asked of the store.
std::optional<WorkTable> totalsByStore(Session& session, const Criteria& criteria, const Costing& costing,
                                       const std::vector<ColumnDef>& keys, const std::vector<ColumnDef>& sums,
                                       bool withSales, const std::optional<Names>& kept);

/// The groups of the query's lines counted by the store, for one that brings rows dearly, so that a year of lines need
/// not cross to be counted: the keys of every reading of the sales and the returns, live and carried forward, taken
/// once together, and counted for each value of the first key. Only those values and their counts come back. None
/// where a key is neither the line's, its slip's, its goods item's nor one that the query works out.
std::optional<GroupCount> countedByStore(Session& session, const Criteria& criteria, const ProfitQuery& query,
                                         const std::vector<ColumnDef>& keys);

} // namespace qnvex::reports::profit
