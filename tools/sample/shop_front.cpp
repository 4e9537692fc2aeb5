/*
 * Sets up a small eatery: goods in the master, the menus and categories that show them, and the
 * sizes, flavours and side dishes a guest can choose. The constant tables below drive it all, and
 * an item's position in menuGoods, counted from 1, links the goods, menu and choice rows. Goods
 * are inserted first, then menus and choice groups, and last the menu items that refer to them by
 * code.
 */
#include "sample/shop_front.h"

#include "core/settings/dining_tables.h"
#include "core/settings/system.h"
#include "schema/tables/goods.h"
#include "schema/tables/qkmenu.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qkmmgp.h"
#include "schema/tables/qkmmgs.h"
#include "schema/tables/qkmmgt.h"
#include "schema/tables/qkmmk.h"
#include "schema/tables/qktst.h"
#include "schema/tables/qktstg.h"
#include "schema/tables/qktstgi.h"
#include "schema/tables/qktstm.h"

namespace qnvex::sample {
namespace {

// One item on the menu. Its menu and category together must match an entry in `categories`, since
// category numbers start again in each menu.
struct MenuGoods {
    const char* menu;
    int category;
    const char* name;
    // The price of the smallest size, or the only price when there are no sizes.
    int price;
    // How many sizes to offer; 0 adds no size rows.
    int sizes = 0;
    // Stored as the item's flavour count; above 0, the item is also linked to the HOT group.
    int flavours = 0;
    // A set meal is linked to the SIDE group, from which its side dishes come.
    bool setMeal = false;
};

constexpr const char* menus[][2] = {{"M01", "麵食"}, {"M02", "飲料"}, {"M03", "小菜"}};
constexpr std::tuple<const char*, int, const char*> categories[] = {{"M01", 1, "湯麵"}, {"M01", 2, "乾麵"},
                                                                    {"M01", 3, "套餐"}, {"M02", 1, "茶飲"},
                                                                    {"M02", 2, "果汁"}, {"M03", 1, "滷味"}};
// The order matters: a position here becomes the goods code, and the side dishes further down
// refer to positions 7, 8, 10 and 11. Add new items at the end, or correct those numbers too.
constexpr MenuGoods menuGoods[] = {{"M01", 1, "紅燒牛肉麵", 160, 2, 1},
                                   {"M01", 1, "清燉牛肉麵", 170, 2, 1},
                                   {"M01", 1, "餛飩湯麵", 90, 0, 1},
                                   {"M01", 2, "炸醬麵", 80, 0, 1},
                                   {"M01", 2, "麻醬麵", 70},
                                   {"M01", 3, "牛肉麵套餐", 220, 0, 0, true},
                                   {"M02", 1, "紅茶", 30, 2},
                                   {"M02", 1, "綠茶", 30, 2},
                                   {"M02", 1, "奶茶", 45, 2},
                                   {"M02", 2, "柳橙汁", 60},
                                   {"M03", 1, "滷蛋", 15},
                                   {"M03", 1, "海帶", 20},
                                   {"M03", 1, "豆干", 20}};

} // namespace

void addShopFront(Session& session) {
    Store& store = session.store;
    // Turns a position into a goods code, padded to three digits: 7 becomes F007.
    const auto goodsOf = [](int row) { return QString("F%1").arg(row, 3, 10, QChar(u'0')); };
    // The shop's own goods, each menu goods a goods of the master, priced as the menu shows it.
    int own = 0;
    // The cost is set at 40% of the price, rounded to a whole amount: 160 gives 64 and 45 gives
    // 18.
    for (const MenuGoods& item : menuGoods)
        store.insert(goods::table, Row(goods::table)
                                       .set(goods::goodno, goodsOf(++own))
                                       .set(goods::goodname, item.name)
                                       .set(goods::unit, "份")
                                       .set(goods::listprice, item.price)
                                       .set(goods::scost, (item.price * 0.4_d).rounded(0))
                                       .set(goods::discrate, 100));
    session.settings.set(setting::cashierWarehouse, warehouses[0]);
    // A table opens for the front desk's own staff member, and its tile shows the amount so far.
    session.settings.set(setting::tableOpeningVerified, false);
    session.settings.set(setting::tableAmountAfterDiners, true);
    session.settings.save();
    for (const auto& [menu, name] : menus)
        store.insert(qkmenu::table, Row(qkmenu::table).set(qkmenu::tsmno, menu).set(qkmenu::tsmname, name));
    int line = 0;
    for (const auto& [menu, key, name] : categories)
        store.insert(qkmmk::table, Row(qkmmk::table)
                                       .set(qkmmk::tsmno, menu)
                                       .set(qkmmk::pkno, key)
                                       .set(qkmmk::line_no, ++line)
                                       .set(qkmmk::mkdname, name));

    store.insert(qktst::table, Row(qktst::table).set(qktst::gtstno, "HOT").set(qktst::gtstname, "辣度"));
    int flavour = 0;
    // The first entry spells out its type, from which the list's element type is deduced; the bare
    // braces after it could not supply one.
    for (const auto& [name, added] : {std::pair("不辣", 0), {"小辣", 0}, {"大辣", 0}, {"加麵", 20}}) {
        ++flavour;
        // oneflag goes by position: the three degrees of heat get 1 and the extra noodles 0.
        // Another degree added to the list must move the bound of 3 as well.
        store.insert(qktstm::table, Row(qktstm::table)
                                        .set(qktstm::gtstno, "HOT")
                                        .set(qktstm::pkno, flavour)
                                        .set(qktstm::line_no, flavour)
                                        .set(qktstm::tstname, name)
                                        .set(qktstm::addprice, added)
                                        .set(qktstm::oneflag, flavour <= 3 ? 1 : 0));
    }
    // Unlike HOT, this group gets no name here; its caption is written with the set meal, as
    // pkname.
    store.insert(qktstg::table, Row(qktstg::table).set(qktstg::gtstno, "SIDE"));
    int side = 0;
    // The last figure is the position in menuGoods, so 柳橙汁 with 10 refers to F010. The name is
    // repeated by hand and has to agree with that entry. Here the juice alone costs extra.
    for (const auto& [name, added, row] :
         {std::tuple("紅茶", 0, 7), {"綠茶", 0, 8}, {"柳橙汁", 20, 10}, {"滷蛋", 0, 11}}) {
        ++side;
        store.insert(qktstgi::table, Row(qktstgi::table)
                                         .set(qktstgi::gtstno, "SIDE")
                                         .set(qktstgi::pkno, side)
                                         .set(qktstgi::line_no, side)
                                         .set(qktstgi::pkgoodname, name)
                                         .set(qktstgi::goodno, goodsOf(row))
                                         .set(qktstgi::addprice, added)
                                         .set(qktstgi::maxflag, 2));
    }

    // Counts through menuGoods in the same order as `own` did above, so goodsOf(row) is the goods
    // stored for this very item.
    int row = 0;
    for (const MenuGoods& item : menuGoods) {
        ++row;
        // pkno is the position in the whole list, not within the category: 滷蛋 is the first item of
        // M03 but has 11. The size, flavour and side dish rows point back to it through gpkno.
        store.insert(qkmmg::table, Row(qkmmg::table)
                                       .set(qkmmg::tsmno, item.menu)
                                       .set(qkmmg::kpkno, item.category)
                                       .set(qkmmg::pkno, row)
                                       .set(qkmmg::line_no, row)
                                       .set(qkmmg::goodno, goodsOf(row))
                                       .set(qkmmg::goodname2, item.name)
                                       .set(qkmmg::listprice, item.price)
                                       .set(qkmmg::sizeqty, item.sizes)
                                       .set(qkmmg::tstqty, item.flavours)
                                       .set(qkmmg::pakmark, item.setMeal ? 1 : 0)
                                       .set(qkmmg::pakqty, item.setMeal ? 1 : 0));
        // Each size adds 20 to the one before: 紅燒牛肉麵 is 160 small and 180 large. The names provide
        // for two sizes, the most that menuGoods asks for.
        for (int size = 1; size <= item.sizes; ++size)
            store.insert(qkmmgs::table, Row(qkmmgs::table)
                                            .set(qkmmgs::tsmno, item.menu)
                                            .set(qkmmgs::kpkno, item.category)
                                            .set(qkmmgs::gpkno, row)
                                            .set(qkmmgs::pkno, size)
                                            .set(qkmmgs::line_no, size)
                                            .set(qkmmgs::sizename, size == 1 ? "小" : "大")
                                            .set(qkmmgs::listprice, item.price + (size - 1) * 20));
        // A single link is written whatever the count, which fits the table above, where flavours
        // is never more than 1.
        if (item.flavours > 0)
            store.insert(qkmmgt::table, Row(qkmmgt::table)
                                            .set(qkmmgt::tsmno, item.menu)
                                            .set(qkmmgt::kpkno, item.category)
                                            .set(qkmmgt::gpkno, row)
                                            .set(qkmmgt::line_no, 1)
                                            .set(qkmmgt::gtstno, "HOT"));
        // Likewise one group for a set meal, in keeping with the pakqty of 1 stored with the item.
        if (item.setMeal)
            store.insert(qkmmgp::table, Row(qkmmgp::table)
                                            .set(qkmmgp::tsmno, item.menu)
                                            .set(qkmmgp::kpkno, item.category)
                                            .set(qkmmgp::gpkno, row)
                                            .set(qkmmgp::line_no, 1)
                                            .set(qkmmgp::gtstno, "SIDE")
                                            .set(qkmmgp::pkname, "附餐飲料小菜"));
    }
}

} // namespace qnvex::sample
