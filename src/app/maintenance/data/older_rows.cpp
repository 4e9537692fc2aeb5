/*
 * Brings a row from an older source to today's columns and works out what the source lacked.
 * derived() tells from the source's shape which totals are missing, and complete() fills in just
 * those. A row that needs neither totals nor a digest is returned as it came.
 */
#include "app/maintenance/data/older_rows.h"

#include "core/users/password.h"
#include "schema/tables/outp.h"
#include "schema/tables/usermark.h"
#include "trade/amounts/totals.h"

namespace qnvex::app {
namespace {

const std::vector<ColumnDef> homeTotals{outp::oamount, outp::otax, outp::otamount};

bool hasAll(const TableDef& table, const std::vector<ColumnDef>& columns) {
    return std::ranges::all_of(columns, [&](const ColumnDef& column) { return table.column(column.name); });
}

} // namespace

std::vector<ColumnDef> OlderRows::derived(const TableDef& table, const Shape& source) const {
    std::vector<ColumnDef> missingTotals;
    // A table without all three totals gets none. If the source has only oamount, the result is
    // otax and otamount.
    if (hasAll(table, homeTotals))
        std::ranges::copy_if(homeTotals, std::back_inserter(missingTotals),
                             [&](const ColumnDef& column) { return source.find(column.name) < 0; });
    return missingTotals;
}

Row OlderRows::complete(const TableDef& table, const Row& row) {
    const std::vector<ColumnDef> missingTotals = derived(table, *row.shape());
    const bool hasPassword = row.has(usermark::logid.name) && !isPasswordDigest(row[usermark::logid]);
    if (missingTotals.empty() && !hasPassword)
        return row;

    // With the program's own columns as well, which a plain copy leaves out.
    Row completed = Row(table).copyFrom(row, {table.columns.begin(), table.columns.end()});
    completed.setId(row.id());
    if (!missingTotals.empty()) {
        // The totals are worked out on a copy and only the missing ones taken over, so those that
        // the source had keep their values.
        Row derived = completed;
        trade::setHomeTotals(settings_, derived);
        completed.copyFrom(derived, missingTotals);
    }
    if (hasPassword) {
        const QString plain = row[usermark::logid];
        // The plain text only holds the place until the digest is made, once for each user and
        // password.
        auto [digest, isNew] = digests_.try_emplace({completed.value(usermark::logno.name).toText(), plain});
        if (isNew)
            digest->second = passwordDigest(plain);
        completed.set(usermark::logid, digest->second);
    }
    return completed;
}

} // namespace qnvex::app
