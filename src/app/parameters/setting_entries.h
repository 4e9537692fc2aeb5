#pragma once

// How a setting is held while it is being edited.

#include "core/settings/settings.h"
#include "platform/store/column.h"

namespace qnvex::app {

ColumnDef entryColumn(const Name& name, const SettingInfo& setting);
/// What its control shows: for a choice, the index of the option.
Value entryOf(const Settings& settings, const SettingInfo& setting);
/// Throws a Refusal for an entry that readers would misread.
void checkEntry(const SettingInfo& setting, const Value& entry);
void storeEntry(Settings& settings, const SettingInfo& setting, const Value& entry);

/// Saves what `change` does. When the file cannot be written, this run's settings stay as they were too.
void saveSettings(Settings& settings, const std::function<void(Settings&)>& change);

} // namespace qnvex::app
