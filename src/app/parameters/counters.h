#pragma once

#include "core/settings/setting.h"
#include "platform/store/store.h"

namespace qnvex::app {

/// The column that holds the last serial number of the kind whose head letter this setting is; null for any other.
const ColumnDef* counterOf(const SettingDef& headLetter);
Value readCounter(Store& store, const ColumnDef& counter);
void writeCounter(Store& store, const ColumnDef& counter, const Value& last);

} // namespace qnvex::app
