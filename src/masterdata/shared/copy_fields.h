#pragma once

#include "core/lookup/lookup.h"

namespace qnvex::masterdata {

/// Puts these columns of the stored record with that key into a row that is being entered:
/// `copyFields(store, {sup::supno, code}, header(), {sup::supname, sup::tel1})`. A blank or unknown key copies nothing.
inline void copyFields(Store& store, const LookUpKey& source, Row& target, const std::vector<ColumnDef>& columns) {
    if (const auto stored = store.first(rowsWith({source})); stored && !source.value.isBlank())
        target.copyFrom(*stored, columns);
}

} // namespace qnvex::masterdata
