#pragma once

#include "core/session/session.h"

namespace qnvex::trade {

/// Totals by key, gathered from any number of queries and then written into the rows that should hold them.
class Tally {
public:
    /// Columns of the table that is written. The sources have them under the same names.
    Tally(Session& session, std::vector<ColumnDef> key) : session_(session), key_(std::move(key)) {}

    void add(const Row& keyed, const Decimal& amount);
    /// Sums `amount` over the rows, by the key columns of their first table unless others are given.
    void add(int sign, const Query& rows, const Term& amount, std::vector<Term> key = {});

    /// The first row of each key takes its total, and every other row in scope 0. Rows that are right already are not
    /// written. `progress` comes before the key that is being worked on.
    void writeTo(const ColumnDef& column, const Condition& scope = {}, const QString& progress = {});
    /// Adds a row for each total that writeTo() found none for.
    void addMissingRows(const ColumnDef& column);

private:
    QStringList keyOf(const Row& row) const;

    Session& session_;
    const std::vector<ColumnDef> key_;
    std::map<QStringList, Decimal> totals_;
};

/// Runs the steps in one transaction. A failure is told by `failure`, where "%1" stands for a digit per step: 1 for
/// those that had been done.
void rebuild(Session& session, const QString& failure, const std::vector<std::function<void()>>& steps);

} // namespace qnvex::trade
