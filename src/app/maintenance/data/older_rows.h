#pragma once

// What the rows of an older source need before today's store takes them.

#include "core/settings/settings.h"
#include "platform/store/row.h"

namespace qnvex::app {

class OlderRows {
public:
    explicit OlderRows(const Settings& settings) : settings_(settings) {}

    /// `row` has the columns that the source had. Returns it with today's columns, completed as a save would have
    /// written them: the home-currency totals that the source lacks, and a digest for a password kept in the clear.
    Row complete(const TableDef& table, const Row& row);
    /// The columns that complete() works out for a row of `table` that has only the columns of `source`.
    std::vector<ColumnDef> derived(const TableDef& table, const Shape& source) const;

private:
    const Settings& settings_;
    std::map<std::pair<QString, QString>, QString> digests_; // by user and password: each takes a while to make
};

} // namespace qnvex::app
