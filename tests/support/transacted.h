#pragma once

#include "platform/store/store.h"

#include <optional>
#include <type_traits>

namespace qnvex {

/// Runs `write` as a part of the transaction that is open, or in one of its own that it commits: the rows that a test
/// puts on file, which the store takes only inside a transaction.
inline auto transacted(Store& store, const auto& write) {
    std::optional<Transaction> own;
    if (!store.inTransaction())
        own.emplace(store);
    if constexpr (std::is_void_v<decltype(write())>) {
        write();
        if (own)
            own->commit();
    } else {
        auto result = write();
        if (own)
            own->commit();
        return result;
    }
}

} // namespace qnvex
