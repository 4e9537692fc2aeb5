/*
 * Spoils stored stock, lots, credit, settlements and order quantities, runs the matching recheck
 * from the "chkall" form as a user would, and compares what is then stored with figures worked out
 * from the documents. Correct documents are mostly entered first through the firm's own kinds, and
 * the wrong figures are then written straight into the store, so that the recheck has something to
 * repair. The clerk is told which message to expect before the click that raises it, and that
 * order has to be kept. The last test differs: it looks up a period's last document number and
 * changes it by hand.
 */
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cabitembl.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashotrb.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/iseqno.h"
#include "schema/tables/opitem.h"
#include "schema/tables/oseqno.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/forms.h"
#include "trade/recheck/lots.h"
#include "trade/trading_firm.h"

namespace qnvex::trade {
namespace {

class Rechecking : public TradingFirm {
protected:
    // Opens "chkall" afresh for each check and returns the clerk, so that the expected message and
    // the next click can be chained to it.
    Clerk& choose(const char* check) { return clerk.open("chkall").click(check).photograph(); }

    Clerk clerk{*this, registerForms};
};

TEST_F(Rechecking, SpoiledStockIsRestored) {
    enter(kinds::purchaseOrder(), 30);
    enter(kinds::customerOrder(), 4);
    enter(receiving, 10);
    // C holds 7 of G placed from warehouse A, which leaves 10 - 7 = 3 there. The 2 in upoitem
    // bring C to 5, and the cgkitem row, with 5 in qtya and 4 in qtyb, brings it to 4.
    add(cabinet::table, {{cabinet::cabino, "B"}, {cabinet::ctmno, "C"}, {cabinet::stno, "A"}});
    add(cabitem::table, {{cabitem::cabino, "B"}, {cabitem::goodno, "G"}, {cabitem::tradeqty, 7}});
    // This line names no warehouse, so its 5 of H are expected as -5 under the blank warehouse and
    // as 5 held by D.
    add(cabitembl::table,
        {{cabitembl::ctmno, "D"}, {cabitembl::goodno, "H"}, {cabitembl::ttype, "-"}, {cabitembl::tradeqty, 5}});
    add(upoi::table, {{upoi::ctmno, "C"}});
    add(upoitem::table, {{upoitem::goodno, "G"}, {upoitem::tradeqty, 2}});
    add(ctmgchk::table, {{ctmgchk::ctmno, "C"}});
    add(cgkitem::table, {{cgkitem::goodno, "G"}, {cgkitem::qtya, 5}, {cgkitem::qtyb, 4}});
    // No document puts G with D, so the 99 must become 0; the row itself stays.
    add(cgoods::table, {{cgoods::ctmno, "D"}, {cgoods::goodno, "G"}, {cgoods::tradeqty, 99}});
    add(dgoods::table, {{dgoods::stno, "A"}, {dgoods::goodno, "G"}, {dgoods::quantity, 99}});
    transacted(store, [&] {
        // 99 is none of the expected results, so a figure that a recheck passed over would show.
        store.update(goods::table, {{goods::quantity, 99}, {goods::scqty, 99}, {goods::mpqty, 99}, {goods::uniqty, 99}},
                     {});
    });

    clerk.open("chkall").photograph();
    EXPECT_FALSE(clerk.canUse("命令執行處理"));
    clerk.click("庫存數量檢核").photograph();
    // Each kind of stock has its own button, with a caption built from these words. The button for
    // lots is pressed in the next test.
    for (const QString stock : {"公司", "寄售", "訂單", "多採", "在途"})
        clerk.expect("更新完成").click("重新計算" + stock + "庫存");

    // Puts the values of all rows one after another in a single list: two goods with four columns
    // each give eight values.
    const auto figures = [&](const Query& query) {
        QList<Value> values;
        store.forEach(query, [&](const Row& row) { values << row.values(); });
        return values;
    };
    // For G, mpqty is 30 purchased less 4 ordered = 26, and uniqty is 30 purchased less 10
    // received = 20.
    EXPECT_EQ(figures(from(goods::table).select({goods::quantity, goods::scqty, goods::mpqty, goods::uniqty})),
              (QList<Value>{3, 6, 26, 20, -5, 0, 0, 0}));
    EXPECT_EQ(figures(from(dgoods::table)), (QList<Value>{"A", "G", 3, "", "H", -5}));
    EXPECT_EQ(figures(from(cgoods::table).select({cgoods::ctmno, cgoods::tradeqty})),
              (QList<Value>{"D", 0, "C", 4, "D", 5}));
}

// Lots spoiled by hand, or by older programs, are found and rebuilt from their lines; the blank lot takes what came
// without one, and a lot that no line moved keeps its row with nothing in it.
TEST_F(Rechecking, SpoiledLotsAreFoundAndRebuiltFromTheirMovements) {
    enter(receiving, 10, {{ipitem::lotno, "L1"}});
    enter(receiving, 5, {{ipitem::lotno, "L2"}});
    enter(receiving, 3);
    enter(sale, 4, {{opitem::lotno, "L1"}});
    // Shows that the documents alone leave no disagreement, so whatever is found later comes from
    // the spoiling.
    EXPECT_EQ(lotDisagreements(session).size(), 0);

    transacted(store, [&] {
        // L1 should hold 10 - 4 = 6. With 9 there, 5 in L2, 2 in X and no blank lot, the lots add
        // up to 16, while the warehouse has 6 + 5 + 3 = 14.
        store.update(bgoods::table, {{bgoods::quantity, 9}}, bgoods::lotno == "L1");
        store.remove(bgoods::table, bgoods::lotno == "");
    });
    add(bgoods::table, {{bgoods::stno, "A"}, {bgoods::goodno, "G"}, {bgoods::lotno, "X"}, {bgoods::quantity, 2}});
    const auto disagreements = [&] {
        QStringList found;
        for (const Row& row : lotDisagreements(session))
            found << QString("%1 %2%3/%4 %5 %6")
                         .arg(row[lotcheck::what], row[lotcheck::stno], row[lotcheck::goodno], row[lotcheck::lotno],
                              row[lotcheck::stored].toString(), row[lotcheck::counted].toString());
        // Sorted, so that the comparison does not depend on the order in which disagreements are
        // found.
        found.sort();
        return found;
    };
    EXPECT_EQ(disagreements(), (QStringList{"庫別 AG/ 16 14", "批號 AG/ 0 3", "批號 AG/L1 9 6", "批號 AG/X 2 0"}));
    // All the lots are in warehouse A, so a range that starts at B finds none of them.
    EXPECT_EQ(lotDisagreements(session, {.fromWarehouse = "B"}).size(), 0);

    clerk.open("chkall").click("庫存數量檢核").expect("更新完成").click("重新計算批號庫存");
    EXPECT_EQ(disagreements(), QStringList());
    QStringList lots;
    for (const Row& row : store.fetch(from(bgoods::table).orderBy({bgoods::lotno})))
        lots << row[bgoods::lotno] + row[bgoods::quantity].toString();
    // Lot number and quantity run together: "L16" is 6 in L1 and "L25" is 5 in L2, while "3" is
    // the blank lot.
    EXPECT_EQ(lots, (QStringList{"3", "L16", "L25", "X0"}));
}

TEST_F(Rechecking, CreditIsSalesLessReceiptsWithinTheRange) {
    for (const char* customer : {"C", "D"})
        add(ctm::table, {{ctm::ctmno, customer}, {ctm::usecredit, 99}});
    // One unit at 100 and a rate of 30.5 makes 3050; less the 50 received, the credit used is
    // 3000.
    enter(sale, 1, {{outp::ctmno, "C"}, {common::saleprice, 100}, {outp::exrate, 30.5_d}});
    add(cashin::table, {{cashin::ctmno, "C"}, {cashin::totpay, 50}});
    // The first Enter leaves the start of the range blank and C is its end, so D is outside and
    // keeps its 99.
    choose("使用額度檢核").keys("{Enter}C{Enter}").expect("更新完成").click("okbtn");
    EXPECT_EQ(stored(ctm::usecredit), 3000);
    EXPECT_EQ(stored(ctm::usecredit, ctm::ctmno == "D"), 99);
}

TEST_F(Rechecking, SettlementsAreRebuiltOnBothSides) {
    // Each side gives the button, the slips, the payment lines, the returns and the offset lines.
    // One set of column definitions is used for both sides, as their tables share these column
    // names.
    const std::tuple<const char*, const TableDef&, const TableDef&, const TableDef&, const TableDef&> sides[] = {
        {"應收沖帳檢核", outp::table, cashtra::table, outback::table, cashtrb::table},
        {"應付沖帳檢核", inp::table, cashotra::table, inpback::table, cashotrb::table}};
    // No offset line names return 0, which has backmark 1; its paymark of 2 has to survive the
    // recheck.
    add(outback::table, {{outback::tradeno, "0"}, {outback::paymark, 2}, {outback::backmark, 1}});
    for (const auto& [check, slips, paid, returns, offset] : sides) {
        for (const char* number : {"1", "2"}) {
            const Decimal total = *number == '1' ? 2000 : 500;
            add(slips, {{outp::tradeno, number},
                        {outp::moneypay, 99},
                        {outp::amount, total},
                        {outp::tamount, total},
                        {outp::unpay, 0},
                        {outp::clsmark, "Y"}});
            // Added on both passes and naming slip 1 each time: 2 × 1000 paid includes 2 × 50
            // discount, so moneypay becomes 1900 and discount 100. Slip 2 gets nothing and stays
            // open with 500.
            add(paid, {{cashtra::tradeno, "1"}, {cashtra::tpay, 1000}, {cashtra::tdis, 50}});
            add(returns, {{outback::tradeno, number}});
            add(offset, {{cashtrb::tradeno, number}, {cashtrb::cashmark, *number == '1'}});
        }
        choose(check).expect("存檔完畢!").click("okbtn").keys("{Esc}");
        EXPECT_EQ(store.fetch(from(slips)).sum(outp::moneypay), 1900);
        EXPECT_EQ(store.fetch(from(slips)).sum(outp::discount), 100);
        QStringList balances;
        for (const Row& slip : store.fetch(from(slips).orderBy({outp::tradeno})))
            balances << slip.value(outp::clsmark.name).toText() + slip.value(outp::unpay.name).toText();
        EXPECT_EQ(balances.join(u' '), "Y0 N500") << check;
    }
    // Return 0 keeps 2, return 1 gets 2 from its marked offset line, and return 2 gets 1 from its
    // unmarked one.
    EXPECT_EQ(store.fetch(from(outback::table)).sum(outback::paymark), 2 + 2 + 1);
    EXPECT_EQ(store.fetch(from(inpback::table)).sum(inpback::paymark), 2 + 1);
}

TEST_F(Rechecking, TheFirstOfEqualOrderLinesTakesAllThatWasDelivered) {
    // These three messages need empty tables, so they are tried before the first document is
    // entered.
    choose("訂單數量檢核").expect("無訂單資料,不必檢核!").click("okbtn").keys("{Esc}");
    choose("採購數量檢核").expect("此範圍內無進貨資料").click("okbtn").keys("{Esc}");
    choose("採購領料檢核").expect("此範圍內無領料資料").click("okbtn").keys("{Esc}");

    const QString order = enter(kinds::customerOrder(), 9, {{sitem::shipdate, day}}).header[salc::salcno];
    const Values onOrder{{sitem::salcno, order}, {sitem::goodno, "G"}, {sitem::shipdate, day}};
    // A second line with the same order, goods and date, which makes the two lines equal for the
    // matching.
    add(sitem::table, onOrder);
    enter(sale, 2, onOrder);
    // Stored before a line had to fit the order that it names: it moves none of the order's lines.
    transacted(store, [&] {
        store.insert(opitem::table, line(opitem::table, 50, {{opitem::tradeno, "S09"}, {opitem::salcno, order}}));
        // A line carried forward counts as well: 2 sold now and 3 from before make the 5 expected
        // below.
        store.insert(hopitem::table, line(hopitem::table, 3, onOrder));
    });
    const QString purchase = enter(kinds::purchaseOrder(), 9).header[po::pono];
    enter(receiving, 6, {{pitem::pono, purchase}});
    enter(kinds::materialIssue(), 4, {{pitem::pono, purchase}});
    // Both tables have a shipqty column, so one definition spoils the two of them.
    for (const TableDef* table : {&sitem::table, &pitem::table})
        transacted(store, [&] { store.update(*table, {{sitem::shipqty, 99}}, {}); });
    transacted(store, [&] { store.update(pitem::table, {{pitem::smopqty, 99}}, {}); });

    for (const char* check : {"訂單數量檢核", "採購數量檢核", "採購領料檢核"})
        choose(check).expect("存檔完畢!").click("okbtn").keys("{Esc}");
    EXPECT_EQ(stored(sitem::shipqty), 5);
    // The sum equals the first line's 5, so the second line got nothing.
    EXPECT_EQ(store.fetch(from(sitem::table)).sum(sitem::shipqty), 5);
    EXPECT_EQ(stored(pitem::shipqty), 6);
    EXPECT_EQ(stored(pitem::smopqty), 4);
}

TEST_F(Rechecking, APeriodsLastNumberIsFoundAndChanged) {
    add(oseqno::table, {{oseqno::seqno, "14030007"}});
    // The first search is made with the period still blank and only brings up the request for one.
    choose("進銷單號調整").expect("請輸入年月或年月日").click("搜尋資料").fill("period", "1403").click("搜尋資料");
    EXPECT_EQ(clerk.text("oseqno"), "14030007");
    // oseqno has a row to change and iseqno has none, which is why OK asks whether to add one
    // before it reports success.
    clerk.fill("oseqno", "14030100").click("sales").fill("iseqno", "14040005").click("receiving").click("salesreturns");
    clerk.expect("無此日期資料,是否新增", Answer::yes).expect("更新完成").click("okbtn");
    EXPECT_EQ(stored(oseqno::seqno) + " " + stored(iseqno::seqno), "14030100 14040005");
    EXPECT_EQ(clerk.formName(), "chkall");
}

} // namespace
} // namespace qnvex::trade
