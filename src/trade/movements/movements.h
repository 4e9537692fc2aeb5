#pragma once

// Stock worked out afresh from the documents, by one set query per source.

#include "core/session/session.h"

#include <map>
#include <memory>

namespace qnvex::trade {

enum class Movement {
    sale,
    saleAccessory,
    receiving,
    transfer,
    lending,
    lendingReturn,
    purchaseReturn,
    salesReturn,
    stocktaking,
    materialIssue,
    stockReceipt,
    exchange,
    // At customers' counters. The last two leave the warehouses alone.
    placement,
    counterReturn,
    placementAccessory,
    counterSale,
    counterCheck,
};

/// Who is counting. Each has its own view of which lines count, and on which day.
enum class MovementProfile { retotal, stockReport, movementReport, monthClosing, monthlyReport };

/// Both ends are included, and a blank end is open.
struct MovementFilter {
    QString fromGoods = {};
    QString toGoods = {};
    /// When not empty, only these.
    QStringList goods = {};
    QString fromWarehouse = {};
    QString toWarehouse = {};
    std::optional<Date> from = {};
    std::optional<Date> until = {};
    /// With 參考歷史, of the movement rows: the lines of the documents carried forward are read from their twins beside
    /// the live ones, and the carry-forward's openings, which stand for them, are left out, live or carried. The totals
    /// below read the live tables whatever it says, but for `movedTotals`.
    bool history = false;
    /// With history, the numbers of those openings, by the name of their header's table, as withOpeningsRead() read
    /// them once for a report that reads many times: otherwise each reading finds them among every header.
    std::shared_ptr<const std::map<QString, QStringList>> openings = {};

    Condition admitting(const Term& goodsCode) const;
    /// Of the period alone.
    Condition dating(const Term& date) const;
    bool admits(const QString& goodsCode, const QString& warehouse, Date date) const;
};

/// The lines of one table that move goods one way.
struct MovementSource {
    Movement kind;
    const char* label;
    const TableDef& lines;
    const TableDef& header;
    /// Of the header; the lines have it under the same name.
    Column<QString> number;
    /// Positive for goods that come in. It is kept apart from the quantity, so that a sum needs it only once.
    int sign;
    Term quantity;
    /// Of the line or of its header.
    Column<QString> warehouse;
    Column<Date> date;
    /// Where it takes only some rows of the table.
    Condition only = {};

    Column<QString> goods() const { return in(lines.name, textColumn("goodno", 20)); }
};

const std::vector<MovementSource>& movementSources();

/// Whether a profile counts a kind at all. The month's closing and its report leave out what their switches turn off,
/// and transfers, which move nothing in or out of the firm.
bool counts(const Settings& settings, MovementProfile profile, Movement kind);

/// How a profile joins a source's lines to their header: not at all, leaving out the lines whose header is missing,
/// or giving those a blank one.
enum class HeaderJoin { none, inner, outer };

/// A source as one profile counts it.
struct MovementQuery {
    const MovementSource& source;
    /// The counted lines, to select from and to group. The header is joined wherever it holds the warehouse.
    Query lines;
    Column<Date> date;
    /// The same lines taken apart: what the line must meet, what its header must meet, and how they are joined.
    Condition ofLine;
    Condition ofHeader;
    HeaderJoin header;
    /// Of the twins carried forward, under the live tables' names.
    bool carried = false;

    /// The tables read, the source's own or their twins carried forward.
    const TableDef& lineTable() const;
    const TableDef& headerTable() const;
    /// The lines that `ofLine` takes, without their headers, under the live table's name.
    Query linesAlone() const;
};

/// The same lines where nothing of the header is selected, only tested: where each line has at most one header,
/// a test of the line's number against the numbers of the headers that pass, which reads each header once rather
/// than fetching it for every line. Otherwise the lines as they are.
Query testedAgainstHeaders(const MovementQuery& query);

/// The filter with, where it reads history, the numbers of the carry-forward's openings among the headers of the
/// sources that the profile counts, live and carried forward, read once (`MovementFilter::openings`), for a report that
/// reads every source many times: a header table with more of them than a statement should list is left out, and its
/// readings find them as they would.
MovementFilter withOpeningsRead(Store& store, const Settings& settings, MovementProfile profile, MovementFilter filter);

/// Of the firm's own tables, in the order of the sources, each source's twin carried forward after it where the filter
/// reads history. Run them inside one Transaction. `inFileOrder` leaves the warehouses and dates out of the indexes'
/// reach, for reading whole tables.
std::vector<MovementQuery> movementQueries(const Settings& settings, MovementProfile profile,
                                           const MovementFilter& filter = {}, bool inFileOrder = false);

/// Of the live sources that the profile counts, only the lines of the carry-forward's openings, as the filter finds
/// them (`withOpeningsRead`), which its history leaves out: those of its period, of every day where it has none.
std::vector<MovementQuery> openingLineQueries(const Settings& settings, MovementProfile profile,
                                              const MovementFilter& filter);

/// The columns of the two results below.
namespace moved {

inline constexpr auto stno = textColumn("stno", 10);
inline constexpr auto goodno = textColumn("goodno", 20);
/// Signed.
inline constexpr auto tradeqty = numberColumn("tradeqty");
inline constexpr auto tradedate = dateColumn("tradedate");
inline constexpr auto tradeno = textColumn("tradeno", 10);
/// The source's label.
inline constexpr auto gmark2 = textColumn("gmark2", 20);
/// The customer's or the supplier's name.
inline constexpr auto remark = textColumn("remark", 50);
inline constexpr auto caseno = textColumn("caseno", 10);
/// Blank for a line that names none.
inline constexpr auto lotno = textColumn("lotno", 30);

} // namespace moved

/// The key of a goods item in a warehouse, or of its lot there, by the codes' bytes, made in `key`: a flat index of
/// codes (`CodeIndex`) finds a lot by it. No code holds the byte between the parts.
QByteArrayView placeKey(QByteArray& key, QByteArrayView warehouse, QByteArrayView goods,
                        std::optional<QByteArrayView> lot = {});

/// `stno`, `goodno` and `tradeqty` for each pair that has a counted line, zero totals too, by warehouse and goods.
/// The linked systems' files are included; one that cannot be read is an Error.
WorkTable stockTotals(Session& session, MovementProfile profile, const MovementFilter& filter = {});

/// The lot ledger: `stno`, `goodno`, `lotno` and `tradeqty` by goods, warehouse and lot, as `stockTotals` counts them.
/// A line without a lot moves the blank lot, and so do the linked systems' files, so that the lots of a goods item in
/// a warehouse add up to its stock there, as the posting keeps them. A lot that its lines leave at nothing is listed
/// only `withEmptyLots`.
WorkTable lotTotals(Session& session, MovementProfile profile, const MovementFilter& filter = {},
                    bool withEmptyLots = true);

/// `stockTotals`, or by lot `lotTotals` without the lots at nothing, of what the documents moved: with the filter's
/// history, those carried forward from their twins beside the live ones, and not the carry-forward's openings.
WorkTable movedTotals(Session& session, MovementProfile profile, const MovementFilter& filter, bool byLot = false);

/// The lot ledger of a period, from one reading of the lines up to its end: by goods, warehouse and lot, what the lot
/// held before the period where it held something (`gmark2` blank, the filter's start not included), and what it
/// moved in the period from the lines of each label (`gmark2` the label's, also where they add up to nothing), as
/// `lotTotals` counts them. The filter must have its start.
WorkTable lotPeriodTotals(Session& session, MovementProfile profile, const MovementFilter& filter);

/// How many lots lotPeriodTotals() lists, by goods, warehouse and lot, where a server counts them without sending them:
/// none for a store that brings rows cheaply, where other systems' files move the stock, or where the lines of the
/// goods that the filter names one by one take several statements.
std::optional<qint64> lotPeriodCount(Session& session, MovementProfile profile, const MovementFilter& filter);

/// What each lot holds as of the filter's end, as the stock report counts it: `lotTotals` of `stockReport` without the
/// lots at nothing. As of today or later, where nothing that it counts is dated after that end, it is what the posting
/// keeps in the lot rows (`bgoods`, the first row of a lot), which are read in place of every line; the lot check
/// (`lotDisagreements`) finds where they differ.
WorkTable heldLots(Session& session, const MovementFilter& filter);
/// Whether heldLots() reads the lot rows for the filter, rather than every line.
bool heldInLotRows(Session& session, const MovementFilter& filter);
/// The lot rows that heldLots() lists where it reads them: the first of each lot, where it holds something. For a
/// store that brings rows dearly, which tests it where the rows are.
Condition firstHeldLotRows();

/// Every movement that the movement report counts, source by source, with all the columns of `moved`.
/// A row also has those of `lineColumns`, filled where its line table has them, stock receipts and exchanges apart.
WorkTable movementRows(Session& session, const MovementFilter& filter, const std::vector<ColumnDef>& lineColumns = {});

/// The same with the lot of each (`moved::lotno`), of every source; only those of `lot` where it is given, the blank
/// lot among them.
WorkTable lotMovementRows(Session& session, const MovementFilter& filter, const std::optional<QString>& lot = {});

} // namespace qnvex::trade
