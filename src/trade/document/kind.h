#pragma once

#include "core/numbering/numbering.h"
#include "core/session/refusal.h"
#include "core/session/session.h"
#include "platform/store/reads_ahead.h"
#include "trade/document/posting_policy.h"
#include "trade/document/refusals.h"

namespace qnvex::trade {

/// The columns that other documents write: amounts paid, quantities shipped or returned, an invoice number.
struct ForeignColumns {
    /// Always taken from the stored row, and blank on a new one.
    std::vector<ColumnDef> owned = {};
    /// A clerk may type these too. They are taken from the stored row unless the draft changed them.
    std::vector<ColumnDef> shared = {};
};

/// A header column that the save writes into every line.
struct CopiedColumn {
    CopiedColumn(const ColumnDef& column) : from(column), to(column) {}
    CopiedColumn(const ColumnDef& from, const ColumnDef& to) : from(from), to(to) {}

    ColumnDef from;
    ColumnDef to;
};

bool hasGoods(const Row& line);
bool hasGoodsAndQuantity(const Row& line);

struct LineTable {
    const TableDef* table = nullptr;
    /// Other lines are dropped at save.
    bool (*keeps)(const Row& line) = hasGoodsAndQuantity;
    /// Besides the document's number.
    std::vector<CopiedColumn> copied = {};
    ForeignColumns foreign = {};
    /// Finds a line's stored row when another workstation has saved the document meanwhile.
    std::vector<ColumnDef> identity = {};
    /// The header's counter of `pkno`, or of `line_no`.
    std::optional<ColumnDef> lastId = {};
    std::optional<ColumnDef> lastNumber = {};
    /// Whether setting 2:348 applies.
    bool renumbered = false;
    std::optional<PostingPolicy> posting = {};
};

/// The settings that give a kind's amounts their decimals.
enum class AmountDecimals {
    system,     // 1:252
    ofTotals,   // the same, or 3:289 when 3:288 asks for it
    ofCurrency, // likewise, but the currency's own when 3:288 is "2"
};

/// What save, edit and delete write to the activity log.
enum class Logging {
    none,
    standard,          // "START", then "小於關帳日" or the outcome
    withNumbering,     // also the steps of a continuous number
    aroundClosingDate, // "START_CLS" and "START_ACLS" for the two sides of the closing-date test, then the outcome
};

/// A refusal that the activity log records under a phase of its own.
class LoggedRefusal : public Refusal {
public:
    LoggedRefusal(const QString& message, const QString& phase) : Refusal(message), phase(phase) {}

    QString phase;
};

/// One line at the moment before it moves the counters.
struct LinePosting {
    const Document& document;
    const Row& line;
    Direction direction;
    /// Whether it moves stock; when undoing, whether it did.
    bool counted;
};

/// Whom a document is with, as a refusal names it.
struct Partner {
    Column<QString> column;
    QString caption;
};

inline Partner customerIn(const Column<QString>& column) {
    return {column, "客戶代號"};
}
inline Partner supplierIn(const Column<QString>& column) {
    return {column, "廠商代號"};
}

/// How a document moves its customer's points (`trade/posting/points.h`).
enum class PointsMove { none, sale, salesReturn };

/// All in which one kind of document, in one layout, differs from the others. Start from a row of kinds.h.
struct DocumentKind {
    /// Of the form, for the activity log.
    QString caption;
    /// What a message calls one of its documents ("銷貨單"), the same for every layout of the table: the save's
    /// refusals, the holds on it and by it, the imports, the carry-forward's preview and the serial numbers say it so.
    QString documentName;
    const TableDef* table = nullptr;
    Column<QString> number;
    Column<Date> date;
    /// A new document without a line, and without a partner where the kind has one, would only spend a number: it is
    /// refused unless the kind `savesEmpty`.
    std::optional<Partner> partner = {};
    bool savesEmpty = false;
    std::optional<Numbered> numbering = {};
    bool obeysClosingDate = true;
    ForeignColumns foreign = {};
    /// Whether `unpay` and `clsmark` follow the total.
    bool keepsBalance = false;
    /// With 2:377, the switch that gives each document a project of its own number.
    const Setting<bool>* projectFollowsNumber = nullptr;
    /// A document of one row has no table here.
    LineTable lines;
    LineTable extraLines = {};
    LineTable cheques = {};
    AmountDecimals decimals = AmountDecimals::system;
    Logging logging = Logging::none;
    PointsMove points = PointsMove::none;

    // The hooks, in the order in which a save calls them. Any may be empty. `stored` is null for a new document.

    /// What the document takes of its keyer and partner wherever the road that made it left it blank, so that every
    /// road stores the header that the kind's form would. A kind made from another keeps it.
    std::function<void(Session&, Document& draft)> stamp = {};
    /// Defaults and derived values, once the blank lines are gone.
    std::function<void(Session&, Document& draft)> prepare = {};
    std::function<void(Session&, Document& draft, int decimals)> totals = {};
    /// Outside the transaction: may ask, and refuses by throwing Refusal.
    std::function<void(Session&, const Document& draft, const Document* stored)> checks = {};
    /// What `stamp`, `prepare`, `totals` and `checks` read of the draft as the save takes it up, its lines in their
    /// tables' columns, to ask it ahead of them (`ReadsAhead`).
    std::function<ReadsAhead::Reads(Session&, const Document& draft)> preparingAsks = {};
    /// Outside the transaction, after `checks`: what the clerk must choose that the lines leave open, kept in the
    /// draft.
    std::function<void(Session&, Document& draft, const Document* stored)> choices = {};
    /// Inside it, with the number, the line numbers and the foreign columns in place: must not ask, but may refuse.
    std::function<void(Session&, Document& draft, const Document* stored)> complete = {};
    /// What `complete` reads, to ask it ahead with the save's other reads (`ReadsAhead`).
    std::function<ReadsAhead::Reads(const Document& draft, const Document* stored)> completeAsks = {};
    /// Inside it, once `complete` has run: what the kind refuses of the document as it would store it, as an invoice
    /// number that another slip carries. Must neither ask nor write: an import asks it of what it brings, before it
    /// writes (`refuseUnstorable`).
    std::function<void(Session&, const Document& draft, const Document* stored)> refuses = {};
    /// Inside it, once the stored version is undone and before the new one is posted: what depends on the stock as the
    /// document finds it, as a count's lines are spread over the lots that they move. Must not ask, but may refuse.
    std::function<void(Session&, Document& draft)> beforePosting = {};
    /// Inside it, once the document is written: what other records take of it, as the serial numbers that a return
    /// brings back. Must not ask, but may refuse.
    std::function<void(Session&, const Document& written)> afterWriting = {};
    /// Credit, budgets: undoes the stored version, then applies the new one, each before its lines are posted.
    std::function<void(Session&, Document&, Direction)> effects = {};
    /// Cost, lent lines: for each row of `lines`, which sees the counters as the rows before it left them.
    std::function<void(Session&, const LinePosting&)> lineEffects = {};

    /// Asked before a delete.
    QString eraseQuestion = refusals::deleteQuestion;
    /// Refuses a delete by throwing. It runs before the question and again inside the transaction, so it must not ask.
    std::function<void(Session&, const Document& stored)> eraseChecks = {};
    /// Inside a delete's transaction, once the stored version is undone: what goes with the document besides its lines.
    std::function<void(Session&, const Document& stored)> erased = {};
    /// Whether the document makes and removes rows that hold it (`holds.h`), as the till its own receipts at each save:
    /// then an edit is checked against the holders left once the stored version is undone, and a delete against those
    /// left once `erased` has run.
    bool ownsItsHolders = false;
    /// The refusal of a typed number that `other` has, in place of the usual one.
    std::function<QString(Session&, const Row& other)> duplicateMessage = {};
    /// The note of a save's last log row.
    std::function<QString(const Settings&)> logNote = {};

    struct Part {
        const LineTable& table;
        std::vector<Row> Document::*rows;
    };
    /// Whether, as the settings stand, each document's project code is its own number.
    bool projectIsNumber(const Settings& settings) const;

    /// The line tables, each with its place in a Document.
    std::vector<Part> lineTables() const;
};

} // namespace qnvex::trade
