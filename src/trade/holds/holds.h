#pragma once

// What holds a document: a row of another table that settles it, spends it, invoices it, converts it or names one of
// its lines, or a row of its own that has gone where it cannot be taken back, as a cashed cheque. A held document is
// neither deleted nor changed so that what holds it no longer fits, and a holder names only what is on file, and
// takes back no more of it than went out. `save` and `erase` check both inside the transaction that writes, so that no
// other workstation's change can come between the check and the commit. Every hold is a row of one table, `holds.cpp`,
// which gathers them from the files of their families under `holds/`.

#include "core/session/refusal.h"
#include "trade/document/kind.h"
#include "trade/document/refusals.h"

namespace qnvex::trade {

/// What a holder must agree with of the document that it names: another workstation may have changed that document
/// since the holder brought it in, and a change that nothing held yet was free.
struct Fit {
    using Pairs = std::vector<std::pair<Name, Name>>;
    /// Columns of the holding row and of the held header that must hold the same where the holder's is not blank: the
    /// partner.
    Pairs header = {};
    /// The held document's lines, by their column of its number; none where the holder moves no line of it.
    std::optional<Column<QString>> lines = {};
    /// Columns of a holding line and of the held line that it moves, all of which must agree for one of the held
    /// lines: the goods, or the line's id, goods and lot.
    Pairs line = {};
    /// Where the holding row is a header, its lines that move the held lines, as a return's lines its lending slip's;
    /// one whose first column of `line` is blank or 0 names none. Without it, the holding row is the line.
    const TableDef* holdingLines = nullptr;
};

struct Hold {
    /// The held document: its header table, its number, and what the refusal calls it ("進貨單").
    const TableDef* held;
    Column<QString> heldNumber;
    QString heldCaption;
    /// The rows that hold it: their table, their column that names the held number, and the holder's own number and
    /// name ("付款單"), with what it did ("沖帳").
    const TableDef* holder;
    Column<QString> names;
    Column<QString> holderNumber;
    QString holderCaption;
    QString how;
    /// Narrows the rows of `holder` that hold, where not all of them do (a cashed cheque, an issued number).
    Condition only = {};
    /// The rows that hold a stored header, where they are not those that name its number: the write-offs that spent
    /// the balance to which an advance belongs, the write-off to which a cheque belongs.
    std::function<Condition(const Row& held)> holdersOf = {};
    /// The refusal's opening, from the held caption, the holder's caption, its number and `how`.
    QString says = refusals::heldBy;
    /// Why an edit of the held document no longer fits the holding row, or an empty text where it still does.
    /// Without it, an edit is free: the holder does not care what else changes.
    std::function<QString(Store&, const Row& holder, const Document& draft, const Document& stored)> misfit = {};
    /// Why a draft that comes to have the held number, new or moved to it, would not fit a holder of that number as it
    /// stands: a receiving slip of goods that a cost sheet spread its charges over. Empty where it fits.
    std::function<QString(Store&, const Row& holder, const Document& draft)> joining = {};
    /// Whether a delete leaves the holders whole all the same, as an advance whose balance still covers what the
    /// write-offs spent of it. Without it, a held document is never deleted.
    std::function<bool(Store&, const Row& stored)> spares = {};
    /// Whether a delete takes the held number out of the holding rows instead of being refused: a requirement's line
    /// is then no longer converted, and may be converted again.
    bool releases = false;
    /// Whether a holder's save is refused for naming a document that is not on file.
    bool namesStoredOnly = true;
    /// Where else the held number counts as on file: an order that came as lines alone.
    std::vector<Column<QString>> alsoOnFile = {};
    /// The held document's twin carried forward to the history tables, which is on file too.
    const TableDef* carriedForward = nullptr;
    /// The holder's twin in the history tables, whose rows hold as the live ones do: the lines carried forward that
    /// moved an order, which stays live.
    const TableDef* carriedHolder = nullptr;
    /// Whether the held document is carried forward without its holder, which has no twin and reads the held one's
    /// there: a cost sheet prices a month that the closing date has closed, and its receiving moves on without it.
    bool carriedWithout = false;
    /// Where the holder takes back what went out on the held document, as a return its goods: why the draft takes back
    /// more than is still out of the held number, with what the other holders took back and without the draft's own
    /// stored version, or an empty text where it does not.
    std::function<QString(Store&, const QString& held, const Document& draft, const Document* stored)> overdrawn = {};
    /// Whether the holder also keeps the held invoice number from being voided, as an allowance against it.
    bool keepsIssued = false;
    /// What the holder agrees with of the held document at each of its saves, whether its stored version named the
    /// document already or not. Without it, the holder need not agree with anything.
    std::optional<Fit> fits = {};
};

/// Columns that name another document and hold nothing of it, and why: each column of a kind's tables that names
/// another kind's document is a hold's or one of these (`unheld_names.cpp`).
struct UnheldNames {
    std::vector<ColumnDef> columns;
    QString why;
};
const std::vector<UnheldNames>& unheldNames();

/// A document that makes a sales slip of its own and changes and removes it with itself, as a counter sale: its header
/// and number, what a refusal calls it, its column that names the slip (`slip`) and the slip's column that names it
/// (`names`). The slip's invoice and the write-offs that settle it hold the document, and the carry-forward moves the
/// two together.
struct MadeSlip {
    const TableDef* maker;
    Column<QString> number;
    QString caption;
    Column<QString> slip;
    Column<QString> names;
};
const std::vector<MadeSlip>& madeSlips();

/// The holds on documents stored in the table.
std::vector<const Hold*> holdsOn(const TableDef& held);
/// The holds whose holding rows lie in the table.
std::vector<const Hold*> holdsBy(const TableDef& holder);

/// What holds the stored row, in the words with which a refusal opens ("此單據已由收款單 E00001 沖帳"); none where
/// nothing does but rows that its delete would release.
std::optional<QString> heldBy(Store& store, const TableDef& table, const Row& stored);

/// Refuses to delete a row of the table that something holds. For a record form too, as the cheque registers.
void refuseHeldErase(Store& store, const TableDef& table, const Row& stored);
/// Refuses to void an invoice number that a document holds as issued: an allowance against it.
void refuseHeldVoid(Store& store, const QString& number);
/// Inside a delete's transaction: takes the stored row's number out of the rows that a releasing hold names it in.
void releaseHolds(Store& store, const TableDef& table, const Row& stored);
/// Refuses a record form's edit of a row after which it no longer fits what holds it, as the cheque registers'.
void refuseHeldEdit(Store& store, const TableDef& table, const Row& draft, const Row& stored);
/// Refuses an edit after which the document no longer fits what holds it.
void refuseMisfit(Store& store, const DocumentKind& kind, const Document& draft, const Document& stored);
/// What it reads of the rows that hold the stored version, live and carried forward, to ask it ahead.
ReadsAhead::Reads misfitAsked(const DocumentKind& kind, const Document& stored);
/// Refuses a document whose header or lines name a held document that is not on file, where the stored version did
/// not name it already (what that names is held, and has stayed), or that takes back more than is still out of what
/// it names; and a document that comes to have a held number that does not fit what holds that number.
void refuseMissingHeld(Store& store, const DocumentKind& kind, const Document& draft, const Document* stored);
/// Refuses a document that takes back more than is still out of what it names: before a save's transaction, so that
/// the clerk hears of it before a number is drawn, as `refuseMissingHeld` does again inside it.
void refuseOverdrawn(Store& store, const DocumentKind& kind, const Document& draft, const Document* stored);
/// Refuses a document whose header or lines name a held document on file that no longer fits them, as the holds
/// declare, saying what does not fit ("訂單 O00001 的客戶為 C1,本單為 C2"); where the clerk kept what disagrees as it
/// was brought in, the held document is what another workstation changed: "訂單 O00001
/// 已被其他使用者刪除或變更,請重新代入".
void refuseUnfitHeld(Store& store, const DocumentKind& kind, const Document& draft);

} // namespace qnvex::trade
