#pragma once

// Checks for DocumentKind::checks. They read the stock as it is stored, and refuse by throwing.

#include "trade/document/kind.h"

namespace qnvex::trade {

enum class StockLevel { warehouse, lot, accessoryLot };

/// With setting 1:371, shows one box for each line that takes more than there is, then refuses. What the stored version
/// took counts as there. Each line is compared with the whole stock on its own.
void checkShortage(Session& session, const DocumentKind& kind, const Document& draft, const Document* stored,
                   StockLevel level);

struct LotTest {
    /// Begins the message, and is the phase in the activity log.
    const char* complaint;
    bool inAnyWarehouse = false;
};

/// Refuses at the first line whose lot has no row.
void checkLotsExist(Session& session, const DocumentKind& kind, const Document& draft, const LotTest& test);

} // namespace qnvex::trade
