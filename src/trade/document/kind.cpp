/*
 * Tests lines for goods and quantity, and reads from a kind's description its project numbering
 * and line tables.
 */
#include "trade/document/kind.h"

#include "core/settings/system.h"

namespace qnvex::trade {

bool hasGoods(const Row& line) {
    return !line[common::goodno].isEmpty();
}

bool hasGoodsAndQuantity(const Row& line) {
    return hasGoods(line) && !line[common::tradeqty].isZero();
}

bool DocumentKind::projectIsNumber(const Settings& settings) const {
    // The null test must come first: a kind without its own switch has nothing to dereference.
    return projectFollowsNumber && settings[setting::projectFollowsNumber] && settings[*projectFollowsNumber];
}

// Each part refers to a member of this kind, so the kind must outlive the list.
std::vector<DocumentKind::Part> DocumentKind::lineTables() const {
    std::vector<Part> parts;
    if (lines.table)
        parts.push_back({lines, &Document::lines});
    if (extraLines.table)
        parts.push_back({extraLines, &Document::extraLines});
    if (cheques.table)
        parts.push_back({cheques, &Document::cheques});
    return parts;
}

} // namespace qnvex::trade
