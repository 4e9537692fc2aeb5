#pragma once

#include "platform/store/row.h"
#include "platform/store/term.h"

#include <functional>
#include <optional>

namespace qnvex {

/// One column of a result, or one assignment of an update: `{amount, sql::sum(outp::tamount)}`.
struct Selected {
    Selected(const ColumnDef& column) : column(column), term(column) {}
    Selected(const ColumnDef& column, Term term) : column(column), term(std::move(term)) {}

    ColumnDef column;
    Term term;
};

struct SortKey {
    SortKey(const ColumnDef& column, bool descending = false) : column(column), descending(descending) {}

    ColumnDef column;
    bool descending;
};

inline SortKey descending(const ColumnDef& column) {
    return {column, true};
}

/// How a grouped query finds the rows of a group.
enum class Grouping {
    /// In the order of the keys, which an index on them may give without sorting.
    ordered,
    /// By the bytes of texts, which are equal exactly when the texts are. Where no index gives the order, the rows
    /// are sorted by bytes and only the groups in the order of the keys.
    byBytes,
};

/// What a view's filter may read.
struct ViewArguments {
    QString key; // where a picker starts, or the one value that the view is asked for
    DataGroups groups;
    std::optional<Row> master; // the header whose lines are wanted
};

/// Where a row stands in its query's order: the values of its order keys and of what breaks their ties.
using Position = std::vector<Value>;

/// A question to the store, built from `from(...)`. Each step returns a new query.
/// Rows come in the asked order, ties in stored order, and carry the id of the first table's row.
class Query {
public:
    /// Without it, every column of the first table. A column of a missing outer-joined row is blank, in conditions
    /// too. A column that the result already has keeps its meaning.
    [[nodiscard]] Query select(std::vector<Selected> columns) const;
    [[nodiscard]] Query alsoSelect(std::vector<Selected> columns) const;
    /// Of the columns that the result has, only those that `keeps` answers true for, in the same order.
    [[nodiscard]] Query selectOnly(const std::function<bool(const ColumnDef&)>& keeps) const;
    /// The same columns, in their places, those that `blanks` takes selected blank: the store does not read them.
    [[nodiscard]] Query blanked(const std::function<bool(const ColumnDef&)>& blanks) const;
    [[nodiscard]] Query join(const TableDef& table, const Condition& on, Name alias = {}) const;
    [[nodiscard]] Query leftJoin(const TableDef& table, const Condition& on, Name alias = {}) const;
    /// Adds to the conditions that are there.
    [[nodiscard]] Query where(const Condition& condition) const;
    /// The same in front of the conditions that are there: of two bounds on one column, the index is entered at the
    /// first.
    [[nodiscard]] Query whereFirst(const Condition& condition) const;
    [[nodiscard]] Query groupBy(std::vector<ColumnDef> columns, Grouping grouping = Grouping::ordered) const;
    /// Replaces the order. A key without a table names a column of the result.
    [[nodiscard]] Query orderBy(std::vector<SortKey> keys) const;
    [[nodiscard]] Query orderByTag(const Name& tag) const;
    /// The same rows backwards, ties included.
    [[nodiscard]] Query reversed() const;
    /// The same rows, or groups, in whatever order the store finds them.
    [[nodiscard]] Query inAnyOrder() const;
    /// The same, its rows asked in any order of a store that orders texts as values do, and sorted as they are read,
    /// ties by id: a few rows that no index gives in order are sorted sooner than the store's sorter is set up.
    [[nodiscard]] Query sortedWhenRead() const;
    /// Whether its rows are sorted as they are read: a query with a limit, a position or groups, or ordered by what is
    /// not a column of its first table that it selects, is sorted by the store.
    bool sortsWhenRead() const;
    /// The order's keys without a last one of the first table's ids in rising order, which ties break by anyway.
    std::vector<SortKey> orderOfColumns() const;
    [[nodiscard]] Query limit(int rows) const;
    /// The rows that follow that position.
    [[nodiscard]] Query after(Position position) const;
    /// The same rows as queries of ranges, which together hold them once: each range of equal earlier keys and a
    /// later one beyond the position's, which an index on the keys gives without testing each row, as `after` must.
    [[nodiscard]] std::vector<Query> afterInRanges(const Position& position) const;
    /// Without the outer-joined tables at the end that only add columns, and with the first table's columns: the same
    /// rows in the same order where each of those tables has at most one row to join, and much cheaper to count.
    [[nodiscard]] Query withoutLookups() const;
    /// The values of the first key of its order that its rows hold, each once and in that order, `most` at most, in the
    /// words of a recursive query (`Connection::queriesRecursively`): each the first beyond the one before, which an
    /// index on the key finds at once, where grouping the rows by the key reads every row between. Its one column is
    /// the key.
    Sql steppedKeys(int most) const;
    /// Those of its conditions that bound that column alone by a value: the range of it that its rows may have,
    /// whatever else they hold, which an index in its order finds without reading a row. One that always holds where
    /// there are none.
    Condition boundsOn(const ColumnDef& column) const;

    ShapePtr shape() const;
    const TableDef& table() const;
    /// The hidden id of the first table's rows, under that table's alias.
    Column<Decimal> idColumn() const;
    const std::vector<SortKey>& order() const;
    /// Whether a cursor over this query writes its changes to table().
    bool writesBack() const;

    enum class Output {
        presence,    // one meaningless column, in no order
        firstColumn, // in order only where a limit needs it
        rows,        // the columns, then the row id
        positions,   // the columns, the row id, then the row's Position
    };
    Sql sql(Output output) const;
    /// The same without the columns selected as a plain NULL, which a reader makes blank itself: the store need not
    /// hand them over, nor a sort carry them. `places` gets each column of the shape's place among the result's
    /// columns, or -1 where it is left out.
    Sql sql(Output output, std::vector<int>& places) const;
    /// The same for a reader of rows of `shape`, which keeps every column where the shape names one twice: there the
    /// whole SQL, and `places` empty.
    Sql sql(Output output, std::vector<int>& places, const Shape& shape) const;

private:
    struct Source {
        const TableDef* table;
        Name alias;
        Condition on;
        bool outer = false;
    };
    struct Key {
        Term term;
        bool descending;
    };
    using Selection = std::shared_ptr<const std::vector<Selected>>;

    Query(const TableDef& table, const Name& alias);
    Query with(const Source& source) const;
    Selected firstSelected() const;
    const Selected* findSelected(const ColumnDef& column) const;
    Term keyTerm(const ColumnDef& column) const;
    std::vector<Key> keys() const;
    bool isGrouped() const;
    Sql written(Output output, std::vector<int>* places) const;
    Sql selectList(Output output, const std::vector<Key>& keys, std::vector<int>* places) const;
    Sql clauses(const std::vector<Key>& keys, bool ordered) const;
    Condition following(const std::vector<Key>& keys) const;
    Sql withBlanksForMissingRows(Sql sql) const;

    friend Query from(const TableDef& table, Name alias);
    friend Query from(const ViewDef& view, const ViewArguments& arguments);
    friend Condition oneOf(const Term& term, const Query& query);
    friend Term firstOf(const Query& query);

    std::vector<Source> sources_;
    std::vector<Selection> selections_; // the last one holds; the order may still name columns of the others
    Condition where_;
    std::vector<ColumnDef> groups_;
    Grouping grouping_ = Grouping::ordered;
    std::vector<SortKey> order_;
    bool tiesDescending_ = false;
    bool unordered_ = false; // not even by the rows' ids
    bool sortedWhenRead_ = false;
    Position after_;
    std::optional<int> limit_;
    bool writesBack_ = true;
};

/// With an alias a history twin answers to its original's columns: `from(houtp::table, "outp")`.
Query from(const TableDef& table, Name alias = {});
Query from(const ViewDef& view, const ViewArguments& arguments = {});

/// Subqueries; they may name the columns of the enclosing query.
Condition exists(const Query& query);
Condition oneOf(const Term& term, const Query& query);
/// The first column of the first row.
Term firstOf(const Query& query);

} // namespace qnvex
