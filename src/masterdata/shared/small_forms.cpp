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

bool keepStoredKey(Entry& at, const Column<QString>& key) {
    const Query records = from(tableOf(key));
    if (at.session.store.any(records.where(key == at.row[key])))
        return true;
    at.row.set(key, at.session.store.value(key, records.orderBy({key})));
    return false;
}

} // namespace qnvex::masterdata
