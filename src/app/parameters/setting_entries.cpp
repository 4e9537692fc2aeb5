/*
 * Translates settings between their stored form and what an edit control holds, and saves the
 * edited result. `entryColumn` picks the type of the entry, `entryOf` fills it and `storeEntry`
 * reverses that, so a case changed in one needs its counterpart in the other. `checkEntry` belongs
 * before `storeEntry`, which does not refuse a bad date itself.
 */
#include "app/parameters/setting_entries.h"

#include "core/calendar/calendar.h"
#include "core/server/server.h"
#include "core/session/refusal.h"

namespace qnvex::app {
namespace {

using Control = SettingInfo::Control;
using Stored = SettingDef::Kind;

bool isSwitch(const SettingDef& setting) {
    return setting.kind == Stored::onWhen || setting.kind == Stored::offWhen;
}

/// Of a switch with two options, which stand in the order of their digits.
bool isOnAtSecondOption(const SettingDef& setting) {
    // With `onWhen` and mark '1', digit 1 means on, so the second option is on; with `offWhen` and
    // '1' it is off.
    return (setting.kind == Stored::onWhen) == (setting.mark != '0');
}

QString eraText(Date date) {
    // Pads to ten characters, so 95.01.01 becomes 0095.01.01; an empty date stays empty instead of
    // turning into zeros.
    return date.isEmpty() ? QString() : date.toString(DateStyle::era).rightJustified(10, u'0');
}

} // namespace

ColumnDef entryColumn(const Name& name, const SettingInfo& setting) {
    constexpr int longestVariable = 254;
    const SettingDef& stored = setting.definition;
    const int width = stored.variable ? longestVariable : stored.place.width + stored.rest.width;
    if (setting.control == Control::check)
        return logicalColumn(name);
    if (setting.control == Control::choice || setting.control == Control::colour)
        return integerColumn(name);
    if (stored.kind == Stored::number)
        return numberColumn(name, std::min(width, 10), 0);
    return textColumn(name, width);
}

Value entryOf(const Settings& settings, const SettingInfo& setting) {
    const SettingDef& stored = setting.definition;
    const Value value = settings.value(stored);
    // If the second option means off, a switch that is on gives index 0, and `storeEntry` turns 0
    // back into on by the same comparison.
    if (setting.control == Control::choice && isSwitch(stored))
        return int(value.toBool() == isOnAtSecondOption(stored));
    // Zeros are dropped, so a stored "0" shows as an empty box.
    if (setting.control == Control::box && isSwitch(stored))
        return settings.raw(stored).remove(u'0').trimmed();
    return stored.kind == Stored::date ? Value(eraText(value.toDate())) : value;
}

void checkEntry(const SettingInfo& setting, const Value& entry) {
    // Half a closing date would read as none, and open every closed period.
    if (setting.definition.kind == Stored::date && !entry.isBlank() && getdate(entry.toText()).isEmpty())
        throw Refusal("日期不完整或不正確,請輸入如 0095.01.01", BoxKind::stop);
}

// The control is tested before the stored kind, since a switch is written differently from a
// choice than from a box. A folder gets a closing backslash unless it is empty.
void storeEntry(Settings& settings, const SettingInfo& setting, const Value& entry) {
    const SettingDef& stored = setting.definition;
    const QString text = entry.toText().trimmed();
    if (setting.control == Control::choice && isSwitch(stored))
        settings.set(stored, entry.toBool() == isOnAtSecondOption(stored));
    else if (setting.control == Control::box && isSwitch(stored))
        settings.setRaw(stored, text);
    else if (setting.control == Control::folder)
        settings.set(stored, text.isEmpty() || text.endsWith(u'\\') ? text : text + u'\\');
    else if (stored.kind == Stored::date)
        settings.setRaw(stored, eraText(getdate(text)));
    else if (setting.control == Control::box && entry.isBlank() && stored.unset)
        settings.setRaw(stored, stored.unset);
    else
        settings.set(stored, entry);
}

void saveSettings(Session& session, const std::function<void(Settings&)>& change) {
    Settings changed = session.settings;
    // Must precede `change`, or the values read would overwrite the edits.
    readServerSettings(session, changed);
    change(changed);
    changed.save();
    putServerSettings(session, changed);
    // Comes last, so an exception from an earlier step leaves the session's settings untouched.
    session.settings = std::move(changed);
}

} // namespace qnvex::app
