#pragma once

// Rows of a long list read a part at a time, in order, so that none but the parts in use are held.

#include "platform/store/store.h"

#include <functional>
#include <memory>

namespace qnvex {

/// Rows in order, read a part at a time. A part can be read again from where it began, so that what has been read
/// need not be kept. Each part is read at one moment of its own: another workstation's save between two parts shows in
/// the later one.
class RowStream {
public:
    /// Where a part begins: empty for the first.
    using Start = std::vector<Position>;
    struct Part {
        WorkTable rows;
        Start next; // where the part after it begins
        bool isLast = false;
    };
    /// What is done to each part as it is read.
    using Finish = std::function<void(WorkTable& rows)>;
    /// What is done to one query's rows as they are read, through the store that read them, at the moment of the part
    /// and before the other query's rows go among them: such as filling in the columns of what they name.
    using Complete = std::function<void(Store& store, WorkTable& rows)>;

    virtual ~RowStream() = default;

    virtual ShapePtr shape() const = 0;
    /// How many rows there are. Counted once, when first asked.
    virtual int count() = 0;
    virtual Part read(const Start& from) = 0;

    /// Every row at once, for what needs them all.
    WorkTable all();

    /// A part that its caller is done with, let go where that costs the caller least.
    virtual void letGo(WorkTable rows) { (void)rows; }

    /// The store that it reads, where it reads one alone.
    virtual Store* store() const { return nullptr; }
    /// The same rows read through `reader`, a store of its own over the same file, on a thread of its own: the two
    /// share what they learn of where the parts begin, so that a start that either gave reads the same part from both,
    /// and read one part at a time between them. None where the stream cannot be read so.
    virtual std::shared_ptr<RowStream> through(Store& reader) {
        (void)reader;
        return nullptr;
    }
};

/// The rows of a query, in its order, `partRows` or so at a time, the first part a fifth as many. A part never ends
/// inside a run of rows with equal `wholeBy`, so that `finish` sees, say, every line of a slip together. The query's
/// outer joins must be look-ups, each with at most one row for a row of the first table: the rows are counted without
/// them. `complete` is done to the rows of each reading of the query.
std::shared_ptr<RowStream> streamOf(Store& store, Query query, int partRows, std::vector<ColumnDef> wholeBy = {},
                                    RowStream::Finish finish = {}, RowStream::Complete complete = {});

/// The rows of both queries in the order of `keys`, in which each of them gives its rows: those of `second` after
/// those of `first` with equal keys, in the shape of `first`'s. Both are read at one moment for each part, and their
/// outer joins are look-ups as above. Each query's rows are completed by its own of `complete`, in its own shape.
std::shared_ptr<RowStream> merged(Store& store, Query first, Query second, std::vector<SortKey> keys, int partRows,
                                  std::vector<ColumnDef> wholeBy = {}, RowStream::Finish finish = {},
                                  std::pair<RowStream::Complete, RowStream::Complete> complete = {});

/// The same rows, the parts after the first that are asked for in order read meanwhile on a thread of its own through a
/// reader of its own, up to `ahead` parts beyond the one last given: the caller lays out a part while the next is read.
/// The stream as it is where it cannot be read so (a store in memory or on a server), and a part is read here where
/// the store is in a transaction that writes, which no other reader sees, or the reading beside it failed. Dropping it
/// waits for a part that is being read, and lets the rest go.
std::shared_ptr<RowStream> readAhead(std::shared_ptr<RowStream> stream, int ahead = 2);

/// The same rows, each part finished by `finish` after what the stream does to it.
std::shared_ptr<RowStream> finished(std::shared_ptr<RowStream> stream, RowStream::Finish finish);

/// `count` rows in `parts` parts, each made whole by `rowsOf` as it is asked for, at a moment of its own, and finished
/// by `finish`: a list whose every part must be gathered in memory, such as the totals of a run of codes. The shape is
/// that of the first part, which is kept for its first reading; the rows of another part are placed in it by column
/// name. At least one part.
std::shared_ptr<RowStream> inParts(size_t parts, int count, std::function<WorkTable(size_t part)> rowsOf,
                                   RowStream::Finish finish = {});

/// The rows of each stream after those of the one before it, all in the shape of the first: a list whose order begins
/// with what no one query can give in order, such as the customers' regions, as one stream for each of its values.
/// Each part is one of a stream's, read at its own moment. At least one stream. `count`, where it is given, counts them
/// all at once, quicker than each stream its own.
std::shared_ptr<RowStream> chained(std::vector<std::shared_ptr<RowStream>> streams, std::function<int()> count = {});

} // namespace qnvex
