#pragma once

#include "core/settings/setting.h"

#include <QString>

namespace qnvex {

/// Where a person sets it: the parameter form, its page where the form has several, the group and the setting's own
/// caption, as "系統參數設定 › 前台作業參數設定 › [04]庫別代號". Empty for a setting that no form shows.
QString whereSet(const SettingDef& setting);

} // namespace qnvex
