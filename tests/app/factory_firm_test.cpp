// A new firm at factory settings, with lots on as shipped, worked through the forms by keys as a clerk types: goods
// received into a lot, sold without one, counted, moved to another warehouse, lent and taken back, and the month
// closed. The stock that the documents leave must agree with itself wherever it is kept.

#include "app/forms.h"
#include "core/settings/modules.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/bitem.h"
#include "schema/tables/britem.h"
#include "schema/tables/chitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/mscost.h"
#include "schema/tables/opitem.h"
#include "schema/tables/retitem.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/smpitemp.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "schema/tables/tritem.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/form/document_form.h"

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
            transacted(store, [&] {
                store.insert(stock::table, Row(stock::table).set(stock::stno, code).set(stock::stname, name));
            });
        transacted(store, [&] {
            store.insert(sup::table, Row(sup::table).set(sup::supno, "V00001").set(sup::supname, "永豐五金"));
            store.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C00001").set(ctm::ctmname, "大安水電行"));
        });
        for (const auto& [code, name] : {std::pair{"G00001", "不鏽鋼螺絲"}, {"G00002", "墊片"}})
            transacted(store, [&] {
                return store.insert(
                    goods::table,
                    Row(goods::table).set(goods::goodno, code).set(goods::goodname, name).set(goods::unit, "支"));
            });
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

    /// A report's rows, previewed from its form, added up by the key of each.
    Stock addedUp(const QString& form, const std::function<QString(const Row&)>& keyOf,
                  const std::function<Decimal(const Row&)>& valueOf) {
        clerk.open(form);
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        Stock shown;
        for (const Row& row : firm.outputs.at(0).report.rows)
            shown[keyOf(row)] += valueOf(row);
        clerk.keys("{Esc}");
        return shown;
    }

    /// What a lot report shows, added up over the lots of each goods item and warehouse.
    Stock reportedByLot(const QString& form, const QString& quantity) {
        return addedUp(
            form, [](const Row& row) { return row.value("goodno").toText() + " " + row.value("stno").toText(); },
            [&](const Row& row) { return row.value(quantity).toDecimal(); });
    }

    /// What a report values each goods item at: its rows' quantities at their cost.
    Stock worth(const QString& form, const QString& cost) {
        return addedUp(
            form, [](const Row& row) { return row.value("goodno").toText(); },
            [&](const Row& row) { return row.value("quantity").toDecimal() * row.value(cost).toDecimal(); });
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
    // screw is missing. Enter passes the book, and the lot where the goods have one lot in the warehouse.
    const Stock before = reported();
    clerk.open("chkstock").keys("{Alt+A}{Enter}A{Enter}G00001{Enter}A{Enter}");
    EXPECT_EQ(Decimal::leading(clerk.cell(0, "baseqty")), before.at("G00001 A"));
    clerk.keys("37{Enter}{Enter}G00002{Enter}A{Enter}");
    EXPECT_EQ(Decimal::leading(clerk.cell(1, "baseqty")), before.at("G00002 A"));
    clerk.keys("72{Enter}{Enter}");
    EXPECT_EQ(Decimal::leading(clerk.cell(0, "tradeqty")), -1);
    clerk.keys("{F3}{Esc}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 37}, {"G00002 A", 72}}));
    EXPECT_EQ(inLots(), inWarehouses());

    // Ten screws to the shop, five washers lent and taken back by the lending slip's number.
    type("tran", "{Enter}A{Enter}B{Enter}G00001{Enter}10{Enter}{Enter}");
    // Enter walks a lent line from its price to the next line, past the cells that returns write and past its lot,
    // which stays blank: the goods have one lot in the warehouse.
    clerk.open("borrow").keys("{Alt+A}{Enter}C00001{Enter}A{Enter}G00002{Enter}5{Enter}{Enter}");
    EXPECT_EQ(clerk.cursor(), "goodno@1");
    clerk.keys("{F3}{Esc}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 27}, {"G00001 B", 10}, {"G00002 A", 67}}));
    clerk.open("retbor").keys("{Alt+A}{Enter}{Enter}L00001{Alt+R}{F6}{Enter}3{Enter}{F3}{Esc}");
    // Two are still out: a second return of five would make three from nowhere, and is typed again.
    clerk.open("retbor").keys("{Alt+A}{Enter}{Enter}L00001{Alt+R}{F6}{Enter}5{Enter}");
    clerk.expect("借貨單 L00001 貨品代號:G00002 未還數量為2,本次還貨5超過未還數量").keys("{F3}");
    EXPECT_EQ(clerk.cursor(), "saleprice@0");
    clerk.keys("{Shift+Tab}2{Enter}{F3}{Esc}");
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
    transacted(firm.store, [&] {
        firm.store.update(goods::table, {{goods::listprice, 50}}, goods::goodno == "G00001");
    });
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
    clerk.keys("4{Enter}{Enter}G00002{Enter}{Enter}6{Enter}{Enter}");
    EXPECT_EQ(clerk.cell(1, "stno"), "B");
    clerk.keys("{F3}{Esc}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 100}, {"G00001 B", 4}, {"G00002 A", 170}, {"G00002 B", 6}}));
    EXPECT_EQ(inLots(), inWarehouses());
    EXPECT_EQ(reported(true), inWarehouses());
}

// What the stock is worth by lot is what it is worth by goods: goods received into a lot, sold without one, returned
// and counted over into the blank lot, and made from a bill of materials into a lot of their own. The goods master
// gives each item its standard cost, at which the firm's settings value stock, and the product its average cost as
// well, at which it is received.
TEST_F(FactoryFirm, TheLotsAreWorthWhatTheStockIsWorth) {
    Store& store = firm.store;
    for (const auto& [code, cost] : {std::pair{"G00001", 5}, {"G00002", 2}})
        transacted(store, [&] { store.update(goods::table, {{goods::scost, Decimal(cost)}}, goods::goodno == code); });
    transacted(store, [&] {
        store.insert(goods::table, Row(goods::table)
                                       .set(goods::goodno, "G00003")
                                       .set(goods::goodname, "螺絲組")
                                       .set(goods::unit, "組")
                                       .set(goods::cost, 12)
                                       .set(goods::scost, 12));
    });
    for (const auto& [part, quantity] : {std::pair{"G00001", 2}, {"G00002", 1}})
        transacted(store, [&] {
            return store.insert(bitem::table, Row(bitem::table)
                                                  .set(bitem::prodno, "G00003")
                                                  .set(bitem::goodno, part)
                                                  .set(bitem::bomqty, Decimal(quantity)));
        });

    type("input", "{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}100{Enter}5{Enter}G00002{Enter}170{Enter}2{Enter}");
    type("output", "{Enter}C00001{Enter}A{Enter}G00001{Enter}62{Enter}9{Enter}");
    // Three screws come back, and two washers more than the book are counted, neither into a lot.
    clerk.open("outpback").keys("{Alt+A}").fill("ctmno", "C00001").fill("stno", "A").keys("{F6}G00001{Enter}3{Enter}");
    clerk.keys("{F3}{Esc}");
    clerk.open("chkstock").keys("{Alt+A}{Enter}A{Enter}G00002{Enter}A{Enter}172{Enter}{F3}{Esc}");
    // Four sets made into lot M1, their materials issued by the bill.
    clerk.open("smop").keys("{Alt+A}").fill("deptno", "D1").keys("{Alt+G}");
    clerk.fill("goodno", "G00003").fill("stno", "A").fill("tradeqty", "4");
    clerk.clickCell(0, "goodname", Qt::RightButton, "xbrowse2").fill("lotno", "M1").keys("{F3}");
    clerk.keys("{Alt+N}").click("explode").keys("{F3}");
    clerk.expect("轉檔成功，入庫單號為：").click("convert").keys("{Esc}");
    EXPECT_EQ(inWarehouses(), (Stock{{"G00001 A", 33}, {"G00002 A", 168}, {"G00003 A", 4}}));
    EXPECT_EQ(inLots(), inWarehouses());

    // By goods, as the stock value report values them: 33 x 5, 168 x 2 and 4 x 12. By lot, each lot at its own cost
    // and the blank lot at the goods'.
    const Stock byGoods = worth("pdgtot", "cost");
    EXPECT_EQ(byGoods, (Stock{{"G00001", 165}, {"G00002", 336}, {"G00003", 48}}));
    EXPECT_EQ(worth("plgqty", "inprice"), byGoods);
}

/// One line of a stock document as a clerk types it: the keys from New to the first line, then its cells.
struct TypedLine {
    const char* form;
    const char* header;
    std::vector<std::pair<QString, QString>> cells;
    const TableDef& lines;
    QString quantity;
    /// The cell that keeps its figure besides the quantity, where the layout shows one.
    QString price = {};
    bool hasLotCell = true;
};

// 代批號 on a line that has its goods and quantity: in every stock document that line takes the lot chosen and keeps
// its quantity and price, as on the sales slip, and no line of the whole lot is added. F2 in the lot cell chooses
// too.
TEST_F(FactoryFirm, ALotChosenForATypedLineGoesOntoThatLineInEveryStockDocument) {
    type("input", "{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}100{Enter}5{Enter}");
    type("input", "{Enter}V00001{Enter}{Enter}A{Enter}G00001{Enter}40{Enter}5{Enter}");
    const std::vector<TypedLine> documents{
        {"chkstock", "{Enter}A{Enter}", {{"goodno", "G00001"}, {"factqty", "30"}}, sgitem::table, "factqty"},
        {"smop", "{F6}", {{"goodno", "G00001"}, {"tradeqty", "7"}, {"stno", "A"}}, smpitemp::table, "tradeqty"},
        {"borrow",
         "{Enter}C00001{Enter}A{Enter}",
         {{"goodno", "G00001"}, {"tradeqty", "7"}, {"saleprice", "3"}},
         britem::table,
         "tradeqty",
         "saleprice"},
        {"retbor",
         "{F6}",
         {{"goodno", "G00001"}, {"returqty", "7"}, {"saleprice", "3"}},
         retitem::table,
         "returqty",
         "saleprice"},
        {"tran", "{Enter}A{Enter}B{Enter}", {{"goodno", "G00001"}, {"tradeqty", "7"}}, tritem::table, "tradeqty"},
        {"instock",
         "{F6}",
         {{"goodno", "G00001"}, {"tradeqty", "7"}, {"stno", "A"}, {"cost", "6"}},
         insitem::table,
         "tradeqty",
         "cost",
         false},
        {"change",
         "{F6}{Left}{Space}",
         {{"goodno", "G00001"}, {"tradeqty", "7"}, {"stno", "A"}},
         chitem::table,
         "tradeqty"},
    };
    const auto firstLine = [&] { return dynamic_cast<trade::DocumentForm&>(clerk.form()).items[0]; };
    for (const TypedLine& document : documents) {
        SCOPED_TRACE(document.form);
        clerk.open(document.form).keys("{Alt+A}");
        // The return is typed without a lending slip, into the warehouse that its header names.
        if (QString(document.form) == "retbor")
            clerk.fill("ctmno", "C00001").fill("stno", "A");
        clerk.keys(document.header);
        for (const auto& [cell, typed] : document.cells)
            clerk.fill(cell, typed);
        const QString quantity = clerk.cell(0, document.quantity);
        const QString price = document.price.isEmpty() ? QString() : clerk.cell(0, document.price);
        if (document.hasLotCell) {
            clerk.clickCell(0, "lotno").keys("{F2}{Enter}");
            EXPECT_EQ(firstLine().value("lotno").toText(), "I00001");
        }
        clerk.clickCell(0, "goodno").keys("{Alt+L}");
        // The lots of the line's goods, to choose one from; not the lots of the warehouse to bring in as lines.
        EXPECT_EQ(clerk.formName(), "seeklot");
        clerk.keys(clerk.formName() == "seeklot" ? "{Down}{Enter}" : "{Esc}");
        EXPECT_EQ(firstLine().value("lotno").toText(), "I00002");
        EXPECT_EQ(clerk.cell(0, document.quantity), quantity);
        if (!document.price.isEmpty()) {
            EXPECT_EQ(clerk.cell(0, document.price), price);
        }
        QStringList typed = clerk.column("goodno");
        typed.removeAll("");
        EXPECT_THAT(typed, ElementsAre("G00001"));
        clerk.keys("{F3}{Esc}");
        QStringList stored;
        for (const Row& line : firm.store.fetch(from(document.lines)))
            stored << line.value("lotno").toText() + " " + line.value(Name(document.quantity)).toDecimal().toString();
        EXPECT_THAT(stored, ElementsAre("I00002 " + Decimal::leading(quantity).toString()));
    }
}

// With lots off the stock documents have no lot to show.
TEST_F(FactoryFirm, TheStockDocumentsShowNoLotWithLotsOff) {
    firm.settings.set(setting::lotsModule, false);
    for (const char* form : {"chkstock", "smop", "borrow", "retbor", "tran"}) {
        clerk.open(form);
        EXPECT_FALSE(clerk.sees("lotno")) << form;
        clerk.keys("{Esc}");
    }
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
