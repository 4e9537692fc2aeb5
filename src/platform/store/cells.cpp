#include "platform/store/cells.h"

#include "platform/values/big5.h"
#include "platform/values/text.h"

namespace qnvex {
namespace {

/// A stored text as a Value holds it: an empty one is the null text.
QString textOf(QByteArrayView utf8) {
    return utf8.isEmpty() ? QString() : QString::fromUtf8(utf8);
}

/// A date or moment stored as text, in the units that a Value of that text would read it from; nothing where the text
/// is not short and plain, which the Value then reads.
constexpr qsizetype longestMoment = 32;
std::optional<QStringView> momentText(QByteArrayView stored, char16_t (&units)[longestMoment]) {
    if (stored.size() > longestMoment)
        return std::nullopt;
    for (qsizetype at = 0; at < stored.size(); ++at) {
        if (static_cast<unsigned char>(stored[at]) >= 0x80)
            return std::nullopt;
        units[at] = char16_t(stored[at]);
    }
    return QStringView(units, stored.size());
}

/// Whether a text column holds the stored text, its ending blanks taken off, as it stands. No character is wider than
/// its UTF-8 bytes, so a text of no more bytes than the width fits it whole.
bool fitsWhole(const ColumnDef& column, QByteArrayView kept) {
    return kept.size() <= column.width;
}

} // namespace

Cells::~Cells() = default;

std::optional<QByteArrayView> Cells::storedText(int) const {
    return std::nullopt;
}

Decimal Cells::numberAs(const ColumnDef& column, int index) const {
    return valueAs(column, index).toDecimal();
}

Cells::Stored Cells::stored(int) const {
    return {};
}

Value Cells::valueAs(const ColumnDef& column, int index) const {
    if (isNull(index))
        return column.convert(Value());
    if (column.kind == Kind::number || column.kind == Kind::integer)
        return number(index).rounded(column.decimals);
    if (const std::optional<QByteArrayView> stored = storedText(index))
        if (std::optional<Value> held = textAs(column, *stored))
            return *std::move(held);
    return column.convert(value(index));
}

QByteArrayView Cells::textBytesAs(const ColumnDef& column, int index, QByteArray& made) const {
    if (column.kind == Kind::text)
        if (const std::optional<QByteArrayView> stored = storedText(index))
            if (const QByteArrayView kept = trimmedEnd(*stored); fitsWhole(column, kept))
                return kept;
    made = valueAs(column, index).toText().toUtf8();
    return made;
}

std::optional<Value> Cells::textAs(const ColumnDef& column, QByteArrayView stored) {
    switch (column.kind) {
    case Kind::text: {
        const QByteArrayView kept = trimmedEnd(stored);
        if (fitsWhole(column, kept))
            return textOf(kept);
        return withoutTrailingBlanks(big5::left(textOf(kept), column.width));
    }
    case Kind::memo:
        return textOf(stored);
    case Kind::date:
    case Kind::dateTime: {
        char16_t units[longestMoment];
        const std::optional<QStringView> text = momentText(stored, units);
        if (!text)
            break;
        // As a moment reads its day.
        if (column.kind == Kind::date)
            return Date::fromIso(text->left(10));
        return DateTime::fromIso(*text);
    }
    case Kind::number:
    case Kind::integer:
    case Kind::logical:
        break;
    }
    return std::nullopt;
}

QByteArrayView ValueCells::text(int index) const {
    std::optional<QByteArray>& text = texts_[index];
    if (!text)
        text = values_[index].toText().toUtf8();
    return trimmedEnd(*text);
}

} // namespace qnvex
