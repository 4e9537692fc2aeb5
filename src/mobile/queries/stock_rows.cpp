#include "mobile/queries/stock_rows.h"

#include "schema/tables/goods.h"

namespace qnvex::mobile {

WorkTable shownInUnit(const WorkTable& rows, const QString& unit) {
    WorkTable shown = rows.widened({namespec});
    const bool large = unit == "1", middle = unit == "2";
    for (Row& row : shown) {
        row.set(namespec, row[goods::goodname].trimmed() + row[goods::spec].trimmed());
        // Converted stock stands beside the name of the unit that it is in.
        if (large || middle) {
            const Decimal per = row[large ? goods::pquan1 : goods::pquan2];
            row.set(goods::quantity, per.isZero() ? Decimal() : (row[goods::quantity] / per).rounded(3));
            row.set(goods::unit, row[large ? goods::punit1 : goods::punit2]);
        }
    }
    return shown;
}

} // namespace qnvex::mobile
