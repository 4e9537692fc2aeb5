// The rows of a query, or of two merged in the order of their keys, a part at a time: where a part ends, found by the
// blocks of equal first keys or by where the rows stand, without ending inside a run that is read whole.

#include "platform/store/row_stream.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace qnvex {
namespace {

/// Rows read at a time to find where a run ends.
constexpr int runRows = 64;

/// Keys whose rows a server counts by their values, where it has found them a step at a time: more would make a
/// statement of too many values.
constexpr int keysNamedAtMost = 256;

/// Keys whose rows a server counts at its first question of them: enough for a first part, mostly, and few enough
/// that counting their rows costs little more than the round trip. A month's first page had counted every line of the
/// month, as many as its count reads, for the one day that it shows.
constexpr int fewestKeys = 8;
/// Keys of a range whose rows a server counts together with the count of them all: the days of a month.
constexpr int keysCountedWhole = 32;

/// The first part is shorter, for a first page soon.
int firstPartRows(int partRows) {
    return std::max(partRows / 5, 1);
}

/// The rows of one value of the first order key.
struct Block {
    Value key;
    int rows;
};

/// Rows of a query with where each stands, read a part at a time in the query's order.
class Reader {
public:
    Reader(Store& store, Query query, int partRows, std::vector<ColumnDef> wholeBy, RowStream::Complete complete)
        : store_(&store), query_(std::move(query)), partRows_(std::max(partRows, 1)), wholeBy_(std::move(wholeBy)),
          complete_(std::move(complete)) {}

    /// The same through another store.
    Reader on(Store& store) const {
        Reader other = *this;
        other.store_ = &store;
        return other;
    }

    const Query& query() const { return query_; }
    int partRows() const { return partRows_; }
    bool keepsRuns() const { return !wholeBy_.empty(); }
    int count() { return int(store_->count(query_.withoutLookups())); }

    /// Whether its rows can be counted by the first key of its order: a column of the first table in rising order.
    bool countsByKey() const {
        const std::vector<SortKey>& order = query_.order();
        return !order.empty() && !order.front().descending && order.front().column.table == query_.idColumn().table &&
               query_.table().column(order.front().column.name);
    }

    /// Its rows counted by the first key of its order, of at most `most` keys after `after` (from the first where there
    /// is none), in the order of the keys.
    std::vector<Block> blocksAfter(const std::optional<Value>& after, int most) const {
        const ColumnDef& key = query_.order().front().column;
        constexpr auto rows = integerColumn("blockrows");
        Query counted = query_.withoutLookups();
        if (after)
            counted = counted.whereFirst(Term(key) > *after);
        counted = counted.select({key, {rows, sql::count()}}).groupBy({key}).orderBy({}).limit(most);
        std::vector<Block> found;
        store_->forEach(counted, [&](const Row& row) {
            found.push_back({row.at(0), int(row.at(1).toDecimal().toInt())});
        });
        return found;
    }

    /// Its rows counted by the first key of its order, of the keys after `after` (from the first where there is none)
    /// up to `most` keys of its first table's rows further on, within the range that its conditions give that key,
    /// whatever its others, and that last key: none where fewer follow. A store that brings rows dearly asks so, since
    /// a server that misjudges how many rows the conditions leave may count every row after `after`, and sort them,
    /// for the few keys asked of it; and the keys of a range, as a month's days, are those of the range alone. Only
    /// the bounds of the range, which the index on the key finds, since another test on the key, as a list of its
    /// values, a server may have to read every row of the keys that it passes for. Where the keys were found a step at
    /// a time, their rows are counted by those keys' values, each found as a run of equal entries of the index, where a
    /// range compares every entry with its end in the server's text order: a month's lines by day took 14 ms so, and
    /// 25 ms by the range. Where `most` keys are found, and more may follow, only the rows of the first `countedKeys`
    /// are counted, and the last of those is the last key.
    std::pair<std::vector<Block>, std::optional<Value>> blocksWithin(const std::optional<Value>& after, int most,
                                                                     int countedKeys) const {
        const ColumnDef& key = query_.order().front().column;
        Query keys = from(query_.table(), query_.idColumn().table).select({key}).where(query_.boundsOn(key));
        if (after)
            keys = keys.where(Term(key) > *after);
        std::optional<Value> last;
        int found = 0;
        std::vector<Value> named; // the keys found a step at a time, few enough to be named
        if (store_->queriesRecursively()) {
            // Down the index on the key, a key at a time, rather than through every row of those keys.
            const WorkTable stepped = store_->fetch(keys.orderBy({query_.order().front()}).steppedKeys(most), {key});
            found = int(stepped.size());
            // Where more keys may follow all those found, only the first are counted, and the last of those bounds
            // them.
            if (found == most && found > countedKeys)
                found = most = countedKeys;
            if (found > 0)
                last = stepped[found - 1].at(0);
            if (found <= keysNamedAtMost && namesItsKeys())
                for (int index = 0; index < found; ++index)
                    named.push_back(stepped[index].at(0));
        } else {
            store_->forEach(keys.groupBy({key}).orderBy({}).limit(most), [&](const Row& row) {
                last = row.at(0);
                ++found;
            });
        }
        // Fewer keys than were asked for are every key that follows.
        const std::optional<Value> bound = found < most ? std::nullopt : last;
        if (named.empty() && !bound)
            return {found == 0 ? std::vector<Block>() : blocksAfter(after, std::numeric_limits<int>::max()),
                    std::nullopt};
        constexpr auto rows = integerColumn("blockrows");
        Query counted = query_.withoutLookups();
        if (!named.empty()) {
            counted = counted.whereFirst(oneOf(Term(key), named));
        } else {
            counted = counted.whereFirst(Term(key) <= *last);
            if (after)
                counted = counted.whereFirst(Term(key) > *after);
        }
        std::vector<Block> blocks;
        store_->forEach(counted.select({key, {rows, sql::count()}}).groupBy({key}).orderBy({}), [&](const Row& row) {
            blocks.push_back({row.at(0), int(row.at(1).toDecimal().toInt())});
        });
        return {std::move(blocks), bound};
    }

    /// Whether a store that finds its keys a step at a time counts their rows by their values. Not those of a text,
    /// which a server's index holds by its place in the text order, which a test of its values does not enter.
    bool namesItsKeys() const { return query_.order().front().column.kind != Kind::text; }

    /// Whether its conditions bound its first key to a range whose keys it names, as the days of a month.
    bool namesTheKeysOfARange() const {
        return namesItsKeys() && !query_.boundsOn(query_.order().front().column).isAlways();
    }

    /// Its rows whose first key is from `from` to before `before`; either bound may be missing, so that the first part
    /// and the last take the rows saved since the blocks were counted too.
    Condition between(const Value* from, const Value* before) const {
        const Term key(query_.order().front().column);
        Condition range;
        if (from)
            range &= key >= *from;
        if (before)
            range &= key < *before;
        return range;
    }

    /// The rows whose first key is from `from` to before `before`, in the query's order: sorted as they are read where
    /// the store can leave it to its reader (`Query::sortedWhenRead`), since the index on the first key gives a
    /// block's rows mostly as they were stored, already in order, which takes a look at each to see, where the
    /// store's sort compares Big5 texts.
    WorkTable rowsOf(const Value* from, const Value* before) const {
        WorkTable rows = store_->fetch(query_.whereFirst(between(from, before)).sortedWhenRead());
        completed(rows);
        return rows;
    }

    /// The rows as the query's reader completes them.
    void completed(WorkTable& rows) const {
        if (complete_ && !rows.empty())
            complete_(*store_, rows);
    }

    /// Whether the rows from the key `from` on hold a row of the run that `last` is in: a quick question, which a run
    /// that ends where its block does seldom answers yes.
    bool mayContinue(const Value& from, const Row& last) const {
        Condition same = Term(query_.order().front().column) >= from;
        for (const ColumnDef& column : wholeBy_)
            same &= Term(column) == last.value(column.name);
        return store_->any(query_.whereFirst(same));
    }

    /// The first row of the block from `from` to before `before`, in the query's order.
    std::optional<Row> firstOf(const Value& from, const Value* before) const {
        return store_->first(query_.whereFirst(between(&from, before)));
    }

    bool sameRun(const Row& a, const Row& b) const {
        return std::ranges::all_of(
            wholeBy_, [&](const ColumnDef& column) { return a.value(column.name) == b.value(column.name); });
    }

    struct Placed {
        std::vector<Row> rows;
        std::vector<Position> positions;
        bool isLast = false; // nothing follows the last of them
    };
    /// Some `rows` rows after `from`, or from the first where it is empty, of those `within` holds, without the run
    /// that the last began, which the next part reads whole; or, where that run is all that was read, with the rest of
    /// it.
    Placed read(const Position& from, const Condition& within, int rows) const {
        const Query query = within.isAlways() ? query_ : query_.whereFirst(within);
        Placed part;
        const auto take = [&](const Row& row, const Position& position) {
            part.rows.push_back(row);
            part.positions.push_back(position);
        };
        store_->forEachPlaced(from.empty() ? query.limit(rows) : query.after(from).limit(rows), take);
        part.isLast = std::ssize(part.rows) < rows;
        if (part.isLast || wholeBy_.empty())
            return part;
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
            store_->forEachPlaced(query.after(part.positions.back()).limit(runRows),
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
    Store* store_;
    Query query_;
    int partRows_;
    std::vector<ColumnDef> wholeBy_;
    RowStream::Complete complete_;
};

/// What is read in it is read at one moment. Within a transaction that is open already it is, and a level of its own
/// would cost two round trips on a server for each of the stream's questions.
class OneMoment {
public:
    explicit OneMoment(Store& store) {
        if (!store.inTransaction())
            reading_.emplace(store, Transaction::Mode::read);
    }
    void commit() {
        if (reading_)
            reading_->commit();
    }

private:
    std::optional<Transaction> reading_;
};

/// The rows of a query, or of two in the order of their keys, both read at one moment for each part. A part takes
/// from each query the rows up to the lesser of the last keys that either read, so that the rows after it, which
/// neither has read yet, cannot come before them.
class QueryStream : public RowStream {
public:
    QueryStream(Store& store, Reader first, std::optional<Reader> second, std::vector<SortKey> keys, Finish finish)
        : store_(&store), first_(std::move(first)), second_(std::move(second)), keys_(std::move(keys)),
          finish_(std::move(finish)), learnt_(std::make_shared<Learnt>()) {
        // A part is then a run of whole blocks of equal first keys, read by the range of those keys, which an index on
        // that key gives without reading a row twice.
        if (first_.countsByKey() && (!second_ || second_->countsByKey()))
            learnt_->blocks.emplace();
    }

    /// The same through another store, sharing what the other learns.
    QueryStream(const QueryStream& other, Store& reader)
        : store_(&reader), first_(other.first_.on(reader)),
          second_(other.second_ ? std::optional(other.second_->on(reader)) : std::nullopt), keys_(other.keys_),
          finish_(other.finish_), learnt_(other.learnt_) {}

    ShapePtr shape() const override { return first_.query().shape(); }
    Store* store() const override { return store_; }
    std::shared_ptr<RowStream> through(Store& reader) override { return std::make_shared<QueryStream>(*this, reader); }

    int count() override {
        const std::scoped_lock learning(learnt_->mutex);
        if (!learnt_->count) {
            OneMoment reading(*store_);
            learnt_->count = learnt_->blocks && !store_->bringsRowsCheaply() && store_->queriesRecursively() &&
                                     first_.namesTheKeysOfARange()
                                 ? countedByBlocks()
                                 : first_.count() + (second_ ? second_->count() : 0);
            reading.commit();
        }
        return *learnt_->count;
    }

    Part read(const Start& from) override {
        const std::scoped_lock learning(learnt_->mutex);
        Part part = from.empty() && fitsFirstPart()      ? readWhole()
                    : learnt_->blocks && from.size() < 3 ? readBlocks(from)
                                                         : readPlaced(from);
        if (finish_)
            finish_(part.rows);
        return part;
    }

private:
    /// The blocks of equal first keys that the parts have come to, learnt a few at a time: the first part needs few.
    struct Blocks {
        std::vector<Block> known;
        bool complete = false; // no key follows the last known
        // Where a store that brings rows dearly has counted to, and how many keys of the first tables it looked at.
        std::optional<Value> countedTo;
        int looked = 0;
    };
    /// What it has learnt of its rows, shared with the same stream through other readers: each reads a part, or
    /// counts, under its lock.
    struct Learnt {
        std::mutex mutex;
        std::optional<int> count;
        std::optional<Blocks> blocks; // none where the parts go by where their rows stand
    };

    /// Whether there is a block at that index, learning the blocks up to it: twice as many keys at each question as
    /// were known before it, so that a first part soon needs one question and all the blocks few.
    bool has(size_t index) {
        Blocks& blocks = *learnt_->blocks;
        if (!store_->bringsRowsCheaply())
            return hasWithin(index);
        while (blocks.known.size() <= index && !blocks.complete) {
            const int most = std::max(int(blocks.known.size()), 1);
            const std::optional<Value> after =
                blocks.known.empty() ? std::nullopt : std::optional<Value>(blocks.known.back().key);
            OneMoment reading(*store_);
            std::vector<Block> found = first_.blocksAfter(after, most);
            bool complete = std::ssize(found) < most;
            if (second_) {
                const std::vector<Block> carried = second_->blocksAfter(after, most);
                // Keys beyond the last that a query gave, while it has more, are not yet counted in it.
                std::optional<Value> bound;
                if (!complete)
                    bound = found.back().key;
                if (std::ssize(carried) == most && (!bound || carried.back().key < *bound))
                    bound = carried.back().key;
                found = combined(found, carried);
                if (bound)
                    std::erase_if(found, [&](const Block& block) { return *bound < block.key; });
                complete = !bound;
            }
            reading.commit();
            std::ranges::move(found, std::back_inserter(blocks.known));
            blocks.complete = complete;
        }
        return index < blocks.known.size();
    }

    /// On a store that brings rows dearly and finds its keys a step at a time, the rows of a range of few keys, as
    /// the days of a month, counted as the blocks that the parts are read by, all of them learnt in the question that
    /// the first part would ask: the count of the month and the blocks of its first days had been two, and the count
    /// compared every line with the month's end in the server's text order. A longer range is counted whole, the blocks
    /// of its first keys learnt from the same question of its keys, and the rest a few at a time as the parts come to
    /// them.
    int countedByBlocks() {
        Blocks& blocks = *learnt_->blocks;
        if (blocks.known.empty() && !blocks.complete)
            learnWithin(keysCountedWhole, fewestKeys);
        if (!blocks.complete)
            return first_.count() + (second_ ? second_->count() : 0);
        int rows = 0;
        for (const Block& block : blocks.known)
            rows += block.rows;
        return rows;
    }

    /// The same for a store that brings rows dearly, learning the blocks within twice as many keys of the first
    /// tables' rows at each question as were looked at before it: keys that the conditions leave empty are passed
    /// over, however many there are, and no question counts more rows than those keys have.
    bool hasWithin(size_t index) {
        Blocks& blocks = *learnt_->blocks;
        while (blocks.known.size() <= index && !blocks.complete) {
            const int most = std::max(blocks.looked, fewestKeys);
            learnWithin(most, most);
        }
        return index < blocks.known.size();
    }

    /// The blocks of up to `most` keys of the first tables' rows after those known: of the first `counted`, where
    /// `most` are found and more may follow.
    void learnWithin(int most, int counted) {
        Blocks& blocks = *learnt_->blocks;
        OneMoment reading(*store_);
        auto [found, bound] = first_.blocksWithin(blocks.countedTo, most, counted);
        if (second_) {
            auto [carried, carriedBound] = second_->blocksWithin(blocks.countedTo, most, counted);
            // Keys beyond the lesser of the two bounds are not yet counted in the other query.
            if (!bound || (carriedBound && *carriedBound < *bound))
                bound = carriedBound;
            found = combined(found, carried);
            if (bound)
                std::erase_if(found, [&](const Block& block) { return *bound < block.key; });
        }
        reading.commit();
        std::ranges::move(found, std::back_inserter(blocks.known));
        blocks.countedTo = bound;
        blocks.looked += std::min(most, counted);
        blocks.complete = !bound;
    }

    /// Whether the count, where it is known already, as it is once a layout has its rows, leaves them all to the first
    /// part: they are then read at once, with no question of where the part ends.
    bool fitsFirstPart() const { return learnt_->count && *learnt_->count <= firstPartRows(first_.partRows()); }

    /// Every row, those saved since the count too.
    Part readWhole() {
        OneMoment reading(*store_);
        Part part{withSecond(first_.rowsOf(nullptr, nullptr), nullptr, nullptr)};
        reading.commit();
        part.isLast = true;
        return part;
    }

    /// The rows of the second query from the key `from` to before `before` among the first's, in the query's order.
    WorkTable withSecond(WorkTable rows, const Value* from, const Value* before) const {
        if (!second_)
            return rows;
        // The second query's rows in the shape of the first's, by column name.
        if (const WorkTable carried = second_->rowsOf(from, before); !carried.empty()) {
            WorkTable placed(shape());
            placed.append(carried);
            rows.merge(placed, keys_);
        }
        return rows;
    }

    /// Both queries' blocks in the order of their keys, equal ones as one.
    static std::vector<Block> combined(const std::vector<Block>& one, const std::vector<Block>& other) {
        std::vector<Block> both;
        size_t at[2] = {0, 0};
        while (at[0] < one.size() || at[1] < other.size()) {
            const Block* a = at[0] < one.size() ? &one[at[0]] : nullptr;
            const Block* b = at[1] < other.size() ? &other[at[1]] : nullptr;
            const auto order = a && b ? a->key <=> b->key
                               : a    ? std::strong_ordering::less
                                      : std::strong_ordering::greater;
            both.push_back(order <= 0 ? *a : *b);
            if (order == 0)
                both.back().rows += b->rows;
            at[0] += order <= 0;
            at[1] += order >= 0;
        }
        return both;
    }

    /// From the block that the start names, whole blocks up to the part's size, and further ones while a run of
    /// `wholeBy` goes on into them. The start is the index of the first block. A block with too many rows to be held
    /// as a part, and those after it, go by where their rows stand.
    Part readBlocks(const Start& from) {
        const size_t first = from.empty() ? 0 : size_t(from.front().front().toDecimal().toInt());
        const int wanted = first == 0 ? firstPartRows(first_.partRows()) : first_.partRows();
        const auto tooBig = [&](size_t block) { return learnt_->blocks->known[block].rows > 4 * first_.partRows(); };
        OneMoment reading(*store_);
        if (has(first) && tooBig(first)) {
            reading.commit();
            return readPlaced({{}, {}, {false, !second_}, {Value(int(first))}});
        }
        size_t end = first;
        for (int rows = 0; has(end) && (end == first || (rows < wanted && !tooBig(end))); ++end)
            rows += learnt_->blocks->known[end].rows;
        Part part{rowsOf(first, end)};
        while (has(end) && !part.rows.empty() && continues(end, part.rows[part.rows.size() - 1])) {
            part.rows.append(rowsOf(end, end + 1));
            ++end;
        }
        part.isLast = !has(end);
        reading.commit();
        part.next = {{Value(int(end))}};
        return part;
    }

    /// The rows of the blocks from `first` to before `end`: the first part has no lower bound and the last no upper
    /// one, so that rows saved since the blocks were counted stand in a part too.
    WorkTable rowsOf(size_t first, size_t end) {
        // Learning a block may move those known.
        const Value* before = has(end) ? &learnt_->blocks->known[end].key : nullptr;
        const Value* from = first > 0 ? &learnt_->blocks->known[first].key : nullptr;
        return withSecond(first_.rowsOf(from, before), from, before);
    }

    /// Whether the run that `last` ends goes on at the first row of that block.
    bool continues(size_t block, const Row& last) {
        const Value from = learnt_->blocks->known[block].key; // learning the next block may move it
        if (!first_.keepsRuns() || !(first_.mayContinue(from, last) || (second_ && second_->mayContinue(from, last))))
            return false;
        const Value* before = has(block + 1) ? &learnt_->blocks->known[block + 1].key : nullptr;
        std::optional<Row> next = first_.firstOf(from, before);
        if (const std::optional<Row> carried = second_ ? second_->firstOf(from, before) : std::nullopt) {
            // In the shape of the first query's rows, which come first of equal keys.
            WorkTable placed(shape());
            const Row& row = placed.append(*carried);
            if (!next || RowOrder(*shape(), keys_)(row, *next))
                next = row;
        }
        return next && first_.sameRun(*next, last);
    }

    /// Each query's place after what was taken of it, a third with whether each has no more, and where the parts go
    /// by where their rows stand from a block on, that block's index.
    Part readPlaced(const Start& from) {
        Start next = from.size() >= 3 ? from : Start{{}, {}, {false, !second_}};
        const Value* lowest = nullptr; // the first key of the block that the parts go by where their rows stand from
        if (next.size() > 3)
            if (const size_t block = size_t(next[3].front().toDecimal().toInt()); block > 0 && has(block))
                lowest = &learnt_->blocks->known[block].key;
        Reader::Placed placed[2];
        WorkTable rows[2] = {WorkTable(shape()), WorkTable(shape())};
        {
            OneMoment reading(*store_);
            for (int side = 0; side < 2; ++side) {
                if (next[2][side].toBool()) {
                    placed[side].isLast = true;
                    continue;
                }
                const Reader& reader = side == 0 ? first_ : *second_;
                // The stream's first part is shorter, for a first page soon.
                placed[side] = reader.read(next[side], lowest ? reader.between(lowest, nullptr) : Condition(),
                                           from.empty() ? firstPartRows(reader.partRows()) : reader.partRows());
                WorkTable read(reader.query().shape(), std::move(placed[side].rows));
                reader.completed(read);
                if (side == 0) {
                    rows[0] = std::move(read);
                    continue;
                }
                // The second query's rows in the shape of the first's, by column name.
                rows[1].append(read);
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
        return part;
    }

    Store* store_;
    Reader first_;
    std::optional<Reader> second_;
    std::vector<SortKey> keys_;
    Finish finish_;
    std::shared_ptr<Learnt> learnt_;
};

} // namespace

std::shared_ptr<RowStream> streamOf(Store& store, Query query, int partRows, std::vector<ColumnDef> wholeBy,
                                    RowStream::Finish finish, RowStream::Complete complete) {
    std::vector<SortKey> keys = query.order();
    return std::make_shared<QueryStream>(
        store, Reader(store, std::move(query), partRows, std::move(wholeBy), std::move(complete)), std::nullopt,
        std::move(keys), std::move(finish));
}

std::shared_ptr<RowStream> merged(Store& store, Query first, Query second, std::vector<SortKey> keys, int partRows,
                                  std::vector<ColumnDef> wholeBy, RowStream::Finish finish,
                                  std::pair<RowStream::Complete, RowStream::Complete> complete) {
    return std::make_shared<QueryStream>(store, Reader(store, std::move(first), partRows, wholeBy, complete.first),
                                         Reader(store, std::move(second), partRows, wholeBy, complete.second),
                                         std::move(keys), std::move(finish));
}

} // namespace qnvex
