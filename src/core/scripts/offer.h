#pragma once

// For the files that make up the library.

#include "core/session/session.h"
#include "platform/script/script.h"

namespace qnvex {

/// Binds a function of those parameter types; missing arguments are blank.
template <class... Parameters>
void offer(Script& script, const char* name, auto function) {
    script.bindFunction(name, [function]([[maybe_unused]] const Script::Arguments& given) {
        const auto call = [&]<size_t... index>(std::index_sequence<index...>) {
            return function(argument(given, index).template to<Parameters>()...);
        };
        if constexpr (std::is_void_v<std::invoke_result_t<decltype(function), Parameters...>>)
            return call(std::index_sequence_for<Parameters...>()), Value();
        else
            return Value(call(std::index_sequence_for<Parameters...>()));
    });
}

/// Mail, fax, code pages and the desktop.
void bindServices(Script& script, Session& session);
/// Connections, statements and look-ups on an SQL server.
void bindServer(Script& script, Session& session);

} // namespace qnvex
