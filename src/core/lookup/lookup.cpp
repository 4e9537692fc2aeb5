#include "core/lookup/lookup.h"

#include "platform/values/text.h"
#include "schema/catalogue.h"

namespace qnvex {

Query rowsWith(const std::vector<LookUpKey>& keys) {
    Condition matching;
    for (const auto& [column, value] : keys)
        matching &= column == (value.is<QString>() ? Value(withoutTrailingBlanks(value.toText())) : value);
    return from(tableOf(keys.at(0).column)).where(matching);
}

} // namespace qnvex
