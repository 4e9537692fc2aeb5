/*
 * Finds the path of captions that leads to a setting, by walking the pages, groups and settings of
 * settingPages() and stopping at the first match.
 */
#include "core/settings/where_set.h"

#include <QStringList>

namespace qnvex {

QString whereSet(const SettingDef& setting) {
    // A setting kept in a variable matches by that name, compared as text because equal names may
    // sit at different addresses. Otherwise string and position decide, and a differing width does
    // not matter.
    const auto same = [&](const SettingDef& other) {
        return setting.variable
                   ? other.variable && std::string_view(setting.variable) == other.variable
                   : other.place.string == setting.place.string && other.place.position == setting.place.position;
    };
    for (const SettingPage& page : settingPages())
        for (const SettingGroup& group : page.groups)
            for (const SettingInfo& shown : group.settings) {
                if (!same(shown.definition))
                    continue;
                // The menu's names of the two parameter forms; the first page of the system's is named as the form.
                const bool ofWizard = std::string_view(page.form) == "advmark";
                QStringList steps{ofWizard ? "精靈參數設定" : "系統參數設定"};
                if (steps.front() != page.caption)
                    steps << page.caption;
                steps << group.caption << QString(shown.caption).trimmed();
                return steps.join(" › ");
            }
    return {};
}

} // namespace qnvex
