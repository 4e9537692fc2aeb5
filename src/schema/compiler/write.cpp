/*
 * Writes the schema out as C++: a header for each table with its typed columns, one header that
 * declares the views, and one source file with the data behind them. `Arrays` gathers the text of
 * that source file, and the `define…` functions append to it. Whatever a definition refers to must
 * be appended before it, so tables come before views and the catalogue comes last.
 */
#include "schema/compiler/model.h"

namespace qnvex::generator {
namespace {

std::string identifier(const std::string& name) {
    // `table` is here because every table's namespace already holds a `TableDef` of that name, so
    // a column `table` becomes `table_`. `unix` is no keyword, but some compilers predefine it as
    // a macro.
    static const std::set<std::string> taken{"case",     "class",  "default", "delete", "export",   "int",   "new",
                                             "operator", "return", "short",   "table",  "template", "union", "unix"};
    return taken.contains(name) ? name + "_" : name;
}

std::string comment(const std::string& text) {
    return text.empty() ? "" : "/// " + text + "\n";
}

std::string typeOf(const Column& column) {
    static const std::map<char, std::string> types{{'C', "QString"}, {'M', "QString"},  {'N', "Decimal"}, {'I', "int"},
                                                   {'D', "Date"},    {'T', "DateTime"}, {'L', "bool"}};
    // N(3) becomes an `int`, while N(4) and N(3,1) stay `Decimal`. This must be decided before the
    // lookup, which knows N only as `Decimal`.
    const bool isMark = column.kind == 'N' && column.width <= 3 && column.decimals == 0;
    return isMark ? "int" : types.at(column.kind);
}

// The last value is written only for a nullable column; for the others it is left to the default
// of `ColumnDef`.
std::string definition(const Column& column) {
    return "{" + literal(column.table) + ", " + literal(column.name) + ", Kind('" + column.kind + "'), " +
           std::to_string(column.width) + ", " + std::to_string(column.decimals) + (column.nullable ? ", true}" : "}");
}

/// Gathers the constant arrays of a source file.
class Arrays {
public:
    /// Defines an array of the items, and gives what a span is made from.
    template <class Items, class Show>
    std::string add(const std::string& type, const Items& items, Show show) {
        // C++ has no arrays of length zero, so an empty list gets no array, and "{}" makes an
        // empty span instead.
        if (items.empty())
            return "{}";
        std::string elements;
        for (const auto& item : items)
            elements += "    " + show(item) + ",\n";
        // The number is taken and the text appended only after all items are shown. `show` may
        // therefore call `add` itself: the inner arrays, such as the column names of a tag, then
        // stand above the array that refers to them.
        const std::string name = "array" + std::to_string(++count_);
        code += "constexpr " + type + " " + name + "[] = {\n" + elements + "};\n";
        return name;
    }

    std::string code;

private:
    int count_ = 0;
};

// The namespace goes through `identifier` as in `tableHeader`: a table `case` is reached as
// `&case_::table`.
std::string tableAddress(const std::string& table) {
    return "&" + identifier(table) + "::table";
}

std::string tableHeader(const Table& table) {
    std::string code = "#pragma once\n#include \"platform/store/definitions.h\"\n\n" + comment(table.about) +
                       "namespace qnvex::" + identifier(table.name) + " {\n\nextern const TableDef table;\n\n";
    for (const Column& column : table.columns)
        code += comment(column.meaning) + "inline constexpr Column<" + typeOf(column) + "> " + identifier(column.name) +
                "{" + definition(column) + "};\n";
    return code + "\n}\n";
}

void defineTable(const Table& table, Arrays& out) {
    const std::string columns = out.add("ColumnDef", table.columns, definition);
    const std::string tags = out.add("TagDef", table.tags, [&](const Tag& tag) {
        return "{" + literal(tag.name) + ", " + out.add("Name", tag.columns, literal) + (tag.unique ? ", true}" : "}");
    });
    out.code += "namespace " + identifier(table.name) + " { extern constexpr TableDef table{" +
                literal(table.database) + ", " + literal(table.name) + ", " + columns + ", " + tags + "}; }\n";
}

void defineView(const View& view, Arrays& out) {
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    const std::string joins = out.add("ViewDef::Join", view.joins, [&](const View::Join& join) {
        return "{" + tableAddress(join.table) + ", " + literal(join.on) + ", " + flag(join.outer) + "}";
    });
    const std::string fields = out.add("ViewDef::Field", view.fields, [](const View::Field& field) {
        return "{" + definition(field.column) + ", " + literal(field.sql) + "}";
    });
    // An array of one element, whose name decays to a pointer to it; a view without groups gets a
    // null pointer.
    const std::string group =
        view.groupColumn ? out.add("ColumnDef", std::vector{*view.groupColumn}, definition) : "nullptr";
    const std::string order = out.add("ViewDef::Order", view.order, [&](const auto& key) {
        return "{" + definition(key.first) + ", " + flag(key.second) + "}";
    });
    const std::string keys = out.add("Name", view.keys, literal);
    out.code += "namespace views { extern constexpr ViewDef " + view.name + "{" + literal(view.name) + ", " +
                tableAddress(view.table) + ", " + joins + ", " + fields + ", " + literal(view.filter) + ", " + group +
                (view.wholeItem ? ", GroupTest::wholeItem, " : ", GroupTest::substring, ") + order + ", " + keys +
                ", " + flag(view.writes) + "}; }\n";
}

void defineCatalogue(const Schema& schema, Arrays& out) {
    const std::string all = out.add("Database", schema.databases, [&](const Database& database) {
        const std::string tables = out.add("const TableDef*", database.tables, tableAddress);
        const std::string views =
            out.add("const ViewDef*", database.views, [](const std::string& view) { return "&views::" + view; });
        return "{" + literal(database.name) + ", " + tables + ", " + views + "}";
    });
    out.code += "std::span<const Database> databases() { return " + all + "; }\n";
    std::vector<std::string> inPlace;
    for (const auto& [name, table] : schema.tables)
        if (!table.updatedInPlace.empty())
            inPlace.push_back(name);
    // `add` runs while the right side is being evaluated, so its array is in the code before the
    // function that returns it is appended.
    out.code += "std::span<const TableDef* const> tablesUpdatedInPlace() { return " +
                out.add("const TableDef*", inPlace, tableAddress) + "; }\n";
}

} // namespace

void writeCode(const Schema& schema, const fs::path& folder) {
    Arrays data;
    // The maps are walked in the order of names, so the array numbers of tables and views do not
    // depend on the order in which they were read. The file keeps the table's plain name, while
    // the namespace inside may carry the added underscore.
    for (const auto& [name, table] : schema.tables) {
        writeIfChanged(folder / "tables" / (name + ".h"), tableHeader(table));
        defineTable(table, data);
    }
    std::string views = "#pragma once\n#include \"platform/store/definitions.h\"\n\nnamespace qnvex::views {\n\n";
    for (const auto& [name, view] : schema.views) {
        views += comment(view.about) + "extern const ViewDef " + name + ";\n";
        defineView(view, data);
    }
    writeIfChanged(folder / "views.h", views + "\n}\n");
    defineCatalogue(schema, data);
    writeIfChanged(folder / "data.cpp", "#include \"schema/catalogue.h\"\n#include \"schema/updated_in_place.h\"\n\n"
                                        "namespace qnvex {\n" +
                                            data.code + "}\n");
}

} // namespace qnvex::generator
