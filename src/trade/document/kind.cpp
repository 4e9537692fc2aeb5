#include "trade/document/kind.h"

namespace qnvex::trade {

bool hasGoods(const Row& line) {
    return !line[common::goodno].isEmpty();
}

bool hasGoodsAndQuantity(const Row& line) {
    return hasGoods(line) && !line[common::tradeqty].isZero();
}

std::vector<DocumentKind::Part> DocumentKind::lineTables() const {
    std::vector<Part> parts{{lines, &Document::lines}};
    if (extraLines.table)
        parts.push_back({extraLines, &Document::extraLines});
    return parts;
}

} // namespace qnvex::trade
