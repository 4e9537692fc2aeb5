#include "platform/store/store.h"

#include "platform/store/sqlite/sqlite_connection.h"

#include <QScopeGuard>

#include <atomic>
#include <thread>

namespace qnvex {
namespace {

/// Makes the values of the shape's columns from each row's cells, each cell once into the value that its column holds.
/// A text that a column repeats from the row before shares that row's text, as the lines of a slip repeat its number
/// and customer: the rows take no more memory for it, nor the time to make each copy.
class Converter {
public:
    explicit Converter(const Shape& shape) : shape_(shape), last_(size_t(shape.size())) {}

    QList<Value> operator()(const Cells& cells) {
        if (cells.size() < shape_.size())
            throw StoreError(StoreError::Reason::other, "查詢結果的欄位不足");
        QList<Value> row;
        row.reserve(shape_.size());
        for (int index = 0; index < shape_.size(); ++index)
            row.append(valueOf(cells, index));
        return row;
    }

private:
    struct Last {
        std::string stored;
        Value held;
        bool isKept = false;
    };

    Value valueOf(const Cells& cells, int index) {
        const ColumnDef& column = shape_.columns()[size_t(index)];
        if (column.kind != Kind::text && column.kind != Kind::memo)
            return cells.valueAs(column, index);
        Last& last = last_[size_t(index)];
        const std::optional<QByteArrayView> stored = cells.storedText(index);
        if (!stored) {
            last.isKept = false;
            return cells.valueAs(column, index);
        }
        const std::string_view bytes(stored->data(), size_t(stored->size()));
        if (!last.isKept || last.stored != bytes) {
            last.stored.assign(bytes);
            last.held = *Cells::textAs(column, *stored);
            last.isKept = true;
        }
        return last.held;
    }

    const Shape& shape_;
    std::vector<Last> last_;
};

Sql filtered(Sql statement, const Condition& where) {
    if (!where.isAlways())
        statement << " WHERE " << where.sql();
    return statement;
}

} // namespace

Store::Store(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}
Store::Store(Store&&) noexcept = default;
Store& Store::operator=(Store&&) noexcept = default;
Store::~Store() = default;

Store Store::open(const QString& path) {
    return Store(SqliteConnection::open(path));
}

Store Store::create(const QString& path) {
    return Store(SqliteConnection::create(path));
}

Store Store::inMemory() {
    return Store(SqliteConnection::inMemory());
}

void Store::attach(const QString& path, const Name& database) {
    connection_->attach(path, database);
}

void Store::createTable(const TableDef& table) {
    Transaction transaction(*this);
    connection_->createTable(table);
    transaction.commit();
}

bool Store::hasTable(const Name& name) {
    return connection_->hasTable(name);
}

void Store::scan(const Query& query, Query::Output output, const ShapePtr& shape, const RowVisitor& visit) {
    Converter converted(*shape);
    std::vector<Value> position;
    connection_->queryCells(query.sql(output), [&](const Cells& cells) {
        QList<Value> values = converted(cells);
        const RowId id = cells.number(shape->size()).toInt();
        position.clear();
        for (int index = shape->size() + 1; index < cells.size(); ++index)
            position.push_back(cells.value(index));
        visit(Row(shape, std::move(values), id), position);
    });
}

WorkTable Store::fetch(const Query& query) {
    const ShapePtr shape = query.shape();
    std::vector<Row> rows;
    scan(query, Query::Output::rows, shape, [&](Row row, auto) { rows.push_back(std::move(row)); });
    return {shape, std::move(rows)};
}

void Store::forEach(const Query& query, const std::function<void(const Row&)>& visit) {
    scan(query, Query::Output::rows, query.shape(), [&](const Row& row, auto) { visit(row); });
}

void Store::forEachValues(const Query& query, const std::function<void(std::span<const Value>)>& visit) {
    connection_->query(query.sql(Query::Output::rows), visit);
}

void Store::forEachCells(const Query& query, const std::function<void(const Cells&)>& visit) {
    connection_->queryCells(query.sql(Query::Output::rows), visit);
}

void Store::forEachCellsAtOnce(std::span<const Query> queries, const std::function<void(int, const Cells&)>& visit) {
    std::vector<Sql> statements;
    for (const Query& query : queries)
        statements.push_back(query.sql(Query::Output::rows));
    const Connection::ReadBeside beside = queries.size() > 1 ? connection_->readerBeside() : Connection::ReadBeside();
    // Once one part fails, the others stop at their next row.
    struct Stopped {};
    std::atomic<bool> failed = false;
    const auto part = [&](int index) {
        return [&, index](const Cells& cells) {
            if (failed.load(std::memory_order_relaxed))
                throw Stopped();
            visit(index, cells);
        };
    };
    struct Beside {
        std::thread thread;
        bool read = false;
        std::exception_ptr failure;
    };
    std::vector<Beside> parts(statements.size());
    const auto joinAll = [&] {
        for (Beside& one : parts)
            if (one.thread.joinable())
                one.thread.join();
    };
    const auto joined = qScopeGuard(joinAll);
    if (beside)
        for (size_t index = 1; index < statements.size(); ++index)
            parts[index].thread = std::thread([&, index] {
                try {
                    parts[index].read = beside(statements[index], part(int(index)));
                } catch (const Stopped&) {
                } catch (...) {
                    parts[index].failure = std::current_exception();
                    failed = true;
                }
            });
    try {
        connection_->queryCells(statements.front(), part(0));
    } catch (const Stopped&) {
        // By a part beside, whose failure is thrown below.
    } catch (...) {
        failed = true;
        throw;
    }
    joinAll();
    for (const Beside& one : parts)
        if (one.failure)
            std::rethrow_exception(one.failure);
    for (size_t index = 1; index < statements.size(); ++index)
        if (!parts[index].read)
            connection_->queryCells(statements[index], part(int(index)));
}

int stretchesAtOnce() {
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

std::vector<Query> Store::inStretches(const Query& query, int most) {
    // Of the whole table, which the ids' index answers at once.
    const Column<Decimal> id = query.idColumn();
    const auto first = numberColumn("first", 20, 0), last = numberColumn("last", 20, 0);
    const std::optional<Row> ends =
        this->first(from(query.table(), id.table).select({{first, sql::min(Term(id))}, {last, sql::max(Term(id))}}));
    const qint64 from = ends ? (*ends)[first].toInt() : 0, to = ends ? (*ends)[last].toInt() : 0;
    const qint64 count = std::clamp<qint64>((to - from + 1) / rowsPerStretch, 1, std::max(most, 1));
    if (count == 1)
        return {query};
    std::vector<Query> parts;
    for (qint64 part = 0; part < count; ++part) {
        // After the ids of the stretch before, up to its own last one.
        const qint64 after = from - 1 + (to - from + 1) * part / count;
        const qint64 upTo = from - 1 + (to - from + 1) * (part + 1) / count;
        parts.push_back(query.where(Term(id) > Decimal(after) && Term(id) <= Decimal(upTo)));
    }
    return parts;
}

void Store::forEachOwned(const Query& query, const std::function<void(Row&)>& visit) {
    scan(query, Query::Output::rows, query.shape(), [&](Row row, auto) { visit(row); });
}

void Store::forEachPlaced(const Query& query, const std::function<void(const Row&, const Position&)>& visit) {
    scan(query, Query::Output::positions, query.shape(), [&](const Row& row, std::span<const Value> position) {
        visit(row, Position(position.begin(), position.end()));
    });
}

std::optional<Row> Store::first(const Query& query) {
    std::optional<Row> first;
    forEach(query.limit(1), [&](const Row& row) { first = row; });
    return first;
}

Row Store::firstOrBlank(const Query& query) {
    auto row = first(query);
    return row ? *std::move(row) : Row(query.shape());
}

bool Store::any(const Query& query) {
    bool found = false;
    connection_->query(query.limit(1).sql(Query::Output::presence), [&](auto) { found = true; });
    return found;
}

qint64 Store::count(const Query& query) {
    qint64 count = 0;
    connection_->query(Sql{"SELECT count(*) FROM ("} << query.sql(Query::Output::presence) << ") AS counted",
                       [&](std::span<const Value> row) { count = row[0].toDecimal().toInt(); });
    return count;
}

WorkTable Store::fetch(const Sql& sql, std::vector<ColumnDef> columns) {
    const ShapePtr shape = Shape::of(std::move(columns));
    std::vector<Row> rows;
    Converter converted(*shape);
    connection_->queryCells(sql, [&](const Cells& cells) { rows.emplace_back(shape, converted(cells), 0); });
    return {shape, std::move(rows)};
}

qint64 Store::execute(const Sql& sql) {
    return connection_->execute(sql);
}

RowId Store::insert(const TableDef& table, const Row& row) {
    Sql sql;
    sql.parameters.reserve(table.columns.size());
    sql << "INSERT INTO " << table;
    for (const ColumnDef& column : table.columns)
        sql << (&column == table.columns.data() ? " (" : ",") << column.name;
    for (const ColumnDef& column : table.columns) {
        const int index = row.shape()->find(column.name);
        sql << (&column == table.columns.data() ? ") VALUES (" : ",");
        sql.bind(index < 0 ? column.blank() : column.fit(row.at(index)));
    }
    return connection_->insert(sql << ")");
}

bool Store::update(const TableDef& table, const Row& before, const Row& after) {
    std::vector<Selected> changes;
    for (const ColumnDef& column : table.columns) {
        const int index = after.shape()->find(column.name);
        if (index >= 0 && (!before.has(column.name) || before.value(column.name) != after.at(index)))
            changes.emplace_back(column, after.at(index));
    }
    const Condition sameRow = rowId(table) == (before.id() != 0 ? before.id() : after.id());
    return update(table, changes, sameRow) > 0;
}

Sql Store::updating(const TableDef& table, const std::vector<Selected>& assignments) const {
    Sql sql;
    sql << "UPDATE " << table;
    for (const Selected& assignment : assignments) {
        const ColumnDef* declared = table.column(assignment.column.name);
        const ColumnDef& column = declared ? *declared : assignment.column;
        sql << (&assignment == assignments.data() ? " SET " : ", ") << column.name << " = ";
        if (const Sql& value = assignment.term.sql(); value.text == "?")
            sql.bind(column.fit(value.parameters.at(0)));
        else
            sql << connection_->fitted(column, assignment.term);
    }
    return sql;
}

qint64 Store::update(const TableDef& table, const std::vector<Selected>& assignments, const Condition& where) {
    if (assignments.empty())
        return count(from(table).where(where));
    return execute(filtered(updating(table, assignments), where));
}

qint64 Store::update(const TableDef& table, const std::vector<Selected>& assignments, const TableDef& joined,
                     const Condition& where) {
    Sql sql = updating(table, assignments) << " FROM " << joined << " " << joined.name;
    return execute(filtered(std::move(sql), where));
}

bool Store::remove(const TableDef& table, RowId id) {
    return remove(table, rowId(table) == id) > 0;
}

qint64 Store::remove(const TableDef& table, const Condition& where) {
    return execute(filtered(Sql{"DELETE FROM "} << table, where));
}

bool Store::inTransaction() const {
    return !guards_.empty();
}

void Store::whenSettled(std::function<void(bool)> listener) {
    if (inTransaction())
        guards_.back().push_back(std::move(listener));
    else
        listener(true);
}

Column<Decimal> rowId(const TableDef& table) {
    return in(table.name, numberColumn("_id", 20, 0));
}

} // namespace qnvex
