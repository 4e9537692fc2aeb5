#pragma once

// What an action said as it was refused, for a test to compare: "not refused" where it went through.

#include "core/session/refusal.h"
#include "platform/values/error.h"

#include <functional>

namespace qnvex {

/// The message of the refusal that the action ended in.
inline QString refusalOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Refusal& refusal) {
        return refusal.message();
    }
    return "not refused";
}

/// The message of any failure that the action ended in, a store's as well as a refusal.
inline QString messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& error) {
        return error.message();
    }
    return "not refused";
}

} // namespace qnvex
