#pragma once

// What the rows of registry/*.yaml compile to. Code names a setting by its handle: `settings[setting::userRights]`.

#include "platform/values/value.h"

#include <array>
#include <span>

namespace qnvex {

/// Characters of one of the twenty settings strings. Positions count Big5 bytes, from 1.
struct SettingPlace {
    char string = 0; // '1' to '9', '0', 'a' to 'j'
    int position = 0;
    int width = 0;
};

struct SettingDef {
    enum class Kind {
        onWhen,  // a switch that is on when it holds `mark`
        offWhen, // a switch that is on unless it holds `mark`
        option,  // an index: "0" to "9", then "A" …
        number,  // digits, filled on the left with `mark`, or on the right when there is none
        text,
        date,
    };

    Kind kind;
    char mark = 0;
    SettingPlace place = {};
    SettingPlace rest = {};         // the second half of a text that lies in two places
    const char* variable = nullptr; // a saved variable of its own, in place of a place
    const char* unset = nullptr;    // what a zero or a blank stands for
};

/// T is bool for a switch, int for an option or a number, QString or Date.
template <class T>
struct Setting : SettingDef {};

/// All that the parameter forms need to show a setting.
struct SettingInfo {
    enum class Control { choice, check, spinner, box, colour, folder };

    const char* name;
    SettingDef definition;
    Control control;
    int line; // within the group, from 0; the controls of a line stand in the order of their rows
    const char* caption;
    const char* note;
    std::span<const char* const> options; // of a switch too, in the order of the stored digits
    int least;
    int most;
    const char* factory; // the raw characters
};

struct SettingGroup {
    const char* caption;
    const char* note;
    std::span<const char* const> columns; // headings, where the lines form a table
    std::span<const SettingInfo> settings;
};

struct SettingPage {
    const char* form;
    int order;
    const char* caption;
    std::span<const SettingGroup> groups;
};

/// File by file, in the order of the rows.
std::span<const SettingInfo> settingsRegistry();
/// The files that name a page, by form and order.
std::span<const SettingPage> settingPages();

} // namespace qnvex
