/*
 * Edits the goods name script from the receiving form's adjustment window, which refuses option 2
 * until goodsNameSuffix is set, and checks each saved script through trade::goodsText.
 */
#include "core/settings/operation.h"
#include "schema/tables/goods.h"
#include "support/clerk.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::app {
namespace {

TEST(AdjustVariants, TheReceivingFormOffersTheGoodsNameScriptThatTheGridsRun) {
    TestFirm firm;
    Clerk clerk(firm, [](FormRegistry& forms) {
        forms.add("input", [] { return Prompt{"進貨", field(goods::goodno, "貨號")}; });
    });
    firm.add(goods::table, {{goods::goodno, "A"}, {goods::goodname, "螺絲"}, {goods::spec, "M8"}});
    clerk.ask("scr_stdadj", {.key = "input"}).keys("2").expect("無此調整功能").keys("{F3}");

    firm.settings.set(setting::goodsNameSuffix, 1);
    clerk.keys("{F3}{Ctrl+A}goodno + '-' + goods.spec").expect("開始編譯").keys("{F3}");
    EXPECT_EQ(trade::goodsText(firm.session, "A"), "螺絲 A-M8");
    // A script with an unknown name still passes the save; the trouble shows in the text that
    // goodsText returns, which names the script file.
    clerk.keys("{F3}{Ctrl+A}missing").expect("開始編譯").keys("{F3}");
    EXPECT_TRUE(trade::goodsText(firm.session, "A").contains("gudc.js"));
}

} // namespace
} // namespace qnvex::app
