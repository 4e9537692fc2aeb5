#pragma once

// The rows of the sales reports: slips and lines of sales and of returns, live and, when the criteria ask for them,
// carried forward, read at one moment. Conditions are written on `outp` and `opitem` for sales, on `outback` and
// `obitem` for returns, and on `goods`, and hold for the carried-forward twins too. With the history tables in use,
// documents carried forward as opening balances are left out: they are no sales of the period.

#include "core/output/criteria.h"
#include "core/session/session.h"
#include "platform/store/row_stream.h"
#include "reports/shared/slips_of_lines.h"

namespace qnvex::reports {

/// A column of the slip or the goods taken beside a line, under another name where the line has one of its own. A
/// slip column that carried-forward slips do not keep stays blank on their lines.
struct Taken {
    ColumnDef column;
    Name as = {};
};

struct LineQuery {
    Condition wanted;
    std::vector<Taken> slip = {};
    std::vector<Taken> goods = {};
    std::vector<ColumnDef> order = {};
    /// Columns beside the line's own that the query works out, such as a value that all its lines share; with
    /// `anyOrder`, only of the line's own columns.
    std::vector<Selected> also = {};
    /// Columns that the report's own code reads, beyond what the layout prints; empty with `whole`.
    std::vector<ColumnDef> needs = {};
    /// Of `needs`, the numbers of the line that a glance at the lines only adds up (glanceAtSoldLines()): a store that
    /// brings rows dearly gives the lines in groups alike in every other column read, each seen once with the sum of
    /// these and the number of its lines (`LineCells::lines()`).
    std::vector<ColumnDef> adds = {};
    /// Every column of the line, whatever the layout reads: the report works on the rows before it prints them.
    bool whole = false;
    /// The carried-forward lines after every live one, each part in `order`, where a report keeps the history apart.
    bool carriedLast = false;
    /// The lines may come in any order, for a report that adds them up by keys and reads nothing else of a group's
    /// lines: they are then read in the file's order, with their slips and goods read once beside them, unless a
    /// condition reads more than one of the line, its slip and its goods.
    bool anyOrder = false;
    /// With `anyOrder`, its conditions reach none of the lines' indexes (`reached`), so that every line of the file is
    /// read, or with `throughSlips` every line of the slips chosen: the lines may then be read in stretches of the
    /// file, or of the slips, at once.
    bool wholeFile = false;
    /// The conditions on the slip alone choose few slips of many, which no index of the lines reaches, such as a range
    /// of projects: the lines are then found through the numbers of the slips that those conditions choose, by the
    /// lines' index of them, and a line whose slip is missing is left out. The line's own conditions then keep out of
    /// their indexes' reach (`reached`).
    bool throughSlips = false;
    /// Columns of the line's own that the report writes before it reads them, as the figures that costing puts: lines
    /// read in place take them blank, without reading them, since each column read costs every line.
    std::vector<ColumnDef> writtenOver = {};
};

WorkTable soldLines(Session& session, const Criteria& criteria, const LineQuery& query);
WorkTable returnedLines(Session& session, const Criteria& criteria, const LineQuery& query);
/// The same sales lines in `order`, ties by id as the file gives them, read as forEachSoldLineInPlace() reads them
/// where the query takes them so and put in order in memory: a long period of lines read through an index is fetched
/// a line at a time from all over the file, each joined to its slip and goods item. Otherwise, and where the
/// carried-forward lines go last, as soldLines() reads them.
WorkTable soldLinesReadInPlace(Session& session, const Criteria& criteria, const LineQuery& query);
/// The same sales lines read a part at a time as the pages are laid out (`streamRows`), each part with every line of
/// its slips and finished by `finish`. The live lines and the carried-forward ones of each reading are completed by
/// their own of `complete`, once they have their slips' columns.
std::shared_ptr<RowStream> soldLineStream(Session& session, const Criteria& criteria, const LineQuery& query,
                                          const RowStream::Finish& finish,
                                          const std::pair<RowStream::Complete, RowStream::Complete>& complete = {});

/// The sales lines that the query takes, each joined to its slip (under `outp`) and, where the query takes anything of
/// them, its goods item (under `goods`), with the openings left out: one query for the live lines and, when the
/// criteria ask for them, one for those carried forward after it, for a question that the store answers whole, such as
/// totals that it adds up itself. The lines are under their table's name.
std::vector<Query> soldLineQueries(const Criteria& criteria, const LineQuery& query);
/// The same of the return lines, their slips under `outback`.
std::vector<Query> returnedLineQueries(const Criteria& criteria, const LineQuery& query);

/// Whether there is any sales line that the query takes, live or, when the criteria ask for them, carried forward: such
/// as a line in another currency, for a list that shows the currency only then.
bool anySoldLine(Session& session, const Criteria& criteria, const LineQuery& query);

/// The same lines one at a time as they are read, live and then carried forward, each part in `order`, at one
/// moment: a report that only adds them up need not hold a long period of lines. Each line is the visitor's to change.
void forEachSoldLine(Session& session, const Criteria& criteria, const LineQuery& query,
                     const std::function<void(Row&)>& visit);
void forEachReturnedLine(Session& session, const Criteria& criteria, const LineQuery& query,
                         const std::function<void(Row&)>& visit);

/// A visitor of lines read in stretches of the file at once, given the number of the stretch that a line is read in.
/// It is called on several threads at once, one for each stretch; one reading would give the lines of each stretch
/// after those of the stretches before it, in the order in which they come.
using StretchVisitor = std::function<void(int, const LineCells&)>;

/// The sales lines that forEachSoldLine() reads, in the file's order, where the query takes them so
/// (`LineQuery::anyOrder`): in up to `stretches` stretches at once where the query reads the whole file of lines
/// (`LineQuery::wholeFile`), each by a reader of its own that sees what this transaction sees, and otherwise in the
/// first, with the carried-forward lines in the last. False, with nothing read, where it does not or its conditions
/// cannot be taken apart.
bool forEachSoldLineInPlace(Session& session, const Criteria& criteria, const LineQuery& query, int stretches,
                            const StretchVisitor& visit);
bool forEachReturnedLineInPlace(Session& session, const Criteria& criteria, const LineQuery& query, int stretches,
                                const StretchVisitor& visit);

/// What the sales lines that a query takes are at a glance, for a list that streams them: how many, and whether any is
/// in another currency, which shows the currency column.
struct LinesAtAGlance {
    int count = 0;
    bool foreign = false;
};

/// Read at once in the file's order, on several threads where the query reads the whole file (`wholeFile`), as
/// forEachSoldLineInPlace() reads them; `visit`, where it is given, sees each line too, on the thread of its stretch,
/// or each group of lines alike that it stands for (`LineQuery::adds`), and keeps none.
/// None, with nothing read, where the query's conditions cannot be taken apart.
std::optional<LinesAtAGlance> glanceAtSoldLines(Session& session, const Criteria& criteria, LineQuery query,
                                                const StretchVisitor& visit = {});

/// Whether the period that the criteria choose by `period` covers more than a quarter of the days from the first line
/// of `lines` to the last, by their `date`: so many lines are read quicker in the file's order than through an index,
/// which fetches each from another place in the file, so a report then leaves its ranges out of the indexes' reach.
bool coversMuchOf(Session& session, const Criteria& criteria, const Column<Date>& period, const TableDef& lines,
                  const ColumnDef& date);
/// The column, out of its indexes' reach where `inFileOrder`.
Term reached(const ColumnDef& column, bool inFileOrder);
/// The criteria's range of `column` on the sales or return lines' `code`, out of its indexes' reach where
/// `inFileOrder`; none where both its ends are filled and every code of the lines, live and, when the criteria ask for
/// them, carried forward, lies between them, as it mostly does at the first code and the last that the range opens
/// with: a year of lines is then not compared with both ends, each in Big5 order. Where an index of the lines leads
/// with no `code`, the range is kept. Asked inside the reading that the range is for, so that it holds for what that
/// reading sees. Of a code of the lines' slips (`outp` or `outback`), of which the slips hold few, whatever their
/// indexes and either end blank: on a store that brings rows dearly, the codes that the range leaves out, as a list, a
/// missing slip's blank among them where the range has a start; none where it leaves none out, as a whole range of
/// salespeople mostly does. The file keeps the range, which its lines read in place test once a slip. Of a
/// code of the goods with the start blank, which a line of goods not on file reads: none where no goods item on file
/// lies outside the range.
Condition codeRange(Session& session, const Criteria& criteria, const ColumnDef& column, const ColumnDef& code,
                    bool inFileOrder);
/// The criteria's range of `column` on `code`, a column of `documents` (live and carried forward, under the table of
/// `code`) of which they hold few, as their salespeople: the codes that it leaves out, as a list, a blank among them
/// where the range has a start; none where it leaves none out. `range`, the range as it stands, where they hold many,
/// and on a store that brings rows cheaply, where learning the codes would group every document for nothing.
Condition codesLeftOut(Session& session, const Criteria& criteria, const ColumnDef& column, const ColumnDef& code,
                       const std::vector<const TableDef*>& documents, const Condition& range);
/// Whether the code lies in the criteria's range of `column`, as Criteria::range() tests it: a report that adds its
/// lines up by that code tests each total once, not each of a year's lines.
bool inRange(const Criteria& criteria, const ColumnDef& column, const Value& code);

struct SlipQuery {
    Condition wanted;
    std::vector<ColumnDef> order = {};
    /// Only these columns; otherwise every column of the slips that the layout reads, with those of `needs`.
    std::vector<ColumnDef> columns = {};
    std::vector<ColumnDef> needs = {};
    /// Opening documents count like any other slip.
    bool withOpening = false;
    /// The carried-forward slips after every live one, each part in `order`, where a report keeps the history apart.
    bool carriedLast = false;
};

WorkTable salesSlips(Session& session, const Criteria& criteria, const SlipQuery& query);
WorkTable returnSlips(Session& session, const Criteria& criteria, const SlipQuery& query);
/// The same sales slips in `query.order`, each as the store holds it, for a reading that adds them up: only the
/// columns of `query.columns`, which `shape` places.
void forEachSalesSlipCells(Session& session, const Criteria& criteria, const SlipQuery& query,
                           const std::function<void(const Shape& shape, const Cells& cells)>& visit);
/// The sums over the same sales slips that the store works out itself, one query to each of the live slips and, when
/// the criteria ask for them, those carried forward: `sums` gives the aggregates of the columns that `table` holds.
/// Each figure of the row is the sum of those of the two, for a store that brings rows dearly.
Row salesSlipSums(Session& session, const Criteria& criteria, const SlipQuery& query,
                  const std::function<std::vector<Selected>(const TableDef& table)>& sums);
/// The same sales slips read a part at a time as the pages are laid out (`streamRows`), each part finished by
/// `finish`. Only the columns that the layout reads, with those of `needs`.
std::shared_ptr<RowStream> salesSlipStream(Session& session, const Criteria& criteria, const SlipQuery& query,
                                           const RowStream::Finish& finish);

/// The line's slip is on file: a missing one reads blank, as the outer join gives it, and every slip has a number. A
/// condition on the slip alone, which lines read in the file's order test beside them.
Condition slipOnFile(const ColumnDef& slipNumber);

/// A sales slip with nothing left to collect: the reports that go by the paid date take only these.
Condition settledInFull();
/// A sales slip with anything left to collect, or paid beyond its total.
Condition stillOpen();

/// The rows whose `customer` is of the customer kind chosen, by the kind each customer has now; every row when none
/// is chosen.
Condition ofCustomerKind(const Criteria& criteria, const ColumnDef& customer);

/// The sum over the rows of `figure` in home currency, each rounded first.
Decimal homeSum(const WorkTable& rows, int decimals, const std::function<Decimal(const Row&)>& figure);
/// What one row adds to that sum.
Decimal homeFigure(const Row& row, int decimals, const std::function<Decimal(const Row&)>& figure);

/// The user's data groups, each a whole item of the list. A row without a group passes for every user.
Condition inGroups(const Session& session, const ColumnDef& dtgno);
bool admits(const Session& session, const QString& dtgno);

} // namespace qnvex::reports
