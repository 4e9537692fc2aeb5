#pragma once

// Checks for DocumentKind::checks. They read the stock as it is stored, and refuse by throwing.

#include "trade/document/kind.h"

namespace qnvex::trade {

enum class StockLevel { warehouse, lot, accessoryLot };

/// How the lines of one place are measured against its stock.
enum class Measured {
    eachLine, // each line on its own against the whole stock
    summed,   // all lines of the same goods and place together
};

/// With setting 1:371, shows one box for each line (or place) that takes more than there is, then refuses. What the
/// stored version took counts as there.
void checkShortage(Session& session, const DocumentKind& kind, const Document& draft, const Document* stored,
                   StockLevel level, Measured measured = Measured::eachLine);

/// What a warehouse holds of the goods, or of one lot of them; nothing where it has no row for them.
std::optional<Decimal> stockHeld(Store& store, const QString& warehouse, const QString& goods,
                                 const std::optional<QString>& lot = std::nullopt);

/// What a sales slip says of goods that a warehouse holds too few of, or none; `stock` is what it holds, where it has a
/// row.
QString shortageText(const QString& goods, const std::optional<Decimal>& stock);

struct LotTest {
    /// Begins the message, and is the phase in the activity log.
    const char* complaint;
    bool inAnyWarehouse = false;
};

/// With lots on, refuses at the first line that names a lot without a row. A line without a lot is left to the posting.
void checkLotsExist(Session& session, const DocumentKind& kind, const Document& draft, const LotTest& test);

} // namespace qnvex::trade
