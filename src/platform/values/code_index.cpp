#include "platform/values/code_index.h"

#include <QHash>

#include <algorithm>
#include <cstring>

namespace qnvex {
namespace {

quint32 hashOf(QByteArrayView code) {
    return quint32(qHash(code, 0));
}

} // namespace

quint64 CodeIndex::headOf(QByteArrayView code) {
    quint64 head = 0;
    if (!code.isEmpty())
        std::memcpy(&head, code.data(), size_t(std::min(code.size(), headSize - 1)));
    // The last byte tells a short code's size, so that "A" and "A\0" differ; a longer code's is compared in full.
    head |= quint64(std::min(code.size(), headSize)) << (8 * (headSize - 1));
    return head;
}

size_t CodeIndex::slotOf(QByteArrayView code, quint32 hash, quint64 head) const {
    const size_t mask = slots_.size() - 1;
    const bool inHead = code.size() < headSize;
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

std::pair<int, bool> CodeIndex::insert(QByteArrayView code) {
    // At most half full, so that a probe seldom goes past its first slot.
    if (2 * (size() + 1) > std::ssize(slots_))
        grow();
    const quint32 hash = hashOf(code);
    const quint64 head = headOf(code);
    Slot& slot = slots_[slotOf(code, hash, head)];
    if (slot.number >= 0)
        return {slot.number, false};
    slot = {hash, size(), head};
    bytes_.append(code);
    starts_.push_back(bytes_.size());
    return {slot.number, true};
}

void CodeIndex::grow() {
    std::vector<Slot> slots(std::max<size_t>(16, 2 * slots_.size()), Slot{0, -1, 0});
    const size_t mask = slots.size() - 1;
    for (const Slot& held : slots_) {
        if (held.number < 0)
            continue;
        size_t slot = held.hash & mask;
        while (slots[slot].number >= 0)
            slot = (slot + 1) & mask;
        slots[slot] = held;
    }
    slots_ = std::move(slots);
}

} // namespace qnvex
