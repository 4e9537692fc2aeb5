#pragma once

// A document opened before its partner's or goods' code was changed still names the old code, which is on file no
// more: its save is refused, rather than storing a document that names nothing, and the clerk hears the new code.

#include "platform/store/reads_ahead.h"
#include "trade/document/kind.h"

namespace qnvex::trade {

/// Inside the save's transaction: refuses a partner or a line's goods item that is not on file and that a change
/// sheet records as changed, where the stored version did not name it already.
void refuseChangedCodes(Store& store, const DocumentKind& kind, const Document& draft, const Document* stored);
/// What it reads, but for the change sheets of a code not on file, to ask it ahead.
ReadsAhead::Reads changedCodesAsked(const DocumentKind& kind, const Document& draft, const Document* stored);

} // namespace qnvex::trade
