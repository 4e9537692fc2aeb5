/*
 * Builds a DBF table and, where a column is a memo, the memo file that goes with it. The
 * constructor settles the fields, their offsets and the record length, and writes a provisional
 * header. append() turns a row into one record of fixed length, with memo texts going to blocks of
 * the second file and their block numbers into the record. commit() must come last, as it goes
 * back to fill in the counts that were unknown at the start.
 */
#include "platform/dbf/writer.h"

#include "platform/dbf/names.h"
#include "platform/values/big5.h"

namespace qnvex::dbf {
namespace {

constexpr quint8 tableType = 0x30; // the kind of table that knows integers, date-times and nulls
constexpr quint8 codePage950 = 0x78;
constexpr int databaseLinkLength = 263; // blank in a table that stands alone
constexpr int maxFields = 255;
constexpr int maxFieldLength = 254;
constexpr int blockSize = 64;

int fieldLength(const ColumnDef& column) {
    switch (column.kind) {
    case Kind::text:
    case Kind::number:
        return std::max(column.width, 1);
    case Kind::date:
    case Kind::dateTime:
        return 8;
    case Kind::logical:
        return 1;
    case Kind::integer:
    case Kind::memo:
        break;
    }
    return 4;
}

FieldHeader fieldHeader(const QByteArray& name, char type, int length, quint8 flags) {
    FieldHeader field{.type = type, .length = quint8(length), .flags = flags};
    std::copy_n(name.begin(), std::min<size_t>(name.size(), field.name.size() - 1), field.name.begin());
    return field;
}

// Decimals give way before the number does: 1234.5 at two decimals is 1234.50, too long for a
// field of six, so the text of toString() is tried. If that is too long as well, the row is
// refused, since cutting digits would store another number.
QByteArray numberBytes(const Decimal& number, const FieldHeader& field) {
    QString text = number.toFixed(field.decimals);
    if (text.size() > field.length)
        text = number.toString();
    if (text.size() > field.length)
        throw Error(QString("數值 %1 超過欄位寬度").arg(text));
    return text.toLatin1().rightJustified(field.length);
}

QByteArray momentBytes(const DateTime& moment) {
    StoredMoment stored{};
    if (!moment.isEmpty()) {
        stored.julianDay = qint32(moment.date().toQDate().toJulianDay());
        stored.milliseconds = moment.time().msecsSinceStartOfDay();
    }
    return bytesOf(stored).toByteArray();
}

} // namespace

Writer::Writer(const QString& path, std::span<const ColumnDef> columns) : table_(path) {
    std::vector<ColumnDef> shown(columns.begin(), columns.end());
    std::erase_if(shown, std::mem_fn(&ColumnDef::isHidden));
    // The kind changes before the shape is made, so that the field, the fitted row and bytesFor()
    // all see a memo.
    for (ColumnDef& column : shown)
        if (column.kind == Kind::text && column.width > maxFieldLength)
            column.kind = Kind::memo;
    shape_ = Shape::of(std::move(shown));
    if (shape_->size() == 0 || shape_->size() > maxFields)
        table_.fail(QString("欄位數須在 1 到 %1 之間").arg(maxFields));

    const std::vector<Name> names = fieldNames(shape_->columns());
    int nullBits = 0;
    for (const ColumnDef& column : shape_->columns()) {
        // fields_ holds one entry for each column already done, so its size is the index of the
        // column at hand.
        const QByteArray name = big5::encode(names[fields_.size()].toString().toUpper());
        const quint8 flags = column.nullable ? FieldHeader::nullable : 0;
        fields_.push_back(fieldHeader(name, char(column.kind), fieldLength(column), flags));
        fields_.back().decimals = quint8(column.decimals);
        nullBits += column.nullable;
        // The first memo column opens the memo file. Its reserved start is filled with zeros until
        // commit() knows the next free block.
        if (column.kind == Kind::memo && !memos_)
            memos_.emplace(memoPath(path)).write(QByteArray(MemoFileHeader::reservedLength, '\0'));
    }
    // One bit for each nullable column, rounded up to bytes: nine columns need (9 + 7) / 8 = 2.
    // This field must stay the last, as append() finds it by fields_.back().
    if (nullBits > 0)
        fields_.push_back(fieldHeader("_NullFlags", FieldHeader::nullFlagsType, (nullBits + 7) / 8,
                                      FieldHeader::system | FieldHeader::binary));
    // Offsets start at 1, behind the deletion mark: widths of 10 and 8 give offsets 1 and 11 and a
    // record of 19 bytes.
    for (FieldHeader& field : fields_) {
        field.offset = recordLength_;
        recordLength_ += field.length;
    }
    table_.write(header());
}

QByteArray Writer::header() const {
    // The fields are put together first because the header states its own full length, which is
    // where the first record starts.
    QByteArray rest;
    for (const FieldHeader& field : fields_)
        rest += bytesOf(field);
    rest.append(endOfFields).append(databaseLinkLength, '\0');

    const Date today = Date::today();
    const TableHeader header{
        .type = tableType,
        .changedOn = {quint8(today.year() % 100), quint8(today.month()), quint8(today.day())},
        .recordCount = quint32_le(recordCount_),
        .headerLength = quint16_le(quint16(sizeof(TableHeader) + rest.size())),
        .recordLength = quint16_le(quint16(recordLength_)),
        .flags = memos_ ? TableHeader::hasMemo : quint8(0),
        .codePage = codePage950,
    };
    return rest.prepend(bytesOf(header));
}

void Writer::append(const Row& row, bool deleted) {
    QByteArray record(recordLength_, '\0');
    record[0] = deleted ? deletionMark : ' ';
    try {
        const Row fitted = Row(shape_).copyFrom(row);
        // Counts nullable columns only, in column order: the tenth has nullBit 9 and so sets bit 1
        // of byte 1.
        int nullBit = 0;
        for (int i = 0; i < shape_->size(); ++i) {
            const FieldHeader& field = fields_[i];
            std::ranges::copy(bytesFor(field, fitted.at(i)), record.begin() + field.offset);
            if (!(field.flags & FieldHeader::nullable))
                continue;
            if (fitted.at(i).isNull())
                record[fields_.back().offset + nullBit / 8] |= char(1 << nullBit % 8);
            ++nullBit;
        }
    } catch (const Error& error) {
        table_.fail(error.message());
    }
    table_.write(record);
    ++recordCount_;
}

QByteArray Writer::bytesFor(const FieldHeader& field, const Value& value) {
    switch (Kind(field.type)) {
    case Kind::text:
        return big5::encode(value.toText()).leftJustified(field.length, ' ', true);
    case Kind::number:
        return numberBytes(value.toDecimal(), field);
    case Kind::integer:
        return bytesOf(qint32_le(value.to<int>())).toByteArray();
    case Kind::date:
        return value.toDate().toDigits().toLatin1().leftJustified(field.length);
    case Kind::dateTime:
        return momentBytes(value.toDateTime());
    case Kind::logical:
        return value.toBool() ? "T" : "F";
    case Kind::memo:
        break;
    }
    return bytesOf(quint32_le(appendMemo(value.toText()))).toByteArray();
}

quint32 Writer::appendMemo(const QString& text) {
    // Block 0 lies in the reserved start of the file, so it can stand for a memo without text.
    if (text.isEmpty())
        return 0;
    const auto block = quint32(memos_->position() / blockSize);
    QByteArray bytes = big5::encode(text);
    // The size is taken before the header goes in front, so it counts the text alone.
    bytes.prepend(bytesOf(MemoHeader{quint32_be(MemoHeader::text), quint32_be(quint32(bytes.size()))}));
    // Padding to whole blocks keeps the next memo's position divisible by blockSize: 108 bytes get
    // 20 zeros, and 128 get none because of the outer remainder.
    memos_->write(bytes.append((blockSize - bytes.size() % blockSize) % blockSize, '\0'));
    return block;
}

void Writer::commit() {
    table_.write({&endOfFile, 1});
    // The fields are fixed since construction, so the new header is as long as the first and
    // overwrites it without touching a record.
    table_.rewind();
    table_.write(header());
    table_.flush(); // a full disk must show before the memo file is replaced
    if (memos_) {
        const MemoFileHeader header{.nextFreeBlock = quint32_be(quint32(memos_->position() / blockSize)),
                                    .blockSize = quint16_be(blockSize)};
        memos_->rewind();
        memos_->write(bytesOf(header));
        memos_->commit();
    }
    table_.commit();
}

void write(const QString& path, const WorkTable& table) {
    Writer writer(path, table.shape()->columns());
    for (const Row& row : table)
        writer.append(row);
    writer.commit();
}

} // namespace qnvex::dbf
