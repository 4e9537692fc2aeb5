#pragma once

#include "platform/store/cells.h"
#include "platform/store/store.h"

namespace qnvex {

/// The one way to a database engine. Every failure throws StoreError.
///
/// Statements are standard SQL with quoted names and "?" parameters, plus these words, which each engine supplies or
/// translates:
///
///     dec_add dec_sub dec_mul dec_div (a, b)   exact arithmetic; null counts as 0, dividing by 0 is an error
///     dec_round(a, decimals), dec_sum(a)       half away from zero; the sum of no rows is 0
///     dec_exact(a)                             a number or its digits, in a form that compares by all its digits
///     instr(text, part)                        where `part` starts, counted from 1, or 0; case-sensitive
///     /*any*/(a)                               in a grouped query, its value in one row of the group
///     text GLOB ?                              * is any characters, ? any one, [c] the character c
///     /*big5*/(text)                           the text as it orders by its Big5 codes, to order by and compare
///                                              with a bound; characters that Big5 lacks after all others
///     COLLATE big5, COLLATE binary, LIMIT ?, and databaseMark() before a table's name
class Connection {
public:
    /// Values as the engine holds them; binding one again finds the same value.
    using Visitor = std::function<void(std::span<const Value> row)>;
    using CellVisitor = std::function<void(const Cells& row)>;

    virtual ~Connection() = default;

    /// The visitor may run further statements.
    virtual void query(const Sql& sql, const Visitor& visit) = 0;
    /// The same with each row read where the engine holds it; by default over the values that query() makes.
    virtual void queryCells(const Sql& sql, const CellVisitor& visit);
    /// Runs reads that do not wait on each other's answers, in their order, each as queryCells() would, and gives each
    /// row with the place of its read among them. A server answers them all in one round trip, with the writes held
    /// before them; by default they run one after another. The visitor may run further statements.
    using PlacedCellVisitor = std::function<void(size_t read, const Cells& row)>;
    virtual void queryTogether(std::span<const Sql> reads, const PlacedCellVisitor& visit);
    /// Whether it asks reads ahead (`askAhead`): a server, which answers each round trip.
    virtual bool asksAhead() const { return false; }
    /// Asks now, together, reads that the steps to come will ask, with the writes held before them. Each answer is then
    /// the answer of the same read, in the same words and with the same values, until a write names one of the tables
    /// that it names, a transaction begins or ends, a level is undone, a statement fails, or `forgetAhead` is called:
    /// a read whose answer a table that it does not name decides, as a view's, is not to be asked ahead. By default
    /// nothing is asked.
    virtual void askAhead(std::span<const Sql> /*reads*/) {}
    virtual void forgetAhead() {}
    /// Returns the number of rows changed.
    virtual qint64 execute(const Sql& sql) = 0;
    /// Runs an INSERT of one row.
    virtual RowId insert(const Sql& sql) = 0;
    /// Inserts rows of a value for each of the table's columns, in their order and fitted to them, `values` holding
    /// them row after row; in as few statements as the engine takes, since a server answers each. By default in
    /// statements of many rows each, within what one statement may bind on either store.
    virtual void insertAll(const TableDef& table, std::span<const Value> values);

    /// Depth 0 is the transaction itself; deeper levels are savepoints in it.
    virtual void begin(int depth, Transaction::Mode mode) = 0;
    virtual void commit(int depth) = 0;
    /// Where only a level cannot be undone, every statement fails until the whole transaction is rolled back.
    virtual void rollBack(int depth) noexcept = 0;

    /// With a last column `_id` that numbers the rows and never repeats a number, and with indexesOf(table).
    virtual void createTable(const TableDef& table) = 0;
    virtual bool hasTable(const Name& name) = 0;
    virtual void attach(const QString& path, const Name& database) = 0;
    /// SQL that does to a computed value what ColumnDef::fit() does.
    virtual Sql fitted(const ColumnDef& column, const Term& term) const = 0;
    /// Whether its order of texts is Big5's, as values compare them: rows sorted in memory then stand as it sorts them.
    virtual bool ordersTextsInBig5() const { return false; }
    /// Whether many rows come at little more than the engine's cost of finding them (Store::bringsRowsCheaply).
    virtual bool bringsRowsCheaply() const { return true; }

    /// Reads a statement's rows, on any thread, through a connection of its own to the same databases that sees what
    /// this transaction sees, while it lasts; false, with nothing read, where it cannot, as while another workstation
    /// waits to commit.
    using ReadBeside = std::function<bool(const Sql& sql, const CellVisitor& visit)>;
    /// Empty where the engine cannot promise the same view, outside a transaction, and in one that has written.
    virtual ReadBeside readerBeside() { return {}; }
    /// A connection of its own to the same databases, for reading on another thread, each reading at a moment of its
    /// own; none where the engine cannot open one, as for a store in memory.
    virtual std::unique_ptr<Connection> readerOfItsOwn() { return nullptr; }
    /// Opens, on the thread that calls it and reads through it alone, a connection of its own to the same databases,
    /// which reads beside this one's transactions, writers' too, each statement at a moment of its own: for work that
    /// would otherwise wait for a server's answers between its own. Empty where rows come cheaply anyway, as from a
    /// file, whose writer keeps readers out as it commits.
    using Opener = std::function<std::unique_ptr<Connection>()>;
    virtual Opener openerBeside() { return {}; }
    /// Whether a query may be recursive in the words of SQLite (`WITH RECURSIVE`).
    virtual bool queriesRecursively() const { return false; }

    /// From now on, or no longer, keeps the writes of a transaction to send them together with the next statement that
    /// awaits an answer, or as its level ends, so that a run of writes costs a server one round trip; a statement held
    /// that fails fails the one that sends it. A write held answers nothing: execute() counts 0 rows, insert() gives
    /// the id 0. An engine that answers each write at once anyway, as a file does, holds none.
    virtual void holdWrites(bool) {}
    virtual bool holdsWrites() const { return false; }
    /// Holds so the UPDATE of the first row, by id, of the table whose columns `key` hold `values`: `update` is its
    /// UPDATE … SET, with the values of its assignments bound. Those held for one table by the same assignments and
    /// key go to the engine as one statement of them all, which a server works out once for every row, as it works
    /// out the ranges of the table for each statement that writes it; the same key twice goes in a statement of its
    /// own, after. False where the engine holds none so, and the caller writes it on its own.
    virtual bool heldUpdateOfFirst(const TableDef&, const Sql& /*update*/, std::span<const Name> /*key*/,
                                   std::span<const Value> /*values*/) {
        return false;
    }
};

/// The tags that need an index: those that do not repeat an earlier one.
std::vector<TagDef> indexesOf(const TableDef& table);

} // namespace qnvex
