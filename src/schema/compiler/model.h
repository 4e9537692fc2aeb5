/*
 * Holds the schema as plain values between the YAML reader and the C++ writer. `readTable` and
 * `readView` fill the structs, and `writeCode` turns a whole `Schema` into source text. Databases
 * and views refer to tables by name, so a view can be read only once its tables are in the schema.
 */
#pragma once

#include "schema/compiler/yaml_tool.h"

#include <map>
#include <optional>

namespace qnvex::generator {

struct Column {
    std::string table, name;
    char kind = 'C';
    int width = 0, decimals = 0;
    bool nullable = false;
    std::string meaning;
};

struct Tag {
    std::string name;
    std::vector<std::string> columns;
    bool unique = false;
};

struct Table {
    std::string database, name, about;
    std::vector<Column> columns;
    std::vector<Tag> tags;
    std::string updatedInPlace; // by what, where the saves change its rows where they stand
};

struct View {
    // An empty `sql` marks a plain column; otherwise the expression gives the value and `column`
    // describes the result.
    struct Field {
        Column column;
        std::string sql;
    };
    struct Join {
        std::string table, on;
        bool outer;
    };

    std::string database, name, about, table, filter;
    std::vector<Join> joins;
    std::vector<Field> fields;
    std::optional<Column> groupColumn;
    // `wholeItem` can be true only where `groupColumn` is set.
    bool wholeItem = false, writes = false;
    std::vector<std::pair<Column, bool>> order; // true: descending
    std::vector<std::string> keys;
};

struct Database {
    std::string name;
    std::vector<std::string> tables, views; // in the order of creation
};

struct Schema {
    std::vector<Database> databases;
    std::map<std::string, Table> tables;
    std::map<std::string, View> views;
};

Schema readSchema(const fs::path& folder);
Table readTable(const Located& name, const Located& body);
View readView(const Located& name, const Located& body, const Schema& schema);
/// "N(14,4) null unit price"
void readKind(Column& column, const std::string& text, const Located& where);
const Column& columnOf(const Table& table, const std::string& name, const Located& where);

void writeCode(const Schema& schema, const fs::path& folder);

} // namespace qnvex::generator
