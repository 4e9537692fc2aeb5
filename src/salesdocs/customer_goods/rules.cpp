/*
 * Changes lines in memory for the goods list form, whose cursor and rows are passed in by
 * reference. Only storedLinesOf touches the store, and it just reads.
 */
#include "salesdocs/customer_goods/rules.h"

#include "core/lookup/lookup.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/goods.h"

namespace qnvex::salesdocs {

bool isBlankLine(const Row& line) {
    return line[cgitem::goodno].isEmpty() && line[cgitem::kindno].isEmpty();
}

void takeGoods(Row& line, const Row& goods) {
    line.copyFrom(goods, {cgitem::goodno, cgitem::saleprice, cgitem::saleprice2, cgitem::limitprice, cgitem::supno,
                          cgitem::kindno, cgitem::curtype2});
}

void takeGoodsAtListPrice(Row& line, const Row& goods) {
    // The order matters: takeGoods also copies `saleprice`, so the list price has to be set after
    // it.
    takeGoods(line, goods);
    line.set(cgitem::saleprice, goods[goods::listprice]);
}

void discountPrices(Cursor& lines, const Decimal& rate, int decimals) {
    // Each price is rounded on its own: 12.35 at 85 percent is 10.4975, stored as 10.50 with two
    // decimals.
    for (Row& line : lines)
        line.set(cgitem::saleprice, (line[cgitem::saleprice] * rate / 100).rounded(decimals));
}

void carryValidDate(Cursor& lines, int index) {
    if (index > 0 && index < lines.size() && lines[index][cgitem::edate].isEmpty())
        lines[index].set(cgitem::edate, lines[index - 1][cgitem::edate]);
}

WorkTable storedLinesOf(Store& store, const QString& customer) {
    return store.fetch(rowsWith({{cgitem::ctmno, customer}}));
}

} // namespace qnvex::salesdocs
