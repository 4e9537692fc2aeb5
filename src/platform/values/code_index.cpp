#include "platform/values/code_index.h"

#include "platform/values/open_slots.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace qnvex {
namespace {

quint32 hashOf(QByteArrayView code) {
    return quint32(qHash(code, 0));
}

} // namespace

CodeIndex::Head CodeIndex::headOf(QByteArrayView code) {
    std::array<char, sizeof(Head)> bytes{};
    if (!code.isEmpty())
        std::memcpy(bytes.data(), code.data(), size_t(std::min(code.size(), headBytes)));
    // The last byte tells a short code's size, so that "A" and "A\0" differ; a longer code's is compared in full.
    bytes.back() = char(std::min(code.size(), headBytes + 1));
    return std::bit_cast<Head>(bytes);
}

size_t CodeIndex::slotOf(QByteArrayView code, quint32 hash, const Head& head) const {
    const size_t mask = slots_.size() - 1;
    const bool inHead = code.size() <= headBytes;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& at = slots_[slot];
        if (at.number < 0 || (at.hash == hash && at.head == head && (inHead || this->at(at.number) == code)))
            return slot;
    }
}

int CodeIndex::find(QByteArrayView code) const {
    if (slots_.empty())
        return -1;
    return slots_[slotOf(code, hashOf(code), headOf(code))].number;
}

void CodeIndex::reserve(int codes, qsizetype bytes) {
    starts_.reserve(size_t(codes) + 1);
    bytes_.reserve(bytes);
    // At most half full, as the insertions keep it.
    const size_t slots = std::bit_ceil(2 * size_t(std::max(codes, 8)));
    if (slots > slots_.size())
        slots_ = grownSlots(slots_, slots, Slot{0, -1, {0, 0}}, [](const Slot& slot) { return slot.number >= 0; });
}

std::pair<int, bool> CodeIndex::insert(QByteArrayView code) {
    // At most half full, so that a probe seldom goes past its first slot.
    if (2 * (size() + 1) > std::ssize(slots_))
        slots_ = grownSlots(slots_, 16, Slot{0, -1, {0, 0}}, [](const Slot& slot) { return slot.number >= 0; });
    const quint32 hash = hashOf(code);
    const Head head = headOf(code);
    Slot& slot = slots_[slotOf(code, hash, head)];
    if (slot.number >= 0)
        return {slot.number, false};
    slot = {hash, size(), head};
    bytes_.append(code);
    starts_.push_back(bytes_.size());
    return {slot.number, true};
}

} // namespace qnvex
