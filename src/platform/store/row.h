#pragma once

#include "platform/store/definitions.h"

#include <QList>

#include <memory>
#include <vector>

namespace qnvex {

/// The columns of a set of rows, found by name.
class Shape {
public:
    /// Of several columns with one name the first is kept.
    static std::shared_ptr<const Shape> of(std::vector<ColumnDef> columns);
    static std::shared_ptr<const Shape> of(const TableDef& table);

    const std::vector<ColumnDef>& columns() const { return columns_; }
    int size() const { return int(columns_.size()); }
    /// -1 when there is no such column.
    int find(const Name& name) const;
    /// Throws when there is no such column.
    int indexOf(const Name& name) const;
    const QList<Value>& blanks() const { return blanks_; }

private:
    /// Where the name is in `places_`, or the free place where it belongs.
    size_t placeOf(const Name& name) const;

    std::vector<ColumnDef> columns_;
    std::vector<int> places_{-1}; // open hash table of indexes into `columns_`
    QList<Value> blanks_;
};

using ShapePtr = std::shared_ptr<const Shape>;
using RowId = qint64;

/// One record. Copies are cheap and independent. Every assignment is fitted to its column.
class Row {
public:
    /// A row without columns.
    Row();
    /// Blank rows.
    explicit Row(ShapePtr shape);
    explicit Row(const TableDef& table);
    /// Takes values that are already of their columns' kinds.
    Row(ShapePtr shape, QList<Value> values, RowId id);

    template <class T>
    T operator[](const Column<T>& column) const {
        return value(column.name).template to<T>();
    }
    Row& set(const ColumnDef& column, const Value& value) { return setValue(column.name, value); }
    Row& add(const ColumnDef& column, const Decimal& amount) {
        return set(column, value(column.name).toDecimal() + amount);
    }

    bool has(const Name& name) const { return shape_->find(name) >= 0; }
    const Value& value(const Name& name) const { return at(shape_->indexOf(name)); }
    Row& setValue(const Name& name, const Value& value) { return setAt(shape_->indexOf(name), value); }
    const Value& at(int index) const { return values_[index]; }
    Row& setAt(int index, const Value& value);
    /// Takes a value that is already of its column's kind and fitted to it, as one read from a column of the same
    /// definition.
    Row& putAt(int index, Value value) {
        values_[index] = std::move(value);
        return *this;
    }

    /// Takes every value whose column name both rows have, converting between kinds. The id stays.
    Row& copyFrom(const Row& source);
    Row& copyFrom(const Row& source, const std::vector<ColumnDef>& only);

    /// Copies share their values until one is changed, and are then compared in one step.
    const QList<Value>& values() const { return values_; }
    const ShapePtr& shape() const { return shape_; }
    /// The identity and stored order of a row that was read from a table or written to one; otherwise 0.
    RowId id() const { return id_; }
    void setId(RowId id) { id_ = id; }

private:
    ShapePtr shape_;
    QList<Value> values_;
    RowId id_ = 0;
};

} // namespace qnvex
