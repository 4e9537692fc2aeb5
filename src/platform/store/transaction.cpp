/*
 * Opens, commits and undoes nested levels of work, kept as a stack in the store's guards. A
 * transaction either pushes a level of its own or joins the innermost one as a part, whose commit
 * only closes it. A part destroyed uncommitted after writes marks the joined level undone, so that
 * level's own commit rolls back and throws. Levels must be committed innermost first.
 */
#include "platform/store/connection.h"

#include <ranges>

namespace qnvex {

namespace {

const QString outOfOrder = "存檔程序的順序有誤，資料未存入";

} // namespace

Transaction::Transaction(Store& store, Mode mode, Depth depth) : store_(store), depth_(int(store.guards_.size())) {
    // A reading within a transaction has nothing of its own to undo: it is always a part of it.
    if (depth_ > 0 &&
        (mode == Mode::read || (depth == Depth::part && std::ranges::any_of(store.guards_, &Store::Level::writes)))) {
        part_ = true;
        // With one level open, depth_ goes from 1 to 0: the index of the joined level, which
        // commit() compares with the innermost.
        --depth_;
        writesBefore_ = store.writes_;
        return;
    }
    // Begun before the guard is pushed, so that a begin that throws leaves no guard behind.
    store_.connection_->begin(depth_, mode);
    store_.guards_.push_back({.writes = mode == Mode::write});
}

Transaction::~Transaction() {
    if (!open_)
        return;
    if (!part_) {
        rollBack();
        return;
    }
    open_ = false;
    if (store_.writes_ != writesBefore_)
        store_.guards_[size_t(depth_)].undone = true;
}

void Transaction::commit() {
    const qsizetype innermost = std::ssize(store_.guards_) - 1;
    if (!open_ || depth_ != innermost)
        throw StoreError(StoreError::Reason::other, outOfOrder);
    if (part_) {
        open_ = false;
        return;
    }
    if (store_.guards_.back().undone) {
        rollBack();
        throw StoreError(StoreError::Reason::other, outOfOrder);
    }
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
    Store::Listeners listeners = std::move(store_.guards_.back().listeners);
    store_.guards_.pop_back();
    return listeners;
}

} // namespace qnvex
