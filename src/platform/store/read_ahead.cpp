// A stream's parts read ahead of their caller on a thread of their own, through a reader of their own, while the caller
// lays out the part before.

#include "platform/store/row_stream.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace qnvex {
namespace {

/// Reads the parts that follow those asked for in order on a thread of its own, through a store of its own, a bounded
/// few ahead of the last given, so that they are ready when asked for.
class AheadStream : public RowStream {
public:
    AheadStream(std::shared_ptr<RowStream> stream, int ahead) : stream_(std::move(stream)), ahead_(ahead) {}
    ~AheadStream() override { stop(); }

    ShapePtr shape() const override { return stream_->shape(); }
    int count() override { return stream_->count(); }
    Store* store() const override { return stream_->store(); }
    std::shared_ptr<RowStream> through(Store& reader) override { return stream_->through(reader); }

    /// On the reader's thread while it is there: thousands of rows take a while to free.
    void letGo(WorkTable rows) override {
        {
            const std::scoped_lock lock(mutex_);
            if (!working_)
                return;
            dropped_.push_back(std::move(rows));
        }
        changed_.notify_all();
    }

    Part read(const Start& from) override {
        const bool inOrder = from.empty() || (frontier_ && from == *frontier_);
        std::optional<Part> part = inOrder ? readAhead(from) : std::nullopt;
        if (!part)
            part = stream_->read(from);
        if (inOrder) {
            frontier_ = part->next;
            // The first parts, which a first page needs, are read here: a reader of its own takes longer to open.
            if (!part->isLast && !tried_ && ++inOrder_ > firstPartsReadHere)
                begin(part->next);
        }
        return std::move(*part);
    }

private:
    struct Read {
        Start start;
        Part part;
    };

    /// The part at the frontier, read meanwhile; none where it is to be read here.
    std::optional<Part> readAhead(const Start& from) {
        if (!worker_.joinable())
            return std::nullopt;
        // What a transaction of this store's has written, the reader does not see.
        if (Store* const store = stream_->store(); !store || store->mayHaveWritten()) {
            stop();
            return std::nullopt;
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !read_.empty() || ended_; });
        if (read_.empty() || read_.front().start != from) {
            lock.unlock();
            stop();
            return std::nullopt;
        }
        Part part = std::move(read_.front().part);
        read_.pop_front();
        lock.unlock();
        changed_.notify_all();
        return part;
    }

    /// Reads from `next` on, where a reader can be had.
    void begin(const Start& next) {
        tried_ = true;
        Store* const store = stream_->store();
        if (!store || store->mayHaveWritten())
            return;
        std::shared_ptr<Store> reader;
        std::shared_ptr<RowStream> beside;
        try {
            reader = store->readerOfItsOwn();
            if (reader)
                beside = stream_->through(*reader);
        } catch (const StoreError&) {
            return; // read here, which says what is wrong where it is
        }
        if (!beside)
            return;
        working_ = true;
        worker_ = std::thread([this, next, reader = std::move(reader), beside = std::move(beside)]() mutable {
            work(*beside, std::move(next));
            // Closed on the thread that used it last.
            beside.reset();
            reader.reset();
        });
    }

    /// Reads the parts in order while there is room for them, and lets go what the caller is done with, until stopped.
    void work(RowStream& beside, Start from) {
        bool reading = true;
        try {
            for (;;) {
                std::vector<WorkTable> dropped;
                bool roomy = false;
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] {
                        return stopping_ || !dropped_.empty() || (reading && std::ssize(read_) < ahead_);
                    });
                    if (stopping_)
                        break;
                    std::swap(dropped, dropped_);
                    roomy = reading && std::ssize(read_) < ahead_;
                }
                dropped.clear();
                if (!roomy)
                    continue;
                Part part = beside.read(from);
                reading = !part.isLast;
                Start next = part.next;
                {
                    const std::scoped_lock lock(mutex_);
                    read_.push_back({std::move(from), std::move(part)});
                    ended_ = !reading;
                }
                changed_.notify_all();
                from = std::move(next);
            }
        } catch (...) {
            // The part is read here again, and fails here where it still fails.
        }
        std::vector<WorkTable> dropped;
        {
            const std::scoped_lock lock(mutex_);
            ended_ = true;
            working_ = false;
            std::swap(dropped, dropped_);
        }
        changed_.notify_all();
    }

    /// Waits for the part being read, and lets what was read go: the parts are read here from now on.
    void stop() {
        if (!worker_.joinable())
            return;
        {
            const std::scoped_lock lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        worker_.join();
        read_.clear();
    }

    std::shared_ptr<RowStream> stream_;
    int ahead_;
    std::optional<Start> frontier_; // where the part after the last read in order begins
    static constexpr int firstPartsReadHere = 2;
    int inOrder_ = 0; // parts read in order
    bool tried_ = false;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Read> read_;          // in order from the frontier
    std::vector<WorkTable> dropped_; // for the reader's thread to let go
    bool working_ = false;           // the reader's thread is there to let them go
    bool stopping_ = false;
    bool ended_ = false; // no more parts will be read ahead
};

} // namespace

std::shared_ptr<RowStream> readAhead(std::shared_ptr<RowStream> stream, int ahead) {
    if (!stream->store())
        return stream;
    return std::make_shared<AheadStream>(std::move(stream), std::max(ahead, 1));
}

} // namespace qnvex
