#include "platform/sheets/xls_errors.h"

#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <optional>
#include <vector>

// The file is a compound document: sectors chained by a table of allocation, a directory of streams, and small streams
// in sectors of their own. The workbook's stream is a run of records; the first worksheet's start in it is named by
// the first sheet record of the book's own part.

namespace qnvex::sheets {
namespace {

constexpr quint32 endOfChain = 0xFFFFFFFE;

class Bytes {
public:
    explicit Bytes(QByteArrayView bytes) : bytes_(bytes) {}

    bool has(qint64 at, qint64 size) const { return at >= 0 && size >= 0 && at + size <= bytes_.size(); }
    quint32 u32(qint64 at) const { return has(at, 4) ? qFromLittleEndian<quint32>(bytes_.data() + at) : endOfChain; }
    quint16 u16(qint64 at) const { return has(at, 2) ? qFromLittleEndian<quint16>(bytes_.data() + at) : 0; }
    quint8 u8(qint64 at) const { return has(at, 1) ? quint8(bytes_[at]) : 0; }
    QByteArrayView part(qint64 at, qint64 size) const {
        return has(at, size) ? bytes_.sliced(at, size) : QByteArrayView();
    }
    qint64 size() const { return bytes_.size(); }

private:
    QByteArrayView bytes_;
};

class Compound {
public:
    explicit Compound(QByteArrayView file) : file_(file) {
        if (!file.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
            return;
        shift_ = file_.u16(0x1E);
        miniShift_ = file_.u16(0x20);
        if (shift_ < 7 || shift_ > 16 || miniShift_ > shift_)
            return;
        // Every count and chain of the file is held to the sectors that it has, so that a damaged one ends.
        sectors_ = file_.size() >> shift_;
        std::vector<quint32> fatSectors;
        for (int i = 0; i < 109; ++i)
            fatSectors.push_back(file_.u32(0x4C + 4 * i));
        const qint64 perSector = (qint64(1) << shift_) / 4;
        quint32 difat = file_.u32(0x44);
        for (qint64 count = std::min<qint64>(file_.u32(0x48), sectors_); count > 0 && difat < sectors_; --count) {
            for (qint64 i = 0; i + 1 < perSector; ++i)
                fatSectors.push_back(file_.u32(offsetOf(difat) + 4 * i));
            difat = file_.u32(offsetOf(difat) + 4 * (perSector - 1));
        }
        std::vector<bool> taken(sectors_);
        for (const quint32 sector : fatSectors) {
            if (sector >= sectors_ || taken[sector] || !file_.has(offsetOf(sector), perSector * 4))
                continue;
            taken[sector] = true;
            for (qint64 i = 0; i < perSector; ++i)
                fat_.push_back(file_.u32(offsetOf(sector) + 4 * i));
        }
        sound_ = !fat_.empty();
    }

    /// The stream of that name in the root, or none.
    std::optional<QByteArray> stream(const QStringList& names) const {
        if (!sound_)
            return std::nullopt;
        const QByteArray directory = chain(file_.u32(0x30), -1);
        std::optional<QByteArray> miniStream;
        for (qint64 at = 0; at + 128 <= directory.size(); at += 128) {
            const Bytes entry(QByteArrayView(directory).sliced(at, 128));
            const int nameBytes = std::clamp<int>(entry.u16(0x40), 2, 64);
            const QString name =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(directory.constData() + at), nameBytes / 2 - 1);
            const quint8 type = entry.u8(0x42);
            const quint32 start = entry.u32(0x74);
            const qint64 size = entry.u32(0x78);
            if (type == 5) // the root, whose stream holds the small streams
                miniStream = chain(start, size);
            else if (type == 2 && names.contains(name, Qt::CaseInsensitive))
                return size < file_.u32(0x38) && miniStream ? miniChain(*miniStream, start, size) : chain(start, size);
        }
        return std::nullopt;
    }

private:
    qint64 offsetOf(quint32 sector) const { return (qint64(sector) + 1) << shift_; }

    /// The sectors of a chain, at most `size` bytes of them; -1 for all.
    QByteArray chain(quint32 sector, qint64 size) const {
        QByteArray bytes;
        const qint64 sectorSize = qint64(1) << shift_;
        for (qint64 steps = 0; sector < fat_.size() && steps <= sectors_; ++steps, sector = fat_[sector]) {
            bytes += file_.part(offsetOf(sector), sectorSize).toByteArray();
            if (size >= 0 && bytes.size() >= size)
                break;
        }
        return size >= 0 ? bytes.left(size) : bytes;
    }

    QByteArray miniChain(const QByteArray& miniStream, quint32 sector, qint64 size) const {
        const QByteArray table = chain(file_.u32(0x3C), -1);
        const Bytes miniFat(table);
        const qint64 sectorSize = qint64(1) << miniShift_;
        const Bytes stream(miniStream);
        QByteArray bytes;
        for (qint64 steps = 0; sector < endOfChain - 4 && steps <= table.size() / 4 && bytes.size() < size; ++steps) {
            bytes += stream.part(qint64(sector) * sectorSize, sectorSize).toByteArray();
            sector = miniFat.u32(qint64(sector) * 4);
        }
        return bytes.left(size);
    }

    Bytes file_;
    int shift_ = 0;
    int miniShift_ = 0;
    qint64 sectors_ = 0;
    std::vector<quint32> fat_;
    bool sound_ = false;
};

QString errorText(quint8 code) {
    switch (code) {
    case 0x00:
        return "#NULL!";
    case 0x07:
        return "#DIV/0!";
    case 0x0F:
        return "#VALUE!";
    case 0x17:
        return "#REF!";
    case 0x1D:
        return "#NAME?";
    case 0x24:
        return "#NUM!";
    case 0x2A:
        return "#N/A";
    }
    return QString("#%1").arg(code);
}

} // namespace

std::map<std::pair<int, int>, QString> errorCells(const QByteArray& file) {
    std::map<std::pair<int, int>, QString> errors;
    const auto book = Compound(file).stream({"Workbook", "Book"});
    if (!book)
        return errors;
    const Bytes records(*book);
    constexpr quint16 sheetRecord = 0x0085, endRecord = 0x000A, formula = 0x0006, boolOrError = 0x0205;
    // The book's own part comes first: its sheet records say where each sheet's part starts.
    std::optional<qint64> sheet;
    for (qint64 at = 0; records.has(at, 4) && !sheet; at += 4 + records.u16(at + 2)) {
        const quint16 type = records.u16(at);
        if (type == endRecord)
            break;
        if (type == sheetRecord && records.u8(at + 4 + 5) == 0) // a worksheet, not a chart or macros
            sheet = records.u32(at + 4);
    }
    if (!sheet)
        return errors;
    for (qint64 at = *sheet; records.has(at, 4); at += 4 + records.u16(at + 2)) {
        const quint16 type = records.u16(at);
        const qint64 data = at + 4;
        if (type == endRecord)
            break;
        const std::pair<int, int> cell{records.u16(data), records.u16(data + 2)};
        if (type == boolOrError && records.u16(at + 2) >= 8 && records.u8(data + 7) == 1)
            errors.emplace(cell, errorText(records.u8(data + 6)));
        // A formula's result that is no number has 0xFFFF in its last two bytes, and its kind in the first: 2 an error.
        else if (type == formula && records.u16(at + 2) >= 14 && records.u16(data + 12) == 0xFFFF &&
                 records.u8(data + 6) == 2)
            errors.emplace(cell, errorText(records.u8(data + 8)));
    }
    return errors;
}

} // namespace qnvex::sheets
