// A new firm at factory settings, with lots on as shipped, worked through the forms by keys as a clerk types: goods
// received into a lot, sold without one, counted, moved to another warehouse, lent and taken back, and the month
// closed. The stock that the documents leave must agree with itself wherever it is kept.

#include "app/forms.h"
#include "core/settings/modules.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/mscost.h"
#include "schema/tables/opitem.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"

#include <QLabel>

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// Quantities by goods and warehouse, as "G00001 A".
using Stock = std::map<QString, Decimal>;

struct FactoryFirm : testing::Test {
    FactoryFirm() {
        Store& store = firm.store;
        for (const auto& [code, name] : {std::pair{"A", "總倉"}, {"B", "門市"}})
            store.insert(stock::table, Row(stock::table).set(stock::stno, code).set(stock::stname, name));
        store.insert(sup::table, Row(sup::table).set(sup::supno, "V00001").set(sup::supname, "永豐五金"));
        store.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C00001").set(ctm::ctmname, "大安水電行"));
        for (const auto& [code, name] : {std::pair{"G00001", "不鏽鋼螺絲"}, {"G00002", "墊片"}})
            store.insert(goods::table,
                         Row(goods::table).set(goods::goodno, code).set(goods::goodname, name).set(goods::unit, "支"));
        // Each document is the last of its kind today.
        firm.prompter.answerWhenever("是否繼續", Answer::no);
    }

    /// Types a document into the form, from its toolbar's New to its save. Enter walks the header and the lines,
    /// and the lines are typed from the first cell at which Enter stops.
    void type(const QString& form, const QString& keys) { clerk.open(form).keys("{Alt+A}" + keys + "{F3}{Esc}"); }

    Stock inWarehouses() {
        Stock held;
        for (const Row& row : firm.store.fetch(from(dgoods::table)))
            held[row[dgoods::goodno] + " " + row[dgoods::stno]] += row[dgoods::quantity];
        return held;
    }

    /// Lot stock summed over the lots, for each pair that a warehouse holds.
    Stock inLots() {
        Stock held;
        for (const auto& [pair, quantity] : inWarehouses())
            held[pair] = 0;
        for (const Row& row : firm.store.fetch(from(bgoods::table)))
            held[row[bgoods::goodno] + " " + row[bgoods::stno]] += row[bgoods::quantity];
        return held;
    }

    /// The lots that hold or owe something, as "G00001 A I00001".
    Stock byLot() {
        Stock held;
        for (const Row& row : firm.store.fetch(from(bgoods::table)))
            if (!row[bgoods::quantity].isZero())
                held[row[bgoods::goodno] + " " + row[bgoods::stno] + " " + row[bgoods::lotno]] += row[bgoods::quantity];
        return held;
    }

    /// What the stock report by warehouse shows, from the stored stock or worked out afresh from the documents.
    Stock reported(bool recomputed = false) {
        clerk.open("pdgqty");
        if (recomputed)
            clerk.click("recompute");
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        Stock shown;
        for (const Row& row : firm.outputs.at(0).report.rows)
            shown[row.value("goodno").toText() + " " + row.value("stno").toText()] += row.value("quantity").toDecimal();
        clerk.keys("{Esc}");
        return shown;
    }

    /// What a lot report shows, added up over the lots of each goods item and warehouse.
    Stock reportedByLot(const QString& form, const QString& quantity) {
        clerk.open(form);
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        Stock shown;
        for (const Row& row : firm.outputs.at(0).report.rows)
            shown[row.value("goodno").toText() + " " + row.value("stno").toText()] += row.value(quantity).toDecimal();
        clerk.keys("{Esc}");
        return shown;
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(FactoryFirm, StockTypedWithoutLotsAgreesByWarehouseByLotAndOnTheReports) {
    ASSERT_TRUE(firm.settings[setting::lotsModule]);

    // 100 and 170 received into warehouse A, each line into the lot that the slip's number gives it.
    type("input", "{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}100{Enter}5{Enter}G00002{Enter}170{Enter}2{Enter}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 100}, {"G00002 A", 170}}));

    // Two sales slips, typed as the road of their cells goes, which passes no lot.
    type("output", "{Enter}C00001{Enter}A{Enter}G00001{Enter}62{Enter}9{Enter}");
    type("output", "{Enter}C00001{Enter}A{Enter}G00002{Enter}98{Enter}4{Enter}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 38}, {"G00002 A", 72}}));
    EXPECT_EQ(inLots(), inWarehouses());

    // The count of warehouse A, each line's warehouse typed: the book that it shows is the stock report's, and one
    // screw is missing. Enter passes the book.
    const Stock before = reported();
    clerk.open("chkstock").keys("{Alt+A}{Enter}A{Enter}G00001{Enter}A{Enter}");
    EXPECT_EQ(Decimal::leading(clerk.cell(0, "baseqty")), before.at("G00001 A"));
    clerk.keys("37{Enter}{Enter}{Enter}G00002{Enter}A{Enter}");
    EXPECT_EQ(Decimal::leading(clerk.cell(1, "baseqty")), before.at("G00002 A"));
    clerk.keys("72{Enter}{Enter}{Enter}");
    EXPECT_EQ(Decimal::leading(clerk.cell(0, "tradeqty")), -1);
    clerk.keys("{F3}{Esc}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 37}, {"G00002 A", 72}}));
    EXPECT_EQ(inLots(), inWarehouses());

    // Ten screws to the shop, five washers lent and taken back by the lending slip's number.
    type("tran", "{Enter}A{Enter}B{Enter}G00001{Enter}10{Enter}{Enter}{Enter}");
    // Enter walks a lent line to its lot, which stays blank.
    clerk.open("borrow").keys("{Alt+A}{Enter}C00001{Enter}A{Enter}G00002{Enter}5{Enter}{Enter}{Enter}{Enter}{Enter}");
    EXPECT_EQ(clerk.cursor(), "lotno@0");
    clerk.keys("{F3}{Esc}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 27}, {"G00001 B", 10}, {"G00002 A", 67}}));
    clerk.open("retbor").keys("{Alt+A}{Enter}{Enter}L00001{Alt+R}{F6}{Enter}5{Enter}{F3}{Esc}");
    const Stock counted{{"G00001 A", 27}, {"G00001 B", 10}, {"G00002 A", 72}};
    EXPECT_EQ(inWarehouses(), counted);
    EXPECT_EQ(inLots(), counted);

    // The month's close counts what the settings say, and says so.
    clerk.open("monthp");
    QString coverage;
    for (const QLabel* label : clerk.form().findChildren<QLabel*>())
        coverage += label->text();
    EXPECT_THAT(coverage.toStdString(), HasSubstr("不計入：盤點、借貨、還貨、領料"));
    clerk.expect("處理結束").keys("{F3}{Esc}");
    QStringList closed;
    for (const Row& row : firm.store.fetch(from(mscost::table).orderBy({mscost::goodno})))
        closed << row[mscost::goodno] + " " + row[mscost::tradeqty].toString();
    EXPECT_THAT(closed, ElementsAre("G00001 38", "G00002 72"));

    EXPECT_EQ(reported(), counted);
    EXPECT_EQ(reported(true), counted);
    // The lot reports, worked out from the movements, add up to the same, the blank lot among the lots.
    EXPECT_EQ(reportedByLot("plgqty", "quantity"), counted);
    EXPECT_EQ(reportedByLot("pmonthlg", "qtyclose"), counted);
}

// A return typed by Enter from its customer to its lines, and a till sale of a firm that has not given the till a
// warehouse: neither may put stock in a warehouse without a code, which no report by warehouse would show.
TEST_F(FactoryFirm, NothingIsSavedWithABlankWarehouseAndTheCursorGoesToItsBox) {
    type("input", "{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}100{Enter}5{Enter}");
    const Stock received{{"G00001 A", 100}};

    // Enter passes the warehouse on its way from the customer to the lines.
    clerk.open("outpback").keys("{Alt+A}{Enter}C00001{Enter}");
    EXPECT_EQ(clerk.cursor(), "stno");
    clerk.keys("{Enter}G00001{Enter}5{Enter}");
    clerk.expect("未輸入退貨庫別,故不可存檔").keys("{F3}");
    EXPECT_EQ(clerk.cursor(), "stno");
    EXPECT_EQ(inWarehouses(), received);
    clerk.keys("A{Enter}{F3}{Esc}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 105}}));

    // The sales slip's warehouse, emptied, is refused the same way.
    clerk.open("output").keys("{Alt+A}{Enter}C00001{Enter}{Del}{Enter}G00001{Enter}5{Enter}9{Enter}");
    clerk.expect("未輸入出貨庫別,故不可存檔").keys("{F3}");
    EXPECT_EQ(clerk.cursor(), "stno");
    clerk.keys("{Esc}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 105}}));

    // The till of a new firm has no warehouse, and says so as it opens, beside the other settings that it lacks.
    firm.store.update(goods::table, {{goods::listprice, 50}}, goods::goodno == "G00001");
    clerk.expect("前台庫別未設定").expect("折扣代號").open("output3");
    clerk.keys("G00001{Enter}{F8}1000{Enter}");
    clerk.expect("未輸入庫別,故不可存檔").keys("{Enter}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 105}}));
    EXPECT_EQ(clerk.text("stextbox5"), "庫別號碼");
}

TEST_F(FactoryFirm, ACountWhoseLinesPassTheirWarehouseByEnterIsCountedInTheSlipsWarehouse) {
    type("input", "{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}100{Enter}5{Enter}G00002{Enter}170{Enter}2{Enter}");
    // The slip's warehouse is B, where nothing is yet; each line's own is passed by Enter.
    clerk.open("chkstock").keys("{Alt+A}{Enter}B{Enter}G00001{Enter}");
    EXPECT_EQ(clerk.cell(0, "stno"), "B");
    clerk.keys("{Enter}");
    EXPECT_EQ(Decimal::leading(clerk.cell(0, "baseqty")), 0);
    clerk.keys("4{Enter}{Enter}{Enter}G00002{Enter}{Enter}6{Enter}{Enter}{Enter}");
    EXPECT_EQ(clerk.cell(1, "stno"), "B");
    clerk.keys("{F3}{Esc}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 100}, {"G00001 B", 4}, {"G00002 A", 170}, {"G00002 B", 6}}));
    EXPECT_EQ(inLots(), inWarehouses());
    EXPECT_EQ(reported(true), inWarehouses());
}

// The roads by which a clerk corrects and recounts: a count typed at the first stop of its line, a saved count
// corrected by one, a second lot of the goods counted as one line, and a sale of the two lots with the lot chosen by
// keys.
TEST_F(FactoryFirm, EveryRoadOfACountLeavesTheWarehouseAtWhatWasCounted) {
    const auto expectStock = [&](const Stock& warehouses, const Stock& lots) {
        EXPECT_EQ(inWarehouses(), warehouses);
        EXPECT_EQ(byLot(), lots);
        EXPECT_EQ(reported(), warehouses);
        EXPECT_EQ(reported(true), warehouses);
    };
    // 100 received into I00001, 50 of them sold without a lot.
    type("input", "{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}100{Enter}5{Enter}");
    type("output", "{Enter}C00001{Enter}A{Enter}G00001{Enter}50{Enter}9{Enter}");
    expectStock({{"G00001 A", 50}}, {{"G00001 A I00001", 50}});

    // The count is typed at the first stop after the warehouse: the book is passed, not typed.
    clerk.open("chkstock").keys("{Alt+A}{Enter}A{Enter}G00001{Enter}{Enter}");
    EXPECT_EQ(clerk.cursor(), "factqty@0");
    clerk.keys("45{Enter}");
    EXPECT_EQ(Decimal::leading(clerk.cell(0, "baseqty")), 50);
    clerk.keys("{F3}{Esc}");
    expectStock({{"G00001 A", 45}}, {{"G00001 A I00001", 45}});

    // Corrected by one: the count keeps the book it was taken against.
    clerk.open("chkstock").keys("{Alt+E}{F6}{Enter}{Enter}");
    ASSERT_EQ(clerk.cursor(), "factqty@0");
    clerk.keys("44{Enter}");
    EXPECT_EQ(Decimal::leading(clerk.cell(0, "tradeqty")), -6);
    clerk.keys("{F3}{Esc}");
    expectStock({{"G00001 A", 44}}, {{"G00001 A I00001", 44}});

    // A second lot, and a count of both as one line: the four missing leave the lot received first.
    type("input", "{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}40{Enter}5{Enter}");
    expectStock({{"G00001 A", 84}}, {{"G00001 A I00001", 44}, {"G00001 A I00002", 40}});
    clerk.open("chkstock").keys("{Alt+A}{Enter}A{Enter}G00001{Enter}{Enter}");
    EXPECT_EQ(Decimal::leading(clerk.cell(0, "baseqty")), 84);
    clerk.keys("80{Enter}{F3}{Esc}");
    expectStock({{"G00001 A", 80}}, {{"G00001 A I00001", 40}, {"G00001 A I00002", 40}});
    QStringList counted;
    for (const Row& line :
         firm.store.fetch(from(sgitem::table).where(sgitem::tradeno == "H00002").orderBy({sgitem::lotno})))
        counted << QString("%1 %2 %3 %4")
                       .arg(line[sgitem::lotno], line[sgitem::baseqty].toString(), line[sgitem::factqty].toString(),
                            line[sgitem::tradeqty].toString());
    EXPECT_THAT(counted, ElementsAre("I00001 44 40 -4", "I00002 40 40 0"));

    // A sale of the two lots: Enter reaches the line's lot, and 代批號 fills it, keeping the quantity and price.
    clerk.open("output").keys("{Alt+A}{Enter}C00001{Enter}A{Enter}G00001{Enter}30{Enter}9{Enter}");
    ASSERT_EQ(clerk.cursor(), "lotno@0");
    clerk.keys("{Alt+L}{Down}{Enter}");
    EXPECT_EQ(clerk.cell(0, "lotno"), "I00002");
    EXPECT_EQ(Decimal::leading(clerk.cell(0, "tradeqty")), 30);
    EXPECT_EQ(Decimal::leading(clerk.cell(0, "saleprice")), 9);
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G00001"));
    clerk.keys("{F3}{Esc}");
    EXPECT_EQ(firm.store.value(opitem::saleprice, from(opitem::table).where(opitem::lotno == "I00002")), 9);
    expectStock({{"G00001 A", 50}}, {{"G00001 A I00001", 40}, {"G00001 A I00002", 10}});

    // Five of them returned to the supplier, the lot chosen by F2 in the cell at which Enter stops.
    clerk.open("inpback").keys("{Alt+A}{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}5{Enter}5{Enter}");
    ASSERT_EQ(clerk.cursor(), "lotno@0");
    clerk.keys("{F2}{Down}{Enter}");
    EXPECT_EQ(clerk.cell(0, "lotno"), "I00002");
    clerk.keys("{F3}{Esc}");
    expectStock({{"G00001 A", 45}}, {{"G00001 A I00001", 40}, {"G00001 A I00002", 5}});
}

} // namespace
} // namespace qnvex::app
