#pragma once

#include "platform/values/error.h"
#include "platform/values/value.h"

#include <stdexcept>
#include <string_view>

namespace qnvex {

/// The lower-case name of a table or column. It carries its hash, so that finding a column by name costs one probe.
class Name {
public:
    static constexpr size_t maxLength = 23;

    constexpr Name() = default;
    constexpr Name(const char* text) : Name(std::string_view(text)) {}
    constexpr explicit Name(std::string_view text) {
        if (text.size() > maxLength)
            tooLong(text);
        for (char c : text) {
            text_[size_++] = c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
            hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 16777619u;
        }
    }
    Name(const QString& text) : Name(std::string_view(text.toStdString())) {}

    constexpr std::string_view view() const { return {text_, size_}; }
    QString toString() const { return QString::fromUtf8(text_, size_); }
    constexpr bool isEmpty() const { return size_ == 0; }
    constexpr quint32 hash() const { return hash_; }

    friend constexpr bool operator==(const Name& a, const Name& b) {
        return a.hash_ == b.hash_ && a.view() == b.view();
    }

private:
    [[noreturn]] static void tooLong(std::string_view text);

    char text_[maxLength] = {};
    quint8 size_ = 0;
    quint32 hash_ = 2166136261u;
};

enum class Kind : char {
    text = 'C',
    number = 'N',
    integer = 'I',
    date = 'D',
    dateTime = 'T',
    logical = 'L',
    memo = 'M',
};

struct ColumnDef {
    Name table; // empty for a column of a work table
    Name name;
    Kind kind = Kind::text;
    int width = 0; // Big5 bytes of a text; characters of a number, sign and point included
    int decimals = 0;
    bool nullable = false;

    /// Columns whose name begins with "_" are the program's own: never copied between rows, shown or exported.
    constexpr bool isHidden() const { return name.view().starts_with('_'); }
    Value blank() const;
    /// The value as this column holds it: converted to its kind, rounded to its decimals, cut to its width.
    /// A number too wide for the column throws a ColumnOverflow.
    Value fit(const Value& value) const;
    /// The same for what is read: a number is never refused, since a total may outgrow the column that it adds up.
    Value convert(const Value& value) const;
};

/// A number too wide for its column. The message names table and column; a form, which knows the caption that the
/// clerk sees, names that instead.
class ColumnOverflow : public Error {
public:
    ColumnOverflow(const QString& number, const ColumnDef& column);

    QString messageNaming(const QString& caption) const;

    const QString number;
    const ColumnDef column;
};

/// A column that the compiler knows by name and type. T is QString, Decimal, int, Date, DateTime or bool.
/// Rows find it by name alone, so `outp::ctmno` also reads the `ctmno` of a view, a history twin or a work table.
template <class T>
struct Column : ColumnDef {
    using Type = T;
};

// Columns of work tables: `constexpr auto margin = numberColumn("margin");`

constexpr Column<QString> textColumn(Name name, int width) {
    return {{{}, name, Kind::text, width}};
}
constexpr Column<QString> memoColumn(Name name) {
    return {{{}, name, Kind::memo}};
}
constexpr Column<Decimal> numberColumn(Name name, int width = 20, int decimals = 4) {
    return {{{}, name, Kind::number, width, decimals}};
}
constexpr Column<int> integerColumn(Name name) {
    return {{{}, name, Kind::integer}};
}
constexpr Column<Date> dateColumn(Name name) {
    return {{{}, name, Kind::date}};
}
constexpr Column<bool> logicalColumn(Name name) {
    return {{{}, name, Kind::logical}};
}

/// The column of that name in another table or alias, for queries: `in("h", outp::tradeno)`.
template <class T>
constexpr Column<T> in(Name table, Column<T> column) {
    column.table = table;
    return column;
}

} // namespace qnvex
