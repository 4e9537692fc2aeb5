#pragma once

// The rows that a layout is laid out from: a table held whole, or a stream of which only the parts in use are held.

#include "platform/store/row_stream.h"

#include <map>

namespace qnvex::report {

/// Copies share what they have read.
class Rows {
public:
    /// Rows that are held; the table must outlive these.
    Rows(const WorkTable& rows);
    /// Rows of a stream, counted when they are made. A part read again that has gained or lost rows since it was first
    /// read keeps its count, so that a row stays where it was first found.
    explicit Rows(std::shared_ptr<RowStream> stream);

    const ShapePtr& shape() const { return shape_; }
    int size() const { return size_; }
    bool empty() const { return size_ == 0; }
    /// The row at that index. The reference lasts until another row of a stream is asked for.
    const Row& operator[](int index) const;
    /// Every row at once.
    WorkTable all() const;
    /// The first and the end of a stretch of rows from that index on, within its part of a stream: what rows name is
    /// best looked up for several of them at once, and the rows that follow are those laid out next. A stretch that
    /// begins among the first `firstRows` reaches to the end of them at least.
    std::pair<int, int> stretchOf(int index, int firstRows) const;
    /// Whether only some of the rows are held at a time.
    bool streams() const { return streamed_ != nullptr; }

private:
    struct Streamed;
    const Row& streamed(int index) const;

    const WorkTable* whole_ = nullptr;
    std::shared_ptr<Streamed> streamed_; // shared by copies
    ShapePtr shape_;
    int size_ = 0;
};

} // namespace qnvex::report
