#pragma once

// The fixed parts of DBF table files and FPT memo files, byte for byte.

#include <QtEndian>

#include <array>

namespace qnvex::dbf {

/// The start of a table file. A FieldHeader per field follows it, then `endOfFields`.
struct TableHeader {
    static constexpr quint8 hasMemo = 0x02;

    quint8 type;
    std::array<quint8, 3> changedOn; // year of the century, month, day
    quint32_le recordCount;
    quint16_le headerLength; // where the first record starts
    quint16_le recordLength;
    std::array<char, 16> reserved;
    quint8 flags;
    quint8 codePage;
    std::array<char, 2> padding;
};

struct FieldHeader {
    static constexpr quint8 system = 0x01;
    static constexpr quint8 nullable = 0x02;
    static constexpr quint8 binary = 0x04;
    /// The type of the system field that has one bit for each nullable field.
    static constexpr char nullFlagsType = '0';

    std::array<char, 11> name;
    char type;
    quint32_le offset;
    quint8 length;
    quint8 decimals;
    quint8 flags;
    std::array<char, 13> reserved;
};

/// The start of a memo file, whose first `reservedLength` bytes hold no memos.
struct MemoFileHeader {
    static constexpr int reservedLength = 512;

    quint32_be nextFreeBlock;
    quint16_be zero;
    quint16_be blockSize;
};

/// Stands before each memo, at the start of a block.
struct MemoHeader {
    static constexpr quint32 text = 1;

    quint32_be type;
    quint32_be length;
};

/// The content of a date-time field.
struct StoredMoment {
    qint32_le julianDay;
    qint32_le milliseconds;
};

static_assert(sizeof(TableHeader) == 32 && sizeof(FieldHeader) == 32);
static_assert(sizeof(MemoFileHeader) == 8 && sizeof(MemoHeader) == 8 && sizeof(StoredMoment) == 8);

constexpr char endOfFields = 0x0D;
constexpr char endOfFile = 0x1A;
/// The first byte of a deleted record; the others begin with a blank.
constexpr char deletionMark = '*';

template <class Part>
QByteArrayView bytesOf(const Part& part) {
    return {reinterpret_cast<const char*>(&part), sizeof part};
}

/// `bytes` holds at least the part.
template <class Part>
Part partAt(QByteArrayView bytes) {
    Part part;
    std::copy_n(bytes.data(), sizeof part, reinterpret_cast<char*>(&part));
    return part;
}

} // namespace qnvex::dbf
