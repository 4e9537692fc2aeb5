/*
 * Copies the goods offered on the shop front's menus into the tables of the lite screen, then adds
 * the set meal's items, the flavours and the table area. It reads qkmmg and goods, so both must be
 * filled first; rows added to them later are not carried over. Each copied row keeps the tsmno and
 * pkno of its source, and the set meal's items use the same pair to point at their meal.
 */
#include "sample/lite_front.h"

#include "salesdocs/touch_tables/lite_tables.h"
#include "schema/tables/goods.h"
#include "schema/tables/qkmenu.h"
#include "schema/tables/qkmenui.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qktstg.h"
#include "schema/tables/taste.h"

namespace qnvex::sample {

void addLiteFront(Session& session) {
    Store& store = session.store;
    // Every menu is offered on the lite screen too, with the goods of its categories and their prices.
    store.update(qkmenu::table, {{qkmenu::showmk, 1}}, Condition());
    for (const Row& offered : store.fetch(from(qkmmg::table).orderBy({qkmmg::tsmno, qkmmg::pkno}))) {
        // Goods that are not found give a blank row, so the menu item is still stored, with a
        // blank cost. Only the cost comes from here; the name and price are those of the menu.
        const Row sold = store.firstOrBlank(from(goods::table).where(goods::goodno == offered[qkmmg::goodno]));
        // This flag decides both the goodtype stored below and whether any items follow.
        const bool setMeal = offered[qkmmg::pakmark] == 1;
        store.insert(qkmenui::table, Row(qkmenui::table)
                                         .set(qkmenui::tsmno, offered[qkmmg::tsmno])
                                         .set(qkmenui::pkno, offered[qkmmg::pkno])
                                         .set(qkmenui::goodname, offered[qkmmg::goodname2])
                                         .set(qkmenui::goodno, offered[qkmmg::goodno])
                                         .set(qkmenui::saleprice, offered[qkmmg::listprice])
                                         .set(qkmenui::cost, sold[goods::scost])
                                         .set(qkmenui::goodtype, setMeal ? 2 : 0));
        if (!setMeal)
            continue;
        // The set meal comes with a black tea and a braised egg.
        for (const char* item : {"紅茶", "滷蛋"}) {
            // The items are found by goods name, so these two names must match the goods table
            // exactly. Otherwise the item is stored with a blank number and price.
            const Row part = store.firstOrBlank(from(goods::table).where(goods::goodname == item));
            store.insert(qktstg::table, Row(qktstg::table)
                                            .set(qktstg::tsmno, offered[qkmmg::tsmno])
                                            .set(qktstg::pkno, offered[qkmmg::pkno])
                                            .set(qktstg::goodname, item)
                                            .set(qktstg::goodno, part[goods::goodno])
                                            .set(qktstg::saleprice, part[goods::listprice]));
        }
    }
    // Raised before use and padded to two digits, so the flavours are numbered 01 to 11 in the
    // order of the list. Inserting one in the middle renumbers those after it.
    int code = 0;
    // The second value is the flavour's taprice: noodles add 20, an egg 15 and pearls 10, while
    // the rest cost nothing.
    for (const auto& [name, added] : {std::pair("不辣", 0),
                                      {"小辣", 0},
                                      {"大辣", 0},
                                      {"加麵", 20},
                                      {"加蛋", 15},
                                      {"少冰", 0},
                                      {"去冰", 0},
                                      {"半糖", 0},
                                      {"無糖", 0},
                                      {"加珍珠", 10},
                                      {"外帶", 0}})
        store.insert(taste::table, Row(taste::table)
                                       .set(taste::tasteno, QString("%1").arg(++code, 2, 10, QChar(u'0')))
                                       .set(taste::taname, name)
                                       .set(taste::taprice, added));
    salesdocs::touch_tables::makeLiteArea(store, "吧檯", 8, 60);
}

} // namespace qnvex::sample
