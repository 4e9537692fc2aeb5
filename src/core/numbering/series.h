#pragma once

#include "platform/store/store.h"

namespace qnvex {

/// Text followed by a serial of fixed length: the shape of a document's number and of a counter's value.
struct Series {
    QString prefix;
    int digits = 0;

    QString format(qint64 serial) const;
    qint64 capacity() const;
    /// The greatest serial in a column, found through its index. Values of another shape do not count, though with
    /// `anyEnding` those that merely go on after the serial do.
    std::optional<qint64> highestIn(Store& store, const ColumnDef& column, bool anyEnding = false) const;
    /// The question that highestIn() asks first, for asking it together with others.
    Query highestAsked(const ColumnDef& column) const;
    /// highestIn() from the answer to that question, asking further only past values of another shape.
    std::optional<qint64> highestFrom(Store& store, const ColumnDef& column, bool anyEnding,
                                      const WorkTable& answer) const;
};

} // namespace qnvex
