#pragma once

#include "platform/store/cursor.h"

namespace qnvex {

/// The rows behind a grid.
class GridRows {
public:
    virtual ~GridRows() = default;

    virtual ShapePtr shape() const = 0;
    virtual int size() const = 0;
    virtual Row& at(int index) = 0;
    /// Reads further rows where they come by pages; false when there are no more.
    virtual bool fetchMore() { return false; }
    virtual void insert(int) {}
    virtual void remove(int) {}
};

/// Both keep a reference, not a copy.
std::shared_ptr<GridRows> gridRows(Cursor& cursor);
std::shared_ptr<GridRows> gridRows(WorkTable& table);

} // namespace qnvex
