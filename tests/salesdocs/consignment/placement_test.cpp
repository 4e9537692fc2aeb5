/*
 * Drives the form that places goods from a warehouse at a customer's counter, and checks the stock
 * on both sides after each step. The fixture receives 20 pieces into warehouse A, and from then on
 * the two quantities must always add up to 20. A single test adds a placement with accessories,
 * edits it, prints it and deletes it, then tries one without a customer.
 */
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

// Starts with all 20 of G1 in warehouse A and nothing placed yet.
struct Placements : testing::Test {
    Placements() {
        firm.add(stock::table, {{stock::stno, "A"}, {stock::stname, "總倉"}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "遠東百貨"}, {ctm::addresss, "台北市忠孝東路1號"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "保溫杯"}, {goods::listprice, 120}});
        Row line(insitem::table);
        line.set(insitem::goodno, "G1").set(insitem::tradeqty, 20).set(insitem::stno, "A");
        trade::save(firm.session, trade::kinds::stockReceipt(),
                    {Row(instock::table).set(instock::datadate, day), {line}});
    }

    /// What stands at C1's counter, and what warehouse A holds, of G1.
    QString counterAndWarehouse() {
        return firm.store.value(cgoods::tradeqty, from(cgoods::table).where(cgoods::ctmno == "C1")).toString() + " " +
               firm.store.value(dgoods::quantity, from(dgoods::table).where(dgoods::stno == "A")).toString();
    }

    const Date day{2025, 3, 10};
    TestFirm firm;
    // Needs the firm to exist first, so it must stay declared below it.
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    trade::registerForms(forms);
                    registerForms(forms);
                }};
};

TEST_F(Placements, TakeGoodsFromTheWarehouseToTheCustomersCounterAndGiveThemBackWhenDeleted) {
    clerk.open("cabinet").keys("{Alt+A}").fill("stno", "A").fill("ctmno", "C1");
    // The address is not typed: it comes from the customer's record once the code is filled in.
    EXPECT_EQ(clerk.text("addresss"), "台北市忠孝東路1號");
    clerk.keys("{F6}").fill("goodno", "G1").fill("tradeqty", "8").photograph();
    // 8 at the list price of 120; this customer has no tax mark, so nothing is added.
    EXPECT_EQ(clerk.text("tamount"), "960");
    // Two more go with them as accessories, from the accessories' page.
    clerk.keys("{Ctrl+PgDown}").clickCell(0, "goodno", Qt::LeftButton, "xbrowse2").keys("G1{Enter}");
    clerk.fill("tradeqty", "2").photograph("cabinet-accessories");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // Accessories move stock as well: 8 and 2 leave the warehouse.
    EXPECT_EQ(counterAndWarehouse(), "10 10");
    const Row stored = *firm.store.first(from(cabinet::table));
    // The stored totals count the goods alone, 8 and 960, without the 2 accessories.
    EXPECT_EQ(stored[cabinet::totqty], 8);
    EXPECT_EQ(stored[cabinet::tamount], 960);
    // The line carries the customer too, though the clerk typed it only in the header.
    EXPECT_EQ(firm.store.value(cabitem::ctmno, from(cabitem::table)), "C1");

    clerk.keys("{Alt+E}{F6}").fill("tradeqty", "5").keys("{F3}");
    // The goods drop from 8 to 5 and the 2 accessories stay, so the counter holds 7 and the
    // warehouse 13.
    EXPECT_EQ(counterAndWarehouse(), "7 13");
    firm.outputs.clear();
    clerk.keys("{Alt+P}{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"寄售上櫃單", "C1 遠東百貨", "保溫杯"}));
    clerk.keys("{Esc}").expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    // Deletion gives back goods and accessories alike.
    EXPECT_EQ(counterAndWarehouse(), "0 20");
    clerk.keys("{Alt+A}").fill("stno", "A");
    clerk.keys("{F6}").fill("goodno", "G1").fill("tradeqty", "1");
    clerk.expect("未輸入寄售客戶,故不可存檔").keys("{F3}");
    // The refused save puts the cursor on the box that has to be filled.
    EXPECT_EQ(clerk.cursor(), "ctmno");
}

} // namespace
} // namespace qnvex::salesdocs
