/*
 * Gives rows their line numbers or keys from what the grid shows and what the store already holds.
 */
#include "masterdata/shared/small_forms.h"

#include "framework/grid/grid.h"
#include "schema/catalogue.h"

namespace qnvex::masterdata {

Field linePosition(const ColumnDef& column) {
    return lineNumber(column).onEnter([column](Entry& at) {
        if (at.row.value(column.name).isBlank())
            at.row.set(column, Grid::of(at.form).lineIndex() + 1);
    });
}

Decimal highestStored(Store& store, const TableDef& table, const ColumnDef& column) {
    return store.firstOrBlank(from(table).select({{column, sql::max(Term(column))}})).value(column.name).toDecimal();
}

// With 7 the highest in the store and 9 in a shown row, two rows at zero become 10 and 11, in row
// order. The maximum is taken over all rows first, so that a number further down is not given
// twice.
void numberNewRows(Store& store, Cursor& rows, const ColumnDef& column) {
    Decimal last = highestStored(store, rows.table(), column);
    for (const Row& row : rows)
        last = std::max(last, row.value(column.name).toDecimal());
    for (Row& row : rows)
        if (row.value(column.name).toDecimal().isZero())
            row.set(column, last += 1);
}

bool keepStoredKey(Entry& at, const Column<QString>& key) {
    const Query records = from(tableOf(key));
    if (at.session.store.any(records.where(key == at.row[key])))
        return true;
    at.row.set(key, at.session.store.value(key, records.orderBy({key})));
    return false;
}

} // namespace qnvex::masterdata
