#pragma once

// The slots of the flat hash tables that number codes and groups: a slot is found from its hash, and where it is
// taken the next one is tried.

#include <algorithm>
#include <vector>

namespace qnvex {

/// Twice as many slots as `slots`, and at least `fewest`, a power of two; each taken one stands where its hash leads.
template <class Slot, class IsTaken>
std::vector<Slot> grownSlots(const std::vector<Slot>& slots, size_t fewest, const Slot& free, IsTaken isTaken) {
    std::vector<Slot> grown(std::max(fewest, 2 * slots.size()), free);
    const size_t mask = grown.size() - 1;
    for (const Slot& held : slots) {
        if (!isTaken(held))
            continue;
        size_t slot = held.hash & mask;
        while (isTaken(grown[slot]))
            slot = (slot + 1) & mask;
        grown[slot] = held;
    }
    return grown;
}

} // namespace qnvex
