#include "platform/store/row_stream.h"

#include <algorithm>

namespace qnvex {
namespace {

/// Rows read at a time to find where a run ends.
constexpr int runRows = 64;

/// Rows of a query with where each stands, read a part at a time in the query's order.
class Reader {
public:
    Reader(Store& store, Query query, int partRows, std::vector<ColumnDef> wholeBy)
        : store_(store), query_(std::move(query)), partRows_(std::max(partRows, 1)), wholeBy_(std::move(wholeBy)) {}

    const Query& query() const { return query_; }
    int count() { return int(store_.count(query_.withoutLookups())); }

    struct Placed {
        std::vector<Row> rows;
        std::vector<Position> positions;
        bool isLast = false; // nothing follows the last of them
    };
    /// The rows after `from`, or from the first where it is empty, without the run that the last began, which the
    /// next part reads whole; or, where that run is all that was read, with the rest of it.
    Placed read(const Position& from) const {
        Placed part;
        const auto take = [&](const Row& row, const Position& position) {
            part.rows.push_back(row);
            part.positions.push_back(position);
        };
        // The first part is shorter, for a first page soon.
        const int rows = from.empty() ? std::max(partRows_ / 5, 1) : partRows_;
        store_.forEachPlaced(from.empty() ? query_.limit(rows) : query_.after(from).limit(rows), take);
        part.isLast = std::ssize(part.rows) < rows;
        if (part.isLast || wholeBy_.empty())
            return part;
        const auto sameRun = [&](const Row& a, const Row& b) {
            return std::ranges::all_of(
                wholeBy_, [&](const ColumnDef& column) { return a.value(column.name) == b.value(column.name); });
        };
        size_t runStart = part.rows.size() - 1;
        while (runStart > 0 && sameRun(part.rows[runStart - 1], part.rows.back()))
            --runStart;
        if (runStart > 0) {
            part.rows.resize(runStart);
            part.positions.resize(runStart);
            return part;
        }
        for (bool goesOn = true; goesOn;) {
            const Row end = part.rows.back();
            const size_t before = part.rows.size();
            bool differs = false;
            store_.forEachPlaced(query_.after(part.positions.back()).limit(runRows),
                                 [&](const Row& row, const Position& position) {
                                     differs = differs || !sameRun(row, end);
                                     if (!differs)
                                         take(row, position);
                                 });
            goesOn = !differs && part.rows.size() - before == size_t(runRows);
        }
        return part;
    }

private:
    Store& store_;
    Query query_;
    int partRows_;
    std::vector<ColumnDef> wholeBy_;
};

/// The rows of a query, or of two in the order of their keys, both read at one moment for each part. A part takes
/// from each query the rows up to the lesser of the last keys that either read, so that the rows after it, which
/// neither has read yet, cannot come before them.
class QueryStream : public RowStream {
public:
    QueryStream(Store& store, Reader first, std::optional<Reader> second, std::vector<SortKey> keys, Finish finish)
        : store_(store), first_(std::move(first)), second_(std::move(second)), keys_(std::move(keys)),
          finish_(std::move(finish)) {}

    ShapePtr shape() const override { return first_.query().shape(); }

    int count() override {
        if (!count_) {
            Transaction reading(store_, Transaction::Mode::read);
            count_ = first_.count() + (second_ ? second_->count() : 0);
            reading.commit();
        }
        return *count_;
    }

    /// Each query's place after what was taken of it, and a third with whether each has no more.
    Part read(const Start& from) override {
        Start next = from.size() == 3 ? from : Start{{}, {}, {false, !second_}};
        Reader::Placed placed[2];
        WorkTable rows[2] = {WorkTable(shape()), WorkTable(shape())};
        {
            Transaction reading(store_, Transaction::Mode::read);
            for (int side = 0; side < 2; ++side) {
                if (next[2][side].toBool()) {
                    placed[side].isLast = true;
                    continue;
                }
                placed[side] = (side == 0 ? first_ : *second_).read(next[side]);
                if (side == 0) {
                    rows[0] = WorkTable(shape(), std::move(placed[0].rows));
                    continue;
                }
                // The second query's rows in the shape of the first's, by column name.
                for (const Row& row : placed[1].rows)
                    rows[1].append(row);
            }
            reading.commit();
        }
        const RowOrder before(*shape(), keys_);
        // What neither has passed: the last row read of a query that has more to give.
        const Row* bound = nullptr;
        int boundSide = -1;
        for (int side = 0; side < 2; ++side) {
            if (placed[side].isLast || rows[side].empty())
                continue;
            const Row& last = rows[side][rows[side].size() - 1];
            if (!bound || before(last, *bound) || (!before(*bound, last) && side == 0)) {
                bound = &last;
                boundSide = side;
            }
        }
        // Of equal keys the first query's rows come first: the second's take those only when the first has no more of
        // them to give, which is when the bound is not the first's.
        size_t taken[2] = {0, 0};
        for (int side = 0; side < 2; ++side) {
            // The bound's own query gives its rows in order up to it, and with no bound each gives its last.
            if (!bound || side == boundSide) {
                taken[side] = size_t(rows[side].size());
                continue;
            }
            const bool takesEqual = side == 0 || boundSide == 1;
            while (taken[side] < size_t(rows[side].size())) {
                const Row& row = rows[side][int(taken[side])];
                if (before(*bound, row) || (!takesEqual && !before(row, *bound)))
                    break;
                ++taken[side];
            }
        }
        Part part{WorkTable(shape())};
        // With none of the second's among them, the first's rows are the part as they were read.
        const bool firstAlone = taken[1] == 0 && taken[0] == size_t(rows[0].size());
        if (firstAlone)
            part.rows = std::move(rows[0]);
        for (size_t at[2] = {0, 0}; !firstAlone && (at[0] < taken[0] || at[1] < taken[1]);) {
            const bool second =
                at[0] == taken[0] || (at[1] < taken[1] && before(rows[1][int(at[1])], rows[0][int(at[0])]));
            const int side = second ? 1 : 0;
            part.rows.append() = rows[side][int(at[side]++)];
        }
        Position ended = next[2];
        for (int side = 0; side < 2; ++side) {
            if (taken[side] > 0)
                next[side] = placed[side].positions[taken[side] - 1];
            ended[side] = placed[side].isLast && taken[side] == placed[side].positions.size();
        }
        next[2] = ended;
        part.isLast = ended[0].toBool() && ended[1].toBool();
        part.next = std::move(next);
        if (finish_)
            finish_(part.rows);
        return part;
    }

private:
    Store& store_;
    Reader first_;
    std::optional<Reader> second_;
    std::vector<SortKey> keys_;
    Finish finish_;
    std::optional<int> count_;
};

class FinishedStream : public RowStream {
public:
    FinishedStream(std::shared_ptr<RowStream> stream, Finish finish)
        : stream_(std::move(stream)), finish_(std::move(finish)) {}

    ShapePtr shape() const override { return stream_->shape(); }
    int count() override { return stream_->count(); }
    Part read(const Start& from) override {
        Part part = stream_->read(from);
        finish_(part.rows);
        return part;
    }

private:
    std::shared_ptr<RowStream> stream_;
    Finish finish_;
};

} // namespace

WorkTable RowStream::all() {
    WorkTable rows(shape());
    for (Part part{.next = {}}; !part.isLast;) {
        part = read(part.next);
        rows.append(part.rows);
    }
    return rows;
}

std::shared_ptr<RowStream> streamOf(Store& store, Query query, int partRows, std::vector<ColumnDef> wholeBy,
                                    RowStream::Finish finish) {
    std::vector<SortKey> keys = query.order();
    return std::make_shared<QueryStream>(store, Reader(store, std::move(query), partRows, std::move(wholeBy)),
                                         std::nullopt, std::move(keys), std::move(finish));
}

std::shared_ptr<RowStream> merged(Store& store, Query first, Query second, std::vector<SortKey> keys, int partRows,
                                  std::vector<ColumnDef> wholeBy, RowStream::Finish finish) {
    return std::make_shared<QueryStream>(store, Reader(store, std::move(first), partRows, wholeBy),
                                         Reader(store, std::move(second), partRows, wholeBy), std::move(keys),
                                         std::move(finish));
}

std::shared_ptr<RowStream> finished(std::shared_ptr<RowStream> stream, RowStream::Finish finish) {
    return std::make_shared<FinishedStream>(std::move(stream), std::move(finish));
}

} // namespace qnvex
