/*
 * Runs purchase orders from their sources (a customer order, a requisition, goods sold) through
 * receiving, changing, printing, export and deletion. A save moves more than the order itself: the
 * bought quantity on the customer order's lines, the goods' figures on order and in transit, and
 * the amount charged to a case. The fixture's small readers fetch these from the store, so that a
 * test can follow them forward and back again. Most tests type into the forms through the clerk,
 * and a few call the saving code directly to reach its refusals.
 */
#include "core/session/site_files.h"
#include "core/settings/numbering_purchasing.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "purchasing/orders/rules.h"
#include "purchasing/slips/rules.h"
#include "schema/tables/case.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/poitem.h"
#include "schema/tables/prepo.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/sqitem.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/files.h"
#include "support/outside_readers.h"
#include "support/random_documents.h"
#include "support/transacted.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"
#include "trade/recheck/recheck.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct Purchasing : testing::Test {
    Purchasing() {
        firm.add(sup::table, {{sup::supno, "S1"}, {sup::supname, "大同五金行"}, {sup::paytype, 2}, {sup::payday, 30}});
        firm.add(stock::table, {{stock::stno, "W1"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "不鏽鋼螺絲"}, {goods::cost, 100}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "止水帶"}, {goods::cost, 20}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "永和水電"}, {ctm::attention, "王先生"}});
        // Of O1, 10 - 4 = 6 of G1 and all 5 of G2 are still open to buy. pomaxno 2 means that two
        // purchase orders have been numbered after it, so the next one ends in 003.
        firm.add(
            salc::table,
            {{salc::salcno, "O1"}, {salc::ctmno, "C1"}, {salc::curtype, "NTD"}, {salc::exrate, 1}, {salc::pomaxno, 2}});
        for (const auto& [code, ordered, bought] : {std::tuple("G1", 10, 4), {"G2", 5, 0}})
            firm.add(sitem::table, {{sitem::salcno, "O1"},
                                    {sitem::ctmno, "C1"},
                                    {sitem::goodno, code},
                                    {sitem::tradeqty, ordered},
                                    {sitem::poqty, bought},
                                    {sitem::shipdate, Date(2026, 3, 1)}});
        firm.add(case_::table, {{case_::caseno, "K1"}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        purchasing::registerForms(forms);
    }

    // Answering no ends the entry after the save and leaves the saved document on the form. The
    // question comes for a new document; saving a change, as further down, brings none.
    Clerk& saveNew() { return clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}"); }
    // Reads the stored lines in goods order whatever order they were typed in, so the first value
    // belongs to G1 and the second to G2.
    std::vector<Decimal> onLines(const Column<Decimal>& column) {
        std::vector<Decimal> values;
        for (const Row& line : store.fetch(from(pitem::table).orderBy({pitem::goodno})))
            values.push_back(line[column]);
        return values;
    }
    // The quantity bought per customer-order line, again in goods order. A fresh fixture gives 4
    // and 0.
    std::vector<Decimal> bought() {
        std::vector<Decimal> values;
        for (const Row& line : store.fetch(from(sitem::table).orderBy({sitem::goodno})))
            values.push_back(line[sitem::poqty]);
        return values;
    }
    /// On order beyond what is held back, and in transit.
    std::vector<Decimal> onOrder(const char* code) {
        // The dereference needs the goods item to be on file.
        const Row item = *store.first(from(goods::table).where(goods::goodno == code));
        return {item[goods::mpqty], item[goods::uniqty]};
    }
    Decimal charged() { return store.value(case_::buduse2, from(case_::table)); }

    // The references and the clerk below are bound to this firm, so it has to be declared, and
    // thus built, before them.
    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, registerForms};
};

TEST_F(Purchasing, ACustomerOrdersOpenLinesAreBoughtReceivedInPartAndTakenBack) {
    clerk.open("po").keys("{Alt+A}").click("代訂單").photograph("customer orders").keys("{Enter}");
    EXPECT_EQ(clerk.text("salcno"), "O1");
    EXPECT_EQ(clerk.cursor(), "supno");
    clerk.keys("S1{Enter}").fill("caseno", "K1").photograph();
    // The wording is made from the supplier's payment type 2 and its 30 days.
    EXPECT_EQ(clerk.text("payment"), "月結 30 天內期票");
    saveNew();

    // Reading the order back from the store shows what the save wrote, not what the form displays.
    const Row order = *store.first(from(po::table));
    EXPECT_EQ(order[po::pono], "P00001");
    EXPECT_EQ(order[po::curtype], "NTD");
    EXPECT_EQ(order[po::ctmno], "C1");
    EXPECT_EQ(order[po::atten], "王先生");
    // The prices are the costs of the goods, 100 and 20, as the customer order's rate is 1.
    EXPECT_THAT(onLines(pitem::saleprice), ElementsAre(100, 20));
    // Just the open part is ordered: 10 - 4 and 5 - 0. With it the customer order counts as bought
    // in full, 10 and 5.
    EXPECT_THAT(onLines(pitem::tradeqty), ElementsAre(6, 5));
    EXPECT_EQ(store.first(from(pitem::table))->value("pshipdate").toDate(), Date(2026, 3, 1));
    EXPECT_THAT(bought(), ElementsAre(10, 5));
    EXPECT_THAT(onOrder("G1"), ElementsAre(6, 6));
    // 6 × 100 + 5 × 20 = 700, and 5% tax adds 35. The case is charged with the total including
    // tax.
    EXPECT_EQ(order[po::tamount], 735);
    EXPECT_EQ(charged(), 735);

    // Four of G1 arrive on a receiving slip, which offers only what is still open.
    clerk.open("input").keys("{Alt+A}{Enter}S1{Enter}{Enter}W1{Enter}").click("代採購").keys("{Space}{F3}");
    // The line brings in the open 6, which is typed over with 4 to make a partial receipt.
    clerk.keys("{F6}{Enter}{Enter}{Enter}4{Enter}");
    saveNew().keys("{Alt+C}");
    EXPECT_THAT(onLines(pitem::shipqty), ElementsAre(4, 0));
    // The receipt lowers what is in transit from 6 to 2, while the first figure stays at the 6
    // ordered.
    EXPECT_THAT(onOrder("G1"), ElementsAre(6, 2));
    clerk.open("input").keys("{Alt+A}{Enter}S1{Enter}{Enter}W1{Enter}").click("代採購");
    // 6 - 4 = 2 of G1 and the untouched 5 of G2 are offered.
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("2.00", "5.00"));
    // This second slip served to look at the list; it is given up, and the form is closed so that
    // the order is in front again.
    clerk.keys("{Esc}").expect("是否放棄", Answer::yes).keys("{Alt+U}{Alt+C}");

    // The line of G1 typed afresh keeps what was received of it.
    EXPECT_EQ(clerk.formName(), "po");
    // Removes the line of G1 and types a new one with the same due date: 1150301 is 1 March of era
    // year 115, which is 2026.
    clerk.keys("{Alt+E}{F6}{Ctrl+Del}{Down}G1{Enter}1150301{Enter}8{Enter}").photograph("retyped").keys("{F3}");
    EXPECT_THAT(onLines(pitem::tradeqty), ElementsAre(8, 5));
    EXPECT_THAT(onLines(pitem::shipqty), ElementsAre(4, 0));
    // The new line was not drawn from the customer order, so the 6 bought for it go back and the 4
    // from before remain. The supplier still owes 8 - 4 = 4, as the next check shows.
    EXPECT_THAT(bought(), ElementsAre(4, 5));
    EXPECT_THAT(onOrder("G1"), ElementsAre(8, 4));

    // What was received holds the order; once the receiving slip is gone, the order goes and gives all back.
    const QString received = store.value(ipitem::tradeno, from(ipitem::table));
    // The refusal names the receiving slip, so its number is read from the store first.
    clerk.expect("此採購單已由進貨單 " + received + " 進貨,無法刪除").keys("{Alt+D}");
    // A refused deletion must leave the figures as they were.
    EXPECT_THAT(onLines(pitem::shipqty), ElementsAre(4, 0));
    EXPECT_THAT(bought(), ElementsAre(4, 5));
    // The receiving slip has to go first, since the order cannot be deleted while something was
    // received on it.
    clerk.open("input").expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}{Alt+C}");
    EXPECT_FALSE(store.any(from(ipitem::table)));
    EXPECT_EQ(clerk.formName(), "po");
    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    // The 4 of G1 were bought before this order, so they stay; the 5 of G2 came from it and return
    // to 0.
    EXPECT_THAT(bought(), ElementsAre(4, 0));
    EXPECT_THAT(onOrder("G2"), ElementsAre(0, 0));
    EXPECT_EQ(charged(), 0);
    EXPECT_FALSE(store.any(from(po::table)) || store.any(from(pitem::table)));
}

/// The customer order's currency comes first, so that the goods' cost is priced in it.
TEST_F(Purchasing, ACustomerOrderInAForeignCurrencyIsPricedInIt) {
    transacted(store, [&] {
        store.update(salc::table, {{salc::curtype, "USD"}, {salc::exrate, 25}}, salc::salcno == "O1");
    });
    clerk.open("po").keys("{Alt+A}").click("代訂單").keys("{Enter}S1{Enter}");
    saveNew();
    EXPECT_EQ(store.first(from(po::table))->value("curtype").toText(), "USD");
    // At 25 to the dollar the costs become 100 / 25 = 4 and 20 / 25 = 0.8.
    EXPECT_THAT(onLines(pitem::saleprice), ElementsAre(4, 0.8_d));
}

/// A fill totals the order as the lines do: each line's amount is rounded before it is added.
TEST_F(Purchasing, AFilledOrderAddsUpItsLinesRoundedEach) {
    // Both goods have a code, so the condition matches the two of them.
    transacted(store, [&] { store.update(goods::table, {{goods::cost, 0.3_d}}, goods::goodno != ""); });
    clerk.open("po").keys("{Alt+A}").click("代訂單").keys("{Enter}");
    // 6 × 0.3 = 1.8 and 5 × 0.3 = 1.5 are 2 and 2 at no decimals.
    EXPECT_EQ(clerk.text("amount"), "4");
}

/// A requisition is taken as it stands; sales of the supplier's goods are summed per goods item and priced anew.
TEST_F(Purchasing, ARequisitionAndTheSupplierGoodsSoldBecomeTheLines) {
    firm.add(prepo::table, {{prepo::prepono, "R1"},
                            {prepo::supno, "S1"},
                            {prepo::payment, "現金"},
                            {prepo::taxmark, 3},
                            {prepo::amount, 90},
                            {prepo::tamount, 90},
                            {prepo::caseno, "K1"}});
    // The price of 30 differs from G2's cost of 20, which tells a line taken as it stands from one
    // priced anew: 3 × 30 makes the 90.
    firm.add(poitem::table,
             {{poitem::prepono, "R1"}, {poitem::goodno, "G2"}, {poitem::tradeqty, 3}, {poitem::saleprice, 30}});
    // Without a requisition number the button has nothing to fetch and says so.
    clerk.open("po").keys("{Alt+A}").expect("請購單號不能為空白").click("代請購");
    // Enter passes the requisition's number after the supplier's, and a number typed there brings its lines.
    clerk.keys("{Enter}{Enter}");
    // The number is typed into whatever box has the cursor, so the test stops if that is another
    // one.
    ASSERT_EQ(clerk.cursor(), "prepono");
    clerk.keys("R1{Enter}");
    EXPECT_EQ(clerk.text("supno"), "S1");
    EXPECT_EQ(clerk.text("amount"), "90");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G2"));
    EXPECT_EQ(clerk.cursor(), "goodno@0");
    // Passed again, the number brings nothing twice; its button brings the requisition again.
    clerk.run([&] { clerk.form().moveTo("prepono"); }).keys("{Enter}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G2"));
    clerk.click("代請購");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G2"));

    // Sales are sought by the supplier of the goods. G1 gets S1 here, and without it the two sales
    // below would not be found.
    transacted(store, [&] { store.update(goods::table, {{goods::supno, "S1"}}, goods::goodno == "G1"); });
    // The quantity also serves as the line number, which keeps the two rows apart. The sale price
    // of 999 must not reach the order.
    for (const int quantity : {2, 5})
        firm.add(opitem::table, {{opitem::tradeno, "T1"},
                                 {opitem::pkno, quantity},
                                 {opitem::tradedate, firm.session.today()},
                                 {opitem::goodno, "G1"},
                                 {opitem::tradeqty, quantity},
                                 {opitem::saleprice, 999}});
    clerk.click("代銷貨").keys("{F3}");
    // The lines from the sales take the place of the requisition's G2, and the sales of 2 and 5
    // make one line of 7.
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1"));
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("7.00"));
    saveNew();
    // Priced at the cost of 100, not at the 999 it was sold for.
    EXPECT_THAT(onLines(pitem::saleprice), ElementsAre(100));
    // The order keeps the requisition's number even though its lines were replaced.
    EXPECT_EQ(store.first(from(po::table))->value("prepono").toText(), "R1");

    // S9 is on file but supplies none of the goods, so the fill is refused and the existing line
    // is left alone.
    firm.add(sup::table, {{sup::supno, "S9"}});
    clerk.keys("{Alt+E}").fill("supno", "S9");
    clerk.expect("銷貨中無此供應商的商品可代入").click("代銷貨").keys("{F3}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1"));
}

/// The first criterion that is filled decides; a supplier's code is sought among the calling order's supplier's.
TEST_F(Purchasing, TheGoodsPickerFindsByOneCriterion) {
    transacted(store, [&] {
        store.update(goods::table, {{goods::sgoodno, "MK-1"}, {goods::kindno, "K"}}, goods::goodno == "G1");
        store.update(goods::table, {{goods::gbarcode, "4710"}, {goods::kindno, "K"}}, goods::goodno == "G2");
    });
    firm.add(cgitem::table, {{cgitem::ctmno, "C1"}, {cgitem::goodno, "G2"}, {cgitem::ctmgno, "C-77"}});
    // Two suppliers use the same code W-1 for different goods, so the answer depends on the
    // supplier handed over.
    for (const auto& [supplier, goods] : {std::pair("S1", "G1"), {"S2", "G2"}})
        firm.add(sqitem::table, {{sqitem::supno, supplier}, {sqitem::goodno, goods}, {sqitem::sgoodno, "W-1"}});
    // A customer's code for goods finds nothing without the customer. A name is matched by a part
    // of it: 水 occurs in 止水帶 and not in 不鏽鋼螺絲. An empty found means that nothing is chosen.
    const struct {
        std::vector<std::pair<const char*, const char*>> typed;
        const char* supplier;
        QString found;
    } cases[] = {
        {{{"sgoodno", "MK-1"}}, "S1", "G1"},
        {{{"gbarcode", "4710"}}, "S1", "G2"},
        {{{"ctmno", "C1"}, {"ctmgno", "C-77"}}, "S1", "G2"},
        {{{"ctmgno", "C-77"}}, "S1", ""},
        {{{"sgoodno1", "W-1"}}, "S1", "G1"},
        {{{"sgoodno1", "W-1"}}, "S2", "G2"},
        {{{"sgoodno1", "W-1"}}, "S3", ""},
        {{{"goodname", "水"}}, "S1", "G2"},
    };
    for (const auto& [typed, supplier, found] : cases) {
        // The key passes the calling order's supplier; S3 has no goods codes, so W-1 finds nothing
        // for it.
        clerk.ask("getgoods1", {.key = supplier});
        for (const auto& [box, text] : typed)
            clerk.fill(box, text);
        clerk.keys("{F3}");
        // When nothing was chosen, a default Choice with its empty key stands in for the missing
        // answer.
        EXPECT_EQ(clerk.answer().value_or(Choice()).key, found) << typed[0].first << " " << supplier;
    }
    // Typing one criterion closes the others but the customer's pair.
    clerk.ask("getgoods1").fill("ctmno", "C1");
    // The customer's number and its code for the goods are one criterion in two boxes, so the
    // second must remain open.
    EXPECT_TRUE(clerk.canUse("ctmgno"));
    EXPECT_FALSE(clerk.canUse("sgoodno"));
    clerk.keys("{Esc}");
}

/// With 5:374 each line serves a customer-order line of its own, chosen among the open ones of its goods.
TEST_F(Purchasing, ALineServesTheCustomerOrderLineChosenForIt) {
    settings.set(setting::purchaseOrderLinesNameOrder, true);
    firm.add(salc::table, {{salc::salcno, "O2"}, {salc::ctmno, "C1"}});
    // This line has 3 of G1 open, so G1 can now be bought for either O1 or O2.
    firm.add(sitem::table,
             {{sitem::salcno, "O2"}, {sitem::goodno, "G1"}, {sitem::tradeqty, 3}, {sitem::shipdate, Date(2026, 4, 1)}});
    clerk.open("po").keys("{Alt+A}").fill("supno", "S1").keys("{F6}G1{Enter}");
    // A right click on the line's order number lists the open lines of G1; Down passes the one of
    // O1 and reaches that of O2.
    clerk.clickCell(0, "salcno", Qt::RightButton).photograph("open lines").keys("{Down}{Enter}");
    EXPECT_EQ(clerk.cell(0, "salcno"), "O2");
    // The quantity follows the chosen line, which has 3 open.
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "3.00");
    saveNew();
    // The values are G1 of O1, G1 of O2 and G2: just the chosen line has moved, from 0 to 3.
    EXPECT_THAT(bought(), ElementsAre(4, 3, 0));
    // The link is held on the line, and the order's header names no customer order.
    EXPECT_EQ(store.value(po::salcno, from(po::table)), "");
}

/// A customer-order line's new due date goes to the sales slips and purchase orders that draw on it, which go on
/// finding it: deleting them takes back what they moved.
TEST_F(Purchasing, ANewCustomerDueDateMovesWithTheDocumentsThatDrawOnTheLine) {
    putFile(firm.folder.filePath("prg/Scr_po.js"), "ooKey.pupdsalc = true;");
    clerk.open("po").keys("{Alt+A}").click("代訂單").keys("{Enter}S1{Enter}");
    saveNew();
    const Date due(2026, 3, 1);
    const Date later(2026, 3, 15);
    Row slip(outp::table);
    slip.set(outp::tradedate, due).set(outp::ctmno, "C1").set(outp::stno, "W1");
    Row line(opitem::table);
    // The sales line names the customer order and the due date as well as the goods. These three
    // together point to the line it draws on, which is why a change of date must reach it too.
    line.set(opitem::goodno, "G1").set(opitem::tradeqty, 3).set(opitem::salcno, "O1").set(opitem::shipdate, due);
    const QString number = trade::save(firm.session, trade::kinds::salesSlip(), {slip, {line}}).header[outp::tradeno];
    const auto shipped = [&] { return store.value(sitem::shipqty, from(sitem::table).where(sitem::goodno == "G1")); };
    EXPECT_EQ(shipped(), 3);
    // Works the stock figures out afresh from the documents and returns the goods' rows whole.
    // Called before and after the move, it shows whether the documents still match the lines they
    // draw on.
    const auto retotalled = [&] {
        for (const auto retotal :
             {trade::retotalOrderStock, trade::retotalOverPurchaseStock, trade::retotalInTransitStock})
            retotal(firm.session);
        std::vector<QList<Value>> values;
        for (const Row& item : store.fetch(from(goods::table)))
            values.push_back(item.values());
        return values;
    };
    const auto items = retotalled();

    // Another line of the order has the date already: nothing moves.
    firm.add(sitem::table, {{sitem::salcno, "O1"}, {sitem::goodno, "G2"}, {sitem::shipdate, later}});
    // O1 now has two lines of G2, one due on the 1st and the added one on the 15th. Moving the
    // first to the 15th would make them indistinguishable.
    clerk.click("更新客戶交期").photograph("customer due dates");
    clerk.clickCell(0, "bdate").keys("1150315{Enter}").clickCell(1, "bdate").keys("1150315{Enter}");
    // The clash on G2 holds back G1's move as well: the count of 1 is the added line alone.
    clerk.expect("客戶訂單 O1 貨品 G2 交期 115.03.15之明細已存在,不可更新!").keys("{F3}");
    EXPECT_EQ(store.count(from(sitem::table).where(sitem::shipdate == later)), 1);
    // Emptying the new date takes G2 out of the update, and G1 can then move by itself.
    clerk.clickCell(1, "bdate").keys("{Ctrl+A}{Del}{Enter}{F3}");

    // Sorted by row id, which keeps the rows in place when their dates change.
    const auto dates = [&](const ColumnDef& column, const TableDef& table) {
        std::vector<Date> found;
        for (const Row& row : store.fetch(from(table).orderBy({rowId(table)})))
            found.push_back(row.value(column.name).toDate());
        return found;
    };
    // G1 has moved, the first G2 has not, and the added G2 had the later date from the start.
    EXPECT_THAT(dates(sitem::shipdate, sitem::table), ElementsAre(later, due, later));
    // The purchase order's line for G1 and the sales slip's line below follow to the same date.
    EXPECT_THAT(dates(pitem::pshipdate, pitem::table), ElementsAre(later, due));
    EXPECT_THAT(dates(opitem::shipdate, opitem::table), ElementsAre(later));

    // The same figures as before the move: no document lost its customer-order line.
    EXPECT_EQ(retotalled(), items);

    // A line that another workstation has moved meanwhile is not found, and the moves before it are undone.
    const Date third(2026, 3, 20);
    // G2 is still due on the 1st and could move, but G1 went to the 15th above and is not found
    // under the old date. The refusal must undo G2's move too, as the next two checks show.
    EXPECT_THROW(purchasing::moveCustomerDueDates(firm.session, {{"O1", "G2", due, third}, {"O1", "G1", due, third}}),
                 Refusal);
    EXPECT_THAT(dates(sitem::shipdate, sitem::table), ElementsAre(later, due, later));
    EXPECT_THAT(dates(pitem::pshipdate, pitem::table), ElementsAre(later, due));

    clerk.expect("確定刪除本筆資料", Answer::yes);
    ASSERT_TRUE(trade::erase(firm.session, trade::kinds::salesSlip(), number));
    // The slip finds its line under the new date and gives back the 3 shipped. The purchase order
    // still stands, so its bought quantities are unchanged.
    EXPECT_EQ(shipped(), 0);
    EXPECT_THAT(bought(), ElementsAre(10, 5, 0));
    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    // Deleting the order takes back its 6 and 5 and leaves the 4 of G1 from before; the added line
    // had none bought.
    EXPECT_THAT(bought(), ElementsAre(4, 0, 0));
}

// Works on a firm of its own instead of the fixture's, so the random documents do not mix with the
// rows set up there.
TEST(PurchaseOrders, LeaveNothingForTheRetotal) {
    TestFirm firm;
    trade::RandomDocuments(firm, {purchasing::purchaseOrder(), purchasing::receiving()}).run(300);
}

/// In mode 4 an order is numbered after its customer order, and the number is drawn in the save's own transaction.
TEST_F(Purchasing, NumbersFollowTheCustomerOrderAndAreNeverBlankOrTwice) {
    settings.set(setting::purchaseOrderNumbering, 4);
    clerk.open("po").keys("{Alt+A}").keys("{Enter}");
    // The last number used was 2, so the new order shows 003 after the customer order's own
    // number.
    EXPECT_EQ(clerk.text("pono"), "O1-003");
    clerk.keys("S1{Enter}");
    saveNew();
    // Saving moves the counter on from 2 to 3.
    EXPECT_EQ(store.value(salc::pomaxno, from(salc::table)), 3);
    EXPECT_TRUE(store.any(from(po::table).where(po::pono == "O1-003")));

    // Without an open customer order there is nothing to number it after.
    clerk.expect("未輸入客戶訂單單號或訂單單號不存在!").keys("{Alt+A}");

    // The part after the dash has three digits, and 999 uses them up, so the save is refused.
    transacted(store, [&] { store.update(salc::table, {{salc::pomaxno, 999}}, salc::salcno == "O1"); });
    trade::Document draft{Row(po::table)};
    draft.header.set(po::salcno, "O1").set(po::supno, "S1");
    EXPECT_THROW(trade::save(firm.session, purchasing::purchaseOrder(), draft), Refusal);
    // O9 is not on file, so there is no counter to draw a number from.
    draft.header.set(po::salcno, "O9");
    EXPECT_THROW(trade::save(firm.session, purchasing::purchaseOrder(), draft), Refusal);

    settings.set(setting::purchaseOrderNumbering, 1);
    // In mode 1 the number comes with the draft: a blank one is refused, and so is O1-003, which
    // the first save has taken.
    for (const char* typed : {"", "O1-003"}) {
        draft.header.set(po::pono, typed);
        EXPECT_THROW(trade::save(firm.session, purchasing::purchaseOrder(), draft), Refusal) << typed;
    }
    // The refused saves left nothing behind; the order from the form is still the one on file.
    EXPECT_EQ(store.fetch(from(po::table)).size(), 1);
}

/// The stored order, as its supplier reads it: with the supplier's own codes, in goods order, filled to whole pages.
TEST_F(Purchasing, ThePrintShowsTheStoredOrderInTheChosenCodes) {
    settings.set(setting::printFillBlocks, 1);
    // G2 alone has a supplier's code, so the print has to deal with goods that have one and goods
    // that have none.
    firm.add(sqitem::table, {{sqitem::supno, "S1"}, {sqitem::goodno, "G2"}, {sqitem::sgoodno, "WS-20"}});
    clerk.open("po").keys("{Alt+A}").click("代訂單").keys("{Enter}S1{Enter}");
    saveNew();
    clerk.keys("{Alt+P}").click("codekind").keys("3").click("noprice").photograph("print").keys("{Alt+V}{Esc}");
    // The checks below use the last output, so the test ends here if there is none.
    ASSERT_FALSE(firm.outputs.empty());
    const RecordedOutput& output = firm.outputs.back();
    if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
        output.savePng(folder + "/" + output.report.layout + ".png");
    EXPECT_EQ(output.report.layout, "rppo");
    // Two order lines, a third row that marks the rest as blank, and two more to fill the page.
    ASSERT_EQ(output.report.rows.size(), 5);
    EXPECT_EQ(output.report.rows[0].value("goodno").toText(), "G1");
    EXPECT_EQ(output.report.rows[1].value("goodno2").toText(), "WS-20");
    EXPECT_EQ(output.report.rows[2].value("goodno").toText(), "***以下空白***");
    // The choice of no prices sets the figure to 0 in the printed rows; the order on file has 100.
    EXPECT_EQ(output.report.rows[0].value("saleprice").toDecimal(), 0);
    EXPECT_THAT(output.texts(), testing::IsSupersetOf({"S1 大同五金行", "O1 永和水電", "止水帶"}));
}

/// Its export program reads the order's amounts and remark, which are blank without prices.
TEST_F(Purchasing, TheExportOfThePrintHasTheAmountsAndRemarkOfTheOrder) {
    // Written straight into the tables, so the amounts are exactly these. They agree with the
    // line: 5 × 112.1 = 560.5, 5% tax is 28.025, and together 588.525.
    firm.add(po::table, {{po::pono, "P1"},
                         {po::supno, "S1"},
                         {po::amount, 560.5_d},
                         {po::tax, 28.025_d},
                         {po::tamount, 588.525_d},
                         {po::rem, "月底前交貨\r\n分兩批"},
                         {po::remark, "說明"}});
    firm.add(pitem::table,
             {{pitem::pono, "P1"}, {pitem::goodno, "G1"}, {pitem::tradeqty, 5}, {pitem::saleprice, 112.1_d}});
    settings.set(setting::priceDecimals, 2);
    // The script has to be in its folder before the export runs. It declares seven columns with
    // NULL as their content and then gives the first one the goods number, so a line exports as
    // its code and empty cells.
    writeSiteFile(firm.session.folder, "prg", "ex_ppo.js", R"js(
        nfieldn = 7, nmidcol = 4, cfunction = "採購單", nheadline = 0, ncontentline = 0, nlinetype = 3
        for (let column = 1; column <= 7; ++column)
            this["cFldtype" + column] = "C,0,8.0,21,10,00,,NULL"
        cFldtype1 = "C,0,8.0,21,10,00,貨號,goodno"
        cFuncprg = "ppo_f", cEndprg = "ppo_e"
        eprint())js");
    // Exports P1 and returns the sheet's rows below the first three. The list of opened files is
    // cleared beforehand, so the first entry is the file of this call.
    const auto exported = [&](bool withoutPrices) {
        firm.prompter.openedFiles.clear();
        Clerk& print = clerk.open("ppo", {.key = "P1"});
        if (withoutPrices)
            print.click("noprice");
        print.keys("{Alt+E}{Esc}");
        return spreadsheetRows(firm.prompter.openedFiles.value(0)).mid(3);
    };
    // The subtotal and tax show four decimals, while the total is rounded to two: 588.525 becomes
    // 588.53. The text in rem is split into a row per line; that in remark does not appear among
    // these rows.
    EXPECT_THAT(exported(false),
                ElementsAre("'G1'|||||||' '", "|||||'小計:'|'      560.5000'|' '", "|||||'稅金:'|'       28.0250'|' '",
                            "|||||'總計:'|'        588.53'|' '", "", "'備註:'", "'月底前交貨'", "'分兩批'"));
    // Skips the goods line and compares the three amounts, which go to zero but keep their
    // decimals.
    EXPECT_THAT(exported(true).mid(1, 3),
                ElementsAre("|||||'小計:'|'        0.0000'|' '", "|||||'稅金:'|'        0.0000'|' '",
                            "|||||'總計:'|'          0.00'|' '"));
}

/// A typed number is found; a blank one lists the orders of the dates whose supplier is on file.
TEST_F(Purchasing, TheSearchFindsAnOrderByNumberOrFromTheOrdersOfADay) {
    // S9 is not on file in this test, so P8 is the order that the list must leave out.
    for (const auto& [number, supplier] : {std::pair("P7", "S1"), {"P8", "S9"}, {"P9", "S1"}})
        firm.add(po::table, {{po::pono, number}, {po::supno, supplier}, {po::datadate, firm.session.today()}});
    clerk.open("po").keys("{Alt+R}").photograph("search").keys("P9{F3}");
    EXPECT_EQ(clerk.text("pono"), "P9");
    // With the number left blank, today's orders are listed instead of one being opened.
    clerk.keys("{Alt+R}{F3}");
    EXPECT_THAT(clerk.column("pono"), ElementsAre("P7", "P9"));
    // The cursor starts on the first row, so Enter opens P7 in place of the P9 shown before.
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.text("pono"), "P7");
}

} // namespace
} // namespace qnvex
