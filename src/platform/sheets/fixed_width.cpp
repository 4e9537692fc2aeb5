/*
 * Cuts Big5 text into records by byte widths, line by line. Each line is first tested for UTF-8,
 * then walked with two positions, one for the field's edge and one for the next whole character,
 * so that a cut inside a character is noticed.
 */
#include "platform/sheets/fixed_width.h"
#include "platform/values/big5.h"
#include "platform/values/error.h"

#include <QStringDecoder>

namespace qnvex::sheets {
namespace {

Error badLine(qsizetype line, const QString& reason) {
    return Error(QString("第 %1 行%2").arg(line + 1).arg(reason));
}

/// Big5 text with bytes above 127 seldom reads as UTF-8, and UTF-8 text always does.
bool isUtf8(QByteArrayView bytes) {
    // Plain ASCII reads the same in both encodings, so it is no sign of UTF-8.
    if (std::ranges::all_of(bytes, [](char c) { return uchar(c) < 0x80; }))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString text = utf8(bytes);
    return !utf8.hasError();
}

} // namespace

std::vector<TextRecord> fixedWidthRecords(QByteArrayView bytes, std::span<const int> widths) {
    // An end-of-file mark, as DOS programs write it, is no part of the last line.
    if (bytes.endsWith('\x1a'))
        bytes.chop(1);
    std::vector<TextRecord> records;
    qsizetype line = 0;
    for (qsizetype start = 0; start < bytes.size(); ++line) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView text = bytes.sliced(start, end - start);
        start = end + 1;
        if (text.endsWith('\r'))
            text.chop(1);
        if (text.isEmpty())
            continue;
        if (isUtf8(text))
            throw badLine(line, "是 UTF-8 編碼的文字,應為 Big5");
        TextRecord record{line, {}};
        qsizetype at = 0;
        qsizetype character = 0; // where the next character begins: a byte above 128 leads a pair
        for (const int width : widths) {
            const qsizetype end = std::min<qsizetype>(at + width, text.size());
            // Stops at the first character boundary at or after the field's end. With a width of 2
            // and "A" followed by a pair, it goes from 0 to 1 to 3, and 3 > 2 shows that the pair
            // was cut.
            while (character < end)
                character += uchar(text[character]) > 0x80 ? 2 : 1;
            const QString decoded = at < end ? big5::decode(text.sliced(at, end - at)) : QString();
            const QString column = QString("第 %1 欄").arg(record.fields.size() + 1);
            if (character > end)
                throw badLine(line, column + "不是 Big5 編碼的文字,或欄位長度切開了中文字");
            if (const QString fault = big5::faultIn(decoded); !fault.isEmpty())
                throw badLine(line, column + fault);
            record.fields.push_back(decoded);
            at += width;
        }
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace qnvex::sheets
