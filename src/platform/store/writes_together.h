#pragma once

#include "platform/store/connection.h"

namespace qnvex {

/// Within it the store's writes go to the engine together, as `Connection::holdWrites` says: for writes whose counts
/// and ids are not read. A scope within another keeps holding them.
class WritesTogether {
public:
    explicit WritesTogether(Store& store) : connection_(store.connection()), before_(connection_.holdsWrites()) {
        connection_.holdWrites(true);
    }
    WritesTogether(const WritesTogether&) = delete;
    ~WritesTogether() { connection_.holdWrites(before_); }

    /// Whether they are held, and a write answers nothing.
    bool held() const { return connection_.holdsWrites(); }

private:
    Connection& connection_;
    const bool before_;
};

} // namespace qnvex
