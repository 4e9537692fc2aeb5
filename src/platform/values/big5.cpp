/*
 * Measures, orders and converts UTF-16 text by its code page 950 bytes. ICU converts the first
 * plane once into a table that codeOf reads; rank turns a code into a place in the order, and
 * compare, compareUtf8 and appendSortKey rest on rank. Widths come from the unit alone, without
 * the table, and left, mid and the paddings count with them. Encoding reads the table too, while
 * decode opens a converter whenever it meets a byte of 0x80 or above.
 */
#include "platform/values/big5.h"

#include "platform/values/error.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <vector>

namespace qnvex::big5 {
namespace {

constexpr char16_t firstWide = 0x80;
constexpr char32_t planeSize = 0x10000;

// The returned pointer owns the converter and closes it. buildCodes and decode each set a callback
// of their own on theirs.
icu::LocalUConverterPointer openConverter() {
    UErrorCode status = U_ZERO_ERROR;
    icu::LocalUConverterPointer converter(ucnv_open("windows-950", &status));
    if (U_FAILURE(status))
        throw Error("無法載入 Big5 字碼表");
    return converter;
}

/// The two bytes of each UTF-16 unit, or 0. Converts the whole plane in one call.
std::vector<quint16> buildCodes() {
    std::vector<char16_t> units;
    units.reserve(planeSize);
    // The counter has 32 bits because a 16-bit one would wrap from 0xFFFF to 0 and never reach
    // planeSize.
    for (char32_t unit = firstWide; unit < planeSize; ++unit)
        if (!QChar::isSurrogate(unit))
            units.push_back(char16_t(unit));

    const auto converter = openConverter();
    UErrorCode status = U_ZERO_ERROR;
    // A unit without a code gives no bytes, so its entry stays 0; a two-byte substitute would pass
    // for its code.
    ucnv_setFromUCallBack(converter.getAlias(), UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &status);
    std::vector<char> bytes(2 * units.size());
    std::vector<int32_t> origins(bytes.size());
    const char16_t* source = units.data();
    char* target = bytes.data();
    ucnv_fromUnicode(converter.getAlias(), &target, target + bytes.size(), &source, source + units.size(),
                     origins.data(), true, &status);

    std::vector<quint16> codes(planeSize);
    // For each byte written, `origins` holds the index of its unit, so two neighbours with the
    // same index are one unit's bytes: 0xA4 and 0x40 make 0xA440. A unit that gives a single byte
    // keeps 0.
    for (qsizetype i = 1; i < target - bytes.data(); ++i)
        if (origins[i] == origins[i - 1])
            codes[units[origins[i]]] = quint16(quint8(bytes[i - 1]) << 8 | quint8(bytes[i]));
    return codes;
}

// The table is built on the first call, once even among threads. ASCII units are not in it and
// read as 0, so callers deal with them first.
quint16 codeOf(char16_t unit) {
    static const std::vector<quint16> codes = buildCodes();
    return codes[unit];
}

/// The place of a character in the order. A surrogate stands for the characters beyond the first plane.
int rank(char32_t character) {
    if (character < firstWide)
        return int(character);
    if (character >= planeSize || QChar::isSurrogate(character))
        return int(2 * planeSize + character);
    const quint16 code = codeOf(char16_t(character));
    // Codes fit in 16 bits, so adding planeSize puts a character without one after all that have
    // one. Those beyond the plane come later still: U+1F600 ranks 0x3F600.
    return code ? code : int(planeSize + character);
}

/// The rank of the character that holds the byte `at`; negative if it is malformed.
int rankAt(std::string_view text, int32_t at) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    UChar32 character = 0;
    // U8_GET steps back to the lead byte, so `at` may point into the middle of a character.
    U8_GET(bytes, 0, at, int32_t(text.size()), character);
    return character < 0 ? -1 : rank(character);
}

/// The first half of a surrogate pair carries the width of both.
int widthOf(QChar unit) {
    return unit.unicode() < firstWide ? 1 : unit.isLowSurrogate() ? 0 : 2;
}

void writeReplacement(const void*, UConverterToUnicodeArgs* arguments, const char*, int32_t,
                      UConverterCallbackReason reason, UErrorCode* status) {
    // The reasons above this one announce a reset, close or clone of the converter, not bad input.
    if (reason > UCNV_IRREGULAR)
        return;
    // The error must be cleared, or the conversion would stop at the first malformed byte.
    const char16_t replacement = QChar::ReplacementCharacter;
    *status = U_ZERO_ERROR;
    ucnv_cbToUWriteUChars(arguments, &replacement, 1, 0, status);
}

} // namespace

int width(QStringView text) {
    int total = 0;
    for (const QChar unit : text)
        total += widthOf(unit);
    return total;
}

QString left(const QString& text, int width) {
    // No unit is wider than two, so such a text fits without being measured.
    if (2 * text.size() <= width)
        return text;
    qsizetype count = 0;
    // The width left goes below 0 at the first character that does not fit: with 4, "A中文" leaves
    // 3, 1, then -1, and "A中" is kept. A low surrogate costs nothing and so stays with its first
    // half.
    while (count < text.size() && (width -= widthOf(text[count])) >= 0)
        ++count;
    return text.left(count);
}

QString mid(const QString& text, int from, int width) {
    qsizetype first = 0;
    int skipped = 0;
    while (first < text.size() && (skipped < from || text[first].isLowSurrogate()))
        skipped += widthOf(text[first++]);
    // A character begun before `from` is skipped whole, and its bytes past `from` count against
    // the width: from 1 with width 4, "中文A" skips 2 bytes and takes "文A" within 3.
    return left(text.mid(first), width - (skipped - from));
}

QString padRight(const QString& text, int width) {
    QString kept = left(text, width);
    // The cut may fall one short where a wide character did not fit, and a blank makes that up:
    // "A中" to 2 becomes "A" and one blank.
    kept.resize(kept.size() + std::max(width - big5::width(kept), 0), u' ');
    return kept;
}

QString padLeft(const QString& text, int width, QChar fill) {
    return QString(std::max(width - big5::width(text), 0), fill) + text;
}

int compare(QStringView a, QStringView b) {
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    // One text is the start of the other, or they are equal; the shorter comes first.
    if (x == a.end() || y == b.end())
        return (x != a.end()) - (y != b.end());
    return rank(x->unicode()) - rank(y->unicode());
}

int compareUtf8(std::string_view a, std::string_view b) {
    const auto [x, y] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (x == a.end() || y == b.end())
        return (x != a.end()) - (y != b.end());
    const int byBytes = quint8(*x) - quint8(*y);
    // ASCII ranks by its own value and below everything else, so the bytes already decide.
    if (quint8(*x) < firstWide || quint8(*y) < firstWide)
        return byBytes;
    const auto at = int32_t(x - a.begin());
    // The first differing byte may be the last of a character, hence the ranks of the whole
    // characters. Where these are equal, as for two malformed ones at -1, the bytes decide, so
    // different texts never compare as 0.
    const int byRank = rankAt(a, at) - rankAt(b, at);
    return byRank != 0 ? byRank : byBytes;
}

void appendSortKey(QStringView text, std::string& key) {
    // A rank of the first 128 is one byte above 0; a Big5 code its two bytes, whose first is above those; and a
    // character that Big5 lacks, whose rank is above every code, 0xFF and three bytes. What begins a character tells
    // its length, so the bytes differ first where the ranks do.
    for (const QChar unit : text) {
        // Adding one to ASCII ranks keeps 0 free for the end, which puts a shorter text first: "A"
        // gives 42 00 and "AB" 42 43 00.
        const int ranked = rank(unit.unicode());
        if (ranked < firstWide)
            key.push_back(char(ranked + 1));
        else if (ranked < int(planeSize))
            key.append({char(ranked >> 8), char(ranked)});
        else
            key.append({char(0xFF), char(ranked >> 16), char(ranked >> 8), char(ranked)});
    }
    key.push_back('\0');
}

QByteArray encode(QStringView text) {
    QByteArray bytes;
    // The width is an upper bound: a surrogate pair counts two but is written as a single "?", by
    // its first half.
    bytes.reserve(width(text));
    for (const QChar unit : text) {
        if (unit.unicode() < firstWide)
            bytes += char(unit.unicode());
        else if (const quint16 code = codeOf(unit.unicode()))
            bytes.append(char(code >> 8)).append(char(code));
        else if (!unit.isLowSurrogate())
            bytes += '?';
    }
    return bytes;
}

QString decode(QByteArrayView bytes) {
    if (std::ranges::all_of(bytes, [](char byte) { return quint8(byte) < firstWide; }))
        return QString::fromLatin1(bytes);
    const auto converter = openConverter();
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter.getAlias(), writeReplacement, nullptr, nullptr, nullptr, &status);
    // One unit per byte is room enough, since a two-byte character becomes one unit; the text is
    // then cut to the length written.
    QString text(bytes.size(), Qt::Uninitialized);
    text.truncate(ucnv_toUChars(converter.getAlias(), reinterpret_cast<char16_t*>(text.data()), int32_t(text.size()),
                                bytes.data(), int32_t(bytes.size()), &status));
    return text;
}

// The position counts UTF-16 units of the decoded text, not Big5 bytes.
qsizetype faultAt(QStringView decoded, Lines lines) {
    const auto isFault = [lines](QChar c) {
        const char16_t unit = c.unicode();
        if (lines == Lines::kept && (unit == u'\t' || unit == u'\r' || unit == u'\n'))
            return false;
        return unit < 0x20 || (unit >= 0x7f && unit < 0xa0) || unit == QChar::ReplacementCharacter;
    };
    const auto found = std::ranges::find_if(decoded, isFault);
    return found == decoded.end() ? -1 : found - decoded.begin();
}

QString faultIn(QStringView decoded, Lines lines) {
    const qsizetype at = faultAt(decoded, lines);
    if (at < 0)
        return {};
    return decoded[at] == QChar::ReplacementCharacter ? "不是 Big5 編碼的文字" : "含有控制字元";
}

} // namespace qnvex::big5
