#pragma once

// The documents of a side of the sales reports, and how their lines are queried: what the readers of the lines share,
// whether they read them joined to their slips, read them in the file's order or have the store add them up.

#include "reports/shared/sales_lines.h"
#include "schema/tables/hobitem.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"

namespace qnvex::reports::salesLines {

/// The documents of one side: its lines and slips, live and carried forward, and the names that conditions use.
struct SaleTables {
    const TableDef& lines;
    const TableDef& slips;
    const TableDef& carriedLines;
    const TableDef& carriedSlips;
    ColumnDef lineNumber;
    ColumnDef slipNumber;
    ColumnDef lineDate;
    ColumnDef slipDate;
    ColumnDef goodsCode;
    /// Of the lines and the slips; returns have none.
    std::optional<ColumnDef> lineOpening;
    std::optional<ColumnDef> slipOpening;
};

inline const SaleTables sales{opitem::table,   outp::table,   hopitem::table,    houtp::table,
                              opitem::tradeno, outp::tradeno, opitem::tradedate, outp::tradedate,
                              opitem::goodno,  opitem::hmark, outp::hmark};
inline const SaleTables returns{obitem::table,   outback::table,   hobitem::table,    houtback::table,
                                obitem::tradeno, outback::tradeno, obitem::tradedate, outback::tradedate,
                                obitem::goodno,  std::nullopt,     std::nullopt};

/// The columns taken from the slip or the goods that `source` has, each under the name it is taken as.
std::vector<Selected> taken(const std::vector<Taken>& columns, const TableDef& source);
/// The openings left out, of a side that marks them.
Condition openingLeftOut(const std::optional<ColumnDef>& hmark);
/// With `throughSlips`, the numbers of the slips that the query's conditions on the slip alone choose, of those
/// carried forward for the lines carried forward; none otherwise.
std::optional<Query> chosenSlips(const SaleTables& side, bool carried, const LineQuery& query);
/// The lines of the chosen slips, found by the lines' index of their numbers; every line where none are chosen.
Condition ofSlips(const SaleTables& side, const std::optional<Query>& slips);
/// The lines that the query takes, joined to their slips and, where it takes anything of them, their goods.
Query linesOf(const SaleTables& side, bool carried, const LineQuery& query);
/// The same of the live lines and, where the criteria ask for them, those carried forward.
std::vector<Query> lineQueries(const Criteria& criteria, const SaleTables& side, const LineQuery& query);

/// Where the visitor only looks at the lines and keeps none, and the store brings rows dearly, the store gives them
/// as groups of lines alike in every column read but those that the query adds up, each visited once with their sums:
/// a year of lines from a server would otherwise cross the network one by one to be counted.
enum class Visit { keeps, looks };

/// The lines in the file's order, their slips and goods read once beside them: a long period read through an index
/// and joined line by line fetches each line, slip and goods row from another place in the file. Where the query
/// reads the whole file of lines, they are read in up to `stretches` stretches at once. False, with nothing read,
/// when the conditions cannot be taken apart, or the lines are fewer than the goods on file, as returns mostly are:
/// those find their slips and goods through the indexes quicker than by reading every goods item once.
bool eachLineInPlace(Session& session, const Criteria& criteria, const SaleTables& side, const LineQuery& query,
                     int stretches, const StretchVisitor& visit, Visit visiting = Visit::keeps);

} // namespace qnvex::reports::salesLines
