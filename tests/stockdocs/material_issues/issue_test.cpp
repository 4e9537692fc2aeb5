/*
 * Checks material issues, documents that take materials out of stock and list the products made
 * from them, through saving, editing, deleting and conversion to a stock receipt. The tests of the
 * first half call the rules directly with rows built in memory; those of the second drive the
 * forms through a clerk who types and clicks. Both halves share one fixture, whose firm holds the
 * store, the settings and the prompter. A message or question is announced with expect before the
 * step that raises it. Results are then read back from the stored tables, above all the three
 * stock counters that have to move together.
 */
#include "core/numbering/numbering.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/numbering_stock.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/bitem.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/hsmop.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/seqno.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smop.h"
#include "schema/tables/smpitemg.h"
#include "schema/tables/smpitemp.h"
#include "stockdocs/material_issues/issue_form.h"
#include "stockdocs/material_issues/rules.h"
#include "stockdocs/trading_firm.h"
#include "support/refusal_of.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;

// The bills are 1 P = 2 A + 1 B, 1 A = 3 A1 and 1 Q = 0.5 B. P is thus two levels deep, and P and
// Q share B, which the tests of depth and merging rely on. Changing a quantity here changes the
// expected numbers throughout.
struct Issues : TradingFirm {
    Issues() {
        for (const char* code : {"P", "Q", "A", "A1", "B"})
            add(goods::table, {{"goodno", code}, {"goodname", QString("品") + code}, {"cost", 1}});
        bill("P", {{"A", 2}, {"B", 1}});
        bill("A", {{"A1", 3}});
        bill("Q", {{"B", 0.5_d}});
    }

    // Lines are numbered from 1 in the order given. A part may have a bill of its own, which is
    // how a second level comes about.
    void bill(const QString& product, const std::vector<std::pair<QString, Decimal>>& parts) {
        int line = 0;
        for (const auto& [part, quantity] : parts)
            add(bitem::table, {{"prodno", product}, {"goodno", part}, {"bomqty", quantity}, {"line_no", ++line}});
    }

    // Lot, cost and line number are left unset; a test that needs them sets them on the row it
    // gets back.
    static Row product(const QString& goods, Decimal quantity, const QString& warehouse = "A") {
        return Row(smpitemg::table)
            .set(smpitemg::goodno, goods)
            .set(smpitemg::tradeqty, quantity)
            .set(smpitemg::stno, warehouse);
    }
    // The counterpart of product for the materials: the same three values, but in the table whose
    // rows take goods out of stock.
    static Row material(const QString& goods, Decimal quantity, const QString& warehouse = "A") {
        return Row(smpitemp::table)
            .set(smpitemp::goodno, goods)
            .set(smpitemp::tradeqty, quantity)
            .set(smpitemp::stno, warehouse);
    }

    // The product's code comes last in the text, so a merged line, which names no product, ends in
    // a blank: "B 5 A " against "B 5 A P".
    QStringList exploded(const std::vector<Row>& products, Explosion explosion) {
        return listed(explodeProducts(firm.session, products, explosion), {"goodno", "tradeqty", "stno", "prodno"});
    }

    /// Stock of a goods item in total, at warehouse A, and in its blank lot at A.
    std::vector<Decimal> stockOf(const QString& goods) {
        Store& store = firm.store;
        // A counter without a row reads as zero: 4 P received into lot L1 give 4, 4, 0, since
        // nothing lies in the blank lot.
        return {
            store.value(goods::quantity, from(goods::table).where(goods::goodno == goods)),
            store.value(dgoods::quantity, from(dgoods::table).where(dgoods::goodno == goods && dgoods::stno == "A")),
            store.value(
                bgoods::quantity,
                from(bgoods::table).where(bgoods::goodno == goods && bgoods::stno == "A" && bgoods::lotno == ""))};
    }

    // Sets the three counters that stockOf reads to the same figure, so that a later difference
    // comes from the document under test. The goods row exists already and is updated, while the
    // warehouse and lot rows are inserted; a second call for the same goods would insert them
    // again.
    void stock(const QString& goods, Decimal quantity) {
        add(dgoods::table, {{"goodno", goods}, {"stno", "A"}, {"quantity", quantity}});
        add(bgoods::table, {{"goodno", goods}, {"stno", "A"}, {"lotno", ""}, {"quantity", quantity}});
        transacted(firm.store, [&] {
            firm.store.update(goods::table, {{goods::quantity, quantity}}, goods::goodno == goods);
        });
    }

    // Materials come before products, in the order of the document's line lists, and either may be
    // empty. The header carries no number: saving assigns it, and the callers read it from the
    // document returned. The date, March 5, is what the closing date test counts on.
    trade::Document saved(std::vector<Row> materials, std::vector<Row> products = {}) {
        return trade::save(firm.session, materialIssue(),
                           {Row(smop::table).set(smop::datadate, march(5)).set(smop::deptno, "D1"),
                            std::move(materials), std::move(products)});
    }

    // Looks the line up by order number alone, so an order used with it should have a single line.
    Decimal issuedOn(const QString& order) {
        return firm.store.value(pitem::smopqty, from(pitem::table).where(pitem::pono == order));
    }
};

TEST_F(Issues, ProductsExplodeToOneLevelOrToTheLeavesWithinTheDepthAndMergeByGoodsAndWarehouse) {
    // Two levels are just enough to reach A1 below A below P.
    firm.settings.set(setting::bomLevels, 2);
    const Explosion leavesMerged{}, single{.singleLevel = true, .merged = false}, leavesApart{.merged = false};
    // A, 10, gives way to its own component A1, 3 × 10; a goods without a bill is issued as itself.
    EXPECT_THAT(exploded({product("P", 5), product("G1", 4)}, leavesMerged),
                ElementsAre("A1 30 A ", "B 5 A ", "G1 4 A "));
    // A single level stops at A, 2 × 5 = 10, although the setting would allow two and A has a
    // bill.
    EXPECT_THAT(exploded({product("P", 5)}, single), ElementsAre("A 10 A P", "B 5 A P"));
    // Two products that share B: one line in one warehouse, two in two, and kept apart each names its product.
    EXPECT_THAT(exploded({product("P", 5), product("Q", 3)}, leavesMerged), ElementsAre("A1 30 A ", "B 6.5 A "));
    // A component is drawn from its product's warehouse: the 3 × 0.5 = 1.5 B for Q come from B and
    // stay apart from the 5 for P in A.
    EXPECT_THAT(exploded({product("P", 5), product("Q", 3, "B")}, leavesMerged),
                ElementsAre("A1 30 A ", "B 5 A ", "B 1.5 B "));
    EXPECT_THAT(exploded({product("P", 5), product("Q", 3)}, leavesApart),
                ElementsAre("A1 30 A P", "B 5 A P", "B 1.5 A Q"));
    // One level deep, the leaves are those of a single level.
    firm.settings.set(setting::bomLevels, 0);
    // The same P now stops at A, whose own bill is no longer opened, though single level was not
    // asked for.
    EXPECT_THAT(exploded({product("P", 5)}, leavesApart), ElementsAre("A 10 A P", "B 5 A P"));
}

TEST_F(Issues, EachLevelIsHeldInThreeDecimalsBeforeTheNextMultipliesIt) {
    // R needs a fraction of S with four decimals, one more than a level's quantity keeps.
    bill("R", {{"S", 0.3333_d}});
    bill("S", {{"A1", 3}});
    firm.settings.set(setting::bomLevels, 2);
    // 0.3333 × 1 is held as 0.333, which makes 0.999 of A1, where one unit's 0.9999 would make 1.
    EXPECT_THAT(exploded({product("R", 1)}, {}), ElementsAre("A1 0.999 A "));
}

TEST_F(Issues, TheShortageTestSumsTheLinesOfEachGoodsAndWarehouse) {
    firm.settings.set(setting::refuseShortStock, true);
    stock("G1", 10);
    // The message gives the stock on hand, 10, not the quantity asked for.
    firm.prompter.expect("目前G1的庫存數為10不足");
    // Either line of 6 would fit into the 10 in stock; their sum of 12 does not. A test line by
    // line would let this issue through.
    EXPECT_THROW(saved({material("G1", 6), material("G1", 6)}), Refusal);
    // The refusal comes with nothing moved, not even for the first line.
    EXPECT_THAT(stockOf("G1"), ElementsAre(10, 10, 10));
    // 6 + 4 uses up the stock exactly, which is no shortage.
    const trade::Document issue = saved({material("G1", 6), material("G1", 4)});
    EXPECT_THAT(stockOf("G1"), ElementsAre(0, 0, 0));
    // An edit counts what the issue took itself as there.
    trade::Document edited = issue;
    // The stock stands at 0 now, so 7 + 3 can pass only if the 10 of the stored version are
    // counted back first.
    edited.lines = {material("G1", 7), material("G1", 3)};
    trade::save(firm.session, materialIssue(), edited);
    EXPECT_THAT(stockOf("G1"), ElementsAre(0, 0, 0));

    // Each line's lot must have its row, the blank lot included.
    Row lot = material("G2", 1);
    lot.set(smpitemp::lotno, "L9");
    // One G2 in the warehouse covers the quantity asked for, so the refusal that follows is about
    // the missing row of lot L9 and not about a shortage.
    add(dgoods::table, {{"goodno", "G2"}, {"stno", "A"}, {"quantity", 1}});
    EXPECT_EQ(refusalOf([&] { saved({lot}); }), "批號庫存檔不存在,貨品代號:G2 庫別:A 批號:L9");
}

TEST_F(Issues, AnEditAndADeleteGiveBackEveryCounterTheOrderLinesIssuedQuantityAmongThem) {
    stock("G1", 20);
    // Ordered and received in full, with nothing issued so far, so the line's issued quantity
    // shows just what this test draws.
    add(pitem::table, {{"pono", "PO1"}, {"goodno", "G1"}, {"tradeqty", 100}, {"shipqty", 100}});
    Row drawn = material("G1", 5);
    // Naming the order ties the material to its line: saving then raises the issued quantity there
    // as well as lowering the stock.
    drawn.set(smpitemp::pono, "PO1");
    const trade::Document issue = saved({drawn});
    EXPECT_THAT(stockOf("G1"), ElementsAre(15, 15, 15));
    EXPECT_EQ(issuedOn("PO1"), 5);
    trade::Document edited = issue;
    edited.lines[0].set(smpitemp::tradeqty, 3);
    trade::save(firm.session, materialIssue(), edited);
    EXPECT_THAT(stockOf("G1"), ElementsAre(17, 17, 17));
    EXPECT_EQ(issuedOn("PO1"), 3);
    // 100 received less the 3 now issued leaves 97.
    EXPECT_EQ(notIssued(firm.store, "PO1", "G1", {}), 97);
    firm.prompter.expect("確定刪除本筆資料", Answer::yes);
    EXPECT_TRUE(trade::erase(firm.session, materialIssue(), issue.header[smop::smopno]));
    EXPECT_THAT(stockOf("G1"), ElementsAre(20, 20, 20));
    EXPECT_EQ(issuedOn("PO1"), 0);
    // The material lines go with their header; a line left behind would belong to no issue.
    EXPECT_FALSE(firm.store.any(from(smpitemp::table)));
}

// Another workstation deletes the purchase order, header and lines, after the issue brought its line in.
TEST_F(Issues, AnIssueOfAPurchaseOrderDeletedMeanwhileIsRefusedAndMovesNothing) {
    stock("G1", 20);
    add(po::table, {{"pono", "PO2"}});
    add(pitem::table, {{"pono", "PO2"}, {"goodno", "G1"}, {"tradeqty", 10}, {"shipqty", 10}});
    // The row is built while the order still exists and saved after it is gone, as a form left
    // open on another machine would do.
    Row drawn = material("G1", 5);
    drawn.set(smpitemp::pono, "PO2");
    // This question belongs to the deletion of the purchase order; the refused save is checked by
    // its message below.
    firm.prompter.expect("確定刪除本筆資料", Answer::yes);
    trade::erase(firm.session, trade::kinds::purchaseOrder(), "PO2");
    EXPECT_EQ(refusalOf([&] { saved({drawn}); }), "採購單 PO2 不在檔內,無法領料");
    EXPECT_THAT(stockOf("G1"), ElementsAre(20, 20, 20));
    // The header must not be stored either: a refused save leaves no part of the issue behind.
    EXPECT_FALSE(firm.store.any(from(smop::table)));
}

TEST_F(Issues, TheProductsBecomeOneStockReceiptDatedTodayAndASecondConversionIsRefused) {
    Row made = product("P", 4);
    // The cost has three decimals on purpose: the receipt line holds two, so 12.345 comes out as
    // 12.35.
    made.set(smpitemg::lotno, "L1").set(smpitemg::cost, 12.345_d).set(smpitemg::line_no, 1);
    const QString number = saved({}, {made}).header[smop::smopno];
    firm.prompter.expect("轉檔成功，入庫單號為：");
    const QString receipt = convertToReceipt(firm.session, number);
    const Row header = *firm.store.first(from(instock::table));
    EXPECT_EQ(header[instock::itradeno], receipt);
    // The receipt takes the day of the conversion, not March 5, the date of the issue.
    EXPECT_EQ(header[instock::datadate], firm.session.today());
    EXPECT_EQ(header[instock::smopno], number);
    EXPECT_EQ(header[instock::deptno], "D1");
    EXPECT_THAT(stored(insitem::table, {"goodno", "tradeqty", "stno", "lotno", "cost"}), ElementsAre("P 4 A L1 12.35"));
    // The 4 P went into lot L1, so the goods and the warehouse gain them while the blank lot stays
    // at 0.
    EXPECT_THAT(stockOf("P"), ElementsAre(4, 4, 0));
    // The receipt's number written back into the issue marks it as converted; the refusals below
    // go with this mark, and clearing it opens the issue again.
    EXPECT_EQ(firm.store.value(smop::inpno, from(smop::table)), receipt);

    EXPECT_THROW(convertToReceipt(firm.session, number), Refusal);
    // The refused conversion left no second receipt behind.
    EXPECT_EQ(firm.store.count(from(instock::table)), 1);

    // The receipt holds the issue: its materials went into the products that came in by it.
    EXPECT_EQ(refusalOf([&] { trade::erase(firm.session, materialIssue(), number); }),
              "此領料單已轉入庫單 " + receipt + ",無法刪除");
    EXPECT_TRUE(firm.store.any(from(smop::table).where(smop::smopno == number)));
    EXPECT_THAT(stockOf("P"), ElementsAre(4, 4, 0));

    // Once the receipt is gone, the issue may be converted again.
    firm.prompter.expect("確定刪除本筆資料", Answer::yes);
    EXPECT_TRUE(trade::erase(firm.session, trade::kinds::stockReceipt(), receipt));
    // Deleting the receipt empties the mark on the issue, which is what lets the next conversion
    // through.
    EXPECT_EQ(firm.store.value(smop::inpno, from(smop::table)), "");
    firm.prompter.expect("轉檔成功，入庫單號為：");
    const QString again = convertToReceipt(firm.session, number);
    EXPECT_EQ(firm.store.value(smop::inpno, from(smop::table)), again);
    // Still 4 and not 8: the deleted receipt took its 4 back out before the new one brought them
    // in.
    EXPECT_THAT(stockOf("P"), ElementsAre(4, 4, 0));
}

TEST_F(Issues, AConversionRefusesAnIssueWithoutProductsAndTypedReceiptNumbersAndPassesOverANumberInUse) {
    // This issue has materials but no products, so there is nothing to receive.
    const QString empty = saved({material("G1", 1)}).header[smop::smopno];
    EXPECT_THROW(convertToReceipt(firm.session, empty), Refusal);
    const QString products = saved({}, {product("P", 1)}).header[smop::smopno];
    // Under this setting receipt numbers are typed by the user, and a conversion has no field to
    // type one in.
    firm.settings.set(setting::stockReceiptNumbering, 1);
    EXPECT_THROW(convertToReceipt(firm.session, products), Refusal);
    // The refusal comes without marking the issue, so it can still be converted once the setting
    // is back.
    EXPECT_EQ(firm.store.value(smop::inpno, from(smop::table).where(smop::smopno == products)), "");

    // A receipt that holds the next number already, as when its counter was set back, is passed over.
    firm.settings.set(setting::stockReceiptNumbering, 0);
    // The preview tells the next number without using it up, so the conversion below would be
    // given the very number that the planted receipt holds.
    const QString next = Numbering(firm.session, Numbered::stockReceipt).preview(firm.session.today());
    transacted(firm.store,
               [&] { firm.store.insert(instock::table, Row(instock::table).set(instock::itradeno, next)); });
    firm.prompter.expect("轉檔成功");
    EXPECT_NE(convertToReceipt(firm.session, products), next);
    // The planted receipt and the converted one; the number in use was neither overwritten nor a
    // reason to fail.
    EXPECT_EQ(firm.store.count(from(instock::table)), 2);
}

TEST_F(Issues, LinesAreNumberedPastNineHundredAndNinetyNine) {
    std::vector<Row> lines;
    // 1001 lines of one piece each go two past three digits, so a number cut or capped at 999
    // would show in the highest one read back.
    for (int number = 1; number <= 1001; ++number) {
        Row line = material("G1", 1);
        lines.push_back(line.set(smpitemp::line_no, number));
    }
    saved(lines);
    EXPECT_EQ(firm.store.value(smpitemp::line_no, from(smpitemp::table).orderBy({descending(smpitemp::line_no)})),
              1001);
    // Short stock is not refused here, as the setting is left alone, so the counters go below zero
    // by one for each line.
    EXPECT_THAT(stockOf("G1"), ElementsAre(-1001, -1001, -1001));
}

TEST_F(Issues, PurchaseLinesAreOfferedWhileReceivedAndNotAllIssuedWithWhatIsStillToIssue) {
    // PO1 has 100 received and 30 issued, PO2 nothing received, PO3 everything issued: just PO1 is
    // offered, with 100 - 30 = 70.
    for (const auto& [order, received, issued] :
         {std::tuple{"PO1", 100, 30}, std::tuple{"PO2", 0, 0}, std::tuple{"PO3", 100, 100}})
        add(pitem::table,
            {{"pono", order}, {"goodno", "G1"}, {"tradeqty", 100}, {"shipqty", received}, {"smopqty", issued}});
    EXPECT_THAT(listed(openPurchaseLines(firm.store), {"pono", "tradeqty", "goodname"}), ElementsAre("PO1 70 螺絲"));
    // A goods code narrows the offer to that goods, and G2 is on none of these orders.
    EXPECT_TRUE(openPurchaseLines(firm.store, "G2").empty());
}

TEST_F(Issues, ProductsComeFromASalesSlipAnOrderOrEverySaleOfAPeriod) {
    add(outp::table, {{"tradeno", "S1"}, {"tradedate", march(1)}});
    add(outp::table, {{"tradeno", "S2"}, {"tradedate", march(9)}});
    add(opitem::table, {{"tradeno", "S1"}, {"pkno", 1}, {"goodno", "P"}, {"tradeqty", 2}});
    add(opitem::table, {{"tradeno", "S1"}, {"pkno", 2}, {"goodno", "G1"}, {"tradeqty", 1}});
    // This sale put A1 where the bill of P has B.
    add(opitem::table,
        {{"tradeno", "S2"}, {"pkno", 1}, {"goodno", "P"}, {"tradeqty", 3}, {"goodno2", "B"}, {"goodno3", "A1"}});
    // 4 of the 10 are shipped already, yet the order gives 10: shipping does not lessen what has
    // to be made.
    add(sitem::table, {{"salcno", "O1"}, {"goodno", "Q"}, {"tradeqty", 10}, {"shipqty", 4}});
    const std::vector<Name> columns{"goodno", "tradeqty"};
    // The lines come by goods code and not in the slip's own order, in which P is first.
    EXPECT_THAT(listed(salesSlipProducts(firm.store, "S1"), columns), ElementsAre("G1 1", "P 2"));
    EXPECT_THAT(listed(orderProducts(firm.store, "O1"), columns), ElementsAre("Q 10"));
    EXPECT_THAT(listed(periodSalesProducts(firm.session, march(1), march(31)), columns),
                ElementsAre("G1 1", "P 2", "P 3"));
    // Starting on March 2 leaves out S1, dated the 1st, and its two lines.
    EXPECT_THAT(listed(periodSalesProducts(firm.session, march(2), march(31)), columns), ElementsAre("P 3"));
    // With this setting the sales come already broken down into components, sale by sale and
    // unmerged: 2 P give 4 A and 2 B, 3 P give 6 A and 3 A1 in place of B. G1, which has no bill,
    // gives no line.
    firm.settings.set(setting::materialIssueExplodesOneLevel, true);
    EXPECT_THAT(listed(periodSalesProducts(firm.session, march(1), march(31)), columns),
                ElementsAre("A 4", "B 2", "A 6", "A1 3"));
    // A period that ends before it starts holds no sales and is no error.
    EXPECT_TRUE(periodSalesProducts(firm.session, march(9), march(1)).empty());
}

TEST_F(Issues, ASerialNumberBehindTheStoredIssuesFollowsTheHighest) {
    firm.settings.set(setting::materialIssueHead, "A");
    add(smop::table, {{"smopno", "A00009"}, {"datadate", march(1)}});
    // The counter stands at 5 while an issue numbered 9 is stored. Counting on from the counter
    // would give A00006 and later run into A00009.
    add(seqno::table, {{"smopseqno", "A00005"}});
    EXPECT_EQ(saved({material("G1", 1)}).header[smop::smopno], "A00010");
    // The counter catches up with the number given, so the next issue follows on from there.
    EXPECT_EQ(firm.store.value(seqno::smopseqno, from(seqno::table)), "A00010");
}

using IssueForms = Issues;

TEST_F(IssueForms, AClerkExplodesAProductSavesTheIssueAndConvertsItOnce) {
    firm.settings.set(setting::bomLevels, 2);
    // Two blank lines follow the two exploded materials, so the grid has four rows and the last is
    // numbered 4.
    firm.settings.set(setting::batchBlankLines, 2);
    Clerk& typing = clerk;
    typing.open("smop").keys("{Alt+A}").fill("deptno", "D1").keys("{Alt+G}");
    typing.fill("goodno", "P").fill("stno", "A").fill("tradeqty", "5");
    // The product has to be typed before the explosion, which reads the products page and fills
    // the materials with 5 × 2 × 3 = 30 A1 and 5 B.
    typing.keys("{Alt+N}").click("explode");
    EXPECT_EQ(typing.cell(0, "goodno"), "A1");
    EXPECT_EQ(typing.cell(0, "tradeqty"), "30");
    EXPECT_EQ(typing.cell(1, "goodno"), "B");
    EXPECT_EQ(typing.cell(3, "line_no"), "4");
    typing.photograph("smop");
    typing.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // The two blank lines are not stored.
    EXPECT_THAT(stored(smpitemp::table, {"line_no", "goodno", "tradeqty"}), ElementsAre("1 A1 30", "2 B 5"));
    EXPECT_EQ(firm.store.value(smop::bomtype, from(smop::table)), 0);
    // The stock of A1 started at nothing and goes to -30, all of it in the blank lot, since the
    // explosion names none.
    EXPECT_THAT(stockOf("A1"), ElementsAre(-30, -30, -30));

    // The product typed on its page carries no cost of its own: it comes in at the goods' cost, as a receipt line
    // typed in the receipt does, and its lot at that cost.
    transacted(firm.store, [&] { firm.store.update(goods::table, {{goods::cost, 7.5_d}}, goods::goodno == "P"); });
    typing.expect("轉檔成功，入庫單號為：").click("convert");
    EXPECT_THAT(stockOf("P"), ElementsAre(5, 5, 5));
    EXPECT_THAT(stored(insitem::table, {"goodno", "tradeqty", "cost"}), ElementsAre("P 5 7.5"));
    // The two spaces after P enclose the blank lot, whose row the receipt has given the cost of
    // 7.5.
    EXPECT_THAT(stored(bgoods::table, {"goodno", "lotno", "quantity", "inprice"}), testing::Contains("P  5 7.5"));
    // The form stays open after the first conversion, so the second click has to meet the number
    // the first one left.
    typing.expect("已轉過入庫單，不可以再轉").click("convert");
    EXPECT_EQ(firm.store.count(from(instock::table)), 1);
}

TEST_F(IssueForms, LotsPickedInAnyWarehouseBecomeMaterialsThatTakeFromThoseLots) {
    add(dgoods::table, {{"goodno", "G1"}, {"stno", "A"}, {"quantity", 10}});
    // The lot holds the warehouse's whole stock, so the 3 picked can come from no other row.
    add(bgoods::table, {{"goodno", "G1"}, {"stno", "A"}, {"lotno", "L1"}, {"quantity", 10}});
    clerk.open("smop")
        .keys("{Alt+A}")
        .click("smplotadd")
        .keys("{Alt+L} {Enter}3{Enter}")
        .photograph("smplotadd")
        .keys("{F3}");
    EXPECT_EQ(clerk.cell(0, "goodno"), "G1");
    EXPECT_EQ(clerk.cell(0, "lotno"), "L1");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "3");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // 10 less the 3 picked: the lot chosen is the one lowered, not the blank lot.
    EXPECT_EQ(firm.store.value(bgoods::quantity, from(bgoods::table).where(bgoods::lotno == "L1")), 7);
}

TEST_F(IssueForms, ASalesSlipOrAnOrderFillsTheProductsAndOneWithoutLinesEmptiesThem) {
    add(outp::table, {{"tradeno", "S1"}});
    // S9 is a slip on file without lines, which is not the same as a number that does not exist.
    add(outp::table, {{"tradeno", "S9"}});
    add(opitem::table, {{"tradeno", "S1"}, {"pkno", 1}, {"goodno", "P"}, {"tradeqty", 2}});
    add(salc::table, {{"salcno", "O1"}});
    add(sitem::table, {{"salcno", "O1"}, {"goodno", "Q"}, {"tradeqty", 10}, {"shipqty", 4}});
    // A reference into the open form, so it is good for as long as that form stays open.
    const auto& products = dynamic_cast<IssueForm&>(clerk.open("smop").form()).products;
    clerk.keys("{Alt+A}").fill("tradeno", "S1").click("getoutp");
    EXPECT_EQ(clerk.cell(0, "goodno", "xbrowse2"), "P");
    // Two messages in this order: the clerk agrees to replace the products already there, then
    // learns that S9 has none. The old line of S1 must be gone all the same.
    clerk.fill("tradeno", "S9").expect("此銷貨單已有資料,是否刪除重新抓入", Answer::yes);
    clerk.expect("無此銷貨單未出貨資料").click("getoutp");
    EXPECT_EQ(products.size(), 0);
    // An order's lines come with what was ordered, whatever was shipped.
    clerk.fill("tradeno", "").fill("salcno", "O1").click("getsalc");
    EXPECT_EQ(clerk.cell(0, "tradeqty", "xbrowse2"), "10");
}

TEST_F(IssueForms, EverySaleOfAPeriodBecomesAProductLineFollowedByBlankOnes) {
    // With this setting the button opens a form that asks for a period, instead of reading the
    // slip typed in the header.
    firm.settings.set(setting::materialIssueTakesManySales, true);
    firm.settings.set(setting::batchBlankLines, 5);
    add(outp::table, {{"tradeno", "S1"}, {"tradedate", march(1)}});
    add(opitem::table, {{"tradeno", "S1"}, {"pkno", 1}, {"goodno", "P"}, {"tradeqty", 2}});
    add(opitem::table, {{"tradeno", "S1"}, {"pkno", 2}, {"goodno", "G1"}, {"tradeqty", 1}});
    const auto& products = dynamic_cast<IssueForm&>(clerk.open("smop").form()).products;
    clerk.keys("{Alt+A}").click("getoutp");
    EXPECT_EQ(clerk.formName(), "addg");
    EXPECT_EQ(clerk.text("from"), firm.session.format(march(1)));
    clerk.photograph("addg").keys("{F3}");
    // Two lines from the sale and five blank ones.
    EXPECT_EQ(products.size(), 7);
    EXPECT_EQ(clerk.cell(0, "goodno", "xbrowse2"), "G1");
    EXPECT_EQ(clerk.cell(6, "line_no", "xbrowse2"), "7");
}

TEST_F(IssueForms, PurchaseOrderLinesComeInWithWhatIsStillToIssueAndAPickedLineKeepsATypedQuantity) {
    add(pitem::table, {{"pono", "PO1"}, {"goodno", "G1"}, {"tradeqty", 100}, {"shipqty", 100}, {"smopqty", 30}});
    clerk.open("smop").keys("{Alt+A}").click("spoadd").keys("{Alt+A}{F3}");
    EXPECT_EQ(clerk.cell(0, "pono"), "PO1");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "70");
    EXPECT_EQ(clerk.cell(0, "notissued"), "70");
    // The typed 5 differs from the 70 still to issue, so a second pick that overwrote it would
    // show.
    clerk.clickCell(0, "tradeqty").fill("tradeqty", "5");
    clerk.clickCell(0, "pono", Qt::RightButton).keys("{Enter}");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "5");
    // A quantity of 0 counts as not typed, so picking the line again fills in the 70.
    clerk.clickCell(0, "tradeqty").fill("tradeqty", "0");
    clerk.clickCell(0, "pono", Qt::RightButton).keys("{Enter}");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "70");
    clerk.clickCell(0, "stno").fill("stno", "A");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // 30 issued before and 70 by this issue make the full 100.
    EXPECT_EQ(issuedOn("PO1"), 100);
}

TEST_F(IssueForms, AnIssueThatAnotherWorkstationConvertedMeanwhileIsNotConvertedAgain) {
    const QString number = saved({}, {product("P", 4)}).header[smop::smopno];
    // The form is opened before the other workstation's change, so what it shows is out of date
    // when the clerk clicks.
    clerk.open("smop");
    EXPECT_EQ(clerk.text("inpno"), "");
    // Written straight to the store, behind the open form. The conversion therefore has to look at
    // the stored issue, not at the blank number on the screen.
    transacted(firm.store, [&] { firm.store.update(smop::table, {{smop::inpno, "I9"}}, smop::smopno == number); });
    clerk.expect("已轉過入庫單，不可以再轉").click("convert");
    EXPECT_FALSE(firm.store.any(from(instock::table)));
    EXPECT_THAT(stockOf("P"), ElementsAre(0, 0, 0));
}

TEST_F(IssueForms, ALotCellRefusesALotThatTheGoodsHaveNotInTheWarehouseAndTheWarehouseCellListsTheStock) {
    clerk.open("smop").keys("{Alt+A}{F6}").fill("goodno", "G1").fill("tradeqty", "1");
    // G1 has no warehouse row yet, so there is nothing to list and a message comes instead of the
    // form.
    clerk.expect("無分倉庫存").clickCell(0, "stno", Qt::RightButton);
    add(dgoods::table, {{"goodno", "G1"}, {"stno", "B"}, {"quantity", 6}});
    clerk.clickCell(0, "stno", Qt::RightButton);
    EXPECT_EQ(clerk.formName(), "looksqty");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.cell(0, "stno"), "B");
    // Warehouse B holds 6 G1, but no lot row was added for them, so L9 cannot be found there.
    clerk.clickCell(0, "lotno").expect("此貨品批號庫存不在檔內,貨品代號:G1 庫別:B 批號:L9").fill("lotno", "L9");
    // The cursor stays in the refused cell, so the clerk has to correct the lot before going on.
    EXPECT_EQ(clerk.cursor(), "lotno@0");
}

TEST_F(IssueForms, ScannedGoodsBecomeLinesNumberedInOrderAndAScanAgainRaisesTheQuantity) {
    clerk.open("smop").keys("{Alt+A}").fill("deptno", "D1").keys("{Alt+B}");
    // G2 is scanned twice and makes one line of 2, keeping its place ahead of P.
    for (const char* code : {"G2", "P", "G2", "B"})
        clerk.fill("barcode", code);
    // While scanning, Alt+N and Alt+H are the scanner's, not the page's or the batch fill's.
    clerk.keys("{Alt+N}");
    EXPECT_EQ(clerk.cursor(), "scannedqty");
    // The 5 replaces the quantity of the line scanned last: B goes from 1 to 5, not to 6. Alt+H
    // then ends the scanning and gives the cursor back to the field it came from.
    clerk.keys("5{Enter}{Alt+H}");
    EXPECT_EQ(clerk.cursor(), "deptno");
    const auto& issue = dynamic_cast<IssueForm&>(clerk.form());
    EXPECT_THAT(listed(issue.items.rows(), {"line_no", "goodno", "tradeqty"}), ElementsAre("1 G2 2", "2 P 1", "3 B 5"));
}

TEST_F(IssueForms, TheClosingDateRefusesEditAndDelete) {
    saved({material("G1", 1)});
    // The same day as the issue, to show that the closing date itself is closed too. It is set
    // after saving, so the issue is already on file when the limit applies.
    firm.settings.set(setting::closingDate, march(5));
    const QString closed = firm.session.format(march(5));
    Clerk& typing = clerk;
    typing.open("smop");
    typing.expect(QString("日期小於或等於關帳日(%1)無法修改").arg(closed)).keys("{Alt+E}");
    typing.expect(QString("日期小於或等於關帳日(%1)無法刪除").arg(closed)).keys("{Alt+D}");
    EXPECT_TRUE(firm.store.any(from(smop::table)));
}

TEST_F(IssueForms, TheSearchListsTheIssuesOfItsDatesWithThoseCarriedForwardAndTheListAndPrintShowThem) {
    const Date today = firm.session.today();
    for (const char* number : {"M1", "M2"}) {
        add(smop::table, {{"smopno", number}, {"datadate", today}, {"deptno", "D1"}});
        add(smpitemp::table, {{"smopno", number}, {"line_no", 1}, {"goodno", "G1"}, {"tradeqty", 4}, {"stno", "A"}});
    }
    // H1 is put into the table of issues carried forward and not among the current ones; the list
    // marks it with an asterisk.
    add(hsmop::table, {{"smopno", "H1"}, {"datadate", today}});

    clerk.ask("smopsfmt").keys("{F3}");
    EXPECT_THAT(clerk.column("smopno"), ElementsAre("M1", "M2", "H1"));
    EXPECT_THAT(clerk.column("marked"), ElementsAre("", "", "*"));
    clerk.photograph("looksmop").keys("{Esc}");
    // A number typed in full answers with that issue at once, without the list, and finds one
    // carried forward too.
    clerk.ask("smopsfmt").fill("smopno", "H1").keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "H1");
    clerk.ask("smopsfmt").expect("此編號不存在檔內").fill("smopno", "X9");
    clerk.keys("{Esc}");

    clerk.open("seeksmop", {.key = "M2"});
    EXPECT_THAT(clerk.column("smopno"), ElementsAre("M2"));
    clerk.keys("{Esc}");

    clerk.open("smop").keys("{Alt+M}");
    EXPECT_EQ(clerk.formName(), "looksmopbrs");
    // One step down from the first row, M1, so Enter brings M2 into the form.
    clerk.keys("{Down}{Enter}");
    EXPECT_EQ(clerk.text("smopno"), "M2");
    clerk.keys("{Alt+P}");
    EXPECT_EQ(clerk.formName(), "psmop");
    clerk.keys("{Alt+V}");
    // Stops the test when nothing was printed, as the lines below read the first output.
    ASSERT_EQ(firm.outputs.size(), 1u);
    EXPECT_EQ(firm.outputs[0].report.layout, "rpsmop");
    EXPECT_EQ(listed(firm.outputs[0].report.rows, {"goodno", "tradeqty"}).first(), "G1 4");
    // A picture of the report is written only when the variable names a folder; otherwise this
    // step does nothing.
    if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
        firm.outputs[0].savePng(folder + "/rpsmop.png");
    clerk.keys("{Esc}");

    // Found only among those carried forward, it is shown in their viewer.
    clerk.keys("{Alt+R}").fill("smopno", "H1").keys("{F3}");
    EXPECT_EQ(clerk.formName(), "hsmop");
    EXPECT_EQ(clerk.text("smopno"), "H1");
}

TEST_F(IssueForms, ThePrintMayBeAdjustedOnlyByAUserWhoMayAdjustTheIssue) {
    add(smop::table, {{"smopno", "M1"}});
    // The two rounds differ in this one right, so the button's state can come from nothing else.
    for (const bool adjusts : {true, false}) {
        clerk.open("smop", {}, adjusts ? Rights() : Rights().without(Right::adjust)).keys("{Alt+P}");
        EXPECT_EQ(clerk.formName(), "psmop");
        EXPECT_EQ(clerk.canUse("prgsetbtn"), adjusts);
        // The first Esc leaves the print form and the second the issue, so the next round opens it
        // anew with its own rights.
        clerk.keys("{Esc}{Esc}");
    }
}

} // namespace
} // namespace qnvex::stockdocs
