/*
 * Fills the lines of a quotation from goods rows and carries a saved quotation over to the goods
 * table. The line functions work on the rows handed to them, while makeMainSupplier reads the
 * lines from the store, so it has to run after they are written.
 */
#include "purchasing/supplier_quotes/rules.h"

#include "schema/tables/goods.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/squot.h"
#include "schema/tables/sup.h"

namespace qnvex::purchasing {

bool isBlankQuoteLine(const Row& line) {
    return line[sqitem::goodno].isEmpty();
}

void takeTickedGoods(Row& line, const Row& goods) {
    line.copyFrom(goods, {sqitem::goodno, sqitem::sgoodno, sqitem::datadate, sqitem::saleprice, sqitem::tradeqty,
                          sqitem::lminqty});
}

void takeGoodsAtListPrice(Row& line, const Row& goods) {
    line.copyFrom(goods, {sqitem::goodno, sqitem::sgoodno, sqitem::datadate, sqitem::lminqty});
    line.set(sqitem::saleprice, goods[goods::listprice]);
}

// The first line has none above it. Dates pass down one line at a time: if the line above is still
// empty, this one stays empty too.
void carryQuoteDate(Cursor& lines, int index) {
    if (index > 0 && index < lines.size() && lines[index][sqitem::datadate].isEmpty())
        lines[index].set(sqitem::datadate, lines[index - 1][sqitem::datadate]);
}

void makeMainSupplier(Store& store, const QString& supplier) {
    const Query quoted = from(sqitem::table).select({sqitem::goodno}).where(sqitem::supno == supplier);
    // Goods already under this supplier are skipped, and goods no longer quoted keep the supplier
    // they have.
    store.update(goods::table, {{goods::supno, supplier}}, oneOf(goods::goodno, quoted) && goods::supno != supplier);
}

WorkTable quotationsEntered(Store& store, const Condition& dates) {
    return store.fetch(from(squot::table)
                           .join(sup::table, sup::supno == squot::supno)
                           .select({squot::supno, squot::indate, sup::supname})
                           .where(dates)
                           .orderBy({squot::indate, squot::supno}));
}

} // namespace qnvex::purchasing
