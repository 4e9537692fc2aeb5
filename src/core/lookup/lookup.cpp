/*
 * Builds the queries that find rows by key, and holds the rows of many keys read in one statement.
 * Trailing blanks are cut from the keys both when asking and when finding, so "A1 " and "A1" reach
 * the same row.
 */
#include "core/lookup/lookup.h"

#include "platform/values/text.h"
#include "schema/catalogue.h"

namespace qnvex {

Query rowsWith(const std::vector<LookUpKey>& keys) {
    Condition matching;
    // Only texts are trimmed; other values are compared as they come.
    for (const auto& [column, value] : keys)
        matching &= column == (value.is<QString>() ? Value(withoutTrailingBlanks(value.toText())) : value);
    // The first key's column names the table, so an empty list throws here.
    return from(tableOf(keys.at(0).column)).where(matching);
}

Query RowsWithKeys::asked(const Column<QString>& key, std::vector<Selected> columns, const QStringList& keys) {
    QStringList wanted;
    for (const QString& code : keys)
        wanted << withoutTrailingBlanks(code);
    wanted.removeDuplicates();
    // The key is selected too, because the constructor files each row by it.
    columns.emplace_back(key);
    const TableDef& table = tableOf(key);
    // In stored order, so that the first row of a key stays.
    return from(table).select(std::move(columns)).where(oneOf(key, wanted)).orderBy({rowId(table)});
}

RowsWithKeys::RowsWithKeys(Store& store, const Column<QString>& key, std::vector<Selected> columns,
                           const QStringList& keys) {
    const Query rows = asked(key, std::move(columns), keys);
    blank_ = Row(rows.shape());
    // `try_emplace` leaves an existing entry alone, so later rows with the same key are dropped.
    store.forEach(rows, [&](const Row& row) { rows_.try_emplace(row[key], row); });
}

const Row& RowsWithKeys::operator[](const QString& key) const {
    const auto found = rows_.find(withoutTrailingBlanks(key));
    return found == rows_.end() ? blank_ : found->second;
}

bool RowsWithKeys::contains(const QString& key) const {
    return rows_.contains(withoutTrailingBlanks(key));
}

} // namespace qnvex
