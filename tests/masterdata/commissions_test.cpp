/*
 * Checks two commission forms through the clerk: "ctmcomm", where sharers divide a rate, and
 * "ctmgood2", where a customer's goods have rates by quantity. The fixture supplies one customer,
 * one salesperson and one item of goods for the codes typed in. Each test watches what the form
 * works out during entry, saves, and then reads the tables to see what was kept.
 */
#include "masterdata/forms.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmcomm.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/goods.h"
#include "schema/tables/sales.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct Commissions : testing::Test {
    Commissions() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "大同"}});
        firm.add(sales::table, {{sales::salesno, "S1"}, {sales::salesname, "阿明"}});
        firm.add(goods::table, {{goods::goodno, "G"}});
    }

    void saveRecord() { clerk.photograph().expect("存檔完畢!是否繼續", Answer::no).keys("{F3}"); }

    TestFirm firm;
    Clerk clerk{firm, masterdata::registerForms};
};

TEST_F(Commissions, AnAgreementNamesItsSharersAndAddsUpTheirRates) {
    clerk.open("ctmcomm").keys("{Alt+A}C1{Enter}");
    // The first sharer is given by code, and the name is filled in from the sales table; the
    // second is a typed name without a code.
    clerk.fill("salesno1", "S1").fill("rate1", "3").fill("idname2", "王經理");
    // The total follows the rates as they are typed.
    EXPECT_EQ(clerk.text("totrate"), "3.00");
    clerk.fill("rate2", "2.5");
    EXPECT_EQ(clerk.text("totrate"), "5.50");
    EXPECT_EQ(clerk.text("idname1"), "阿明");
    saveRecord();
    const Row stored = *firm.store.first(from(ctmcomm::table));
    EXPECT_EQ(stored[ctmcomm::totrate], 5.5_d);
    // Neither rmode nor the date was entered; both are defaults of a new record.
    EXPECT_EQ(stored[ctmcomm::rmode], 1);
    EXPECT_EQ(stored[ctmcomm::salesname1], "阿明");
    EXPECT_EQ(stored[ctmcomm::datadate], firm.session.today());
    EXPECT_EQ(clerk.ask("seekctmcomm", {}).column("ctmno"), QStringList{"C1"});
    clerk.keys("{Esc}");

    // A rate without its sharer, or rates beyond the whole amount, are refused, and so is a second agreement.
    clerk.keys("{Alt+E}").fill("idname2", "").expect("已設定佣金率,分攤人員2不可空白").keys("{F3}");
    // After the refusal the cursor stands in the field that has to be filled.
    EXPECT_EQ(clerk.cursor(), "idname2");
    // 3 + 2.5 + 95 = 100.5, just over the limit. The third name is filled so that the
    // missing-sharer check does not refuse first.
    clerk.fill("idname2", "王經理").fill("rate3", "95").fill("idname3", "林");
    clerk.expect("佣金率合計不可超過100%").keys("{F3}");
    // Gives up the edit, so the excessive rates are not stored and a new entry can begin.
    clerk.expect("是否放棄", Answer::yes).keys("{F4}");
    clerk.keys("{Alt+A}").expect("此編號已存在檔內").fill("ctmno", "C1");
    EXPECT_EQ(firm.store.count(from(ctmcomm::table)), 1);
}

TEST_F(Commissions, TheGoodsCommissionModeKeepsItsTiersAndShowsTheirPrices) {
    clerk.open("ctmgood2").keys("{Alt+A}C1{Enter}");
    clerk.form().set(ctmgood::setmode, 3);
    clerk.fill("chkqty", "10").keys("{Enter}");
    EXPECT_EQ(clerk.cursor(), "goodno@0");
    // Goods, quantity, price and rate in turn: a price of 100 at rate 90 shows 90.00. The second
    // tier uses the same goods from a different quantity, so a repeated code is accepted here.
    clerk.keys("G{Enter}0{Enter}100{Enter}90{Enter}");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "90.00");
    clerk.keys("{Enter}G{Enter}50{Enter}100{Enter}80{Enter}");
    saveRecord();
    EXPECT_EQ(firm.store.value(ctmgood::setmode, from(ctmgood::table)), 3);
    EXPECT_EQ(firm.store.value(ctmgood::chkqty, from(ctmgood::table)), 10);
    QStringList tiers;
    // The mode and chkqty are kept in ctmgood, the tiers in cgitem; sorting by quantity makes the
    // comparison independent of storage order.
    for (const Row& tier : firm.store.fetch(from(cgitem::table).orderBy({cgitem::maxqty})))
        tiers << tier[cgitem::maxqty].toString() + " " + tier[cgitem::corate].toString();
    EXPECT_THAT(tiers, ElementsAre("0 90", "50 80"));
}

} // namespace
} // namespace qnvex
