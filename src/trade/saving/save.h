#pragma once

// The one way in which documents are stored, changed and removed. Whatever is thrown, nothing has changed, except that
// a number drawn by a save that the store failed stays used; a refused save spends none.

#include "core/session/refusal.h"
#include "trade/document/kind.h"

namespace qnvex::trade {

/// Checks and numbers the draft, then in one transaction undoes the stored version, applies the draft and writes it.
/// Returns what was stored. The draft's rows may be of any shape that has the table's column names.
Document save(Session& session, const DocumentKind& kind, const Document& draft);

/// What a save refuses inside its transaction, of the document as it would store it, beside the stored version (null
/// for a new one): a warehouse that is blank or not on file (`refuseNowhere`, counting lines among those of `typed`), a
/// document that no longer fits what holds its stored version, a held document that is not on file or does not fit,
/// a partner or goods item that a code change renamed, and what the kind `refuses`. An import asks the same of each
/// document that it brings, so that it stores nothing that a save would refuse.
void refuseUnstorable(Session& session, const DocumentKind& kind, const Document& document, const Document* stored,
                      const Document& typed);

/// Inside the writing transaction, once the document is written: what other records take of it (`afterWriting`), as
/// the serial numbers that a return brings back. A road that writes documents without `save`, as an import, asks it of
/// each that it wrote; the kind's `choices` are then not asked, so what they would have settled is refused.
void takeWritten(Session& session, const DocumentKind& kind, const Document& written);

/// Asks, then undoes and removes what is stored now. False when the answer was No.
bool erase(Session& session, const DocumentKind& kind, const QString& number);
/// The same without the question, inside the caller's transaction: for a document that another makes and removes with
/// itself, as a counter sale its sales slip. Refuses as `erase` does.
void eraseWithin(Session& session, const DocumentKind& kind, const QString& number);

/// The refusal of a document that another workstation deleted while it was being worked on, by its number.
Refusal deletedMeanwhile(const QString& number);

/// Refuses a document that the closing date has locked.
void checkEditable(Session& session, const DocumentKind& kind, const Row& header);

} // namespace qnvex::trade
