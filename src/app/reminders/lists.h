#pragma once

#include "core/session/session.h"

namespace qnvex::app {

/// What the lists work out, beside the stored columns.
namespace reminder {
inline constexpr auto money = numberColumn("money");
inline constexpr auto received = numberColumn("received");
inline constexpr auto outstanding = numberColumn("outstanding");
} // namespace reminder

/// One kind of thing that falls due.
struct ReminderList {
    int number; // from 1: that of its layout, and its place in a user's reminder rights
    const char* name;
    Query (*due)(const Session&);

    bool isAllowed(const Session& session) const;
};

std::span<const ReminderList> reminderLists();

} // namespace qnvex::app
