#include "platform/store/store.h"

#include "platform/store/repeated_query.h"
#include "platform/store/sqlite/sqlite_connection.h"

#include <QScopeGuard>

#include <atomic>
#include <memory>
#include <thread>

namespace qnvex {
namespace {

const char* const outsideTransaction = "%1必須在交易中寫入";

/// Makes the values of the shape's columns from each row's cells, each cell once into the value that its column holds.
/// A text, date or moment that a column repeats from the row before shares that row's value, as the lines of a slip
/// repeat its number, customer and date: the rows take no more memory for it, nor the time to make each copy. So does
/// one of the few that a column has held lately, as the lines of a month name a handful of units among their many
/// goods. A null takes what its column makes of null, worked out once.
class Converter {
public:
    /// `places` gives each column's place among the cells, or -1 for one that the query left out as null; without
    /// them the cells are the shape's columns in order.
    explicit Converter(const Shape& shape, const std::vector<int>& places = {})
        : shape_(shape), columns_(size_t(shape.size())) {
        for (size_t index = 0; index < columns_.size(); ++index) {
            const ColumnDef& column = shape.columns()[index];
            Column& read = columns_[index];
            read.cell = places.empty() ? int(index) : places[index];
            cells_ += read.cell >= 0;
            // What the column makes of null: null where it keeps one, else its blank.
            read.ofNull = column.nullable ? Value() : shape.blanks()[qsizetype(index)];
            read.isNumber = column.kind == Kind::number || column.kind == Kind::integer;
            read.isText = column.kind == Kind::text || column.kind == Kind::memo || column.kind == Kind::date ||
                          column.kind == Kind::dateTime;
        }
    }

    /// How many of the cells are the columns' own: the row's id follows them.
    int cells() const { return cells_; }

    /// The row's id, as the engine holds it where it can say so.
    RowId idOf(const Cells& cells) const {
        const Cells::Stored id = cells.stored(cells_);
        return id.type == Cells::Stored::Type::integer ? id.integer : cells.number(cells_).toInt();
    }

    QList<Value> operator()(const Cells& cells) {
        if (cells.size() < cells_)
            throw StoreError(StoreError::Reason::other, "查詢結果的欄位不足");
        // Made null and then each put in its place, which spares moving every value into the list.
        QList<Value> row(shape_.size());
        Value* const values = row.data();
        for (int index = 0; index < shape_.size(); ++index)
            put(values[index], cells, index);
        return row;
    }

private:
    /// A stored text and the value read from it.
    struct ReadText {
        std::string stored;
        Value value;
    };
    /// How many texts of a column are kept, and how many times a column is searched beyond the row before until it
    /// is known whether its texts come back: those of a number or a goods code seldom do.
    static constexpr size_t kept = 8;
    static constexpr int trial = 32;

    struct Column {
        int cell = -1;
        Value ofNull;
        bool isNumber = false;
        bool isText = false; // a text, or a date or moment written as one
        std::vector<ReadText> texts;
        size_t last = 0; // the row before's, in `texts`
        size_t next = 0; // the one that the next text replaces
        bool searches = true;
        int searched = 0;
        int found = 0;
    };

    /// Makes the value over the null that the row was made with, which has nothing to let go: assigning would look
    /// at both values' types and let the null go first.
    template <class Source>
    static void over(Value& null, Source&& value) {
        std::construct_at(&null, std::forward<Source>(value));
    }

    /// As `Cells::valueAs` makes it, by the type that the engine holds, in place of the row's null.
    void put(Value& value, const Cells& cells, int index) {
        const ColumnDef& column = shape_.columns()[size_t(index)];
        Column& read = columns_[size_t(index)];
        if (read.cell < 0) {
            over(value, read.ofNull);
            return;
        }
        const int cell = read.cell;
        const Cells::Stored stored = cells.stored(cell);
        switch (stored.type) {
        case Cells::Stored::Type::null:
            over(value, read.ofNull);
            return;
        case Cells::Stored::Type::integer:
            if (read.isNumber) {
                const Decimal number(stored.integer);
                over(value, column.decimals < 0 ? number.rounded(column.decimals) : number);
                return;
            }
            break;
        case Cells::Stored::Type::real:
            if (read.isNumber) {
                over(value, Decimal::fromDouble(stored.real).rounded(column.decimals));
                return;
            }
            break;
        case Cells::Stored::Type::text:
            if (read.isText && putText(value, read, column, stored.text))
                return;
            break;
        case Cells::Stored::Type::other:
            break;
        }
        over(value, cells.valueAs(column, cell));
    }

    /// False where the text is a date that is not plainly written, which is read as its value reads it, and the value
    /// left null.
    static bool putText(Value& value, Column& read, const ColumnDef& column, QByteArrayView text) {
        const std::string_view bytes(text.data(), size_t(text.size()));
        if (!read.texts.empty() && read.texts[read.last].stored == bytes) {
            over(value, read.texts[read.last].value);
            return true;
        }
        if (read.searches) {
            ++read.searched;
            for (size_t at = 0; at < read.texts.size(); ++at)
                if (read.texts[at].stored == bytes) {
                    ++read.found;
                    read.last = at;
                    over(value, read.texts[at].value);
                    return true;
                }
            // Only the row before's is kept, where there is one: dates that are not plainly written make none.
            if (read.searched == trial && read.found * 4 < trial) {
                read.searches = false;
                if (!read.texts.empty()) {
                    read.texts.erase(read.texts.begin() + qsizetype(read.last) + 1, read.texts.end());
                    read.texts.erase(read.texts.begin(), read.texts.begin() + qsizetype(read.last));
                    read.last = 0;
                }
            }
        }
        std::optional<Value> converted = Cells::textAs(column, text);
        if (!converted)
            return false;
        if (!read.searches && !read.texts.empty()) {
            read.last = 0;
        } else if (read.texts.size() < kept) {
            read.last = read.texts.size();
            read.texts.emplace_back();
        } else {
            read.last = read.next;
            read.next = (read.next + 1) % kept;
        }
        ReadText& entry = read.texts[read.last];
        entry.stored.assign(bytes);
        entry.value = *std::move(converted);
        over(value, entry.value);
        return true;
    }

    const Shape& shape_;
    std::vector<Column> columns_;
    int cells_ = 0;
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
    ++writes_;
    connection_->createTable(table);
    transaction.commit();
}

bool Store::hasTable(const Name& name) {
    return connection_->hasTable(name);
}

void Store::scan(const Query& query, Query::Output output, const ShapePtr& shape, const RowVisitor& visit) {
    std::vector<int> places;
    const Sql sql = query.sql(output, places, *shape);
    scan(sql, places, shape, visit);
}

void Store::scan(const Sql& sql, const std::vector<int>& places, const ShapePtr& shape, const RowVisitor& visit) {
    Converter converted(*shape, places);
    std::vector<Value> position;
    connection_->queryCells(sql, [&](const Cells& cells) {
        QList<Value> values = converted(cells);
        const RowId id = converted.idOf(cells);
        position.clear();
        for (int index = converted.cells() + 1; index < cells.size(); ++index)
            position.push_back(cells.value(index));
        visit(Row(shape, std::move(values), id), position);
    });
}

WorkTable Store::fetch(const Query& query) {
    return std::move(fetchTogether(std::span(&query, 1)).front());
}

std::vector<WorkTable> Store::fetchTogether(std::span<const Query> queries) {
    struct Asked {
        ShapePtr shape;
        bool sortsHere;
        std::vector<int> places;
        std::optional<Converter> converted;
        std::vector<Row> rows;
    };
    std::vector<Asked> asked(queries.size());
    std::vector<Sql> reads;
    for (size_t at = 0; at < queries.size(); ++at) {
        Asked& one = asked[at];
        one.shape = queries[at].shape();
        one.sortsHere = sortsInQueryOrder(queries[at]);
        reads.push_back(
            (one.sortsHere ? queries[at].inAnyOrder() : queries[at]).sql(Query::Output::rows, one.places, *one.shape));
        one.converted.emplace(*one.shape, one.places);
    }
    connection_->queryTogether(reads, [&](size_t read, const Cells& cells) {
        Asked& one = asked[read];
        one.rows.emplace_back(one.shape, (*one.converted)(cells), one.converted->idOf(cells));
    });
    std::vector<WorkTable> tables;
    for (size_t at = 0; at < queries.size(); ++at) {
        tables.emplace_back(asked[at].shape, std::move(asked[at].rows));
        if (asked[at].sortsHere)
            tables.back().sortWithTiesById(queries[at].orderOfColumns());
    }
    return tables;
}

WorkTable Store::fetch(const RepeatedQuery& query, const std::vector<Value>& values) {
    return fetchEach(query, {values});
}

bool Store::sortsInQueryOrder(const RepeatedQuery& query) const {
    return query.sortsWhenRead() && ordersTextsInBig5();
}

bool Store::sortsInQueryOrder(const Query& query) const {
    return query.sortsWhenRead() && ordersTextsInBig5();
}

WorkTable Store::fetchEach(const RepeatedQuery& query, const std::vector<std::vector<Value>>& each) {
    const bool sortsHere = sortsInQueryOrder(query);
    const ShapePtr& shape = query.shape();
    std::vector<Row> rows;
    // Made again only where the values change the form of the query.
    std::vector<int> places, madeFor;
    std::optional<Converter> converted;
    for (const std::vector<Value>& values : each) {
        const Sql sql = query.rowsSql(values, places, sortsHere);
        if (!converted || places != madeFor) {
            converted.emplace(*shape, places);
            madeFor = places;
        }
        connection_->queryCells(
            sql, [&](const Cells& cells) { rows.emplace_back(shape, (*converted)(cells), converted->idOf(cells)); });
    }
    WorkTable table(shape, std::move(rows));
    if (sortsHere)
        table.sortWithTiesById(query.order());
    return table;
}

void Store::forEachCells(const RepeatedQuery& query, const std::vector<Value>& values,
                         const std::function<void(const Cells&)>& visit) {
    connection_->queryCells(query.cellsSql(values), visit);
}

void Store::forEach(const Query& query, const std::function<void(const Row&)>& visit) {
    scan(query, Query::Output::rows, query.shape(), [&](const Row& row, auto) { visit(row); });
}

void Store::forEachCells(const Query& query, const std::function<void(const Cells&)>& visit) {
    connection_->queryCells(query.sql(Query::Output::rows), visit);
}

void Store::forEachCellsAtOnce(std::span<const Query> queries, const std::function<void(int, const Cells&)>& visit) {
    std::vector<Sql> statements;
    for (const Query& query : queries)
        statements.push_back(query.sql(Query::Output::rows));
    const Connection::ReadBeside beside = queries.size() > 1 ? connection_->readerBeside() : Connection::ReadBeside();
    // Once one query fails, the others stop at their next row.
    struct Stopped {};
    std::atomic<bool> failed = false;
    const auto part = [&](int index) {
        return [&, index](const Cells& cells) {
            if (failed.load(std::memory_order_relaxed))
                throw Stopped();
            visit(index, cells);
        };
    };
    // Each thread begins with a query of its own, this one with the first, and then takes the next that none has
    // begun; one that finds no reader leaves its query to be read here once the others are done, and takes no more.
    std::vector<char> unread(statements.size(), false);
    struct Beside {
        std::thread thread;
        std::exception_ptr failure;
    };
    const size_t threads = beside ? std::min(statements.size(), size_t(stretchesAtOnce())) : 1;
    std::atomic<size_t> next = threads;
    std::vector<Beside> others(threads - 1);
    const auto joinAll = [&] {
        for (Beside& one : others)
            if (one.thread.joinable())
                one.thread.join();
    };
    const auto joined = qScopeGuard(joinAll);
    for (size_t own = 1; own < threads; ++own)
        others[own - 1].thread = std::thread([&, own, &one = others[own - 1]] {
            try {
                for (size_t index = own; index < statements.size(); index = next++) {
                    if (!beside(statements[index], part(int(index)))) {
                        unread[index] = true;
                        break;
                    }
                }
            } catch (const Stopped&) {
            } catch (...) {
                one.failure = std::current_exception();
                failed = true;
            }
        });
    try {
        for (size_t index = 0; index < statements.size(); index = next++)
            connection_->queryCells(statements[index], part(int(index)));
    } catch (const Stopped&) {
        // By a query beside, whose failure is thrown below.
    } catch (...) {
        failed = true;
        throw;
    }
    joinAll();
    for (const Beside& one : others)
        if (one.failure)
            std::rethrow_exception(one.failure);
    for (size_t index = 0; index < statements.size(); ++index)
        if (unread[index])
            connection_->queryCells(statements[index], part(int(index)));
}

int stretchesAtOnce() {
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

std::vector<Query> Store::inStretches(const Query& query, int most, std::optional<std::pair<qint64, qint64>> densest) {
    // Of the whole table, which the ids' index answers at once for each end asked alone: asked for both in one
    // query, the engine reads the whole index.
    const Column<Decimal> id = query.idColumn();
    const auto endOf = [&](bool isLast) {
        const auto end = numberColumn("end", 20, 0);
        const std::optional<Row> found = this->first(
            qnvex::from(query.table(), id.table).select({{end, isLast ? sql::max(Term(id)) : sql::min(Term(id))}}));
        return found ? (*found)[end].toInt() : 0;
    };
    const qint64 from = endOf(false), to = endOf(true);
    const qint64 count = std::clamp<qint64>((to - from + 1) / rowsPerStretch, 1, std::max(most, 1));
    if (count == 1)
        return {query};
    const auto [low, high] =
        densest && from <= densest->first && densest->first < densest->second && densest->second <= to
            ? *densest
            : std::pair(from, to);
    // Up to the end of a stretch's share of the ids from `low` to `high`; the last one's reaches the table's end.
    const auto shareEnd = [&](qint64 part) { return part == count ? to : low - 1 + (high - low + 1) * part / count; };
    std::vector<Query> parts;
    for (qint64 part = 0; part < count; ++part) {
        // After the ids of the stretch before, up to its own last one.
        const qint64 after = part == 0 ? from - 1 : shareEnd(part);
        const qint64 upTo = shareEnd(part + 1);
        parts.push_back(query.where(Term(id) > Decimal(after) && Term(id) <= Decimal(upTo)));
    }
    return parts;
}

std::optional<std::vector<qint64>> Store::idsThroughIndex(const TableDef& table, const ColumnDef& by,
                                                          const ColumnDef& column, const Value& value, int most) {
    const bool indexed = std::ranges::any_of(table.tags, [&](const TagDef& tag) {
        return tag.columns.size() >= 2 && tag.columns[0] == by.name && tag.columns[1] == column.name;
    });
    // A server reads the mark where the row is, and would only have the ids sent back to it.
    if (!indexed || !connection_->queriesRecursively() || !connection_->bringsRowsCheaply())
        return std::nullopt;
    // Each step finds the next value of `by` in the index, and the join seeks the rows of each value with `value`.
    Sql sql{"WITH RECURSIVE steps(step) AS (SELECT min("};
    sql << by.name << ") FROM " << table << " UNION ALL SELECT (SELECT min(" << by.name << ") FROM " << table
        << " WHERE " << by.name << " > steps.step) FROM steps WHERE steps.step IS NOT NULL) SELECT " << table.name
        << "." << rowId(table).name << " FROM steps JOIN " << table << " ON " << table.name << "." << by.name
        << " = steps.step AND " << table.name << "." << column.name << " = ";
    sql.bind(value) << " LIMIT " << std::to_string(most + 1);
    std::vector<qint64> ids;
    connection_->queryCells(sql, [&](const Cells& cells) { ids.push_back(cells.number(0).toInt()); });
    if (std::ssize(ids) > most)
        return std::nullopt;
    return ids;
}

void Store::forEachOwned(const Query& query, const std::function<void(Row&)>& visit) {
    scan(query, Query::Output::rows, query.shape(), [&](Row row, auto) { visit(row); });
}

void Store::forEachPlaced(const Query& query, const std::function<void(const Row&, const Position&)>& visit) {
    scan(query, Query::Output::positions, query.shape(), [&](const Row& row, std::span<const Value> position) {
        visit(row, Position(position.begin(), position.end()));
    });
}

bool Store::asksAhead() const {
    return connection_->asksAhead();
}

void Store::askAhead(std::span<const std::pair<Query, Asked>> reads) {
    if (!asksAhead())
        return;
    // In the words that each way of reading sends, so that the same read finds its answer.
    std::vector<Sql> asked;
    for (const auto& [query, as] : reads) {
        std::vector<int> places;
        switch (as) {
        case Asked::rows:
            asked.push_back((sortsInQueryOrder(query) ? query.inAnyOrder() : query)
                                .sql(Query::Output::rows, places, *query.shape()));
            break;
        case Asked::each:
            asked.push_back(query.sql(Query::Output::rows, places, *query.shape()));
            break;
        case Asked::first:
            asked.push_back(query.limit(1).sql(Query::Output::rows, places, *query.shape()));
            break;
        case Asked::presence:
            asked.push_back(presenceOf(query));
            break;
        }
    }
    connection_->askAhead(asked);
}

void Store::forgetAhead() {
    connection_->forgetAhead();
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

Sql Store::presenceOf(const Query& query) {
    return query.limit(1).sql(Query::Output::presence);
}

bool Store::any(const Query& query) {
    bool found = false;
    connection_->query(presenceOf(query), [&](auto) { found = true; });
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
    writing(sql.text);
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
    sql << ")";
    writing(sql.text);
    return connection_->insert(sql);
}

void Store::insertAll(const TableDef& table, std::span<const Row> rows) {
    if (rows.empty())
        return;
    writing("INSERT INTO " + std::string(table.name.view()));
    std::vector<Value> values;
    values.reserve(rows.size() * table.columns.size());
    // The rows of a table read whole share their shape, and each column is found in it once.
    const Shape* shape = nullptr;
    std::vector<int> places;
    for (const Row& row : rows) {
        if (row.shape().get() != shape) {
            shape = row.shape().get();
            places.clear();
            for (const ColumnDef& column : table.columns)
                places.push_back(shape->find(column.name));
        }
        for (size_t column = 0; column < table.columns.size(); ++column)
            values.push_back(places[column] < 0 ? table.columns[column].blank()
                                                : table.columns[column].fit(row.at(places[column])));
    }
    connection_->insertAll(table, values);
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

bool Store::updateFirst(const TableDef& table, const std::vector<Selected>& assignments,
                        const std::vector<std::pair<ColumnDef, Value>>& key) {
    Condition keyed;
    for (const auto& [column, value] : key)
        keyed &= column == value;
    const auto id = rowId(table);
    const Condition first = id == firstOf(qnvex::from(table).select({{id, sql::min(id)}}).where(keyed));
    if (assignments.empty())
        return count(qnvex::from(table).where(first)) > 0;
    Sql sql = updating(table, assignments);
    writing(sql.text);
    if (connection_->holdsWrites()) {
        std::vector<Name> columns;
        std::vector<Value> values;
        for (const auto& [column, value] : key) {
            columns.push_back(column.name);
            values.push_back(value);
        }
        if (connection_->heldUpdateOfFirst(table, sql, columns, values))
            return false;
    }
    return connection_->execute(filtered(std::move(sql), first)) > 0;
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

bool Store::mayHaveWritten() const {
    return std::ranges::any_of(guards_, &Level::writes);
}

bool Store::ordersTextsInBig5() const {
    return connection_->ordersTextsInBig5();
}

bool Store::bringsRowsCheaply() const {
    return connection_->bringsRowsCheaply();
}

bool Store::queriesRecursively() const {
    return connection_->queriesRecursively();
}

std::unique_ptr<Store> Store::readerOfItsOwn() {
    std::unique_ptr<Connection> reader = connection_->readerOfItsOwn();
    return reader ? std::make_unique<Store>(std::move(reader)) : nullptr;
}

std::function<std::unique_ptr<Store>()> Store::openerBeside() {
    Connection::Opener open = connection_->openerBeside();
    if (!open)
        return {};
    return [open = std::move(open)] { return std::make_unique<Store>(open()); };
}

void Store::requireTransaction(const char* what) const {
    if (!inTransaction())
        throw StoreError(StoreError::Reason::outsideTransaction,
                         QString(outsideTransaction).arg(QString::fromUtf8(what)));
}

void Store::writing(const std::string& statement) {
    if (!inTransaction() && unguarded_ == 0)
        throw StoreError(StoreError::Reason::outsideTransaction, QString(outsideTransaction).arg("資料"),
                         QString::fromStdString(statement).left(200));
    ++writes_;
}

void Store::whenSettled(std::function<void(bool)> listener) {
    if (inTransaction())
        guards_.back().listeners.push_back(std::move(listener));
    else
        listener(true);
}

Column<Decimal> rowId(const TableDef& table) {
    return rowId(table.name);
}

Column<Decimal> rowId(const Name& alias) {
    return in(alias, numberColumn("_id", 20, 0));
}

} // namespace qnvex
