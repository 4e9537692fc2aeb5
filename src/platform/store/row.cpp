/*
 * Keeps the columns of rows in a shared, immutable shape and each row's values in a list with the
 * same indexes. A name is looked up through the shape's hash table, and the index found there
 * leads to the value. Values set or copied by name or index pass through `setAt`, which fits them
 * to their column.
 */
#include "platform/store/row.h"

#include "platform/values/error.h"

#include <bit>
#include <unordered_map>

namespace qnvex {
namespace {

bool same(const ColumnDef& a, const ColumnDef& b) {
    return a.name == b.name && a.table == b.table && a.kind == b.kind && a.width == b.width &&
           a.decimals == b.decimals && a.nullable == b.nullable;
}

const ShapePtr& noColumns() {
    static const ShapePtr shape = std::make_shared<const Shape>();
    return shape;
}

} // namespace

ShapePtr Shape::of(std::vector<ColumnDef> columns) {
    auto shape = std::make_shared<Shape>();
    shape->columns_ = std::move(columns);
    // Five columns give 11, rounded up to 16 slots. The power of two lets `placeOf` use a mask,
    // and the slots always left free end its search.
    shape->places_.assign(std::bit_ceil(2 * shape->columns_.size() + 1), -1);
    shape->blanks_.reserve(shape->size());
    int kept = 0;
    for (const ColumnDef& column : shape->columns_) {
        // A repeated name finds its slot taken and is skipped. Later columns move down over the
        // gap: of A, B, A, C the last goes from 3 to 2. `kept` never passes the column being read,
        // so nothing unread is overwritten.
        if (int& place = shape->places_[shape->placeOf(column.name)]; place < 0) {
            place = kept++;
            shape->columns_[place] = column;
            shape->blanks_.append(column.blank());
        }
    }
    shape->columns_.resize(kept);
    return shape;
}

ShapePtr Shape::of(const TableDef& table) {
    // Whole records are read and made all day, each time in the same shape, which is made once. A table defined for a
    // while may later stand where another stood, so the columns are compared at each use.
    thread_local std::unordered_map<const TableDef*, ShapePtr> made;
    // Each thread has its own map, so rows of one table made on two threads have different shape
    // pointers, and `copyFrom` then matches them by name.
    ShapePtr& shape = made[&table];
    if (!shape || !std::ranges::equal(shape->columns_, table.columns, same))
        shape = of(std::vector<ColumnDef>(table.columns.begin(), table.columns.end()));
    return shape;
}

// Linear probing that wraps round: with 16 slots, hash 31 starts at slot 15 and goes on to slot 0
// if another name is there.
size_t Shape::placeOf(const Name& name) const {
    const size_t mask = places_.size() - 1;
    size_t place = name.hash() & mask;
    while (places_[place] >= 0 && columns_[places_[place]].name != name)
        place = (place + 1) & mask;
    return place;
}

int Shape::find(const Name& name) const {
    return places_[placeOf(name)];
}

int Shape::indexOf(const Name& name) const {
    const int index = find(name);
    if (index < 0)
        throw Error(QString("找不到欄位 %1").arg(name.toString()));
    return index;
}

Row::Row() : shape_(noColumns()) {}

// `shape_` is declared before `values_`, so it is already set when its blanks are taken.
Row::Row(ShapePtr shape) : shape_(std::move(shape)), values_(shape_->blanks()) {}

Row::Row(const TableDef& table) : Row(Shape::of(table)) {}

Row::Row(ShapePtr shape, QList<Value> values, RowId id)
    : shape_(std::move(shape)), values_(std::move(values)), id_(id) {}

// The fitted value is what gets compared, so a value that fitting turns into the one held changes
// nothing.
Row& Row::setAt(int index, const Value& value) {
    // Assigning what is already there keeps the values shared.
    if (Value held = shape_->columns()[index].fit(value); held != at(index))
        values_[index] = std::move(held);
    return *this;
}

Row& Row::copyFrom(const Row& source) {
    if (source.shape_ == shape_) {
        for (int index = 0; index < shape_->size(); ++index)
            if (!shape_->columns()[index].isHidden() && source.at(index) != at(index))
                setAt(index, source.at(index));
        return *this;
    }
    for (int index = 0; index < shape_->size(); ++index) {
        const ColumnDef& column = shape_->columns()[index];
        const int from = column.isHidden() ? -1 : source.shape_->find(column.name);
        if (from >= 0 && source.at(from) != at(index))
            setAt(index, source.at(from));
    }
    return *this;
}

// Hidden columns are copied too if `only` names them, unlike in the overload above.
Row& Row::copyFrom(const Row& source, const std::vector<ColumnDef>& only) {
    for (const ColumnDef& column : only)
        if (has(column.name) && source.has(column.name))
            set(column, source.value(column.name));
    return *this;
}

} // namespace qnvex
