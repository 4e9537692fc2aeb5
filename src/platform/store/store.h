#pragma once

#include "platform/store/work_table.h"
#include "platform/values/error.h"

namespace qnvex {

class Cells;
class Connection;
class RepeatedQuery;

class StoreError : public Error {
public:
    /// `outsideTransaction`: a write that no Transaction holds, a fault of the program; nothing is written.
    /// `replaced`: the books on a server were put back or moved while this workstation's connection was lost; it reads
    /// and writes nothing more of them, and starts again.
    enum class Reason {
        locked,
        duplicate,
        conflict,
        readOnly,
        full,
        damaged,
        missing,
        unreachable,
        outsideTransaction,
        replaced,
        other
    };

    StoreError(Reason reason, const QString& message, QString detail = {})
        : Error(message), reason(reason), detail(std::move(detail)) {}

    Reason reason;
    /// The engine's own words, as a server gives them in its language: for the activity log, not for the person.
    QString detail;
};

/// Fewer rows than this are read in one stretch: a thread and a reader of their own cost more.
constexpr qint64 rowsPerStretch = 25'000;
/// How many stretches a whole table is read in at once at most: one for each of the computer's cores, up to four.
int stretchesAtOnce();

/// The tables of a firm. Every failure throws StoreError. A write outside a Transaction is refused, and nothing of it
/// is written: it would be a transaction of its own, and the work it belongs to could be stored in halves.
class Store {
public:
    /// Lets writes run outside a transaction while it lasts, for the statements that an engine runs only outside one,
    /// as a copy of the whole file. No other write may use it.
    class Unguarded {
    public:
        explicit Unguarded(Store& store) : store_(store) { ++store_.unguarded_; }
        Unguarded(const Unguarded&) = delete;
        ~Unguarded() { --store_.unguarded_; }

    private:
        Store& store_;
    };

    explicit Store(std::unique_ptr<Connection> connection);
    Store(Store&&) noexcept;
    Store& operator=(Store&&) noexcept;
    ~Store();

    /// Opens an existing file. A missing or damaged one is an error, and is left as it is.
    static Store open(const QString& path);
    /// Makes a file without tables; there must be none yet.
    static Store create(const QString& path);
    static Store inMemory();

    /// Makes the tables of another store's file reachable under their own names. Queries and writes take the tables of
    /// `database` from there even when this file has them too.
    void attach(const QString& path, const Name& database);
    /// The table with its indexes. One that exists is an error.
    void createTable(const TableDef& table);
    bool hasTable(const Name& name);

    WorkTable fetch(const Query& query);
    /// The rows of each query, as fetch() gives them, for queries that do not wait on each other's answers: a server
    /// answers them all in one round trip, where one after another each would cost its own.
    std::vector<WorkTable> fetchTogether(std::span<const Query> queries);
    /// How a step of a piece of work reads a query that is asked ahead of it: as fetch() and fetchTogether() do, as
    /// forEach(), as first(), or as any().
    enum class Asked { rows, each, first, presence };
    /// Whether it asks reads ahead (`ReadsAhead`).
    bool asksAhead() const;
    /// Asks the reads now, together, as `Connection::askAhead` says; nothing where the engine asks nothing ahead.
    void askAhead(std::span<const std::pair<Query, Asked>> reads);
    void forgetAhead();
    /// Visits the rows without keeping them. The visitor may use the store, but must not wait for a person: other
    /// workstations cannot commit until the last row is read.
    void forEach(const Query& query, const std::function<void(const Row&)>& visit);
    /// The same with each row read where the engine holds it, its cells in the order of the query's shape: for a
    /// reading that finds rows by their codes' bytes and adds up a few numbers.
    void forEachCells(const Query& query, const std::function<void(const Cells& cells)>& visit);
    /// The rows of the queries at once, on as many threads as `stretchesAtOnce` and no more than the queries, each
    /// thread taking the next query not yet begun, the others with a reader that sees what this transaction sees where
    /// the engine can open one; what no reader took is read here, one query after another. `visit` is given the
    /// query's place among them, and is called on several threads at once, each query's rows in their order. Only
    /// inside a transaction that has not written.
    void forEachCellsAtOnce(std::span<const Query> queries, const std::function<void(int, const Cells&)>& visit);
    /// The query, over its first table alone, in up to `most` stretches of that table's ids, one after another in the
    /// file's order, each of `rowsPerStretch` ids or more: a whole table to read at once. Where most of the rows that
    /// the query wants lie from one id to another (`densest`), the stretches share those ids evenly, the first reaching
    /// down to the table's first id and the last up to its last.
    std::vector<Query> inStretches(const Query& query, int most,
                                   std::optional<std::pair<qint64, qint64>> densest = std::nullopt);
    /// The ids of the rows of `table` whose `column` is `value`, found through an index that leads with `by` and then
    /// `column`, one value of `by` after another: a seek for each day of a table of lines, where reading `column` in
    /// every row would read each row as far as it. None where the engine cannot seek so, is a server, which reads the
    /// column where the row is, there is no such index, or more than `most` rows are found.
    std::optional<std::vector<qint64>> idsThroughIndex(const TableDef& table, const ColumnDef& by,
                                                       const ColumnDef& column, const Value& value, int most);
    /// The same, each row the visitor's to change or keep: nothing is copied to do so.
    void forEachOwned(const Query& query, const std::function<void(Row&)>& visit);
    /// The same with where each row stands in the query's order, from which `Query::after` goes on.
    void forEachPlaced(const Query& query, const std::function<void(const Row&, const Position&)>& visit);
    std::optional<Row> first(const Query& query);
    /// The same with a blank row, whose id is 0, in place of none.
    Row firstOrBlank(const Query& query);
    bool any(const Query& query);
    qint64 count(const Query& query);
    /// One column of the first row, or its blank.
    template <class T>
    T value(const Column<T>& column, const Query& query) {
        const auto row = first(query.select({column}));
        return row ? (*row)[column] : T();
    }
    /// The same of a query asked again with other values.
    WorkTable fetch(const RepeatedQuery& query, const std::vector<Value>& values);
    /// The rows of the query asked with each of `each` in turn, in one table: of a few rows found by their ids, which
    /// an IN list would find only after the engine has made and sorted a table of its values. They stand in the order
    /// of `each`, but where the query is sorted as it is read and the store sorts as the engine would: then in the
    /// query's order, as `sortsInQueryOrder` says.
    WorkTable fetchEach(const RepeatedQuery& query, const std::vector<std::vector<Value>>& each);
    bool sortsInQueryOrder(const RepeatedQuery& query) const;
    /// The same of a query read by fetch().
    bool sortsInQueryOrder(const Query& query) const;
    void forEachCells(const RepeatedQuery& query, const std::vector<Value>& values,
                      const std::function<void(const Cells& cells)>& visit);
    /// For the few statements that Query cannot express. The result's columns are named and typed by `columns`.
    WorkTable fetch(const Sql& sql, std::vector<ColumnDef> columns);
    /// Returns the number of rows changed.
    qint64 execute(const Sql& sql);

    /// Stores the columns that the row and the table share; the others are blank.
    RowId insert(const TableDef& table, const Row& row);
    /// Stores the rows, in their order, as `insert` does each, in as few statements as the engine takes: a table copied
    /// whole, which waits on each statement's round trip to a server.
    void insertAll(const TableDef& table, std::span<const Row> rows);
    /// Writes the columns in which `after` differs from `before` to the row with its id. False when that row is gone.
    bool update(const TableDef& table, const Row& before, const Row& after);
    /// Assigned values are fitted to their columns, computed ones too: `{goods::quantity, goods::quantity + moved}`.
    qint64 update(const TableDef& table, const std::vector<Selected>& assignments, const Condition& where);
    /// The same of the first row, by id, whose `key` columns hold their values: keys repeat in older data, and only
    /// the first row of a key counts. False where there is none. Where the engine holds writes (`WritesTogether`) it
    /// answers false, and the changes of one table by the same assignments and key columns for several keys go to the
    /// engine as one statement, as a document's lines move their goods' rows.
    bool updateFirst(const TableDef& table, const std::vector<Selected>& assignments,
                     const std::vector<std::pair<ColumnDef, Value>>& key);
    /// The same, with the columns of `joined` at hand in the assignments and the condition. A row of `table` that
    /// `where` pairs with several of `joined` takes the values of any one of them.
    qint64 update(const TableDef& table, const std::vector<Selected>& assignments, const TableDef& joined,
                  const Condition& where);
    bool remove(const TableDef& table, RowId id);
    qint64 remove(const TableDef& table, const Condition& where);

    bool inTransaction() const;
    /// Whether a transaction is open to write: what it writes, no other connection sees until it commits.
    bool mayHaveWritten() const;
    /// Whether its conditions and order compare texts in Big5, as values do: the file does, the server in Unicode.
    bool ordersTextsInBig5() const;
    /// Whether many rows come at little more than the engine's cost of finding them, as from the file. A server's
    /// each cross the network and the driver, so a reading that only adds rows up leaves the adding to the server.
    bool bringsRowsCheaply() const;
    /// Whether it finds the keys of a query a step at a time down their index (`Query::steppedKeys`).
    bool queriesRecursively() const;
    /// A store of its own over the same file, for reading on another thread, each reading at a moment of its own; none
    /// where the engine cannot open one.
    std::unique_ptr<Store> readerOfItsOwn();
    /// Opens, on the thread that calls it and reads through it alone, a store of its own over the same books that reads
    /// beside this one's transactions (`Connection::openerBeside`); empty where the engine gives none.
    std::function<std::unique_ptr<Store>()> openerBeside();
    /// For a write that is whole only together with others: a fault of the program where no transaction is open, and
    /// nothing is written. Unlike a write of the store's own, an Unguarded scope does not let it through.
    void requireTransaction(const char* what) const;
    /// Tells, once that is settled, whether the work done so far under the innermost Transaction was committed.
    /// `listener` must not throw.
    void whenSettled(std::function<void(bool committed)> listener);

    Connection& connection() { return *connection_; }

private:
    friend class Cursor;
    friend class Transaction;
    using Listeners = std::vector<std::function<void(bool)>>;
    /// The statement that asks whether the query finds a row.
    static Sql presenceOf(const Query& query);
    /// An open Transaction with a level of its own.
    struct Level {
        Listeners listeners;
        bool writes = false;
        /// A part of it was dropped uncommitted: it can only be rolled back.
        bool undone = false;
    };
    using RowVisitor = std::function<void(Row, std::span<const Value> position)>;

    void scan(const Query& query, Query::Output output, const ShapePtr& shape, const RowVisitor& visit);
    /// The rows of SQL written as `Query::sql` writes them, whose cells stand at `places`.
    void scan(const Sql& sql, const std::vector<int>& places, const ShapePtr& shape, const RowVisitor& visit);
    Sql updating(const TableDef& table, const std::vector<Selected>& assignments) const;
    /// Refuses the statement outside a transaction, else counts it.
    void writing(const std::string& statement);

    std::unique_ptr<Connection> connection_;
    std::vector<Level> guards_; // outermost first
    qint64 writes_ = 0;         // statements that wrote, for a part of a transaction to tell whether it has
    int unguarded_ = 0;         // open Unguarded scopes
};

/// The hidden id of a table's rows, for conditions and orders; of a table under another name, by that name.
Column<Decimal> rowId(const TableDef& table);
Column<Decimal> rowId(const Name& alias);

/// Rolls back unless committed. It takes the write lock at once, waiting a bounded time for other workstations, so
/// what is read inside it stays true until the commit. An inner guard joins the outer one: its work is stored by the
/// outer commit, and dropping it uncommitted undoes only its own work.
class Transaction {
public:
    enum class Mode { write, read }; // `read`: several queries see one state of the data
    /// `part`: within a transaction that is open already, and holds the write lock where it is to write, a part of
    /// that transaction without a level of its own, for work whose caller undoes it whole when it fails; a level costs
    /// two round trips on a server, its savepoint and its release. Dropped uncommitted having written, it leaves that
    /// transaction only its rollback: its commit fails. Outside one it is a transaction of its own.
    enum class Depth { level, part };

    explicit Transaction(Store& store, Mode mode = Mode::write, Depth depth = Depth::level);
    Transaction(const Transaction&) = delete;
    ~Transaction();

    /// When it fails, the work is rolled back at once.
    void commit();

private:
    void rollBack() noexcept;
    Store::Listeners leave();

    Store& store_;
    int depth_;
    bool open_ = true;
    bool part_ = false;
    qint64 writesBefore_ = 0; // of a part
};

} // namespace qnvex
