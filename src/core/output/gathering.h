#pragma once

// The rows of a report over documents and, when its criteria ask for them, their twins carried forward to history.

#include "core/output/criteria.h"
#include "platform/store/row_stream.h"

#include <algorithm>

namespace qnvex {

/// Leaves out the opening documents that the carry-forward writes among the sales and receiving slips and their lines
/// (`hmark` 1): no period report counts them, live or carried forward, whether or not the history tables are in use.
Condition openingsLeftOut(const ColumnDef& hmark);
/// The same for a reading of every line of `lines`, under `alias`, in the file's order: the few openings are found
/// through the index of the lines' `date` and their mark, and left out by their ids, so that the reading need not read
/// the mark that stands far along each line. As openingsLeftOut() where the store cannot find them so.
Condition openingsLeftOut(Store& store, const TableDef& lines, const Name& alias, const ColumnDef& date,
                          const ColumnDef& hmark);

/// Whether the period from `begins` to `ends`, a blank end open, covers more than a quarter of the days over which the
/// lines stand by `date`: so many lines are read quicker in the file's order than through the index of their dates,
/// which fetches each from another place in the file.
bool coversMuchOf(Store& store, const TableDef& lines, const ColumnDef& date, Date begins, Date ends);

/// Where the carried-forward rows stand: among the live ones in `order`, or after them, each part in `order`.
enum class CarriedForward { among, after };

/// What `live` gives and, when `history`, `carriedForward`, both read at one moment, in `order`. Each query's rows are
/// completed by its own of `complete` in that moment, before the carried-forward ones go among the live.
WorkTable gatherRows(Store& store, bool history, const Query& live, const Query& carriedForward,
                     const std::vector<ColumnDef>& order, CarriedForward placed = CarriedForward::among,
                     const std::pair<RowStream::Complete, RowStream::Complete>& complete = {});
/// What `live` gives and, with history ticked, `carriedForward`, both read at one moment, with only the columns that
/// the layout reads and those of `order` and `needs`, in `order`.
WorkTable gatherRows(Store& store, const Criteria& criteria, const Query& live, const Query& carriedForward,
                     const std::vector<ColumnDef>& order, const std::vector<ColumnDef>& needs = {},
                     CarriedForward placed = CarriedForward::among,
                     const std::pair<RowStream::Complete, RowStream::Complete>& complete = {});

/// What `query` gives of the documents filed as `filings` say, live and perhaps carried forward, both read at one
/// moment in `order`, every column that it selects: the reader for a report that works on the rows before it prints
/// them. `query` names its tables by filedIn(), under the live tables' names. Each filing's rows are completed by its
/// own of `complete` in that moment, before the carried-forward ones go among the live.
inline WorkTable gatherRows(Store& store, const std::vector<Filed>& filings, const std::function<Query(Filed)>& query,
                            const std::vector<ColumnDef>& order, CarriedForward placed = CarriedForward::among,
                            const std::pair<RowStream::Complete, RowStream::Complete>& complete = {}) {
    const bool history = std::ranges::find(filings, Filed::carriedForward) != filings.end();
    return gatherRows(store, history, query(Filed::live), query(history ? Filed::carriedForward : Filed::live), order,
                      placed, complete);
}
/// The same of the documents live and, with 參考歷史 ticked, carried forward.
inline WorkTable gatherRows(Store& store, const Criteria& criteria, const std::function<Query(Filed)>& query,
                            const std::vector<ColumnDef>& order, CarriedForward placed = CarriedForward::among,
                            const std::pair<RowStream::Complete, RowStream::Complete>& complete = {}) {
    return gatherRows(store, criteria.filings(), query, order, placed, complete);
}

/// What `query` gives of the table and, under the table's name, of its twin carried forward, read at one moment in
/// `order`: the lines of a document that another names, whichever of the two holds it.
WorkTable liveAndCarried(Store& store, const TableDef& table, const std::function<Query(Query)>& query,
                         const std::vector<ColumnDef>& order = {});
/// The first row of the table that `which` chooses, else of its twin carried forward as a row of the table.
std::optional<Row> firstLiveOrCarried(Store& store, const TableDef& table, const Condition& which);

/// The same among one another, read a part at a time in `order` as the pages are laid out, each part at one moment
/// and finished by `finish`. A part never ends inside a run of equal `wholeBy`. The live rows and the carried-forward
/// ones are each completed by their own of `complete` as they are read, in the part's moment.
std::shared_ptr<RowStream> streamRows(Store& store, const Criteria& criteria, const Query& live,
                                      const Query& carriedForward, const std::vector<ColumnDef>& order,
                                      const std::vector<ColumnDef>& needs, const std::vector<ColumnDef>& wholeBy,
                                      const RowStream::Finish& finish,
                                      const std::pair<RowStream::Complete, RowStream::Complete>& complete = {});

/// The rows of a query of documents that have no carried-forward twins, read so in `order`, with only the columns that
/// the layout reads and those of `order` and `needs`. Its conditions should leave every index but that of the order's
/// first key out of their reach (`unindexed`), since each part is a query of its own by a range of those keys.
std::shared_ptr<RowStream> streamRows(Store& store, const Criteria& criteria, const Query& rows,
                                      const std::vector<ColumnDef>& order, const std::vector<ColumnDef>& needs = {});

} // namespace qnvex
