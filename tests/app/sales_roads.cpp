#include "support/sales_roads.h"

#include "app/forms.h"
#include "core/settings/dining_tables.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "salesdocs/touch_tables/lite_tables.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/kind.h"
#include "schema/tables/outp.h"
#include "schema/tables/psusermark.h"
#include "schema/tables/qkarea.h"
#include "schema/tables/qkmenu.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qkmmk.h"
#include "schema/tables/qktable.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "schema/tables/stock.h"
#include "support/files.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

namespace qnvex {
namespace {

/// Stores a row where the firm keeps its books.
void put(TestFirm& firm, const TableDef& table, const std::vector<std::pair<ColumnDef, Value>>& values) {
    Store& books = firm.session.books().store;
    Row row(table);
    for (const auto& [column, value] : values)
        row.set(column, value);
    transacted(books, [&] { books.insert(table, row); });
}

QString text(const Decimal& figure) {
    return figure.toString();
}

void closeEverything(Clerk& clerk) {
    while (!clerk.formName().isEmpty())
        clerk.run([form = &clerk.form()] { form->cancel(); });
}

/// A new slip of the layout for the sale's customer and warehouse, with the cursor in its first line.
Clerk& startSlip(Clerk& clerk, const char* layout, const Sale& sale) {
    return clerk.open(layout)
        .keys("{Alt+A}")
        .fill("ctmno", sale.customer)
        .fill("stno", sale.warehouse)
        .clickCell(0, "goodno");
}

void saveNew(Clerk& clerk) {
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
}

void sellOnTheSlipForm(TestFirm&, Clerk& clerk, const Sale& sale) {
    startSlip(clerk, "output", sale).keys(sale.goods + "{Enter}" + text(sale.quantity) + "{Enter}{Enter}");
    saveNew(clerk);
    closeEverything(clerk);
}

void sellInPackages(TestFirm&, Clerk& clerk, const Sale& sale) {
    startSlip(clerk, "output1", sale).keys(sale.goods + "{Enter}" + text(sale.quantity) + "{Enter}{Enter}{Enter}");
    saveNew(clerk);
    closeEverything(clerk);
}

void sellAtTheListPrice(TestFirm&, Clerk& clerk, const Sale& sale) {
    startSlip(clerk, "output2", sale)
        .keys(sale.goods + "{Enter}" + text(sale.quantity) + "{Enter}" + text(sale.price) + "{Enter}100{Enter}");
    saveNew(clerk);
    closeEverything(clerk);
}

/// An order or a quotation of the sale, brought into a new slip by 帶單據.
void bringInto(Clerk& clerk, const Sale& sale, const QString& keys) {
    clerk.open("output").keys("{Alt+A}").click("salcref").keys(keys);
    clerk.fill("stno", sale.warehouse);
    saveNew(clerk);
    closeEverything(clerk);
}

/// The customer's order for the sale, typed on the order form, brought into a slip.
void sellByAnOrder(TestFirm& firm, Clerk& clerk, const Sale& sale) {
    clerk.open("salc").keys("{Alt+A}").fill("ctmno", sale.customer).keys("{F6}" + sale.goods + "{Enter}");
    clerk.fill("tradeqty", text(sale.quantity));
    saveNew(clerk);
    closeEverything(clerk);
    bringInto(clerk, sale, firm.session.books().store.value(salc::salcno, from(salc::table)) + "{Enter}{F3}");
}

/// A quotation to the customer, typed on the quotation form, brought into a slip.
void sellByAQuotation(TestFirm& firm, Clerk& clerk, const Sale& sale) {
    clerk.open("quot").keys("{Alt+A}{Enter}" + sale.customer + "{Enter}" + sale.goods + "{Enter}" +
                            text(sale.quantity) + "{Enter}{Enter}");
    clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    closeEverything(clerk);
    bringInto(clerk, sale,
              "{Enter}" + firm.session.books().store.value(quot::quotno, from(quot::table)) + "{Enter}{F3}");
}

/// Rung up at the front till, for its walk-in customer, and paid in cash.
void sellAtTheTill(TestFirm&, Clerk& clerk, const Sale& sale) {
    clerk.open("output3").keys(sale.goods + "{Enter}{F3}" + text(sale.quantity) +
                               "{Enter}{F7}{F8}{Ctrl+A}10000{Enter}{Enter}");
    closeEverything(clerk);
}

/// The goods' tile touched, its quantity typed in the line's window, and the slip saved.
void sellByTheTiles(TestFirm&, Clerk& clerk, const Sale& sale) {
    clerk.open("touchsale").click("thobj1").clickCell(0, "tradeqty").click("shape9");
    clerk.fill("getkey1", text(sale.quantity)).fill("getkey2", text(sale.price)).click("okbtn");
    clerk.keys("{F3}");
    closeEverything(clerk);
}

/// So many of the goods placed at the customer's counter at the sale's price.
void place(TestFirm& firm, const Sale& sale, const Decimal& quantity) {
    Row placed(cabitem::table);
    placed.set(cabitem::goodno, sale.goods).set(cabitem::tradeqty, quantity);
    placed.set(cabitem::saleprice2, sale.price).set(cabitem::saleprice, sale.price);
    trade::save(firm.session.books(), trade::kinds::placement(),
                {Row(cabinet::table)
                     .set(cabinet::datadate, firm.session.today())
                     .set(cabinet::stno, sale.warehouse)
                     .set(cabinet::ctmno, sale.customer),
                 {placed}});
}

/// What sold off the customer's counter, of goods that a placement put there.
void sellOffTheCounter(TestFirm& firm, Clerk& clerk, const Sale& sale) {
    place(firm, sale, sale.quantity * 2);
    clerk.open("upoi").keys("{Alt+A}").fill("ctmno", sale.customer);
    clerk.keys("{F6}").fill("goodno", sale.goods).fill("tradeqty", text(sale.quantity));
    saveNew(clerk);
    closeEverything(clerk);
}

/// A file of one order, made a batch and the batch made slips.
void sellByTheBatchImport(TestFirm& firm, Clerk& clerk, const Sale& sale) {
    const QString path = firm.folder.filePath("orders.csv");
    putFile(path, ("訂單編號,客戶代號,貨品代號,數量,單價,庫別\r\nB1," + sale.customer + "," + sale.goods + "," +
                   text(sale.quantity) + "," + text(sale.price) + "," + sale.warehouse + "\r\n")
                      .toUtf8());
    firm.prompter.answerWhenever("存檔完畢", Answer::no);
    firm.prompter.expectFile(path);
    firm.prompter.expect("本批次共 1 筆訂單未轉銷貨單,是否轉入?", Answer::yes);
    firm.prompter.expect("轉入銷貨單 1 張");
    clerk.open("outpt").click("importbtn").click("makebtn");
    closeEverything(clerk);
}

/// A count of the customer's counter that finds fewer than stood there, the shortage billed on a slip (轉銷貨).
void billACountersShortage(TestFirm& firm, Clerk& clerk, const Sale& sale) {
    place(firm, sale, sale.quantity * 2);
    clerk.open("ctmgck").keys("{Alt+A}").fill("ctmno", sale.customer).click("bringcounter");
    clerk.clickCell(0, "qtyb").fill("qtyb", text(sale.quantity));
    saveNew(clerk);
    clerk.expect("轉檔成功,銷貨單號為:").keys("{Alt+V}");
    closeEverything(clerk);
}

/// The bill of a table paid at its checkout in cash, with change.
void payAtTheTablesCheckout(Clerk& clerk) {
    if (clerk.formName() == "tablepay")
        clerk.keys("1000{Enter}{Enter}{F3}");
}

/// Guests seated at the first table of the full map, the goods' tile touched once for each, and the bill settled
/// there (結帳) and paid.
void sellAtATable(TestFirm&, Clerk& clerk, const Sale& sale) {
    clerk.open("tablemap").click("Tablebtn1");
    for (int touched = 0; touched < sale.quantity.toInt(); ++touched)
        clerk.click("gbtn1");
    clerk.fill("inpeople", "2").click("savebtn");
    payAtTheTablesCheckout(clerk);
    closeEverything(clerk);
}

/// The same at a seat of the lite map.
void sellAtALiteTable(TestFirm&, Clerk& clerk, const Sale& sale) {
    clerk.open("litetablemap").click("Tablebtn1");
    for (int touched = 0; touched < sale.quantity.toInt(); ++touched)
        clerk.click("gbtn1");
    clerk.click("savebtn");
    payAtTheTablesCheckout(clerk);
    closeEverything(clerk);
}

/// The sale made on the slip form of a branch, which sends the day's set of DBF files, brought in here.
void importTheBranchsSet(TestFirm&, Clerk& clerk, const Sale& sale) {
    TestFirm branch;
    branch.session.user.code = "SA";
    openShop(branch, sale);
    QTemporaryDir folder;
    QString file;
    {
        Clerk there(branch, app::registerForms);
        sellOnTheSlipForm(branch, there, sale);
        const QString today = branch.session.format(branch.session.today()), picked = "yyyy/MM/dd";
        there.ask("outputo")
            .fill("tradedate", branch.session.today().toQDate().toString(picked))
            .fill("tradedate_to", branch.session.today().toQDate().toString(picked));
        there.fill("exportpath", folder.path());
        file = there.text("exportname1");
        there.expect("匯出成功").click("匯出").keys("{Esc}");
    }
    clerk.ask("outputi").fill("importpath", folder.filePath(file)).fill("duplicates", "1").fill("pricing", "1");
    clerk.expect("匯入存檔成功!").click("匯入資料").keys("{Esc}");
    closeEverything(clerk);
}

/// A return typed in a layout of the return form, of no slip named.
void takeBackTyped(Clerk& clerk, const char* layout, const Sale& sale, const QString& keysAfterGoods) {
    clerk.open(layout).keys("{Alt+A}").fill("ctmno", sale.customer).fill("stno", sale.warehouse);
    clerk.keys("{F6}" + sale.goods + "{Enter}" + keysAfterGoods);
    saveNew(clerk);
    closeEverything(clerk);
}

} // namespace

const std::vector<SaleRoad>& saleRoads() {
    static const std::vector<SaleRoad> roads{
        {slipForm, sellOnTheSlipForm},
        {"銷貨單 包裝", sellInPackages},
        {"銷貨單 定價", sellAtTheListPrice},
        {"銷貨單 帶訂單", sellByAnOrder},
        {"銷貨單 帶報價單", sellByAQuotation},
        {"前檯收銀", sellAtTheTill, true},
        {"觸控銷貨", sellByTheTiles},
        {"餐廳桌位圖", sellAtATable, true},
        {"簡易桌位圖", sellAtALiteTable, true},
        {"寄售銷貨", sellOffTheCounter},
        {"寄售盤點 轉銷貨", billACountersShortage},
        {"銷貨整批匯入", sellByTheBatchImport},
        {"銷貨資料匯入", importTheBranchsSet},
    };
    return roads;
}

const std::vector<ReturnRoad>& returnRoads() {
    static const std::vector<ReturnRoad> roads{
        {"銷貨退回單", slipForm,
         [](TestFirm&, Clerk& clerk, const Sale& sale, const QString&) {
             takeBackTyped(clerk, "outpback", sale, text(sale.returned) + "{Enter}");
         }},
        {"銷貨退回單 代銷貨", slipForm,
         [](TestFirm&, Clerk& clerk, const Sale& sale, const QString& slip) {
             clerk.open("outpback").keys("{Alt+A}").fill("otradeno", slip).click("copyslip");
             clerk.keys("{F6}{Enter}{Enter}" + text(sale.returned) + "{Enter}");
             saveNew(clerk);
             closeEverything(clerk);
         }},
        {"銷貨退回單 包裝", slipForm,
         [](TestFirm&, Clerk& clerk, const Sale& sale, const QString&) {
             takeBackTyped(clerk, "outpback2", sale, text(sale.returned) + "{Enter}{Enter}{Enter}");
         }},
        {"銷貨退回單 定價", slipForm,
         [](TestFirm&, Clerk& clerk, const Sale& sale, const QString&) {
             takeBackTyped(clerk, "outpback3", sale, text(sale.returned) + "{Enter}{Enter}100{Enter}");
         }},
        {"前檯收銀 退貨", "前檯收銀",
         [](TestFirm&, Clerk& clerk, const Sale& sale, const QString&) {
             clerk.open("output3").keys(sale.goods + "{Enter}{F3}-" + text(sale.returned) +
                                        "{Enter}{F7}{F8}{Enter}{Enter}");
             closeEverything(clerk);
         },
         true},
    };
    return roads;
}

const SaleRoad& saleRoad(const QString& name) {
    const auto& roads = saleRoads();
    const auto road = std::ranges::find(roads, name, &SaleRoad::name);
    if (road == roads.end())
        throw std::logic_error(("no such road: " + name).toStdString());
    return *road;
}

void openShop(TestFirm& firm, const Sale& sale) {
    Settings& settings = firm.settings;
    settings.set(setting::amountDecimals, 0);
    settings.set(setting::cashierWarehouse, sale.warehouse);
    put(firm, sales::table, {{sales::salesno, "S1"}, {sales::salesname, "王小明"}});
    // The clerk who logs in, whom the till, the touch screens and the lite tables take for the salesperson.
    put(firm, sales::table, {{sales::salesno, firm.session.user.code}, {sales::salesname, "林店長"}});
    put(firm, stock::table, {{stock::stno, sale.warehouse}, {stock::stname, "門市"}});
    put(firm, kind::table, {{kind::line_no, "K1"}, {kind::kindno, "茶具"}, {kind::sortno, 1}});
    put(firm, ctm::table,
        {{ctm::ctmno, sale.customer},
         {ctm::ctmname, "永和茶行"},
         {ctm::salesno, "S1"},
         {ctm::credit, 1000000},
         {ctm::taxmark, 1}});
    put(firm, ctm::table,
        {{ctm::ctmno, "9999"}, {ctm::ctmname, "現金客"}, {ctm::salesno, "S1"}, {ctm::credit, 1000000}});
    put(firm, goods::table,
        {{goods::goodno, sale.goods},
         {goods::goodname, "紫砂茶壺"},
         {goods::unit, "個"},
         {goods::punit1, "個"},
         {goods::pquan1, 1},
         {goods::kindno, "茶具"},
         {goods::listprice, sale.price},
         {goods::scost, sale.cost}});
    // A menu of the goods for the ordering screens, a dining room of two tables and a lite area of four seats, whose
    // openings nobody verifies.
    settings.set(setting::tableOpeningVerified, false);
    put(firm, qkmenu::table, {{qkmenu::tsmno, "M1"}, {qkmenu::tsmname, "茶點"}});
    put(firm, qkmmk::table, {{qkmmk::tsmno, "M1"}, {qkmmk::pkno, 1}, {qkmmk::line_no, 1}, {qkmmk::mkdname, "茶具"}});
    put(firm, qkmmg::table,
        {{qkmmg::tsmno, "M1"},
         {qkmmg::kpkno, 1},
         {qkmmg::pkno, 1},
         {qkmmg::line_no, 1},
         {qkmmg::goodno, sale.goods},
         {qkmmg::goodname2, "紫砂茶壺"},
         {qkmmg::listprice, sale.price}});
    for (int key : {1, 2})
        put(firm, qktable::table,
            {{qktable::areano, "A"},
             {qktable::pkno, key},
             {qktable::tableno, QString::number(key)},
             {qktable::line_no, key},
             {qktable::tbleft, 10 + 110 * (key - 1)},
             {qktable::tbtop, 10},
             {qktable::tbwidth, 100},
             {qktable::tbheight, 80}});
    put(firm, qkarea::table, {{qkarea::areano, "A"}, {qkarea::imaxno, 2}});
    // The clerk who logs in serves the tables as the salesperson.
    put(firm, psusermark::table, {{psusermark::logno, firm.session.user.code}, {psusermark::salesno, "S1"}});
    salesdocs::touch_tables::makeLiteArea(firm.session.books().store, "L", 4, 90);
    trade::save(firm.session.books(), trade::kinds::stockReceipt(),
                {Row(instock::table).set(instock::datadate, firm.session.today()),
                 {Row(insitem::table)
                      .set(insitem::goodno, sale.goods)
                      .set(insitem::tradeqty, sale.quantity * 10)
                      .set(insitem::stno, sale.warehouse)
                      .set(insitem::cost, sale.cost)}});
}

} // namespace qnvex
