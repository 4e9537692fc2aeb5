#pragma once

#include "platform/store/row.h"
#include "platform/store/term.h"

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

/// What a view's filter may read.
struct ViewArguments {
    QString key; // where a picker starts, or the one value that the view is asked for
    DataGroups groups;
    std::optional<Row> master; // the header whose lines are wanted
};

/// A question to the store, built from `from(...)`. Each step returns a new query.
/// Rows come in the asked order, ties in stored order, and carry the id of the first table's row.
class Query {
public:
    /// Without it, every column of the first table. A column of a missing outer-joined row is blank.
    [[nodiscard]] Query select(std::vector<Selected> columns) const;
    [[nodiscard]] Query alsoSelect(std::vector<Selected> columns) const;
    [[nodiscard]] Query join(const TableDef& table, const Condition& on, Name alias = {}) const;
    [[nodiscard]] Query leftJoin(const TableDef& table, const Condition& on, Name alias = {}) const;
    /// Adds to the conditions that are there.
    [[nodiscard]] Query where(const Condition& condition) const;
    [[nodiscard]] Query groupBy(std::vector<ColumnDef> columns) const;
    /// Replaces the order. A key without a table names a column of the result.
    [[nodiscard]] Query orderBy(std::vector<SortKey> keys) const;
    [[nodiscard]] Query orderByTag(const Name& tag) const;
    /// The same rows backwards, ties included.
    [[nodiscard]] Query reversed() const;
    [[nodiscard]] Query limit(int rows) const;

    ShapePtr shape() const;
    const TableDef& table() const;
    const std::vector<SortKey>& order() const;
    /// Whether a cursor over this query writes its changes to table().
    bool writesBack() const;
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
