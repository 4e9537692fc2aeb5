#pragma once

#include "core/session/session.h"

#include <functional>

namespace qnvex {

class Form;

/// Where something happened: the form, and the record or grid line under the cursor.
struct Entry {
    Form& form;
    Session& session;
    Row& row;
    Value before = {};    // on leaving a field: what it held until now
    bool changed = false; // on leaving a field: whether that differs from what it holds now
};

/// Code hung on an event, or a test on the state of a form. It is made from a constant or from any function that takes
/// an Entry& or nothing, and returns a bool or nothing. To refuse, return false or throw a Refusal.
class Handler {
public:
    Handler() = default;
    Handler(std::same_as<bool> auto constant) : function_([constant](Entry&) { return constant; }) {}

    template <std::invocable<Entry&> F>
    requires(!std::same_as<F, Handler>) Handler(F function) {
        if constexpr (std::is_void_v<std::invoke_result_t<F, Entry&>>)
            function_ = [function](Entry& entry) { return function(entry), true; };
        else
            function_ = function;
    }

    template <std::invocable<> F>
    Handler(F function) : Handler([function](Entry&) { return function(); }) {}

    /// An empty handler passes.
    bool operator()(Entry& entry) const { return !function_ || function_(entry); }
    bool isSet() const { return bool(function_); }

private:
    std::function<bool(Entry&)> function_;
};

} // namespace qnvex
