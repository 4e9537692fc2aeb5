/*
 * Turns a touched menu item into order lines, then totals the order and feeds the pole display.
 * The menu rows are read and withdrawn goods refused before the order gives out a key or takes a
 * line, so a refusal there leaves it unchanged. The item's line goes in first and its components
 * follow, tied to it by one group key that the flavour touch later uses to find the meal.
 */
#include "salesdocs/touch_ordering/lite_goods.h"

#include "core/settings/touch_ordering.h"
#include "salesdocs/touch_ordering/pole_display.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/qkmenu.h"
#include "schema/tables/qkmenui.h"
#include "schema/tables/qktstg.h"
#include "trade/prices/shop_front.h"

namespace qnvex::salesdocs::touch {
namespace {

// Both end days count, so a promotion from the 1st to the 5th still holds on the 5th. With either
// date empty there is no promotion.
bool inPromotion(const Row& item, Date today) {
    const Date first = item[qkmenui::probdate];
    const Date last = item[qkmenui::proedate];
    return !first.isEmpty() && !last.isEmpty() && first <= today && today <= last;
}

} // namespace

QString litePriceText(const Decimal& price, int decimals) {
    return price.isZero() ? QString() : "NT$" + price.toFixed(decimals);
}

LiteOrdered orderLiteGoods(Session& session, Order& order, const Tile& goods, const LiteScreen& screen) {
    // A tile without a name orders nothing: added stays false and current stays -1.
    if (goods.goodname.trimmed().isEmpty())
        return {};
    Store& store = session.store;
    const QString menu = goods.menu.trimmed();
    const int number = goods.goodsRow;
    const QString category = store.firstOrBlank(from(qkmenu::table).where(qkmenu::tsmno == menu))[qkmenu::tsmname];
    // An item no longer on the menu is ordered at 0, without components.
    const Row item = store.firstOrBlank(from(qkmenui::table).where(qkmenui::tsmno == menu && qkmenui::pkno == number));
    // Its goods, withdrawn from sale, are refused as at the till.
    trade::refuseWithdrawn(session, store, item[qkmenui::goodno], screen.today);
    std::vector<Row> components;
    // Components are read for goodtype 2 alone; other items get a single line.
    if (item[qkmenui::goodtype] == 2)
        for (const Row& component :
             store.fetch(from(qktstg::table).where(qktstg::tsmno == menu && qktstg::pkno == number))) {
            Row line(opitem::table);
            // The component's price goes into listprice, and saleprice is not set here: the price
            // of the meal stands on the item's own line.
            line.set(opitem::goodname2, "-" + component[qktstg::goodname].trimmed())
                .set(opitem::goodno, component[qktstg::goodno])
                .set(opitem::tradeqty, 1)
                .set(opitem::listprice, component[qktstg::saleprice])
                .set(opitem::okind, "附");
            components.push_back(std::move(line));
        }

    const int lineKey = order.takeLineKey();
    // Taken for items without components too, so that each ordered item has a group of its own.
    const int groupKey = order.takeGroupKey();
    // Goes into both saleprice and saleprice2 below; the second stays as the base to which a
    // flavour touch adds its surcharge.
    const Decimal price = inPromotion(item, screen.today) ? item[qkmenui::proprice] : item[qkmenui::saleprice];
    // Read before the item's line is appended. If it is 3, the item takes 3 and two components
    // take 4 and 5.
    Decimal lineNumber = order.nextLineNumber();
    Row line(opitem::table);
    line.set(opitem::goodname2, goods.goodname.trimmed())
        .set(opitem::goodno, item[qkmenui::goodno])
        .set(opitem::tradeqty, 1)
        .set(opitem::saleprice, price)
        .set(opitem::saleprice2, price)
        .set(opitem::cost, item[qkmenui::cost])
        .set(opitem::pkno, lineKey)
        .set(opitem::bpkno, groupKey)
        .set(opitem::line_no, lineNumber)
        .set(opitem::tsmno, goods.menu)
        .set(opitem::tsgno, number)
        .set(opitem::notdis, item[qkmenui::nodismk])
        .set(opitem::mkdname, category);
    order.lines.push_back(std::move(line));
    for (Row& component : components) {
        lineNumber += 1;
        component.set(opitem::bpkno, groupKey)
            .set(opitem::tsmno, goods.menu)
            .set(opitem::tsgno, number)
            .set(opitem::line_no, lineNumber);
        order.lines.push_back(std::move(component));
    }
    // Every line still without a key takes the next: the components, after the line of the item.
    for (Row& each : order.lines)
        if (each[opitem::pkno] == 0)
            each.set(opitem::pkno, order.takeLineKey());

    // Counted after all lines are in, so for a set meal this is its last component, the same line
    // that the pole display shows below.
    LiteOrdered ordered{.added = true, .current = int(order.lines.size()) - 1};
    ordered.totals = totalsOf(
        session, order, screen.triplicate ? std::optional(order.header[outp::taxrate]) : std::nullopt, screen.typedTax);
    if (session.settings[setting::litePoleDisplay])
        showOnPole(session, screen.polePort,
                   poleDisplayBytes(litePoleLayout(session.settings),
                                    poleFiguresOf(order.lines.back(), ordered.totals.total, session.decimals().amount),
                                    session.decimals()));
    return ordered;
}

} // namespace qnvex::salesdocs::touch
