#include "platform/store/connection.h"

#include <ranges>

namespace qnvex {

Transaction::Transaction(Store& store, Mode mode) : store_(store), depth_(int(store.guards_.size())) {
    store_.connection_->begin(depth_, mode);
    store_.guards_.emplace_back();
}

Transaction::~Transaction() {
    if (open_)
        rollBack();
}

void Transaction::commit() {
    if (!open_ || depth_ + 1 != std::ssize(store_.guards_))
        throw StoreError(StoreError::Reason::other, "存檔程序的順序有誤，資料未存入");
    try {
        store_.connection_->commit(depth_);
    } catch (...) {
        // The locks must be gone before anyone is told.
        rollBack();
        throw;
    }
    for (auto& listener : leave())
        store_.whenSettled(std::move(listener));
}

void Transaction::rollBack() noexcept {
    store_.connection_->rollBack(depth_);
    const Store::Listeners listeners = leave();
    for (const auto& listener : listeners | std::views::reverse)
        listener(false);
}

Store::Listeners Transaction::leave() {
    open_ = false;
    Store::Listeners listeners = std::move(store_.guards_.back());
    store_.guards_.pop_back();
    return listeners;
}

} // namespace qnvex
