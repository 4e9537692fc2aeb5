/*
 * Checks the stock query at three levels: the matching of a code against a comma list, the rows
 * computed from given conditions, and the screen that collects those conditions. The fixture's
 * four goods differ in material, rate, class and stopped mark, so that each condition changes the
 * result visibly. The last test works the screen through its condition windows and ends with a
 * user whose rights do not reach the tile.
 */
#include "core/settings/system.h"
#include "mobile/forms.h"
#include "mobile/pickers/pickers.h"
#include "mobile/queries/goods_stock.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/useritem.h"
#include "schema/tables/usermark.h"
#include "support/clerk.h"

namespace qnvex::mobile {
namespace {

TEST(CodeLists, WholeItemsPass) {
    struct Case {
        const char* code;
        const char* list;
        bool passes;
    };
    // An item has to match whole and in the same case: A1 is not found in A10, nor b2 in B2.
    // Trailing blanks of the code do not count, and a list of blanks lets the code through.
    const Case cases[] = {{"A10", "A10,B2", true}, {"A1", "A10,B2", false}, {"B", "A10,B2", false},
                          {"", "A10,B2", false},   {"", " ", true},         {"X", "", true},
                          {"B2 ", "A10,B2", true}, {"b2", "A10,B2", false}};
    for (const Case& c : cases)
        EXPECT_EQ(passes(c.code, c.list), c.passes) << c.code << " in " << c.list;
}

struct GoodsStock : testing::Test {
    GoodsStock() {
        const auto goods = [&](const char* code, const Decimal& quantity, const char* material, const Decimal& rate,
                               const char* kind, int stopped = 0) {
            firm.add(goods::table, {{goods::goodno, code},
                                    {goods::goodname, QString("品") + code},
                                    {goods::spec, "規格"},
                                    {goods::unit, "個"},
                                    {goods::quantity, quantity},
                                    {goods::mgoodno, material},
                                    {goods::mgrate, rate},
                                    {goods::kindno, kind},
                                    {goods::pquan1, 12},
                                    {goods::punit1, "打"},
                                    {goods::pquan2, 0},
                                    {goods::punit2, "盒"},
                                    {goods::safeqty, 5},
                                    {goods::stopmark, stopped}});
        };
        // S1 and S2 count towards M in totals by material, S1 at a rate of 2. T is the stopped
        // item, and S2 the one with no stock.
        goods("M", 6, "", 0, "K1");
        goods("S1", 10, "M", 2, "K1");
        goods("S2", 0, "M", 0, "K2");
        goods("T", 24, "", 0, "K2", 1);
        firm.settings.set(setting::quantityDecimals, 0);
    }

    // Flattens each row to code, quantity and unit, so that one comparison covers the choice of
    // rows, their order and the conversion.
    QStringList shown(const StockConditions& wanted) {
        QStringList rows;
        for (const Row& row : goodsStock(firm.session, wanted))
            rows << row[goods::goodno] + " " + row[goods::quantity].toString() + " " + row[goods::unit];
        return rows;
    }

    TestFirm firm;
};

TEST_F(GoodsStock, ConditionsMaterialsAndUnits) {
    using L = QStringList;
    EXPECT_EQ(shown({}), (L{"M 6 個", "S1 10 個", "S2 0 個", "T 24 個"}));
    // T is stopped and of class K2, so both other conditions would drop it; a given code overrides
    // them.
    EXPECT_EQ(shown({.code = "T", .kinds = "K1", .omitStopped = true}), (L{"T 24 個"}));
    // S2 goes for its zero quantity and T for its stopped mark; the classes alone would keep all
    // four.
    EXPECT_EQ(shown({.kinds = "K1,K2", .omitZero = true, .omitStopped = true}), (L{"M 6 個", "S1 10 個"}));
    // In the base unit each item counts by its rate; in the large unit the sum is divided by the material's.
    EXPECT_EQ(shown({.byMaterial = true}), (L{"M 26 個", "T 24 個"}));
    // The rate of S1 is left out here: M is (6 + 10 + 0) / 12 = 1.333, and T is 24 / 12 = 2. The
    // fraction shows although quantities are set to no decimals.
    EXPECT_EQ(shown({.unit = "1", .byMaterial = true}), (L{"M 1.333 打", "T 2 打"}));
    // The second pack size is 0, which gives a quantity of 0 instead of a division by zero.
    EXPECT_EQ(shown({.code = "T", .unit = "2"}), (L{"T 0 盒"}));
}

TEST_F(GoodsStock, TheScreenQueriesOnceAndTheTilesKeepToTheRights) {
    // The sort numbers put K2 before K1, against the order of the codes, so row 1 of the class
    // picker is K1.
    firm.add(kind::table, {{kind::kindno, "K2"}, {kind::sortno, 1}});
    firm.add(kind::table, {{kind::kindno, "K1"}, {kind::sortno, 2}});
    Clerk clerk(firm, registerForms);
    // Filling in the code runs the query without a click on the query button, and empties the box
    // for the next code.
    clerk.ask("mpgqty").fill("goodno", "S1").photograph();
    EXPECT_EQ(clerk.cell(0, "quantity", "showgrid1"), "10");
    EXPECT_EQ(clerk.text("goodno"), "");

    // The conditions come from their window, serve one query, and a cancelled window clears them.
    clerk.click("cmdcondition").click("mgkindformbtn");
    clerk.clickCell(1, "ticked").photograph("mgkindform").keys("{F3}");
    EXPECT_EQ(clerk.text("txtkindlist"), "K1");
    clerk.click("大").click("chkbox1").photograph("mmoresfmt").keys("{F3}");
    EXPECT_EQ(clerk.text("txtkindlist"), "K1");
    clerk.click("cmdquery");
    EXPECT_EQ(clerk.column("goodno", "showgrid1"), (QStringList{"M", "S1"}));
    EXPECT_EQ(clerk.cell(1, "unit", "showgrid1"), "打");
    EXPECT_EQ(clerk.text("txtkindlist"), "");
    clerk.click("cmdcondition").fill("txtkindlist", "K9").click("取　消");
    EXPECT_EQ(clerk.text("txtkindlist"), "");
    clerk.fill("txtkindlist", "K9").expect("無此資料").click("cmdquery");
    EXPECT_EQ(clerk.column("goodno", "showgrid1"), QStringList());
    clerk.click("cmdclose");

    firm.settings.set(setting::userRights, true);
    // The user's only rights are at cell 6,6, and the tile clicked is refused. Both the setting
    // and the user are in place before the tiles open.
    firm.session.user = {.code = "U", .cellRights = {{MenuCell{6, 6}, Rights("1111111111")}}};
    clerk.open("qnmmain").photograph().expect("使用權限不足,不可使用此功能").click("mpgqty");
}

} // namespace
} // namespace qnvex::mobile
