#pragma once

// What holds a document: a row of another table that settles it, invoices it, converts it or names one of its lines.
// A held document is neither deleted nor changed so that what holds it no longer fits, and a holder names only what is
// on file. `save` and `erase` check both inside the transaction that writes, so that no other workstation's change
// can come between the check and the commit. Every hold is a row of one table, `holds.cpp`.

#include "trade/document/kind.h"

namespace qnvex::trade {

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
    /// The refusal's opening, from the held caption, the holder's caption, its number and `how`.
    QString says = "此%1已由%2 %3 %4";
    /// Why an edit of the held document no longer fits its holder, or an empty text where it still does. Without it,
    /// an edit is free: the holder does not care what else changes.
    std::function<QString(const Row& draft, const Row& stored)> misfit = {};
    /// Whether a holder's save is refused for naming a document that is not on file.
    bool namesStoredOnly = true;
};

/// The holds on documents stored in the table.
std::vector<const Hold*> holdsOn(const TableDef& held);

/// Refuses to delete a document that something holds.
void refuseHeldErase(Store& store, const DocumentKind& kind, const Document& stored);
/// Refuses an edit after which the document no longer fits what holds it.
void refuseMisfit(Store& store, const DocumentKind& kind, const Document& draft, const Document& stored);
/// Refuses a document whose header or lines name a held document that is not on file.
void refuseMissingHeld(Store& store, const DocumentKind& kind, const Document& draft);

} // namespace qnvex::trade
