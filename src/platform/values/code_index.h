#pragma once

#include <QByteArrayView>

#include <utility>
#include <vector>

namespace qnvex {

/// Numbers codes from 0 in the order first met, and finds a code's number from its bytes. A year's lines that each
/// look up their goods item find it in one probe of a flat table, where a map of texts would follow a node, a key and
/// its characters to three other places in memory.
class CodeIndex {
public:
    /// The code's number, or -1.
    int find(QByteArrayView code) const;
    /// The code's number, and whether it is new.
    std::pair<int, bool> insert(QByteArrayView code);
    int size() const { return int(starts_.size()) - 1; }
    /// Room for so many codes of so many bytes in all, where they are known to come: the index then does not grow
    /// step by step, finding every code a slot again at each step.
    void reserve(int codes, qsizetype bytes);
    QByteArrayView at(int number) const {
        return QByteArrayView(bytes_).sliced(starts_[number], starts_[number + 1] - starts_[number]);
    }

private:
    /// A code's first bytes are kept in its slot, and a short code is told from others there without a look at the
    /// codes' bytes, which lie elsewhere in memory: a warehouse's code with a goods item's and its lot's mostly is.
    static constexpr qsizetype headBytes = 15;
    struct Head {
        quint64 first;
        quint64 second;
        bool operator==(const Head&) const = default;
    };
    struct Slot {
        quint32 hash;
        qint32 number; // -1 where free
        Head head;
    };
    /// The first `headBytes`, and the size where the code is no longer than them, as a slot keeps them.
    static Head headOf(QByteArrayView code);
    /// Where the code is, or the free slot where it belongs.
    size_t slotOf(QByteArrayView code, quint32 hash, const Head& head) const;

    std::vector<Slot> slots_;
    std::vector<qsizetype> starts_{0};
    QByteArray bytes_;
};

} // namespace qnvex
