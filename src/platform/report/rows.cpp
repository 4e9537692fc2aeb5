#include "platform/report/rows.h"

#include <algorithm>

namespace qnvex::report {
namespace {

/// Parts held at once: the one being laid out and the one before it, for a look back or a page across the two. Each
/// is thousands of rows, so a part is let go as soon as the one after it is read; a page shown away from where the
/// pages are being counted reads its part again, and the count its own when it goes on.
constexpr size_t partsHeld = 2;
/// Rows whose look-ups are made together: enough to share a query among many, few enough that a page shown alone
/// does not wait for the look-ups of rows that it does not show.
constexpr int stretchRows = 250;
} // namespace

struct Rows::Streamed {
    struct Known {
        int first; // index of its first row
        int count;
        RowStream::Start start;
    };

    /// The parts that follow those laid out are read meanwhile, so that laying them out seldom waits for the store.
    explicit Streamed(std::shared_ptr<RowStream> stream)
        : stream(readAhead(std::move(stream))), blank(this->stream->shape()) {}
    const WorkTable& held(size_t part);
    /// Lets the part last asked for longest ago go, before another is read, so that no more than are held are ever in
    /// memory at once.
    void makeRoom();

    std::shared_ptr<RowStream> stream;
    Row blank;
    std::vector<Known> known;
    RowStream::Start next; // where the part after the last known begins
    bool ended = false;
    std::map<size_t, WorkTable> held_; // by part, the few last asked for
    std::vector<size_t> recent;
    // The part last asked for, while it is held: the next row is nearly always in it.
    int lastFirst = 0, lastEnd = 0;
    const WorkTable* last = nullptr;
};

Rows::Rows(const WorkTable& rows) : whole_(&rows), shape_(rows.shape()), size_(rows.size()) {}

Rows::Rows(std::shared_ptr<RowStream> stream)
    : streamed_(std::make_shared<Streamed>(std::move(stream))), shape_(streamed_->stream->shape()),
      size_(streamed_->stream->count()) {}

const Row& Rows::operator[](int index) const {
    return whole_ ? (*whole_)[index] : streamed(index);
}

WorkTable Rows::all() const {
    return whole_ ? *whole_ : streamed_->stream->all();
}

std::pair<int, int> Rows::stretchOf(int index, int firstRows) const {
    if (index < 0 || index >= size_)
        return {index, index};
    int end = size_;
    if (streamed_) {
        streamed(index);
        const std::vector<Streamed::Known>& known = streamed_->known;
        const auto part = std::ranges::upper_bound(known, index, {}, &Streamed::Known::first);
        if (part != known.begin())
            end = std::min(end, std::prev(part)->first + std::prev(part)->count);
    }
    return {index, std::clamp(std::max(index + stretchRows, firstRows), index + 1, end)};
}

const Row& Rows::streamed(int index) const {
    Streamed& s = *streamed_;
    if (s.last && index >= s.lastFirst && index < s.lastEnd)
        return (*s.last)[index - s.lastFirst];
    if (index < 0 || index >= size_)
        return s.blank;
    // The parts up to it are read in order the first time.
    const auto end = [&] { return s.known.empty() ? 0 : s.known.back().first + s.known.back().count; };
    while (index >= end() && !s.ended) {
        s.makeRoom();
        RowStream::Part part = s.stream->read(s.next);
        s.known.push_back({end(), part.rows.size(), s.next});
        s.ended = part.isLast;
        s.next = std::move(part.next);
        s.held_[s.known.size() - 1] = std::move(part.rows);
        s.held(s.known.size() - 1);
    }
    // Rows deleted since they were counted leave blanks at the end.
    if (index >= end())
        return s.blank;
    const auto part = std::ranges::upper_bound(s.known, index, {}, &Streamed::Known::first) - 1;
    const WorkTable& rows = s.held(size_t(part - s.known.begin()));
    s.last = &rows;
    s.lastFirst = part->first;
    s.lastEnd = part->first + std::min(rows.size(), part->count);
    const int at = index - part->first;
    return at < std::min(rows.size(), part->count) ? rows[at] : s.blank;
}

const WorkTable& Rows::Streamed::held(size_t part) {
    last = nullptr;
    std::erase(recent, part);
    if (!held_.contains(part)) {
        makeRoom();
        held_[part] = stream->read(known[part].start).rows;
    }
    recent.push_back(part);
    return held_.at(part);
}

void Rows::Streamed::makeRoom() {
    last = nullptr;
    while (recent.size() >= partsHeld) {
        if (const auto part = held_.find(recent.front()); part != held_.end()) {
            stream->letGo(std::move(part->second));
            held_.erase(part);
        }
        recent.erase(recent.begin());
    }
}

} // namespace qnvex::report
