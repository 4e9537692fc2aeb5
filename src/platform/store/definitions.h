#pragma once

// What the schema files compile to. All of it is constant data.

#include "platform/store/column.h"

#include <span>

namespace qnvex {

struct TagDef {
    Name name;
    std::span<const Name> columns;
    bool unique = false;
};

struct TableDef {
    Name database;
    Name name;
    std::span<const ColumnDef> columns;
    std::span<const TagDef> tags; // the named orders, then the plain indexes

    /// Null when there is no such column.
    const ColumnDef* column(const Name& name) const;
    /// One of a run of columns, which must be there: `goods::table.numbered("listprice", 6)`.
    const ColumnDef& numbered(const QString& stem, int number) const {
        return *column(QString(stem + QString::number(number)));
    }
};

/// How a row's data-group code is looked for in the user's list of groups. A blank code passes both tests.
enum class GroupTest {
    substring, // anywhere in the list's text
    wholeItem, // as one of its comma-separated items
};

struct ViewDef {
    struct Field {
        ColumnDef column;          // as the view delivers it; `table` is where it comes from
        std::string_view sql = {}; // only when it is computed or renamed
    };
    struct Join {
        const TableDef* table;
        std::string_view on;
        bool outer = true;
    };
    struct Order {
        ColumnDef column;
        bool descending = false;
    };

    Name name;
    const TableDef* table = nullptr;
    std::span<const Join> joins;
    std::span<const Field> fields; // empty: every column of `table`
    std::string_view filter;       // SQL; may read `:key` and `:master.<column>`
    const ColumnDef* groupColumn = nullptr;
    GroupTest groupTest = GroupTest::substring;
    std::span<const Order> order;
    std::span<const Name> keys;
    bool writesBack = false; // to `table`, by row id
};

} // namespace qnvex
