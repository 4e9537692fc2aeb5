// How our tables look on a server. Dates are ISO texts there too, since the empty date is a value and not NULL.

#include "platform/store/odbc/dialect.h"
#include "platform/store/odbc/odbc_connection.h"

#include <algorithm>

namespace qnvex {
namespace {

Sql digits(int number) {
    return {std::to_string(number)};
}

Sql nameWithin(const TableDef& table, char joint, const Name& name) {
    return Sql{"\""} << table.name.view() << std::string(1, joint) << name.view() << "\"";
}

/// The range is a constraint named after the column, so that the server's refusal says which number was too wide. Its
/// bounds are numbers as the server reads them at once: the server works out each of a table's ranges anew for every
/// statement that writes it.
Sql rangeOf(const Dialect& dialect, const ColumnDef& column) {
    const int whole = std::max(column.width - (column.decimals > 0 ? column.decimals + 1 : 0), 0);
    const auto bound = [&](const std::string& number) { return filled(dialect.bound, {{number}}); };
    Sql sql{"CHECK ("};
    sql << column.name << " < " << bound("1" + std::string(whole, '0')) << " AND " << column.name;
    return (whole > 0 ? sql << " > " << bound("-1" + std::string(whole - 1, '0')) : sql << " >= " << bound("0")) << ")";
}

Sql numberType(const Dialect& dialect, const TableDef& table, const ColumnDef& column) {
    const int whole = std::max(column.width - (column.decimals > 0 ? column.decimals + 1 : 0), 0);
    Sql sql{"numeric("};
    return sql << digits(std::min(whole + column.decimals + 4, 38)) << ", " << digits(column.decimals)
               << ") CONSTRAINT " << nameWithin(table, '.', column.name) << " " << rangeOf(dialect, column);
}

Sql typeOf(const Dialect& dialect, const Sql& order, const TableDef& table, const ColumnDef& column) {
    switch (column.kind) {
    case Kind::text:
        return filled(dialect.text, {digits(column.width), order});
    case Kind::date:
        return filled(dialect.text, {digits(10), order});
    case Kind::dateTime:
        return filled(dialect.text, {digits(19), order});
    case Kind::memo:
        return filled(dialect.memo, {{}, order});
    case Kind::number:
        return numberType(dialect, table, column);
    case Kind::integer:
    case Kind::logical:
        break;
    }
    return {"integer"};
}

/// A column that is added later is blank in the rows that are there.
Sql definition(const Dialect& dialect, const Sql& order, const TableDef& table, const ColumnDef& column) {
    Sql sql;
    return sql << column.name << " " << typeOf(dialect, order, table, column) << (column.nullable ? "" : " NOT NULL")
               << " DEFAULT " << sql::blank(column.kind);
}

} // namespace

void OdbcConnection::createTable(const TableDef& table) {
    // Each time, since a transaction that rolls back takes it away again.
    if (!dialect_.textOrder.empty())
        run({std::string(dialect_.textOrder)});
    const Name id = rowId(table).name;
    Sql sql{"CREATE TABLE "};
    sql << table.name << " (";
    for (const ColumnDef& column : table.columns)
        sql << definition(dialect_, {textOrder_}, table, column) << ", ";
    run(sql << id << " " << dialect_.identity << ")");

    for (const TagDef& tag : indexesOf(table)) {
        Sql index{tag.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX "};
        index << nameWithin(table, ':', tag.name) << " ON " << table.name;
        for (const Name& column : tag.columns)
            index << (&column == tag.columns.data() ? " (" : ", ") << column;
        // Every order ends in the id.
        if (!tag.unique)
            index << ", " << id;
        run(index << ")");
    }
    std::set<QString> made{id.toString().toLower()};
    for (const ColumnDef& column : table.columns)
        made.insert(column.name.toString().toLower());
    orderTextsOf(table, made);
}

void OdbcConnection::orderTextsOf(const TableDef& table, const std::set<QString>& columns) {
    if (dialect_.inTextOrder.empty())
        return;
    run({dialect_.makeInTextOrder()});
    // An index of texts serves their ranges and orders beside the one that finds them by equality.
    const auto isText = [&](const Name& name) {
        const ColumnDef* column = table.column(name);
        return column && (column->kind == Kind::text || column->kind == Kind::memo);
    };
    const auto isThere = [&](const Name& name) { return columns.contains(name.toString().toLower()); };
    for (const TagDef& tag : indexesOf(table)) {
        if (std::ranges::none_of(tag.columns, isText) || !std::ranges::all_of(tag.columns, isThere) ||
            !isThere(rowId(table).name))
            continue;
        Sql index{"CREATE INDEX IF NOT EXISTS "};
        index << nameWithin(table, '>', tag.name) << " ON " << table.name;
        for (const Name& column : tag.columns) {
            Sql name;
            name << column;
            index << (&column == tag.columns.data() ? " (" : ", ")
                  << (isText(column) ? filled(dialect_.inTextOrder, {name}) : name);
        }
        run(index << ", " << rowId(table).name << ")");
    }
}

void OdbcConnection::boundRangesAnew(const std::vector<TableDef>& tables) {
    if (dialect_.rangesBoundByCasts.empty())
        return;
    std::map<QString, std::vector<QString>> cast;
    for (const Row& row : run({std::string(dialect_.rangesBoundByCasts)}))
        cast[row.at(0).toText().toLower()].push_back(row.at(1).toText().toLower());
    for (const TableDef& table : tables) {
        const auto found = cast.find(table.name.toString().toLower());
        if (found == cast.end())
            continue;
        Sql sql{"ALTER TABLE "};
        sql << table.name;
        bool first = true;
        for (const ColumnDef& column : table.columns) {
            if (column.kind != Kind::number ||
                std::ranges::find(found->second, column.name.toString().toLower()) == found->second.end())
                continue;
            // The rows there are within it already, as they were within the range that it replaces.
            const Sql name = nameWithin(table, '.', column.name);
            sql << (first ? " " : ", ") << "DROP CONSTRAINT " << name << ", ADD CONSTRAINT " << name << " "
                << rangeOf(dialect_, column) << " NOT VALID";
            first = false;
        }
        if (!first)
            run(sql);
    }
}

std::vector<const TableDef*> OdbcConnection::packed(std::span<const TableDef* const> tables) {
    if (dialect_.withoutRoom.empty())
        return {};
    std::set<QString> found;
    for (const Row& row : run({std::string(dialect_.withoutRoom)}))
        found.insert(row.at(0).toText().toLower());
    std::vector<const TableDef*> packed;
    for (const TableDef* table : tables)
        if (found.contains(table->name.toString().toLower()))
            packed.push_back(table);
    return packed;
}

void OdbcConnection::leaveRoomIn(const TableDef& table) {
    Sql name;
    name << table.name;
    run(filled(dialect_.leaveRoom, {name}));
    // The pages there are rewritten in the rows' stored order, each with its room.
    run(filled(dialect_.rewrite, {name, Sql{"\""} << table.name.view() << "_pkey\""}));
}

void OdbcConnection::studyTables() {
    if (!dialect_.studyTables.empty())
        run({std::string(dialect_.studyTables)});
}

void OdbcConnection::keepTextOrderOf(const Name& table, const Name& column) {
    if (dialect_.textOrderOf.empty())
        return;
    const WorkTable found = run({std::string(dialect_.textOrderOf), {table.toString(), column.toString()}});
    if (!found.empty())
        textOrder_ = found[0].at(0).toText().toStdString();
}

void OdbcConnection::addColumn(const TableDef& table, const ColumnDef& column) {
    Sql name;
    run(filled(dialect_.addColumn, {name << table.name, definition(dialect_, {textOrder_}, table, column)}));
}

std::map<QString, std::set<QString>> OdbcConnection::tables() {
    std::map<QString, std::set<QString>> found;
    for (const Row& row : run({std::string(dialect_.findColumns)}))
        found[row.at(0).toText().toLower()].insert(row.at(1).toText().toLower());
    return found;
}

bool OdbcConnection::ordersTextsInBig5() const {
    return !dialect_.inTextOrder.empty();
}

bool OdbcConnection::queriesRecursively() const {
    return dialect_.queriesRecursively;
}

/// A table found is not asked for again until a statement in the server's own words or a rollback may have taken it
/// away. One not found may be made meanwhile.
bool OdbcConnection::hasTable(const Name& name) {
    const QString table = name.toString();
    if (tablesFound_.contains(table))
        return true;
    bool found = false;
    query({std::string(dialect_.findTable), {name.toString()}}, [&](auto) { found = true; });
    if (found)
        tablesFound_.insert(table);
    return found;
}

/// The server rounds a number to its column as we do.
Sql OdbcConnection::fitted(const ColumnDef& column, const Term& term) const {
    Sql value = column.kind == Kind::text ? filled(dialect_.cut, {term.sql(), digits(column.width)}) : term.sql();
    if (column.nullable)
        return value;
    return Sql{"COALESCE("} << value << ", " << sql::blank(column.kind) << ")";
}

} // namespace qnvex
