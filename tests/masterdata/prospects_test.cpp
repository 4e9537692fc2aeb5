/*
 * Follows prospects from entry to customer, list and address label, through the forms and the
 * resulting rows or printed output. The fixture stores two prospects, and the clerk works on the
 * firm that holds them. Settings and rights are placed in the firm directly, before the key that
 * depends on them. Printed pages are collected in the firm's outputs, where the tests read their
 * texts.
 */
#include "core/settings/numbering_sales.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "schema/tables/comein.h"
#include "schema/tables/cpitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmp.h"
#include "schema/tables/goods.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::Contains;
using testing::ElementsAre;

struct Prospects : testing::Test {
    Prospects() {
        // The codes differ in their letter and the sources A1 and A10 share their beginning, so
        // numbering by letter and matching by whole source can each be told from a looser rule.
        firm.add(ctmp::table, {{ctmp::ctmno, "A00012"},
                               {ctmp::ctmname, "長春食品"},
                               {ctmp::addressc, "台南市中西區民族路3號"},
                               {ctmp::comeinno, "A1"},
                               {ctmp::okmark, 1}});
        firm.add(ctmp::table, {{ctmp::ctmno, "B00050"}, {ctmp::ctmname, "福記"}, {ctmp::comeinno, "A10"}});
    }

    TestFirm firm;
    Clerk clerk{firm, masterdata::registerForms};
};

TEST_F(Prospects, AreNumberedPastTheStoredOnesAndKeepOnlyLinesWithAQuantity) {
    firm.settings.set(setting::prospectNumbering, 0);
    // With the head A the next code is A00013, after A00012; the higher number of B00050 does not
    // count.
    firm.settings.set(setting::prospectHead, QString("A"));
    firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "麵粉"}});
    clerk.open("ctmp").keys("{Alt+A}{Enter}新光行{Enter}").fill("addressc", "台北市");
    clerk.click("addresscbtn").click("路").keys("{F3}5號{Enter}").photograph();
    clerk.keys("{F6}G1{Enter}{Enter}5{Enter}").clickCell(0, "說明").keys("高筋{Esc}");
    // The second line names goods that are not stored but has a quantity; the third has known
    // goods and no quantity.
    clerk.keys("{Down}").fill("goodno", "NEW").fill("tradeqty", "2").keys("{Down}").fill("goodno", "G1").photograph();
    clerk.expect("查詢狀態下才可以轉客戶基本資料").keys("{Alt+T}");
    clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");

    EXPECT_EQ(clerk.text("ctmno"), "A00013");
    EXPECT_EQ(clerk.text("addressc"), "台北市路5號");
    // NEW is kept with an empty name, while the third line is dropped: the quantity decides, not
    // whether the goods are known.
    EXPECT_THAT(clerk.column("goodname"), ElementsAre("麵粉", ""));
    // Lines are found by prospect and date together, here the session's today.
    const Query lines =
        from(cpitem::table).where(cpitem::ctmno == "A00013" && cpitem::datadate == firm.session.today());
    EXPECT_EQ(firm.store.value(cpitem::rem1, lines), "高筋");

    // A lookup with nothing typed reports that there is no such customer and shows A00012, the
    // first record.
    EXPECT_EQ(clerk.expect("檔內無此客戶資料").keys("{Alt+R}{F3}").text("ctmno"), "A00012");
    EXPECT_EQ(clerk.keys("{Alt+M}").photograph().keys("{Down}{Enter}").text("ctmname"), "新光行");
}

TEST_F(Prospects, ATypedCodeIsNeededAndKept) {
    firm.settings.set(setting::prospectNumbering, 1);
    // With this numbering F3 without a code is refused, and P7 is stored as typed instead of being
    // replaced by a number.
    clerk.open("ctmp").keys("{Alt+A}").expect("客戶代號無法為空白").keys("{F3}");
    clerk.fill("ctmno", "P7").expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(clerk.text("ctmno"), "P7");
}

TEST_F(Prospects, BecomeCustomersOnceAndOnlyForAUserWhoMayAddThem) {
    // Rights hang on a menu cell, so the customer form has to be assigned to one before its right
    // to add can be withdrawn.
    constexpr MenuCell customers{12, 1};
    clerk.forms().assignCell("ctm", customers);
    firm.settings.set(setting::userRights, true);
    firm.session.user.group = "NORTH";
    firm.session.user.cellRights[customers] = Rights().without(Right::add);
    clerk.open("ctmp").expect("沒有新增客戶的權限").keys("{Alt+T}");

    // The prospect form stays open while the right is given back; the same key now succeeds, and a
    // repeat is turned away.
    firm.session.user.cellRights[customers] = Rights();
    clerk.expect("轉檔成功!").keys("{Alt+T}").expect("已轉客戶基本資料").keys("{Alt+T}");
    // The whole table is fetched, so one row shows that neither the refused nor the repeated
    // attempt left a customer.
    const WorkTable stored = firm.store.fetch(from(ctm::table));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0][ctm::ctmname], "長春食品");
    EXPECT_EQ(stored[0][ctm::dtgno], "NORTH");
}

TEST_F(Prospects, AreListedByTheWholeCodeOfTheirSource) {
    firm.add(comein::table, {{comein::comeinno, "A1"}, {comein::comename, "展覽"}});
    clerk.open("plabelp1").fill("comeinno", "A1").photograph().keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    // The total of 1 shows that A10 was not taken for A1. Further down, A alone finds nothing
    // although both sources begin with it.
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"長春食品", "展覽", "合計 1 家"}));
    clerk.fill("comeinno", "A").expect("無資料").keys("{Alt+V}");
}

TEST_F(Prospects, GetAsManyLabelsAsAreAskedFor) {
    // The credit column holds the number of labels for each prospect: three for the first and none
    // for the second, hence three rows in all.
    clerk.open("plabelp")
        .photograph()
        .keys("{Alt+V}")
        .fill("credit", "3")
        .keys("{Down}")
        .fill("credit", "0")
        .keys("{F3}");
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_THAT(firm.outputs[0].texts(), Contains("台南市中西區民族路3號").Times(3));
    EXPECT_EQ(firm.outputs[0].report.rows.size(), 3);
}

} // namespace
} // namespace qnvex
