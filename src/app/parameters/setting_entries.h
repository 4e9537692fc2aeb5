#pragma once

// How a setting is held while it is being edited.

#include "core/session/session.h"
#include "platform/store/column.h"

namespace qnvex::app {

ColumnDef entryColumn(const Name& name, const SettingInfo& setting);
/// What its control shows: for a choice, the index of the option.
Value entryOf(const Settings& settings, const SettingInfo& setting);
/// Throws a Refusal for an entry that readers would misread.
void checkEntry(const SettingInfo& setting, const Value& entry);
void storeEntry(Settings& settings, const SettingInfo& setting, const Value& entry);

/// Saves what `change` does, to the file and, where the books are on the server, to the server's row. When the file
/// cannot be written, this run's settings stay as they were too.
void saveSettings(Session& session, const std::function<void(Settings&)>& change);

} // namespace qnvex::app
