/*
 * Drives the dialogs that look up goods: the seek list, the two query forms and the batch lists.
 * Each test asks for a dialog, types into it and reads the answer, which is empty when nothing was
 * chosen. A query with one match answers at once, while several matches open a list to choose
 * from.
 */
#include "core/settings/custom_fields.h"
#include "core/settings/system.h"
#include "goods_fixture.h"
#include "masterdata/goods/search.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/sqitem.h"

namespace qnvex {
namespace {

using testing::ElementsAre;
using GoodsPickers = FirmWithGoods;

TEST_F(GoodsPickers, TheSeekListSkipsDiscontinuedGoodsAndOpensTheRecordOnlyWithTheRight) {
    clerk.ask("seekgood", {.key = "A10"}).photograph();
    // A1 lies before the start key, and B2 after it is left out as discontinued, so one row
    // remains.
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("A10"));

    clerk.keys("{Right}{F2}");
    EXPECT_EQ(clerk.text("goodname"), "六角螺帽");
    constexpr MenuCell goodsForm{12, 7};
    // The form is tied to a cell of the test's own choosing, so that the rights set on that cell
    // below are the ones looked up.
    clerk.forms().assignCell("goods", goodsForm);
    firm.settings.set(setting::userRights, true);
    firm.session.user.cellRights[goodsForm] = Rights("0");
    // {Esc} goes back from the record to the list. The refusal leaves the list open, and it still
    // answers with A10.
    clerk.keys("{Esc}").expect("使用權限不足").keys("{F2}{F7}");
    ASSERT_TRUE(clerk.answer());
    EXPECT_EQ(clerk.answer()->rows[0][goods::listprice], 30);

    // The right to the goods function is the one that opens it; the user has no other.
    firm.session.user.cellRights[goodsForm] = Rights("1111111111");
    clerk.ask("seekgood", {.key = "A10"}).keys("{Right}{F2}");
    EXPECT_EQ(clerk.formName(), "goods");
    EXPECT_EQ(clerk.text("goodname"), "六角螺帽");
}

TEST_F(GoodsPickers, TheQueriesMatchEachBoxInItsOwnWay) {
    firm.settings.set(setting::goodsFieldsShown[0], true);
    firm.add(cgitem::table, {{cgitem::goodno, "A10"}, {cgitem::ctmgno, "THE-CUSTOMERS-OWN-CODE-77"}});
    firm.add(sqitem::table, {{sqitem::goodno, "B2"}, {sqitem::supno, "S1"}, {sqitem::sgoodno, "W-100"}});
    // Wildcards differ from plain characters here: % spans any text and _ one character, so X_6
    // finds HX-620, while * stands for itself and 6* finds M6*20 but not M6. The box udcname1
    // matches from the start, so AB finds ABC and passes over XAB. An empty last entry expects no
    // answer.
    const struct {
        const char *form, *box, *text, *found;
    } cases[] = {
        {"goodsfmt", "goodno", "B2", "B2"},     {"goodsfmt", "goodname", "六%帽", "A10"},
        {"goodsfmt", "spec", "6*", "A1"},       {"goodsfmt", "sgoodno", "X_6", "A1"},
        {"goodsfmt", "udcname1", "AB", "A1"},   {"goodsfmt", "supno", "S1", "A1"},
        {"getgoods", "sgoodno", "HX", ""},      {"getgoods", "spec", "m6", ""},
        {"getgoods", "ctmgno", "-77", "A10"},   {"getgoods", "sgoodno1", "W-1", "B2"},
        {"getgoods", "quotesupno", "S1", "B2"}, {"getgoods", "kindno", "螺絲", "A1"},
    };
    for (const auto& [form, box, text, found] : cases) {
        clerk.ask(form).fill(box, text).keys("{F3}");
        EXPECT_EQ(clerk.answer().value_or(Choice()).key, found) << form << " " << box;
    }
}

TEST_F(GoodsPickers, TheQueryWantsAConditionAndListsSeveralMatches) {
    clerk.ask("goodsfmt").expect("未輸入任何條件").keys("{F3}").click("goodname").keys("六角").photograph();
    // With a name typed, the box for the code is closed.
    EXPECT_FALSE(clerk.canUse("goodno"));
    // The name fits A1 and A10, so a list opens, and {Down} moves on to the second.
    clerk.keys("{F3}").photograph().keys("{Down}{Enter}");
    EXPECT_EQ(clerk.answer()->key, "A10");

    clerk.ask("goodsfmt").fill("goodname", "無").expect("查無此資料").keys("{F3}");
    EXPECT_FALSE(clerk.answer());
    clerk.ask("getgoods").photograph().fill("goodname", "六角").keys("{F3}").photograph().keys("{Enter}");
    EXPECT_EQ(clerk.answer()->key, "A1");
}

TEST_F(GoodsPickers, ABatchHandsBackWhatIsTicked) {
    // The space ticks A1 and 12 becomes its quantity. The second {Alt+L} adds the same goods again
    // below and must not lose that tick, hence six rows with one handed back.
    clerk.ask("ogoodadd").keys("{Alt+L} {Enter}12{Enter}{Alt+L}").photograph();
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("A1", "A10", "B2", "A1", "A10", "B2"));
    clerk.keys("{F3}");
    ASSERT_THAT(codes(clerk.answer()->rows), ElementsAre("A1"));
    EXPECT_EQ(clerk.answer()->rows[0][masterdata::batch::tradeqty], 12);
    EXPECT_EQ(clerk.answer()->rows[0][masterdata::batch::saleprice], 120);

    clerk.ask("ipgoodadd").keys("{F3}");
    EXPECT_FALSE(clerk.answer());
}

TEST_F(GoodsPickers, TheSalesBatchListsWhatTheCustomerBoughtOnce) {
    int line = 0;
    // C1 bought A10 twice, which must be listed once; A1 went to C2 and must be absent. A5 has no
    // goods record, yet is listed from the sale line.
    for (const auto& [customer, code] : {std::pair{"C1", "A10"}, {"C1", "A10"}, {"C2", "A1"}, {"C1", "A5"}})
        firm.add(opitem::table, {{opitem::pkno, ++line},
                                 {opitem::ctmno, customer},
                                 {opitem::goodno, code},
                                 {opitem::tradedate, firm.session.today()}});
    clerk.ask("opgoodadd", {.key = "C1"}).form().set(integerColumn("source"), 2);
    clerk.keys("{Alt+L}{Alt+A}").photograph().keys("{F3}");
    ASSERT_THAT(codes(clerk.answer()->rows), ElementsAre("A10", "A5"));
    EXPECT_EQ(clerk.answer()->rows[0][masterdata::batch::saleprice2], 30);
}

} // namespace
} // namespace qnvex
