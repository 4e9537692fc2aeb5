#pragma once

// One row of a query read where the engine holds it. A reading of many rows that adds them up or finds their slips by
// number spends most of its time making a Value of each cell, a text of each code; through Cells it takes a code's
// bytes as they stand and makes only the numbers it sums.

#include "platform/store/column.h"

#include <QByteArrayView>

#include <optional>
#include <span>

namespace qnvex {

class Cells {
public:
    virtual ~Cells();

    virtual int size() const = 0;
    virtual bool isNull(int index) const = 0;
    /// A text column's value in UTF-8, without the blanks that end it, as a Row holds it. Valid until the next row.
    virtual QByteArrayView text(int index) const = 0;
    /// The number, or 0 for null and for a text that does not begin with one.
    virtual Decimal number(int index) const = 0;
    virtual Value value(int index) const = 0;
    /// The text as the engine holds it, blanks and all; nothing where it holds another type. Valid until the next row.
    virtual std::optional<QByteArrayView> storedText(int index) const;
    /// What the engine holds, looked at once: for a reading that makes each value itself from the plain types.
    struct Stored {
        /// `other` where only `value` and `valueAs` read it, as of an engine that makes its values anyway.
        enum class Type : char { null, integer, real, text, other };
        Type type = Type::other;
        qint64 integer = 0;
        double real = 0;
        QByteArrayView text; // blanks and all, valid until the next row
    };
    virtual Stored stored(int index) const;

    /// The value that the column holds of the cell, as `column.convert(value(index))` gives it, made once.
    virtual Value valueAs(const ColumnDef& column, int index) const;
    /// The same of a number column, without the value around it.
    virtual Decimal numberAs(const ColumnDef& column, int index) const;
    /// The same of a text column in UTF-8, without a text made: the engine's own bytes, valid until the next row,
    /// where they are the value as it stands, as they nearly always are; else those of the value made, kept in `made`.
    QByteArrayView textBytesAs(const ColumnDef& column, int index, QByteArray& made) const;

    /// The same of a text that the engine holds, blanks and all; nothing where the column makes it from its Value.
    /// A text or memo column always has one.
    static std::optional<Value> textAs(const ColumnDef& column, QByteArrayView stored);
};

/// Cells over values already made, for an engine that makes them anyway.
class ValueCells final : public Cells {
public:
    explicit ValueCells(std::span<const Value> values) : values_(values), texts_(values.size()) {}

    int size() const override { return int(values_.size()); }
    bool isNull(int index) const override { return values_[index].isNull(); }
    QByteArrayView text(int index) const override;
    Decimal number(int index) const override { return values_[index].toDecimal(); }
    Value value(int index) const override { return values_[index]; }

private:
    std::span<const Value> values_;
    mutable std::vector<std::optional<QByteArray>> texts_;
};

/// Without the blanks that end it.
inline QByteArrayView trimmedEnd(QByteArrayView text) {
    qsizetype size = text.size();
    while (size > 0 && text[size - 1] == ' ')
        --size;
    return text.first(size);
}

} // namespace qnvex
