#include "platform/store/connection.h"

#include <algorithm>

namespace qnvex {

std::vector<TagDef> indexesOf(const TableDef& table) {
    std::vector<TagDef> indexes;
    for (const TagDef& tag : table.tags) {
        const auto twin = std::ranges::find_if(
            indexes, [&](const TagDef& earlier) { return std::ranges::equal(earlier.columns, tag.columns); });
        if (twin == indexes.end())
            indexes.push_back(tag);
        else
            twin->unique |= tag.unique;
    }
    return indexes;
}

} // namespace qnvex
