#pragma once

#include "trade/document/kind.h"

namespace qnvex::trade {

inline constexpr auto postedColumn = integerColumn("_posted");

/// Moves every counter by one version of a document, inside the caller's transaction. Applying records in each line
/// what it moved; undoing takes back exactly that.
void post(Session& session, const DocumentKind& kind, Document& document, Direction direction);

/// Whether a document with this header moves stock if it is saved now.
bool countsInStock(const Settings& settings, const PostingPolicy& policy, const Row& header);

/// What a stored line moved; for a line of older data, what it would have moved.
PostedMarks postedBy(const Settings& settings, const PostingPolicy& policy, const Row& header, const Row& line);

/// Of a transfer, the one that the goods leave.
QString warehouseOf(const PostingPolicy& policy, const Row& header, const Row& line);

} // namespace qnvex::trade
