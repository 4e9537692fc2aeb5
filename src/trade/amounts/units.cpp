/*
 * Restates a line's quantity and price in a second unit and a sub-unit, using the package sizes of
 * the goods. Quantities come first, because the price conversion reads the package content that
 * they leave on the line. Values already on the line are kept, and where a unit is not in use its
 * fields simply repeat the base figures.
 */
#include "trade/amounts/units.h"

#include "core/settings/prices.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "trade/document/document.h"

namespace qnvex::trade {
namespace {

struct Unit {
    QString name;
    Decimal content;

    // `content` must not be 0; `unitOf` sees to that.
    Decimal count(const Decimal& quantity, int decimals) const { return (quantity / content).rounded(decimals); }
};

/// Option 1 is the large package and 2 the middle one. Goods without it are counted in their base unit.
Unit unitOf(const Row& item, int option) {
    // Any option other than 1 takes the middle package.
    const Unit package =
        option == 1 ? Unit{item[goods::punit1], item[goods::pquan1]} : Unit{item[goods::punit2], item[goods::pquan2]};
    return package.content.isZero() ? Unit{item[goods::unit], 1} : package;
}

} // namespace

void convertQuantity(const Session& session, Row& line, const Row& item) {
    const Decimal quantity = line[opitem::tradeqty];
    const int decimals = session.decimals().quantity;
    // Fills only an empty quantity, so an entered one stands. 30 pieces in packages of 12 become
    // 2.5.
    if (const int option = session.settings[setting::secondQuantityUnit]; option && line[opitem::wtradeqty].isZero()) {
        const Unit unit = unitOf(item, option);
        line.set(opitem::wunit, unit.name).set(opitem::wqtyscale, unit.content);
        line.set(opitem::wtradeqty, unit.count(quantity, decimals));
    }
    if (const int option = session.settings[setting::subQuantityUnit]; option && line[opitem::subqty].isZero()) {
        const Unit unit = unitOf(item, option);
        line.set(opitem::sqtyscale, unit.content).set(opitem::subqty, unit.count(quantity, decimals));
    }
}

// Call after `convertQuantity`, which sets `wqtyscale`. A price of 5 a piece makes 60 for a
// package of 12.
void convertPrice(const Session& session, Row& line) {
    if (session.settings[setting::secondQuantityUnit] == 0 || !line[opitem::wsaleprice].isZero())
        return;
    const Decimal price = line[opitem::saleprice], content = line[opitem::wqtyscale];
    line.set(opitem::wsaleprice, content.isZero() ? price : (price * content).rounded(session.decimals().price));
}

void mirrorUnusedUnits(const Settings& settings, Row& line) {
    const Decimal quantity = line[opitem::tradeqty];
    // Deduction lines are mirrored whatever the settings, with a scale of 1 so that quantity and
    // price agree with the base unit.
    if (isDeduction(line) || settings[setting::secondQuantityUnit] == 0)
        line.set(opitem::wtradeqty, quantity)
            .set(opitem::wqtyscale, 1)
            .set(opitem::wsaleprice, line[opitem::saleprice]);
    if (isDeduction(line) || settings[setting::subQuantityUnit] == 0)
        line.set(opitem::subqty, quantity).set(opitem::sqtyscale, 1);
}

} // namespace qnvex::trade
