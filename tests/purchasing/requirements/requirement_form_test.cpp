/*
 * Drives the requirement form through a scripted clerk, from exploding customer orders into lines,
 * through the supplier tools, to saving, converting into purchase orders and deleting. The fixture
 * stores suppliers, goods, bills, quotations and two orders; the tests then press buttons and
 * compare the grid and the store with figures worked out from that data. A message or question is
 * announced before the action that raises it. Exploding and adjusting need a form in editing,
 * while converting needs a saved requirement on view.
 */
#include "core/settings/numbering_purchasing.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "purchasing/requirements/requirement_firm.h"
#include "schema/tables/currency.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "trade/forms.h"

namespace qnvex::purchasing::requirements {
namespace {

/// The lamp L is built of two shades C and an assembly K of three bulbs B; S1 sells C in packs of 12 from 20 up, and
/// S2 sells B. Two customer orders need 5 and 1 lamps.
class RequirementStory : public RequirementFirm {
protected:
    // Together the orders need 6 lamps, so 12 C and 6 K, and the 6 K need 18 B. Of these, C alone
    // is given stock, 2, so it is the one whose quantity to buy differs from the required one.
    RequirementStory() {
        add(sup::table, {{sup::supno, "S1"}, {sup::supname, "光明燈飾"}, {sup::taxmark, 1}});
        add(sup::table, {{sup::supno, "S2"}, {sup::supname, "大同電料"}, {sup::taxmark, 1}});
        goods("L", {{goods::goodname, "檯燈"}});
        goods("K", {{goods::supno, "S2"}});
        goods("C", {{goods::goodname, "燈罩"}, {goods::unit, "個"}, {goods::supno, "S1"}, {goods::quantity, 2}});
        goods("B", {{goods::goodname, "燈泡"}, {goods::supno, "S2"}});
        bill("L", {{"C", 2, 0}, {"K", 1, 0}});
        bill("K", {{"B", 3, 0}});
        add(sqitem::table, {{sqitem::supno, "S1"},
                            {sqitem::goodno, "C"},
                            {sqitem::lminqty, 20},
                            {sqitem::spquan, 12},
                            {sqitem::saleprice, 40}});
        // A second quotation line for C: from 24 up the price is 35 instead of 40.
        add(sqitem::table,
            {{sqitem::supno, "S1"}, {sqitem::goodno, "C"}, {sqitem::maxqty, 24}, {sqitem::saleprice, 35}});
        // The due dates lie a week apart, so a line's shipdate tells which order it came from.
        first = order({{"L", 5, session.today().addDays(7)}});
        second = order({{"L", 1, session.today().addDays(14)}});
        settings.set(setting::requirementQuantityRule, 1);
        settings.set(setting::bomLevels, 10);
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        purchasing::registerForms(forms);
    }

    /// A new requirement over both orders.
    Clerk& start() { return clerk.open("scbom").keys("{Alt+A}").fill("salcno1", first).fill("salcno2", second); }

    // The click raises the message, so it has to be announced first. Where a question comes before
    // the closing message, the test announces that question before calling this.
    Clerk& work(const QString& button, const QString& message) { return clerk.expect(message).click(button); }

    /// The grid as "goods:required/to buy@order".
    QString grid() {
        // Rows with an empty goodno are passed over, so a blank row in the grid does not show in
        // the text.
        QStringList lines;
        const QStringList goods = clerk.column("goodno");
        for (int line = 0; line < goods.size(); ++line)
            if (!goods[line].isEmpty())
                lines << goods[line] + ":" + clerk.cell(line, "tradeqty") + "/" + clerk.cell(line, "shipqty") + "@" +
                             clerk.cell(line, "salcno");
        return lines.join(u' ');
    }

    int purchaseOrders() { return int(store.fetch(from(po::table)).size()); }

    QString first, second;
    // Members are built before the constructor's body runs, so the clerk exists before the firm's
    // data; a form opened by a test finds that data complete.
    Clerk clerk{*this, registerForms};
};

// The bomtype decides how deep the explosion goes. As the form starts, it stops at the direct
// components C and K; 2 goes down to the parts without a bill, B and C; 3 lists assemblies and
// parts alike.
TEST_F(RequirementStory, TheThreeExplosionsTotalledAndPerOrder) {
    start();
    work("加總", "採購數量請依需要自行調整");
    // C is 6 x 2 = 12, less 2 in stock, so 10 to buy. A totalled line carries the number of the
    // first order.
    EXPECT_EQ(grid(), QString("C:12.00/10.00@%1 K:6.00/6.00@%1").arg(first));

    // The question comes from the button pressed next, not from the change of bomtype. Yes drops
    // the old lines before the new ones are fetched.
    clerk.fill("bomtype", "2").expect("此單號之明細檔已有資料,是否刪除重新抓入", Answer::yes);
    work("加總", "採購數量請依需要自行調整");
    EXPECT_EQ(grid(), QString("B:18.00/18.00@%1 C:12.00/10.00@%1").arg(first));

    clerk.fill("bomtype", "3").expect("此單號之明細檔已有資料,是否刪除重新抓入", Answer::yes);
    work("獨立", "採購數量請依需要自行調整").photograph("scbom");
    // Per order, each line is reduced by the whole stock.
    EXPECT_EQ(grid(),
              QString("B:15.00/15.00@%1 B:3.00/3.00@%2 C:10.00/8.00@%1 C:2.00/0.00@%2 K:5.00/5.00@%1 K:1.00/1.00@%2")
                  .arg(first, second));
    EXPECT_EQ(clerk.cell(0, "shipdate"), session.format(session.today().addDays(7)));

    // With No the six lines per order stay as they are instead of being totalled by goods.
    clerk.expect("此單號之明細檔已有資料,是否刪除重新抓入", Answer::no).click("加總");
    EXPECT_EQ(clerk.column("goodno").size(), 6);
}

// C runs through the whole chain: 12 required, 10 to buy, raised to the least quantity of 20, then
// to two packs of 12, which reaches the price tier at 24. K has no quotation and stays at 6.
TEST_F(RequirementStory, ToolsSaveAndConvertOncePerGroup) {
    start();
    work("加總", "採購數量請依需要自行調整");
    work("代低量", "最低量調整完成!");
    EXPECT_EQ(grid(), QString("C:12.00/20.00@%1 K:6.00/6.00@%1").arg(first));
    clerk.expect("貨品/C採購數量不等於廠商包裝倍數,是否調整為包裝倍數?", Answer::yes);
    work("核包裝", "廠商包裝數核定完成!");
    EXPECT_EQ(clerk.cell(0, "shipqty"), "24.00");
    work("代批價", "批價調整完成!");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "35.00");

    // No leaves the saved requirement on view and out of editing, the state in which the
    // conversion below is allowed.
    clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    const QString number = store.value(require::reqno, from(require::table));
    // The save takes off the required 12, not the 24 to buy.
    EXPECT_EQ(ofGoods(goods::mpqty, "C"), -12);
    EXPECT_EQ(store.value(salc::clsmark, from(salc::table).where(salc::salcno == second)), "Y");

    work("轉採購", "此需求單已轉採購單");
    EXPECT_EQ(purchaseOrders(), 2); // S1 and S2, each for the first order
    EXPECT_EQ(ofGoods(goods::uniqty, "C"), 24);
    EXPECT_NE(clerk.cell(0, "pono"), "");
    // The lines are converted already, so a second run gives the same message but adds no purchase
    // order.
    work("轉採購", "此需求單已轉採購單");
    EXPECT_EQ(purchaseOrders(), 2);
    EXPECT_EQ(store.value(require::minq_mark, from(require::table).where(require::reqno == number)), 1);

    // The delete gives back what the save took, and the purchase orders stay.
    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    // From -12, giving back 12 leads to 0; the 24 that remain equal the quantity on the purchase
    // order to S1.
    EXPECT_EQ(ofGoods(goods::mpqty, "C"), 24);
    EXPECT_FALSE(store.any(from(require::table)));
    EXPECT_EQ(purchaseOrders(), 2);
}

// Yes opens a fresh requirement in editing: it shows the next number and an empty first order.
TEST_F(RequirementStory, GoingOnAfterASaveStartsAnother) {
    start();
    work("加總", "採購數量請依需要自行調整");
    clerk.expect("存檔完畢!是否繼續", Answer::yes).keys("{F3}");
    EXPECT_TRUE(clerk.form().isEditing());
    EXPECT_EQ(clerk.text("reqno"), "N00002");
    EXPECT_EQ(clerk.text("salcno1"), "");
}

// The tools are tried on a form just opened and not yet in editing, the conversion on a new
// requirement not yet saved.
TEST_F(RequirementStory, CommandsRefuseTheWrongMode) {
    clerk.open("scbom");
    work("加總", "本功能需於新增/修改模式下執行!");
    work("核包裝", "需在新增或修改模式下才可使用");
    start();
    work("轉採購", "本功能須於查詢狀態下才能執行!");
}

TEST_F(RequirementStory, MarkedLinesAreDeletedTogetherAndTheRestRenumbered) {
    start();
    clerk.fill("bomtype", "3");
    work("獨立", "採購數量請依需要自行調整");
    // F2 is a double-click.
    clerk.clickCell(0, "line_no")
        .keys("{F2}")
        .clickCell(3, "line_no")
        .keys("{F2}")
        .photograph("scbom-marked")
        .keys("{Ctrl+Del}");
    // The six lines were B B C C K K. Rows 0 and 3, the first B and the second C, are gone, and
    // the numbers close up without gaps.
    EXPECT_EQ(clerk.column("goodno"), (QStringList{"B", "C", "K", "K"}));
    EXPECT_EQ(clerk.column("line_no"), (QStringList{"1", "2", "3", "4"}));
}

// The right click on the supplier cell opens the quotation list. One step down goes from the line
// at 40 to the one at 35, and Enter takes its supplier and price into the line.
TEST_F(RequirementStory, ALineTakesASuppliersQuotationByARightClick) {
    start().keys("{F6}C{Enter}").clickCell(0, "supno", Qt::RightButton);
    EXPECT_EQ(clerk.formName(), "looksqprice");
    clerk.keys("{Down}{Enter}");
    EXPECT_EQ(clerk.cell(0, "supno"), "S1");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "35.00");
}

// The line is typed for C, whose own supplier is S1, yet it is stored with the header's S2,
// currency and rate.
TEST_F(RequirementStory, WithOneSupplierTheLinesAreTheHeaders) {
    settings.set(setting::requirementHasOneSupplier, true);
    settings.set(setting::purchaseOrderNumbering, 4); // which the notes under the tools explain
    // The rate has to be on file before the currency is typed, as the form looks it up at that
    // moment.
    add(currency::table, {{currency::curtype, "USD"}, {currency::exrate, 31.5_d}});
    start().fill("supno", "S2");
    EXPECT_EQ(clerk.text("supname"), "大同電料");
    clerk.fill("curtype", "USD");
    EXPECT_EQ(clerk.text("exrate"), "31.5");
    clerk.keys("{F6}C{Enter}").photograph("scbom-one-supplier");
    clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    const Row line = *store.first(from(reqitem::table));
    EXPECT_EQ(line[reqitem::supno], "S2");
    EXPECT_EQ(line[reqitem::curtype], "USD");
    EXPECT_EQ(line[reqitem::exrate], 31.5_d);
}

} // namespace
} // namespace qnvex::purchasing::requirements
