/*
 * Tests the choice of sizes, flavours and set items for one goods of a menu. A touch goes through
 * an OptionChooser, which updates both the Choices and the tiles it was handed, and may ask the
 * scripted Windows for a quantity. The chooser is usually built anew for every touch, so what is
 * chosen has to survive in the Choices alone. Pages come from a Catalogue that ticks its tiles
 * from the same Choices, which is why a page read before a touch on another page has to be read
 * again.
 */
#include "core/session/refusal.h"
#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "salesdocs/front_desk/options.h"
#include "salesdocs/front_desk/selections.h"
#include "schema/tables/qkmmgp.h"
#include "schema/tables/qkmmgs.h"
#include "schema/tables/qkmmgt.h"
#include "schema/tables/qkmmkt.h"
#include "schema/tables/qktstg.h"
#include "schema/tables/qktstgi.h"
#include "schema/tables/qktstm.h"
#include "scripted_windows.h"
#include "support/refusal_of.h"
#include "support/server_firm.h"
#include "support/test_firm.h"
#include "support/transacted.h"

namespace qnvex::salesdocs::touch {
namespace {

/// The quantity dialog answers 1 unless a test says otherwise.
struct Windows : ScriptedWindows {
    Windows() { quantityAnswer = 1; }
};

/// The goods of menu M, category 1, row 1, with its option windows open.
struct OptionTiles : testing::Test {
    const Keys goods{.menu = "M", .category = 1, .goodsRow = 1};

    // Adds a flavour group whose items are numbered from 1 in the order given, so optionKey("T",
    // 3) is the third item of T. The two integers are oneflag, for an item that excludes the
    // others of its group, and maxflag, the limit, where 0 means none. The group is not tied to
    // the goods here; a test does that itself.
    void flavours(const QString& group, const std::vector<std::tuple<QString, Decimal, int, int>>& items) {
        int item = 0;
        for (const auto& [name, added, one, most] : items) {
            ++item;
            firm.add(qktstm::table, {{qktstm::gtstno, group},
                                     {qktstm::pkno, item},
                                     {qktstm::line_no, item},
                                     {qktstm::tstname, name},
                                     {qktstm::addprice, added},
                                     {qktstm::oneflag, one},
                                     {qktstm::maxflag, most}});
        }
    }
    // Works like flavours() but also ties the group to the goods, so the order of these calls is
    // the order of the groups in the names. The last integer says whether a touch asks for a
    // quantity.
    void setItems(const QString& group, const std::vector<std::tuple<QString, Decimal, int, int, int>>& items) {
        firm.add(qkmmgp::table,
                 {{qkmmgp::tsmno, "M"}, {qkmmgp::kpkno, 1}, {qkmmgp::gpkno, 1}, {qkmmgp::gtstno, group}});
        int item = 0;
        for (const auto& [name, added, one, most, asks] : items) {
            ++item;
            firm.add(qktstgi::table, {{qktstgi::gtstno, group},
                                      {qktstgi::pkno, item},
                                      {qktstgi::line_no, item},
                                      {qktstgi::pkgoodname, name},
                                      {qktstgi::addprice, added},
                                      {qktstgi::oneflag, one},
                                      {qktstgi::maxflag, most},
                                      {qktstgi::qtyflag, asks}});
        }
    }
    /// A page of a group's items as the group and paging tiles show it, three tiles a level.
    std::vector<Tile> page(Level level, const QString& group, int number) {
        Keys keys = goods;
        keys.group = group;
        return Catalogue(firm.store)
            .page(level, keys, 3, number, {.flavourMemo = chosen.flavours, .setMemo = chosen.setItems})
            .tiles;
    }
    /// Touches the item of a page that the caption names.
    void touch(OptionKind kind, std::vector<Tile>& tiles, const QString& caption, bool ofCategory = false) {
        const auto at = std::ranges::find(tiles, caption, &Tile::caption);
        // A missing caption ends this helper only, not the test that called it, and keeps the end
        // iterator from being turned into an index.
        ASSERT_NE(at, tiles.end()) << caption.toStdString();
        OptionChooser(firm.session, goods, ofCategory, chosen, windows).touch(kind, tiles, int(at - tiles.begin()));
    }
    QString refusalOf(OptionKind kind, std::vector<Tile>& tiles, const QString& caption) {
        // The namespace is spelled out because this member hides the free function of the same
        // name.
        return qnvex::refusalOf([&] { touch(kind, tiles, caption); });
    }
    static std::vector<bool> ticks(const std::vector<Tile>& tiles) {
        std::vector<bool> ticked;
        for (const Tile& tile : tiles)
            ticked.push_back(tile.chosen);
        return ticked;
    }

    TestFirm firm;
    Choices chosen;
    Windows windows;
};

TEST_F(OptionTiles, OneSizeIsChosenAtATimeAndTouchingItAgainLeavesNone) {
    for (const auto& [size, name, price] : {std::tuple{1, "小碗", 40}, {2, "大碗", 50}})
        firm.add(qkmmgs::table, {{qkmmgs::tsmno, "M"},
                                 {qkmmgs::kpkno, 1},
                                 {qkmmgs::gpkno, 1},
                                 {qkmmgs::pkno, size},
                                 {qkmmgs::line_no, size},
                                 {qkmmgs::sizename, name},
                                 {qkmmgs::listprice, price}});
    std::vector<Tile> sizes = OptionChooser(firm.session, goods, false, chosen, windows).sizes();
    ASSERT_EQ(sizes.size(), 2);
    touch(OptionKind::size, sizes, "小碗");
    // The choice is kept as a key for finding the tile again, with the name and price beside it.
    EXPECT_EQ(chosen.size, sizeKey(1));
    EXPECT_EQ(chosen.sizeName, "小碗");
    EXPECT_EQ(chosen.sizePrice, 40);
    touch(OptionKind::size, sizes, "大碗");
    // The touch has to untick 小碗 in the same tiles as well, as the key holds one size.
    EXPECT_EQ(ticks(sizes), (std::vector{false, true}));
    EXPECT_EQ(chosen.sizeName, "大碗");
    EXPECT_EQ(chosen.sizePrice, 50);
    touch(OptionKind::size, sizes, "大碗");
    EXPECT_EQ(ticks(sizes), (std::vector{false, false}));
    // The name and the price are cleared together with the key, so no price is left behind from a
    // size that is no longer chosen.
    EXPECT_EQ(chosen.size, "");
    EXPECT_EQ(chosen.sizeName, "");
    EXPECT_EQ(chosen.sizePrice, 0);
    // The sizes come back ticked as chosen when the window fills them again.
    touch(OptionKind::size, sizes, "小碗");
    EXPECT_EQ(ticks(OptionChooser(firm.session, goods, false, chosen, windows).sizes()), (std::vector{true, false}));
}

// Four items of a group on two pages of two; a limit counts the items chosen on the other page too.
TEST_F(OptionTiles, TheLimitsOfAGroupCountItsChoicesOnEveryPage) {
    firm.add(qkmmgt::table, {{qkmmgt::tsmno, "M"}, {qkmmgt::kpkno, 1}, {qkmmgt::gpkno, 1}, {qkmmgt::gtstno, "T"}});
    firm.add(qkmmgt::table, {{qkmmgt::tsmno, "M"}, {qkmmgt::kpkno, 1}, {qkmmgt::gpkno, 1}, {qkmmgt::gtstno, "U"}});
    // With two items a page, 少冰 and 去冰 are on page 1, 熱 and 溫 on page 2 and 常溫 on page 3. 熱 is the
    // excluding item, and 常溫 has no limit.
    flavours("T", {{"少冰", 0, 0, 2}, {"去冰", 0, 0, 2}, {"熱", 0, 1, 0}, {"溫", 0, 0, 2}, {"常溫", 0, 0, 0}});
    flavours("U", {{"加珍珠", 5, 0, 0}});
    // The other group is touched first so that its entry leads the stored choices, which lets the
    // test tell the order of touching from the order of the groups.
    std::vector<Tile> other = page(Level::flavourItems, "U", 1);
    touch(OptionKind::flavour, other, "加珍珠");
    std::vector<Tile> first = page(Level::flavourItems, "T", 1);
    touch(OptionKind::flavour, first, "少冰");
    touch(OptionKind::flavour, first, "去冰");
    EXPECT_EQ(ticks(first), (std::vector{true, true}));

    std::vector<Tile> second = page(Level::flavourItems, "T", 2);
    const QString before = chosen.flavours;
    // No tile of this page is ticked; the two that use up the limit of 2 are on page 1 and are
    // known from the stored choices.
    EXPECT_EQ(refusalOf(OptionKind::flavour, second, "溫"), "最多只能選2項");
    EXPECT_EQ(chosen.flavours, before);
    EXPECT_EQ(ticks(second), (std::vector{false, false}));

    // An excluding item unticks the group's items on the other page, and leaves the other group's.
    touch(OptionKind::flavour, second, "熱");
    EXPECT_EQ(chosen.flavours, "," + optionKey("U", 1) + "," + optionKey("T", 3));
    // The page has to be read again, since the earlier copy still carries the ticks that 熱
    // removed.
    first = page(Level::flavourItems, "T", 1);
    EXPECT_EQ(ticks(first), (std::vector{false, false}));
    EXPECT_EQ(chosen.flavourNames, "熱,加珍珠(+5)"); // the goods' groups in their order
    EXPECT_EQ(chosen.flavourPrice, 5);

    // 少冰 with two others of its group: one more is refused, unticking it is not.
    touch(OptionKind::flavour, first, "少冰");
    std::vector<Tile> third = page(Level::flavourItems, "T", 3);
    // The limit checked is that of the touched item. 常溫 has 0, so it may be the third choice of
    // the group.
    touch(OptionKind::flavour, third, "常溫");
    EXPECT_EQ(refusalOf(OptionKind::flavour, first, "去冰"), "最多只能選2項");
    EXPECT_EQ(refusalOf(OptionKind::flavour, first, "少冰"), "not refused");
    EXPECT_EQ(chosen.flavours, "," + optionKey("U", 1) + "," + optionKey("T", 3) + "," + optionKey("T", 5));
    EXPECT_EQ(chosen.flavourNames, "熱,常溫,加珍珠(+5)");
}

TEST_F(OptionTiles, TheFlavourNamesFollowTheGoodsOwnOrTheCategorysGroupsInTheirOrder) {
    firm.add(qkmmgt::table, {{qkmmgt::tsmno, "M"}, {qkmmgt::kpkno, 1}, {qkmmgt::gpkno, 1}, {qkmmgt::gtstno, "A"}});
    firm.add(qkmmgt::table, {{qkmmgt::tsmno, "M"}, {qkmmgt::kpkno, 1}, {qkmmgt::gpkno, 1}, {qkmmgt::gtstno, "B"}});
    // The category lists group B alone. With ofCategory set, a touched item of group A adds
    // nothing to the names or to the price.
    firm.add(qkmmkt::table, {{qkmmkt::tsmno, "M"}, {qkmmkt::kpkno, 1}, {qkmmkt::gtstno, "B"}});
    // A surcharge of 2.5, to separate the rounded text from the exact sum.
    flavours("A", {{"加辣", Decimal::scaled(25, 1), 0, 0}});
    flavours("B", {{"加蛋", 10, 0, 0}});
    for (const bool ofCategory : {false, true}) {
        SCOPED_TRACE(ofCategory ? "the category's" : "the goods' own");
        chosen = {};
        std::vector<Tile> b = page(Level::flavourItems, "B", 1);
        touch(OptionKind::flavour, b, "加蛋", ofCategory);
        std::vector<Tile> a = page(Level::flavourItems, "A", 1);
        touch(OptionKind::flavour, a, "加辣", ofCategory);
        // The list decides the order, not the touches; a half rounds away from zero in the text only.
        EXPECT_EQ(chosen.flavourNames, ofCategory ? "加蛋(+10)" : "加辣(+3),加蛋(+10)");
        // The sum keeps the half, 2.5 + 10 = 12.5, although the names read +3 and +10.
        EXPECT_EQ(chosen.flavourPrice, ofCategory ? Decimal(10) : Decimal::scaled(125, 1));
    }
}

TEST_F(OptionTiles, ASetMealPricesItsItemsOnceOrByQuantityOrAtTheGroupsFixedPrice) {
    setItems("S", {{"薯條", 10, 0, 0, 1}, {"沙拉", 15, 0, 0, 0}, {"濃湯", 0, 0, 0, 0}});
    // One way of pricing the same two touches. With addmark 1 the surcharge is multiplied by the
    // quantity: 2 x 10 + 15 = 35 instead of 10 + 15 = 25. A fixed price of 30 replaces either sum,
    // while the names keep the surcharges.
    struct Case {
        int addmark;
        Decimal fixed;
        QString names;
        Decimal price;
    };
    const Case cases[] = {
        {0, 0, "薯條(+10),沙拉(+15)", 25},
        {1, 0, "薯條(+20),沙拉(+15)", 35},
        {0, 30, "薯條(+10),沙拉(+15)", 30},
        {1, 30, "薯條(+20),沙拉(+15)", 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.toStdString() + " " + c.price.toString().toStdString());
        // Removes the group's row of the previous case, so that the single row added next decides
        // the pricing.
        transacted(firm.store, [&] { firm.store.remove(qktstg::table, Condition()); });
        firm.add(qktstg::table, {{qktstg::gtstno, "S"}, {qktstg::addmark, c.addmark}, {qktstg::taddpri, c.fixed}});
        chosen = {};
        windows.openedWith.clear();
        windows.quantityAnswer = 2;
        std::vector<Tile> tiles = page(Level::setItems, "S", 1);
        touch(OptionKind::setItem, tiles, "沙拉"); // no quantity asked: 1
        touch(OptionKind::setItem, tiles, "薯條"); // the dialog opens with nothing chosen so far
        EXPECT_EQ(windows.openedWith, std::vector{0});
        // Entries stand in the order of touching, each key followed by its quantity with blanks in
        // front. The names below go by the order of the items instead, with 薯條 first.
        EXPECT_EQ(chosen.setItems, "," + optionKey("S", 2) + "    1," + optionKey("S", 1) + "    2");
        EXPECT_EQ(tiles[0].quantity, 2);
        EXPECT_EQ(chosen.setItemNames, c.names);
        EXPECT_EQ(chosen.setPrice, c.price);
    }
}

TEST_F(OptionTiles, AnExcludingSetItemClearsTheGroupsOtherItemsAndTheirQuantities) {
    // 紅茶 and 咖啡 ask for a quantity, while 綠茶 takes 1 without asking. 咖啡 excludes the others and is
    // on the second page.
    setItems("S", {{"紅茶", 0, 0, 0, 1}, {"綠茶", 0, 0, 0, 0}, {"咖啡", 0, 1, 0, 1}});
    setItems("D", {{"蛋糕", 0, 0, 0, 0}});
    windows.quantityAnswer = 3;
    std::vector<Tile> dessert = page(Level::setItems, "D", 1);
    touch(OptionKind::setItem, dessert, "蛋糕");
    std::vector<Tile> first = page(Level::setItems, "S", 1);
    touch(OptionKind::setItem, first, "紅茶");
    touch(OptionKind::setItem, first, "綠茶");
    EXPECT_EQ(first[0].quantity, 3);
    std::vector<Tile> second = page(Level::setItems, "S", 2);
    windows.quantityAnswer = 0; // a quantity left at 0 is kept as 0
    touch(OptionKind::setItem, second, "咖啡");
    // 紅茶 with its 3 and 綠茶 with its 1 are gone. The cake belongs to group D and keeps its entry.
    EXPECT_EQ(chosen.setItems, "," + optionKey("D", 1) + "    1," + optionKey("S", 3) + "    0");
    // S was tied to the goods before D, so its item is named first although the cake was touched
    // first.
    EXPECT_EQ(chosen.setItemNames, "咖啡,蛋糕");
    first = page(Level::setItems, "S", 1);
    EXPECT_EQ(ticks(first), (std::vector{false, false}));
    EXPECT_EQ(first[0].quantity, 0);
    // A set item may be chosen with quantity 0, so the tick cannot be worked out from the
    // quantity.
    EXPECT_EQ(second[0].chosen, true);
    EXPECT_EQ(second[0].quantity, 0);
    // Unticking drops the entry with its quantity.
    touch(OptionKind::setItem, second, "咖啡");
    EXPECT_EQ(chosen.setItems, "," + optionKey("D", 1) + "    1");
}

TEST_F(OptionTiles, OnTheServersTablesATouchReadsThereAndAFailedReadChangesNothing) {
    NEEDS_TEST_SERVER();
    Store& server = giveServer(firm, {&qkmmgt::table, &qktstm::table});
    // The group and its items are put into the server's store. A chooser reading from the firm's
    // own store would not get them from these inserts.
    transacted(server, [&] {
        server.insert(qkmmgt::table, Row(qkmmgt::table)
                                         .set(qkmmgt::tsmno, "M")
                                         .set(qkmmgt::kpkno, 1)
                                         .set(qkmmgt::gpkno, 1)
                                         .set(qkmmgt::gtstno, "T"));
    });
    for (const auto& [item, name, most] : {std::tuple{1, "少冰", 1}, {2, "去冰", 1}})
        transacted(server, [&] {
            return server.insert(qktstm::table, Row(qktstm::table)
                                                    .set(qktstm::gtstno, "T")
                                                    .set(qktstm::pkno, item)
                                                    .set(qktstm::line_no, item)
                                                    .set(qktstm::tstname, name)
                                                    .set(qktstm::maxflag, most));
        });
    // The tiles are written by hand because page() reads the firm's own store.
    std::vector<Tile> tiles{{.caption = "少冰", .group = "T", .item = 1}, {.caption = "去冰", .group = "T", .item = 2}};
    OptionChooser onServer(firm.session.onServer(), goods, false, chosen, windows);
    onServer.touch(OptionKind::flavour, tiles, 1);
    EXPECT_EQ(chosen.flavourNames, "去冰");
    EXPECT_THROW(onServer.touch(OptionKind::flavour, tiles, 0), Refusal); // one at most

    // With the table gone, the next touch fails while reading. It would have unticked 去冰, so the
    // expectations show that neither the choices nor the tiles are changed before the read has
    // succeeded.
    runOnServer(server, "DROP TABLE qktstm");
    EXPECT_EQ(qnvex::refusalOf([&] { onServer.touch(OptionKind::flavour, tiles, 1); }), "無法建立通道,請重新進入系統");
    EXPECT_EQ(chosen.flavours, "," + optionKey("T", 2));
    EXPECT_EQ(chosen.flavourNames, "去冰");
    EXPECT_EQ(ticks(tiles), (std::vector{false, true}));
}

TEST_F(OptionTiles, ATileShowsItsTickItsQuantityAndItsPriceWithTheCurrencyLabel) {
    // One tile with the settings it is drawn under. A size shows a full price and the other kinds
    // a surcharge with a plus sign; a price of 0 shows nothing.
    struct Case {
        OptionKind kind;
        Decimal price;
        int quantity, quantityDecimals;
        QString label;
        bool labelOn;
        QString shownPrice, note;
    };
    // The label US loses its trailing blank before the $ sign, and with labelOn false it gives way
    // to NT. In the last row 2.5 is shown as +3, as prices have no decimals here, while the
    // quantity has one and reads X2.0.
    const Case cases[] = {
        {OptionKind::size, 50, 0, 0, "US ", false, "NT$50", ""},
        {OptionKind::size, 50, 0, 0, "US ", true, "US$50", ""},
        {OptionKind::size, 0, 0, 0, "", false, "", ""},
        {OptionKind::flavour, 5, 0, 0, "", false, "+5", ""},
        {OptionKind::setItem, 0, 2, 0, "", false, "", "X2"},
        {OptionKind::setItem, Decimal::scaled(25, 1), 2, 1, "", false, "+3", "X2.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownPrice.toStdString() + c.note.toStdString());
        firm.settings.set(setting::touchCurrencyLabel, c.label);
        firm.settings.set(setting::touchCurrencyLabelOn, c.labelOn);
        firm.settings.set(setting::quantityDecimals, c.quantityDecimals);
        firm.settings.set(setting::priceDecimals, 0);
        const OptionFace face =
            faceOf(firm.session, c.kind, {.price = c.price, .chosen = c.quantity != 0, .quantity = c.quantity});
        EXPECT_EQ(face.price, c.shownPrice);
        EXPECT_EQ(face.note, c.note);
        EXPECT_EQ(face.ticked, c.quantity != 0);
    }
}

} // namespace
} // namespace qnvex::salesdocs::touch
