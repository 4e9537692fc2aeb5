/*
 * Checks how the touch screen divides rows into pages, chooses fonts and colours, and reads chosen
 * options from a memo, first with plain values and then with an ordering tree over a small firm.
 * In the tree, a touch on one level fills the levels below it: a menu brings its categories, and
 * the first of these brings its goods. Each level keeps its own current page, which starts again
 * at 1 when the level above changes.
 */
#include "salesdocs/front_desk/selections.h"
#include "salesdocs/touch_ordering/ordering_tree.h"
#include "schema/tables/goods.h"
#include "schema/tables/qkmenu.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qkmmk.h"
#include "schema/tables/qktstgi.h"
#include "support/test_firm.h"

namespace qnvex::salesdocs::touch {
namespace {

TEST(Pager, ALevelOfNTilesShowsOneRowFewerAPageOnceItNeedsTwo) {
    struct Case {
        int tiles, rows, total, perPage, lastPage, onLast;
    };
    // Rows that fit use all tiles. Otherwise each page gives up one tile: 23 rows on 12 tiles
    // become 11 + 11 + 1, and 12 rows already need 11 + 1. No rows mean no pages at all.
    const Case cases[] = {
        {12, 0, 0, 12, 1, 0},  {12, 11, 1, 12, 1, 11}, {12, 12, 2, 11, 2, 1},
        {12, 23, 3, 11, 3, 1}, {8, 9, 2, 7, 2, 2},     {2, 3, 3, 1, 3, 1},
    };
    for (const Case& c : cases) {
        const Pager pager(c.tiles, c.rows);
        SCOPED_TRACE(QString("%1 tiles, %2 rows").arg(c.tiles).arg(c.rows).toStdString());
        EXPECT_EQ(pager.total(), c.total);
        EXPECT_EQ(pager.perPage(), c.perPage);
        EXPECT_EQ(pager.countOf(c.lastPage), c.onLast);
        // The page after the last counts zero rows, never a negative number.
        EXPECT_EQ(pager.countOf(c.lastPage + 1), 0);
    }
}

TEST(Looks, FontTextsAndColoursFollowTheRowsOnlyWhereTheHostSaysSo) {
    // A font text needs a name and a comma. A missing size falls back on the given 9, and whatever
    // follows the size is ignored.
    EXPECT_EQ(fontOf("標楷體,14,B", 9), (Font{"標楷體", 14}));
    EXPECT_EQ(fontOf("標楷體,", 9), (Font{"標楷體", 9}));
    EXPECT_FALSE(fontOf("標楷體", 9));
    EXPECT_FALSE(fontOf(",14", 9));

    // Without fromRows the goods' own background of 5 is ignored in favour of 7. With it, 0 counts
    // as not set, and an empty font text passes on to the category's and finally to fontText.
    const LookDefaults plain{.font = {"新細明體", 10}, .fontText = "細明體,12", .goodsBackground = 7};
    LookDefaults rows = plain;
    rows.fromRows = true;
    // The goods' caption takes the category's colour unless its own is set; the font falls back on the category's.
    EXPECT_EQ(goodsLook(plain, 0, 5, "", 255, ""), (Look{{"新細明體", 10}, 0, 7}));
    EXPECT_EQ(goodsLook(rows, 0, 0, "", 255, ""), (Look{{"細明體", 12}, 255, 7}));
    EXPECT_EQ(goodsLook(rows, 9, 5, "", 255, "黑體,16"), (Look{{"黑體", 16}, 9, 5}));
    // An option uses its row only when the flag is true as well. Unset values then give the plain
    // font and 0, not the goods' font text or background.
    EXPECT_EQ(optionLook(rows, false, 9, 5, "黑體,16"), (Look{{"新細明體", 10}, 0, 0}));
    EXPECT_EQ(optionLook(rows, true, 0, 0, ""), (Look{{"新細明體", 10}, 0, 0}));
}

TEST(Selections, KeysAreOfFixedWidthAndAMemoGivesBackItsQuantities) {
    EXPECT_EQ(optionKey("G1", 7), "G1                           7");
    // An entry is a comma, the key and a quantity right-aligned in five places. Since the row
    // number is padded too, a search for row 1 does not hit row 17.
    const QString memo = "," + optionKey("G1", 7) + "    3," + optionKey("G1", 17) + "   12";
    EXPECT_TRUE(isChosen(memo, optionKey("G1", 7)));
    EXPECT_EQ(chosenQuantity(memo, optionKey("G1", 7)), 3);
    EXPECT_EQ(chosenQuantity(memo, optionKey("G1", 17)), 12);
    EXPECT_FALSE(isChosen(memo, optionKey("G1", 1)));
    EXPECT_FALSE(isChosen(" ", optionKey("G1", 7)));
}

// The members are built before the constructor adds any row, so the tests see these rows only
// because the tree reads them when a level is filled.
struct OrderingTrees : testing::Test {
    OrderingTrees() {
        firm.add(qkmenu::table, {{qkmenu::tsmno, "M1"}, {qkmenu::tsmname, "午餐"}});
        firm.add(qkmenu::table, {{qkmenu::tsmno, "M2"}, {qkmenu::tsmname, "飲料"}});
        // Category 2 is added before category 1, so the order shown must come from pkno and not
        // from the order of entry.
        firm.add(qkmmk::table, {{qkmmk::tsmno, "M1"},
                                {qkmmk::pkno, 2},
                                {qkmmk::line_no, "2"},
                                {qkmmk::mkdname, "麵"},
                                {qkmmk::tskcolor, 255}});
        firm.add(qkmmk::table, {{qkmmk::tsmno, "M1"}, {qkmmk::pkno, 1}, {qkmmk::line_no, "1"}, {qkmmk::mkdname, "飯"}});
        for (int row = 1; row <= 12; ++row)
            firm.add(qkmmg::table, {{qkmmg::tsmno, "M1"},
                                    {qkmmg::kpkno, 1},
                                    {qkmmg::pkno, row},
                                    {qkmmg::line_no, row},
                                    {qkmmg::goodno, QString("G%1").arg(row)},
                                    {qkmmg::goodname2, QString("飯%1").arg(row)},
                                    {qkmmg::listprice, 50}});
        // G2 has a price in the goods master, G3 has zero there, and the other goods are given no
        // master row here. Only G2 may replace the menu's 50.
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::listprice, 65}});
        firm.add(goods::table, {{goods::goodno, "G3"}, {goods::listprice, 0}});
        firm.add(qktstgi::table, {{qktstgi::gtstno, "SET"}, {qktstgi::pkno, 4}, {qktstgi::pkgoodname, "湯"}});
    }

    QStringList captions(Level level) const {
        QStringList shown;
        for (const Tile& tile : tree.shown(level).tiles)
            shown << tile.caption;
        return shown;
    }

    // The order of these members matters: the catalogue is built on the firm's store, and the tree
    // on the catalogue.
    TestFirm firm;
    Catalogue catalogue{firm.store};
    OrderingTree tree{catalogue,
                      {.defaults = {.fromRows = true}},
                      {{Level::menus, 4}, {Level::categories, 4}, {Level::goods, 12}, {Level::setItems, 4}}};
};

TEST_F(OrderingTrees, AMenuFillsItsCategoriesAndTheGoodsOfTheFirstPageByPage) {
    tree.fill(Level::menus);
    EXPECT_EQ(captions(Level::menus), (QStringList{"午餐", "飲料"}));
    tree.touchMenu(tree.shown(Level::menus).tiles[0]);
    EXPECT_EQ(captions(Level::categories), (QStringList{"飯", "麵"}));
    EXPECT_EQ(tree.keys().category, 1);
    // Twelve goods on twelve tiles need two pages of eleven.
    const Page& goods = tree.shown(Level::goods);
    EXPECT_EQ(goods.total, 2);
    EXPECT_TRUE(goods.paged);
    ASSERT_EQ(goods.tiles.size(), 11);
    EXPECT_EQ(tree.keys().goodsRow, 1);
    // The goods master's price wins where it has one.
    EXPECT_EQ(goods.tiles[0].price, 50);
    EXPECT_EQ(goods.tiles[1].price, 65);
    EXPECT_EQ(goods.tiles[2].price, 50);

    tree.next(Level::goods);
    EXPECT_EQ(captions(Level::goods), (QStringList{"飯12"}));
    // Going on from the last page, or back from the first, stays where it is.
    tree.next(Level::goods);
    EXPECT_EQ(tree.shown(Level::goods).current, 2);
    tree.back(Level::goods);
    tree.back(Level::goods);
    EXPECT_EQ(tree.shown(Level::goods).current, 1);

    // Another category shows its first page; one without goods shows none and keeps its page at 1.
    tree.next(Level::goods);
    // The goods stand on page 2 at this moment, so the 1 that follows shows that the touch has
    // reset the page.
    tree.touchCategory(tree.shown(Level::categories).tiles[1]);
    EXPECT_EQ(tree.shown(Level::goods).current, 1);
    EXPECT_TRUE(tree.shown(Level::goods).tiles.empty());
    EXPECT_EQ(tree.shown(Level::categories).tiles[1].look.caption, 255);
}

TEST_F(OrderingTrees, SetItemsShowTheirTicksAndQuantitiesFromTheMemo) {
    // The memo has to be set before the touch, since ticks and quantities are put on the tiles as
    // the level is filled.
    tree.presentation().setMemo = "," + optionKey("SET", 4) + "    3";
    tree.touchGroup(Level::setItems, {.group = "SET"});
    ASSERT_EQ(tree.shown(Level::setItems).tiles.size(), 1);
    EXPECT_TRUE(tree.shown(Level::setItems).tiles[0].chosen);
    EXPECT_EQ(tree.shown(Level::setItems).tiles[0].quantity, 3);
}

} // namespace
} // namespace qnvex::salesdocs::touch
