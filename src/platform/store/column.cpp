/*
 * Turns a value into what a column stores and refuses numbers that do not fit. ColumnDef::fit
 * converts first and then checks the width, while convert alone lets a large total pass. The
 * refusal keeps the number and the column, so its message can be built again under another
 * caption.
 */
#include "platform/store/column.h"

#include "platform/values/big5.h"
#include "platform/values/error.h"
#include "platform/values/text.h"

#include <limits>

namespace qnvex {
namespace {

bool holds(const ColumnDef& column, const Decimal& number) {
    if (number.isZero())
        return true;
    if (column.kind == Kind::integer)
        return number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max();
    // The width counts the point and a minus sign too: width 8 with 2 decimals leaves 5 whole
    // digits, or 4 for a negative number.
    const int wholeDigits = column.width - (column.decimals > 0 ? column.decimals + 1 : 0) - (number.sign() < 0);
    if (wholeDigits < 0)
        return false;
    constexpr int mostDigits = 38;
    // Ten to the 38th is the last power of ten that __int128 holds, so from there on no limit is
    // computed and the number passes.
    if (wholeDigits + number.scale() >= mostDigits)
        return true;
    __int128 limit = 1;
    for (int i = wholeDigits + number.scale(); i > 0; --i)
        limit *= 10;
    return number.abs().units() < limit;
}

QString overflowMessage(const QString& number, const QString& column) {
    return QString("數值 %1 超出欄位 %2 的長度").arg(number, column);
}

QString qualifiedName(const ColumnDef& column) {
    return column.table.isEmpty() ? column.name.toString() : column.table.toString() + u'.' + column.name.toString();
}

} // namespace

ColumnOverflow::ColumnOverflow(const QString& number, const ColumnDef& column)
    : Error(overflowMessage(number, qualifiedName(column))), number(number), column(column) {}

QString ColumnOverflow::messageNaming(const QString& caption) const {
    return overflowMessage(number, caption);
}

void Name::tooLong(std::string_view text) {
    throw Error(QString("名稱太長：%1").arg(QString::fromUtf8(text)));
}

Value ColumnDef::blank() const {
    switch (kind) {
    case Kind::number:
    case Kind::integer:
        return Decimal();
    case Kind::date:
        return Date();
    case Kind::dateTime:
        return DateTime();
    case Kind::logical:
        return false;
    case Kind::text:
    case Kind::memo:
        break;
    }
    return QString();
}

Value ColumnDef::convert(const Value& value) const {
    if (nullable && value.isNull())
        return value;
    switch (kind) {
    case Kind::text:
        return withoutTrailingBlanks(big5::left(value.toText(), width));
    case Kind::number:
    case Kind::integer:
        return value.toDecimal().rounded(decimals);
    case Kind::date:
        return value.toDate();
    case Kind::dateTime:
        return value.toDateTime();
    case Kind::logical:
        return value.toBool();
    case Kind::memo:
        break;
    }
    return value.toText();
}

Value ColumnDef::fit(const Value& value) const {
    Value held = convert(value);
    // The check sees the rounded number: with width 5 and 2 decimals, 99.996 becomes 100, which
    // needs three whole digits where two are left, and throws.
    if (held.is<Decimal>() && !holds(*this, held.toDecimal()))
        throw ColumnOverflow(held.toText(), *this);
    return held;
}

} // namespace qnvex
