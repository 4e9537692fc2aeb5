/*
 * Keeps a user's rights rows in step with the menu's functions, spreads the first flag to the
 * others and turns the flags into the login's string.
 */
#include "app/users/rights_rows.h"

#include "core/users/login.h"

namespace qnvex::app {

bool alignWithFunctions(Cursor& rows, const WorkTable& functions) {
    // A copy, because the maps point at its rows and removeAll() empties the cursor before they
    // are read.
    const WorkTable former = rows.rows();
    std::map<std::optional<MenuCell>, const Row*> byNumber;
    std::map<QString, const Row*> byName;
    for (const Row& row : former) {
        byNumber[cellOfFunction(row[useritem::funno])] = &row; // as at the login, the later row counts
        byName.emplace(row[useritem::funname], &row);
    }
    const auto numbered = [&](const Row& function) { return byNumber[cellOfFunction(function[useritem::funno])]; };
    const auto isHeld = [&](const Row& function) {
        const Row* held = numbered(function);
        return held && (*held)[useritem::funname] == function[useritem::funname];
    };
    // A row left over from a dropped function does not by itself cause a rebuild.
    if (std::ranges::all_of(functions, isHeld))
        return false;

    rows.removeAll();
    for (const Row& function : functions) {
        const Row* held = numbered(function) ? numbered(function) : byName[function[useritem::funname]];
        Row& row = rows.append(function);
        for (const auto& [flag, caption] : rightFlags)
            row.set(flag, !held || (*held)[flag]);
    }
    return true;
}

// 1010000000 is left alone; 1000000000 becomes all ones, and a row without the first flag becomes
// all zeros.
void followOpenRight(Row& row) {
    const bool opens = row[useritem::ok0];
    if (opens && rightsString(row).count(u'1') > 1)
        return;
    for (const auto& [flag, caption] : rightFlags)
        row.set(flag, opens);
}

QString rightsString(const Row& row) {
    QString marks;
    for (const auto& [flag, caption] : rightFlags)
        marks += row[flag] ? u'1' : u'0';
    return marks;
}

} // namespace qnvex::app
