/*
 * Drives the goods class tree and two stock queries that call it, through scripted clicks and
 * keys. The fixture stores a few classes, goods and suppliers; each test then opens forms through
 * the clerk, acts on them and reads back grids, boxes and answers. Ticks gathered in the tree
 * become a comma list of codes, and the stock queries filter by that list. An expected message has
 * to be announced before the step that raises it.
 */
#include "core/settings/companion.h"
#include "mobile/forms.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"

namespace qnvex::mobile {
namespace {

// The constructor body runs after both members are built, so the records go in once the clerk
// exists but before any form is opened.
struct ClassTree : testing::Test {
    ClassTree() {
        const auto kind = [&](const char* code, const char* big, const char* middle) {
            firm.add(kind::table, {{kind::kindno, code}, {kind::bkindno, big}, {kind::mkindno, middle}});
        };
        // Stored out of code order, so that a list reading K1, K2, K3 proves sorting and not the
        // order of storing.
        kind("K2", "B2", "M2");
        kind("K1", "B1", "M1");
        kind("K3", "B1", "M3");
        const auto goods = [&](const char* code, const char* kind, const char* supplier) {
            firm.add(goods::table, {{goods::goodno, code}, {goods::kindno, kind}, {goods::supno, supplier}});
            firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, code}, {dgoods::quantity, 1}});
        };
        goods("C3", "K1", "S2");
        goods("A01", "K1", "S1");
        goods("B07", "K2", "S1");
        goods("A1", "K3", "S1");
        goods("A100", "K3", "S1");
        // N is the item that the tests find under 未定義類別, the entry listed after the stored
        // classes.
        goods("N", "", "S1");
        firm.add(sup::table, {{sup::supno, "S1"}});
        firm.add(sup::table, {{sup::supno, "S2"}});
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(ClassTree, TicksClassByClassAndHandsBackTheCodesInTheOrderOfTicking) {
    clerk.ask("mgctgform", {.key = "STRING"});
    EXPECT_EQ(clerk.column("kindno", "kindlist"), (QStringList{"K1", "K2", "K3", "未定義類別"}));
    EXPECT_EQ(clerk.text("nowkind"), "K1");
    EXPECT_EQ(clerk.column("goodno", "goodlist"), (QStringList{"A01", "C3"}));
    // Row 1 is C3 and row 0 is A01, so the ticks go against the order of the grid, and the answer
    // can tell the two orders apart.
    clerk.clickCell(1, "ticked", Qt::LeftButton, "goodlist")
        .clickCell(0, "ticked", Qt::LeftButton, "goodlist")
        .photograph();
    EXPECT_EQ(clerk.text("chosen"), "2");
    clerk.clickCell(1, "kindno", Qt::LeftButton, "kindlist");
    EXPECT_EQ(clerk.text("nowkind"), "K2");
    // The count of ticks is that of the class shown: 0 in K2 although K1 holds two. The total
    // spans the classes and reaches 3 once B07 is ticked.
    EXPECT_EQ(clerk.text("chosen"), "0");
    clerk.clickCell(0, "ticked", Qt::LeftButton, "goodlist");
    // Back in the first class its goods stand ticked; one untick leaves the total one less.
    clerk.clickCell(0, "kindno", Qt::LeftButton, "kindlist");
    EXPECT_EQ(clerk.column("ticked", "goodlist"), (QStringList{"1", "1"}));
    EXPECT_EQ(clerk.text("total"), "3");
    clerk.clickCell(3, "kindno", Qt::LeftButton, "kindlist");
    EXPECT_EQ(clerk.column("goodno", "goodlist"), QStringList{"N"});
    clerk.click("取　回");
    EXPECT_EQ(clerk.answer()->key, "C3,A01,B07");

    clerk.ask("mgctgform").click("取　回");
    EXPECT_EQ(clerk.answer()->key, ",");
    // With DBF the ticked goods come back as rows, one here, and the key stays the lone comma of
    // an empty choice.
    clerk.ask("mgctgform", {.key = "DBF"}).clickCell(0, "ticked", Qt::LeftButton, "goodlist").click("取　回");
    EXPECT_EQ(clerk.answer()->key, ",");
    EXPECT_EQ(clerk.answer()->rows.size(), 1);
}

TEST_F(ClassTree, UpdateNarrowsByTheClassesAndTheSupplier) {
    clerk.ask("mgctgform");
    // The big classes in use; the middle ones of the big class in its box.
    clerk.click("lookbkind");
    // K1 and K3 share B1, which is listed once.
    EXPECT_EQ(clerk.column("bkindno"), (QStringList{"B1", "B2"}));
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.text("bkindno"), "B1");
    clerk.click("lookmkind");
    EXPECT_EQ(clerk.column("mkindno"), (QStringList{"M1", "M3"}));
    clerk.click("取消");
    EXPECT_EQ(clerk.text("mkindno"), "");
    clerk.fill("supno", "S1").click("更新");
    // K2 drops out because it belongs to B2, and C3 leaves the goods of K1 because its supplier is
    // S2.
    EXPECT_EQ(clerk.column("kindno", "kindlist"), (QStringList{"K1", "K3", "未定義類別"}));
    EXPECT_EQ(clerk.column("goodno", "goodlist"), QStringList{"A01"});
    clerk.fill("mkindno", "M9").click("更新");
    // No class has M9, yet the undefined entry stays and becomes the one shown.
    EXPECT_EQ(clerk.column("kindno", "kindlist"), QStringList{"未定義類別"});
    EXPECT_EQ(clerk.text("nowkind"), "");
    EXPECT_EQ(clerk.column("goodno", "goodlist"), QStringList{"N"});
    clerk.expect("此資料不在檔內").fill("supno", "S9");
}

TEST_F(ClassTree, TheStockQueriesKeepTheListedGoodsWhole) {
    clerk.ask("mpdgqty").click("cmdgoodlist");
    clerk.clickCell(2, "kindno", Qt::LeftButton, "kindlist")
        .clickCell(0, "ticked", Qt::LeftButton, "goodlist")
        .click("取　回");
    EXPECT_EQ(clerk.text("txtgoodlist"), "A1");
    clerk.click("cmdquery");
    // A100 begins with A1 and is in the same class, so a match on part of a code would list it
    // too.
    EXPECT_EQ(clerk.column("goodno", "showgrid1"), QStringList{"A1"});
    // Abandon empties the list; taking back nothing ticked finds nothing.
    clerk.fill("txtgoodlist", "A1").click("cmdgoodlist").click("放　棄");
    EXPECT_EQ(clerk.text("txtgoodlist"), "");
    clerk.click("cmdgoodlist").click("取　回");
    EXPECT_EQ(clerk.text("txtgoodlist"), ",");
    clerk.expect("無此資料").click("cmdquery");
    clerk.click("cmdclose");

    firm.settings.set(setting::companionSmallScreen, true);
    clerk.ask("mpgqty2").click("cmdgoodlist").photograph("mgctgform2");
    clerk.clickCell(1, "ticked", Qt::LeftButton, "goodlist").click("取　回").click("cmdquery");
    EXPECT_EQ(clerk.column("goodno", "showgrid1"), QStringList{"C3"});
}

} // namespace
} // namespace qnvex::mobile
