#pragma once

// What a save does to the rows of a draft before it writes them.

#include "trade/document/kind.h"

namespace qnvex::trade {

/// By line number, deduction lines last. Ties, and tables without line numbers, stay as they are.
void sortLines(std::vector<Row>& lines);

/// Gives every line a number and an id of its own, and brings the header's counters up to them.
void numberLines(const Settings& settings, const LineTable& table, Row& header, std::vector<Row>& lines);

/// Writes the number and the copied columns of the header into the lines.
void copyHeaderToLines(const DocumentKind& kind, Document& document);

/// Takes from the stored version what is not the draft's to change: foreign columns, counters, posting marks.
void carryOver(const DocumentKind& kind, Document& draft, const Document* stored);

} // namespace qnvex::trade
