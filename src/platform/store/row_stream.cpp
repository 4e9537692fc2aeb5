/*
 * Builds row streams out of other streams or out of a function that makes each part. Every read
 * takes a start and returns the part with the start of the next, so a caller passes `next` back
 * until `isLast`. A chain puts the index of the stream in front of that stream's own start, while
 * a stream of made parts uses the part's number alone. Rows that come in another shape are placed
 * by column name in the shape the stream has already given.
 */
#include "platform/store/row_stream.h"

#include <algorithm>

namespace qnvex {
namespace {

class FinishedStream : public RowStream {
public:
    FinishedStream(std::shared_ptr<RowStream> stream, Finish finish)
        : stream_(std::move(stream)), finish_(std::move(finish)) {}

    ShapePtr shape() const override { return stream_->shape(); }
    int count() override { return stream_->count(); }
    // Only the rows change: `next` and `isLast` stay those of the inner stream. `finish_` is
    // called without a test, so it must hold a function.
    Part read(const Start& from) override {
        Part part = stream_->read(from);
        finish_(part.rows);
        return part;
    }
    Store* store() const override { return stream_->store(); }
    // The copy of `finish_` goes with the other stream, so whatever it refers to is shared by
    // both.
    std::shared_ptr<RowStream> through(Store& reader) override {
        std::shared_ptr<RowStream> other = stream_->through(reader);
        return other ? std::make_shared<FinishedStream>(std::move(other), finish_) : nullptr;
    }

private:
    std::shared_ptr<RowStream> stream_;
    Finish finish_;
};

class ChainedStream : public RowStream {
public:
    ChainedStream(std::vector<std::shared_ptr<RowStream>> streams, std::function<int()> count)
        : streams_(std::move(streams)), counted_(std::move(count)) {}

    ShapePtr shape() const override { return streams_.front()->shape(); }

    // One stream over a different store makes the answer null for the whole chain.
    Store* store() const override {
        Store* const store = streams_.front()->store();
        return std::ranges::all_of(streams_, [&](const auto& stream) { return stream->store() == store; }) ? store
                                                                                                           : nullptr;
    }

    /// Its count, where it is known, goes with it; otherwise the other counts its streams through its reader.
    std::shared_ptr<RowStream> through(Store& reader) override {
        std::vector<std::shared_ptr<RowStream>> others;
        for (const auto& stream : streams_)
            if (others.push_back(stream->through(reader)); !others.back())
                return nullptr;
        auto other = std::make_shared<ChainedStream>(std::move(others), std::function<int()>());
        other->count_ = count_;
        return other;
    }

    // The quick count is tried first and the sum over the streams is the fallback. As `count_` is
    // an optional, a count of 0 is also remembered and not taken again.
    int count() override {
        if (!count_ && counted_)
            count_ = counted_();
        if (!count_) {
            count_ = 0;
            for (const auto& stream : streams_)
                *count_ += stream->count();
        }
        return *count_;
    }

    /// The start is the index of the stream, then where in it the part begins.
    Part read(const Start& from) override {
        // A start of {[1], rest} reads stream 1 from `rest`; {[1]} alone reads it from its
        // beginning.
        const size_t index = from.empty() ? 0 : size_t(from.front().front().toDecimal().toInt());
        Part part = streams_[index]->read(from.empty() ? Start() : Start(from.begin() + 1, from.end()));
        // With two streams, the last part of stream 0 gets `next` {[1]} and `isLast` false, while
        // an earlier part gets {[0], its own next}. The last part of stream 1 keeps `isLast`, and
        // its `next` of {[2]} names no stream and must not be read.
        const bool goesOn = !part.isLast || index + 1 < streams_.size();
        const size_t next = part.isLast ? index + 1 : index;
        part.next.insert(part.next.begin(), {Value(int(next))});
        // What follows the index belongs to the stream just finished and would mislead the next
        // one.
        if (part.isLast)
            part.next.resize(1);
        part.isLast = !goesOn;
        if (index > 0 && part.rows.shape() != shape()) {
            // In the shape of the first stream's rows, by column name.
            WorkTable placed(shape());
            placed.append(part.rows);
            part.rows = std::move(placed);
        }
        return part;
    }

private:
    std::vector<std::shared_ptr<RowStream>> streams_;
    std::function<int()> counted_;
    std::optional<int> count_;
};

/// The rows of parts each made whole as they are asked for. A part's start is its number.
class PartsStream : public RowStream {
public:
    PartsStream(size_t parts, int count, std::function<WorkTable(size_t)> rowsOf, Finish finish)
        : parts_(parts), count_(count), rowsOf_(std::move(rowsOf)), finish_(std::move(finish)) {}

    // The shape is known only once a part has been made, so asking for it makes the first one.
    // That part is kept in `first_`, and the next read from the beginning takes it instead of
    // calling `rowsOf_` again.
    ShapePtr shape() const override {
        if (!shape_)
            first_ = const_cast<PartsStream*>(this)->read({});
        return shape_;
    }

    int count() override { return count_; }

    Part read(const Start& from) override {
        // The kept part is given out once; reading the beginning a second time makes it anew.
        if (from.empty() && first_)
            return *std::exchange(first_, std::nullopt);
        const size_t part = from.empty() ? 0 : size_t(from.front().front().toDecimal().toInt());
        WorkTable rows = rowsOf_(part);
        if (finish_)
            finish_(rows);
        // The part made first fixes the shape. A later one with the same names and kinds in the
        // same order passes as it is, even if its shape is another object.
        if (!shape_) {
            shape_ = rows.shape();
        } else if (rows.shape() != shape_ && !std::ranges::equal(rows.shape()->columns(), shape_->columns(),
                                                                 [](const ColumnDef& a, const ColumnDef& b) {
                                                                     return a.name == b.name && a.kind == b.kind;
                                                                 })) {
            // In the shape of the first part's rows, by column name.
            WorkTable placed(shape_);
            placed.append(rows);
            rows = std::move(placed);
        }
        // Of three parts, part 0 is followed by {[1]}, and part 2 is the last with an empty
        // `next`.
        const bool isLast = part + 1 >= parts_;
        return {.rows = std::move(rows),
                .next = isLast ? Start() : Start{Position{Value(int(part + 1))}},
                .isLast = isLast};
    }

private:
    size_t parts_;
    int count_;
    std::function<WorkTable(size_t)> rowsOf_;
    Finish finish_;
    mutable ShapePtr shape_;
    mutable std::optional<Part> first_;
};

} // namespace

WorkTable RowStream::all() {
    WorkTable rows(shape());
    // The initial part is not the last and has an empty `next`, so the loop reads from the
    // beginning at least once, even where there are no rows.
    for (Part part{.next = {}}; !part.isLast;) {
        part = read(part.next);
        rows.append(part.rows);
    }
    return rows;
}

std::shared_ptr<RowStream> finished(std::shared_ptr<RowStream> stream, RowStream::Finish finish) {
    return std::make_shared<FinishedStream>(std::move(stream), std::move(finish));
}

std::shared_ptr<RowStream> inParts(size_t parts, int count, std::function<WorkTable(size_t part)> rowsOf,
                                   RowStream::Finish finish) {
    // Zero parts become one, so that `rowsOf` is called for part 0 and there is a shape to give.
    return std::make_shared<PartsStream>(std::max(parts, size_t(1)), count, std::move(rowsOf), std::move(finish));
}

std::shared_ptr<RowStream> chained(std::vector<std::shared_ptr<RowStream>> streams, std::function<int()> count) {
    // A lone stream needs no index in its starts and is returned itself, but a given `count` still
    // needs the chain to hold it.
    if (streams.size() == 1 && !count)
        return std::move(streams.front());
    return std::make_shared<ChainedStream>(std::move(streams), std::move(count));
}

} // namespace qnvex
