/*
 * Turns the bytes of a table file into rows. Construction reads the header and the field
 * definitions, which settle the shape and the place of each field in a record, and opens the memo
 * file if a column needs it. From then on records are read forward, one at a time, into a single
 * buffer from which the fields are decoded by kind. The decoding helpers throw the bare reason;
 * the methods that know the file, the record and the column add them on the way out.
 */
#include "platform/dbf/reader.h"

#include "platform/dbf/header.h"
#include "platform/dbf/names.h"
#include "platform/values/big5.h"
#include "platform/values/error.h"

#include <QDir>

namespace qnvex::dbf {
namespace {

Error unreadable(const QFile& file, const QString& reason) {
    return Error(QString("無法讀取檔案 %1：%2").arg(QDir::toNativeSeparators(file.fileName()), reason));
}

void require(bool sound, const char* fault) {
    if (!sound)
        throw Error(fault);
}

void open(QFile& file) {
    if (!file.open(QIODevice::ReadOnly))
        throw Error(file.exists() ? file.errorString() : "檔案不存在");
}

/// Lengths come from the file itself, so they are checked before anything is allocated.
QByteArray bytesAt(QFile& file, qint64 position, qint64 length) {
    require(position + length <= file.size() && file.seek(position), "檔案不完整");
    const QByteArray bytes = file.read(length);
    require(bytes.size() == length, "檔案不完整");
    return bytes;
}

template <class Part>
Part readPart(QFile& file, qint64 position) {
    return partAt<Part>(bytesAt(file, position, sizeof(Part)));
}

Name nameOf(const FieldHeader& field) {
    // The name ends at its first zero byte, or fills all 11 bytes if there is none.
    const std::string_view name(field.name.begin(), std::ranges::find(field.name, '\0'));
    const QString text = big5::decode(name).trimmed();
    require(!text.isEmpty() && std::ranges::all_of(text, [](QChar c) { return c.isLetterOrNumber() || c == u'_'; }),
            "欄位名稱不正確");
    return text;
}

ColumnDef columnOf(const FieldHeader& field) {
    ColumnDef column{.name = nameOf(field), .kind = Kind(field.type), .nullable = bool(field.flags & field.nullable)};
    const auto sized = [&column](bool right) {
        require(right, "欄位長度不正確");
        return column;
    };
    switch (column.kind) {
    case Kind::text:
        column.width = field.length;
        return sized(field.length > 0);
    // The width grows by the point and the decimals: length 8 with 2 decimals gives 8 + 3 = 11, so
    // that eight whole digits still fit.
    case Kind::number:
        // A great number may take the room of the point and the decimals.
        column.width = field.length + (field.decimals > 0 ? field.decimals + 1 : 0);
        column.decimals = field.decimals;
        return sized(field.decimals < field.length && field.length <= 38);
    case Kind::integer:
        return sized(field.length == 4);
    case Kind::date:
    case Kind::dateTime:
        return sized(field.length == 8);
    case Kind::logical:
        return sized(field.length == 1);
    case Kind::memo:
        return sized(field.length == 4 || field.length == 10);
    }
    // The cast to Kind above takes whatever byte the file has, so an unknown type matches no case
    // and ends up here.
    throw Error(QString("不支援欄位 %1 的型別").arg(column.name.toString()));
}

/// Programs fill an unused field with blanks or with zero bytes.
QByteArrayView withoutFiller(QByteArrayView bytes) {
    while (bytes.endsWith(' ') || bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes;
}

/// Whether the last byte leads a character that the field had no room left for: a byte above 128 leads a pair.
bool endsInHalf(QByteArrayView bytes) {
    // Walks from the start because the second byte of a pair may also be above 128, so the last
    // byte alone tells nothing. The bytes 41 A4 step from 0 to 1 to 3, past the size of 2: a half.
    // A4 A4 steps from 0 to 2 and is whole.
    qsizetype at = 0;
    while (at < bytes.size())
        at += quint8(bytes[at]) > 0x80 ? 2 : 1;
    return at > bytes.size();
}

QString textIn(QByteArrayView bytes, bool refusesHalf = false) {
    // The filler has to go first: a lead byte followed by a blank would pass for a whole pair in
    // endsInHalf.
    bytes = withoutFiller(bytes);
    require(!refusesHalf || !endsInHalf(bytes), "在欄位結尾切開了中文字");
    QString text = big5::decode(bytes);
    if (text.endsWith(QChar::ReplacementCharacter)) // half a character, cut by the field's width
        text.chop(1);
    return text;
}

Decimal numberIn(QByteArrayView bytes) {
    const QString text = QString::fromLatin1(withoutFiller(bytes)).trimmed();
    if (const auto number = Decimal::parse(text))
        return *number;
    // Asterisks are the format's mark for a number that did not fit; a lone point is an unfilled field.
    require(std::ranges::all_of(text, [](QChar c) { return c == u'*' || c == u'.'; }), "數值不正確");
    // The test above also holds for a text without characters, so a blank field that the parser
    // refuses reads as zero too.
    return 0;
}

Date dateIn(QByteArrayView bytes) {
    const QString text = QString::fromLatin1(withoutFiller(bytes));
    const Date date = Date::fromIso(text);
    // A field that yields no date is accepted if it was blank or eight zeros, which mean an
    // unfilled date. Other content is an error and not an empty date.
    require(!date.isEmpty() || text.isEmpty() || text == u"00000000", "日期不正確");
    return date;
}

// Rounds to the nearest second: 43199999 becomes 43200, which is noon. The last half second of a
// day would round to 86400, which addSecs turns into 00:00 of the same day, so the result stops at
// 86399, 23:59:59.
DateTime momentIn(QByteArrayView bytes) {
    constexpr int secondsPerDay = 24 * 60 * 60;
    const auto stored = partAt<StoredMoment>(bytes);
    // Both tests are needed, since a field filled with blanks does not have day number 0.
    if (stored.julianDay == 0 || withoutFiller(bytes).isEmpty())
        return {};
    const Date date(QDate::fromJulianDay(stored.julianDay));
    const int milliseconds = stored.milliseconds;
    require(!date.isEmpty() && milliseconds >= 0 && milliseconds <= secondsPerDay * 1000, "時間不正確");
    // Some programs store a whole second a millisecond short.
    return {date, QTime(0, 0).addSecs(std::min((milliseconds + 500) / 1000, secondsPerDay - 1))};
}

bool flagIn(QByteArrayView bytes) {
    const bool flag = std::string_view("TtYy").find(bytes[0]) != std::string_view::npos;
    // A question mark or filler is a logical that was never set, and reads as false.
    require(flag || std::string_view("FfNn?").find(bytes[0]) != std::string_view::npos ||
                withoutFiller(bytes).isEmpty(),
            "邏輯值不正確");
    return flag;
}

} // namespace

Reader::Reader(const QString& path, std::span<const ColumnDef> known) : table_(path) {
    try {
        open(table_);
        readHeader(known);
    } catch (const Error& error) {
        throw unreadable(table_, error.message());
    }
    // Stands outside the try block because its errors already name the memo file. A table without
    // memo columns needs no memo file at all.
    if (std::ranges::count(shape_->columns(), Kind::memo, &ColumnDef::kind) > 0)
        openMemos();
}

void Reader::readHeader(std::span<const ColumnDef> known) {
    const auto header = readPart<TableHeader>(table_, 0);
    // Also keeps the length in the subtraction below above zero.
    require(header.headerLength > sizeof header, "不是 DBF 檔");
    recordCount_ = header.recordCount;
    record_.resize(header.recordLength);
    // This read ends at headerLength, where the first record starts. advance() relies on that
    // position and never seeks, so nothing may move table_ afterwards.
    std::vector<ColumnDef> columns = readFields(bytesAt(table_, sizeof header, header.headerLength - sizeof header));
    // Bytes after the last record, such as an end mark, are allowed; too few are not.
    require(header.headerLength + recordCount_ * record_.size() <= table_.size(), "檔案不完整");

    const std::vector<Name> shortNames = fieldNames(known);
    // shortNames runs parallel to `known`, so the place of a match there is the place of its long
    // name. A field without a match keeps the name from the file.
    for (ColumnDef& column : columns)
        if (const auto found = std::ranges::find(shortNames, column.name); found != shortNames.end())
            column.name = known[found - shortNames.begin()].name;
    shape_ = Shape::of(std::move(columns));
    // currentRow() uses one index for both fields_ and the shape's columns, so the two must be
    // equally long.
    require(shape_->size() == int(fields_.size()), "欄位名稱重複");
}

std::vector<ColumnDef> Reader::readFields(QByteArrayView headers) {
    std::vector<ColumnDef> columns;
    int offset = 1; // after the deletion mark
    int nullBits = 0;
    // Where the end mark is missing, the rest shrinks until it is shorter than a definition, and
    // the size check below throws.
    for (; !headers.startsWith(endOfFields); headers = headers.sliced(sizeof(FieldHeader))) {
        require(size_t(headers.size()) >= sizeof(FieldHeader), "欄位定義不完整");
        const auto header = partAt<FieldHeader>(headers);
        // The field of null bits takes room in the record but becomes no column.
        if (header.type == FieldHeader::nullFlagsType) {
            nullFlags_ = {offset, header.length};
        } else {
            columns.push_back(columnOf(header));
            // Nullable fields get their bits in the order of the file, from 0; -1 marks a field
            // that cannot be null.
            fields_.push_back({offset, header.length, columns.back().nullable ? nullBits++ : -1});
        }
        offset += header.length;
    }
    // After this each field lies inside the record buffer and each null bit inside the flags, so
    // valueOf() can slice without checks of its own. Nine nullable fields, for example, need two
    // bytes of flags.
    require(!columns.empty() && offset == record_.size() && nullBits <= 8 * nullFlags_.length,
            "欄位定義與記錄長度不符");
    return columns;
}

void Reader::openMemos() {
    memos_.setFileName(memoPath(table_.fileName()));
    try {
        open(memos_);
        // A stored block size of 0 counts as 1, which makes block numbers plain byte positions.
        blockSize_ = std::max<int>(readPart<MemoFileHeader>(memos_, 0).blockSize, 1);
    } catch (const Error& error) {
        throw unreadable(memos_, error.message());
    }
}

std::optional<Record> Reader::next() {
    if (!advance())
        return {};
    return Record{currentRow(), record_.startsWith(deletionMark)};
}

std::optional<Row> Reader::nextRow() {
    while (advance())
        if (!record_.startsWith(deletionMark))
            return currentRow();
    return {};
}

bool Reader::advance() {
    if (recordNumber_ == recordCount_)
        return false;
    // Counts before reading, so that messages number the records from 1, deleted ones included.
    ++recordNumber_;
    if (table_.read(record_.data(), record_.size()) != record_.size())
        throw unreadable(table_, "檔案不完整");
    // Any other first byte shows that the record is garbled or that the reading is out of step
    // with the record length.
    if (!record_.startsWith(' ') && !record_.startsWith(deletionMark))
        throw unreadable(table_, QString("第 %1 筆記錄已損毀").arg(recordNumber_));
    return true;
}

Row Reader::currentRow() {
    Row row(shape_);
    for (int i = 0; i < shape_->size(); ++i) {
        const ColumnDef& column = shape_->columns()[i];
        try {
            row.setAt(i, valueOf(fields_[i], column.kind));
        } catch (const Error& error) {
            // A memo that cannot be found is a damaged file, not a value.
            if (badValue_ && column.kind != Kind::memo) {
                const Field& field = fields_[i];
                // textIn() is called here without refusing halves; otherwise reporting a cut text
                // would throw the very error being reported.
                badValue_(recordNumber_, column,
                          textIn(QByteArrayView(record_).sliced(field.offset, field.length)).trimmed());
                row.setAt(i, column.blank());
                continue;
            }
            const QString place = QString("第 %1 筆的 %2，").arg(recordNumber_).arg(column.name.toString());
            throw unreadable(table_, place + error.message());
        }
    }
    return row;
}

Value Reader::valueOf(const Field& field, Kind kind) {
    // Bit 10, for example, is in the second byte of the flags under the mask 1 << 2.
    if (field.nullBit >= 0 && record_.at(nullFlags_.offset + field.nullBit / 8) & (1 << field.nullBit % 8))
        return {};
    const auto bytes = QByteArrayView(record_).sliced(field.offset, field.length);
    switch (kind) {
    case Kind::text:
        return textIn(bytes, refusesHalfCharacters_);
    case Kind::number:
        return numberIn(bytes);
    case Kind::integer:
        return qFromLittleEndian<qint32>(bytes.data());
    case Kind::date:
        return dateIn(bytes);
    case Kind::dateTime:
        return momentIn(bytes);
    case Kind::logical:
        return flagIn(bytes);
    case Kind::memo:
        break;
    }
    return memoAt(bytes);
}

QString Reader::memoAt(QByteArrayView reference) {
    // Newer files hold the block number in binary, older ones in digits; in both, blanks mean no memo.
    const bool binary = reference.size() == 4 && !reference.startsWith("    ");
    // Four blanks must not be taken as a binary number, which would be a huge block; as digits
    // they give 0.
    const qint64 block = binary ? qFromLittleEndian<quint32>(reference.data()) : numberIn(reference).toInt();
    if (block == 0)
        return {};
    try {
        // Block 9 of 64 bytes begins at byte 576. A position below 512, as a negative number in
        // digits would give, lies in the reserved part and is refused.
        const qint64 position = block * blockSize_;
        require(position >= MemoFileHeader::reservedLength, "備註位置不正確");
        const quint32 length = readPart<MemoHeader>(memos_, position).length;
        return big5::decode(bytesAt(memos_, position + sizeof(MemoHeader), length));
    } catch (const Error& error) {
        throw unreadable(memos_, error.message());
    }
}

WorkTable read(const QString& path, std::span<const ColumnDef> known) {
    Reader reader(path, known);
    WorkTable table(reader.shape());
    while (const auto row = reader.nextRow())
        table.append(*row);
    return table;
}

} // namespace qnvex::dbf
