/*
 * Works through the goods records of a small firm: entering, copying and editing items, issuing
 * barcodes and codes, keeping prices, and printing lists and labels, with the categories and
 * warehouses that go with them. Most tests type into a form through the clerk and then read the
 * store or the recorded outputs. Messages are announced with expect() before the keys that raise
 * them. Settings and rights are set before the form that depends on them is opened.
 */
#include "core/session/site_files.h"
#include "core/settings/custom_fields.h"
#include "core/settings/import.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "framework/kinds/report_form.h"
#include "goods_fixture.h"
#include "masterdata/goods/records.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/gpprice.h"
#include "schema/tables/kind.h"
#include "schema/tables/stock.h"
#include "support/outside_readers.h"
#include "support/transacted.h"

namespace qnvex {
namespace {

using testing::ElementsAre;
using Goods = FirmWithGoods;

TEST_F(Goods, ANewItemIsNumberedCopiedAndCompleted) {
    // The new item is numbered on from this code and becomes G00043.
    firm.add(goods::table, {{goods::goodno, "G00042"}});
    firm.add(kind::table, {{kind::kindno, "螺絲"}, {kind::mkindno, "緊固件"}, {kind::bkindno, "五金"}});
    firm.settings.set(setting::defaultGoodsPhotoName, true);
    firm.settings.set(setting::goodsPhotoFolder, "D:\\PIC");
    firm.settings.set(setting::dealerPrices, true);
    for (const auto& shown : setting::goodsFieldsShown)
        firm.settings.set(shown, true);

    // The order matters: the main group is typed before the category. The category then fills in
    // mkindno from its own record, but leaves the typed 雜項 in bkindno instead of replacing it with
    // 五金.
    clerk.open("goods").keys("{Alt+A}{Alt+Q}A1{F3}").fill("bkindno", "雜項").fill("kindno", "螺絲");
    clerk.click("lookmkind").keys("{Esc}").photograph();
    clerk.click("MORE")
        .click("notaxmk")
        .click("zmark")
        .click("詳細規格")
        .keys("鍍鋅")
        .photograph()
        .keys("{Esc}")
        .photograph()
        .keys("{F3}");
    clerk.click("自定欄位").fill("udcname25", "防鏽").photograph().keys("{F3}");
    clerk.click("6-10欄").fill("listprice7", "88").photograph().keys("{F3}");
    clerk.click("批量價位").fill("maxqty3", "500").photograph().keys("{F3}");
    // The box works out a product: 1.2 * 0.5 is stored as a unitgw of 0.6.
    clerk.click("getgw").keys("1.2*0.5{Enter}").photograph().keys("{F3}");
    save();

    const Row item = stored("G00043");
    // Tells what the copy takes from what it leaves: mprice3 comes over from A1 as 99, while the
    // stock of 50 does not and starts at 0. The photo path is put together from the folder and the
    // new code, so it must follow the numbering.
    const std::pair<ColumnDef, Value> expected[] = {
        {goods::goodname, "六角螺絲"},
        {goods::mprice3, 99},
        {goods::quantity, 0},
        {goods::mkindno, "緊固件"},
        {goods::bkindno, "雜項"},
        {goods::notaxmk, 1},
        {goods::zmark, 0},
        {goods::desc11, "鍍鋅"},
        {goods::udcname25, "防鏽"},
        {goods::listprice7, 88},
        {goods::maxqty3, 500},
        {goods::unitgw, 0.6_d},
        {goods::dts, "QN-進銷存貨"},
        {goods::photopath, "D:\\PIC\\G00043"},
        {goods::datadate, firm.session.today()},
    };
    for (const auto& [column, value] : expected)
        EXPECT_EQ(item.value(column.name), value) << column.name.view();
}

/// Every number shows its decimals, as the stock and the prices beside it do.
TEST_F(Goods, ShowsItsFiguresWithTheirDecimals) {
    clerk.open("goods").keys("{Alt+A}");
    // Quantities show two decimals, gw three and unitgw four, even while they are zero.
    EXPECT_EQ(QStringList({clerk.text("pquan"), clerk.text("pquan1"), clerk.text("gw"), clerk.text("unitgw"),
                           clerk.text("quantity")}),
              QStringList({"0.00", "0.00", "0.000", "0.0000", "0.00"}));
}

TEST_F(Goods, ATypedCodeMustBeFreeAndNotBlank) {
    // With this setting a new item starts without a code, so both the saving and the copying with
    // {Alt+Q} are refused until one is typed.
    firm.settings.set(setting::goodsNumbering, 1);
    clerk.open("goods").keys("{Alt+A}A1").expect("此編號已存在檔內").keys("{F3}{Esc}");
    clerk.expect("貨品代號不可空白!").keys("{F3}").expect("請先輸入貨品代號").keys("{Alt+Q}").fill("goodno", "C3");
    // A barcode that A1 already has brings a message but does not stop the item from being saved.
    clerk.expect("有相同之條碼編號,貨品代號為 A1").fill("gbarcode", "4710000000016");
    save();
    // The helper returns an unstored row for an unknown code, so the id is what proves that C3 was
    // saved.
    EXPECT_NE(stored("C3").id(), 0);
}

TEST_F(Goods, AnItemStoredFirstWithABarcodeIsToldOfTheOtherThatSharesIt) {
    firm.add(goods::table, {{goods::goodno, "Z9"}, {goods::gbarcode, "4710000000016"}});
    clerk.open("goods", {.key = "A1"}).keys("{Alt+E}");
    // A1 has this barcode itself and was stored first, so a search that stopped at the first match
    // would name the record being edited. The message must name Z9.
    clerk.expect("有相同之條碼編號,貨品代號為 Z9").fill("gbarcode", "4710000000016");
}

TEST_F(Goods, ASaleDuringAnEditIsKept) {
    clerk.open("goods", {.key = "A1"}).keys("{Alt+E}").fill("listprice", "130");
    // Changes the stock behind the open form, which read 50 before. Saving has to write the new
    // price without putting the old 50 back over the 45.
    transacted(firm.store, [&] { firm.store.update(goods::table, {{goods::quantity, 45}}, goods::goodno == "A1"); });
    save();
    EXPECT_EQ(stored("A1")[goods::listprice], 130);
    EXPECT_EQ(stored("A1")[goods::quantity], 45);
}

TEST_F(Goods, ADoubleClickEnlargesThePictureOfTheRecordBeingEdited) {
    QImage red(40, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    // Saved in the firm's own folder, so the bare file name typed below is enough to find it.
    red.save(firm.folder.filePath("bolt.png"));
    clerk.open("goods").keys("{Alt+E}").doubleClick("photopath");
    ASSERT_EQ(clerk.formName(), "goodspg");
    clerk.fill("photopath", "bolt.png").photograph().keys("{F3}").photograph("goods_picture");
    save();
    EXPECT_EQ(stored("A1")[goods::photopath], "bolt.png");
}

// Twelve typed digits get the EAN-13 check digit. For 001234567899 the digits in odd places add up
// to 25 and those in even places to 29; 25 + 3 * 29 = 112, and 8 more make a multiple of ten. An
// empty entry goes on from the last number accepted.
TEST_F(Goods, BarcodesGoOnFromTheLastOneTyped) {
    const auto issue = [this](const char* typed) { return masterdata::issueBarcode(firm.store, typed); };
    // Nothing has been typed yet, so there is no number to go on from.
    EXPECT_THROW(issue(""), Refusal);
    EXPECT_EQ(issue("001234567899"), "0012345678998");
    // Eleven digits, and then a letter among twelve characters, are refused. Neither changes the
    // remembered number, as the next call shows.
    EXPECT_THROW(issue("47100000000"), Refusal);
    EXPECT_THROW(issue("47100000000X"), Refusal);
    // 001234567899 + 1 carries to 001234567900, whose check digit is 1.
    EXPECT_EQ(issue(""), "0012345679001");
    // The highest twelve-digit number is itself accepted; the one after it would need thirteen
    // digits, so the next call must refuse.
    issue("999999999999");
    EXPECT_THROW(issue(""), Refusal);
}

TEST_F(Goods, TheQuickAddNumbersByGroupAndNeverStoresACodeTwice) {
    firm.settings.set(setting::goodsNumbering, 2);
    firm.settings.set(setting::dealerPrices, true);
    // The question mark asks for the next code of the group AB, whose numbers have four digits
    // here. The item then takes over A1's figures, such as the scost of 80.
    clerk.ask("newgoods", {.key = "?AB"}).keys("{Alt+Q}A1{F3}").photograph().keys("{F3}");
    EXPECT_EQ(clerk.answer()->rows[0][goods::goodno], "AB0001");
    EXPECT_EQ(stored("AB0001")[goods::scost], 80);

    clerk.ask("newgoods", {.key = "B2"}).expect("此編號已存在檔內").keys("{F3}{Esc}");
    // Three goods from the fixture and AB0001; the refused B2 has added nothing.
    EXPECT_EQ(firm.store.count(from(goods::table)), 4);
}

TEST_F(Goods, PackageAndCustomerPricesAreStoredForTheShownItem) {
    firm.add(ctm::table, {{ctm::ctmno, "C1"}});
    clerk.open("goods", {.key = "A10"}).click("包裝價目").fill("gprice12", "280").photograph().keys("{F3}");
    // Two prices for the same customer and item are entered on purpose: both must be kept, and the
    // remark tells them apart below.
    clerk.click("客戶售價")
        .keys("{Alt+E}C1{Enter}")
        .fill("saleprice", "28")
        .keys("{Down}C1{Enter}")
        .fill("saleprice", "26")
        .fill("remark", "百箱以上")
        .photograph()
        .expect("存檔完畢!")
        .keys("{F3}");

    EXPECT_EQ(firm.store.value(gpprice::gprice12, from(gpprice::table).where(gpprice::goodno == "A10")), 280);
    EXPECT_EQ(firm.store.value(cgitem::saleprice, from(cgitem::table).where(cgitem::remark == "")), 28);
    EXPECT_EQ(firm.store.count(from(cgitem::table).where(cgitem::goodno == "A10" && cgitem::ctmno == "C1")), 2);
    // Saving the customer's prices also leaves a record for the customer in ctmgood.
    EXPECT_TRUE(firm.store.any(from(ctmgood::table).where(ctmgood::ctmno == "C1")));
}

TEST_F(Goods, CostsAreKeptFromAUserWhoMayNotSeeThem) {
    firm.settings.set(setting::userRights, true);
    firm.session.user.seesCosts = false;
    for (const char* form : {"goods", "goodsn", "newgoods"}) {
        EXPECT_FALSE(clerk.ask(form).sees("cost")) << form;
        clerk.keys("{Esc}");
    }
    // Whole, as an export hands them to a site's script.
    auto& listing = static_cast<ReportForm&>(clerk.ask("pgoods").form());
    // A1 costs 77 in the store, so a sum of 0 shows that the figures are taken out of the rows
    // themselves and not merely hidden on the form.
    EXPECT_EQ(listing.gather(ReportForm::Gathering::whole).rows.sum(goods::cost), 0);
}

TEST_F(Goods, ListsPrintInEveryLayoutAndByTheirFilters) {
    Form& form = clerk.ask("pgoods").photograph().form();
    // Sets the given entries, prints, and returns the codes printed. The entries are put back
    // afterwards, so each call starts from the form's defaults and no filter carries over to the
    // next.
    const auto printed = [&](std::vector<std::pair<ColumnDef, Value>> entries) {
        const Row before = form.entries();
        for (const auto& [column, value] : entries)
            form.set(column, value);
        form.refresh();
        clerk.keys("{Alt+V}");
        form.entry().row = before;
        return codes(firm.outputs.back().report.rows);
    };
    for (int type = 1; type <= 7; ++type) {
        printed({{integerColumn("type"), type}});
        EXPECT_THAT(firm.outputs.back().texts(), testing::Contains("六角螺絲"));
    }
    // The ends are given the wrong way round and still mean 5 to 100: A10 at 30 and B2 at 5 are
    // in, A1 at 120 is out.
    EXPECT_THAT(printed({{goods::listprice, 100}, {rangeEnd(goods::listprice), 5}}), ElementsAre("A10", "B2"));
    // The list asks for A1 and B2, and the second filter drops B2, which is discontinued. A10 is
    // not caught by the A1 in the list.
    EXPECT_THAT(printed({{codeList(goods::goodno), ",A1,B2"}, {goods::stopmark, 2}}), ElementsAre("A1"));
    // A1 is the one item with a supplier, S1, whose csmark is set.
    EXPECT_THAT(printed({{logicalColumn("consigned"), true}}), ElementsAre("A1"));
    EXPECT_THAT(printed({{integerColumn("sort"), 2}}), ElementsAre("A10", "B2", "A1"));
}

/// The listing leaves eight totals, counted from 1, for its export program to fill and a total row to write.
TEST_F(Goods, TheListingsExportProgramHasTotalsToFill) {
    // The script is found by its name in the prg folder. Slot 0 of nFuntot is not used, so length
    // - 1 gives the eight totals; with the three goods of the fixture, slot 2 becomes 8/3.
    writeSiteFile(firm.session.folder, "prg", "ex_pgoods.js", R"js(
        nfieldn = 2, nmidcol = 1, cfunction = "貨品", nheadline = 0, ncontentline = 1, nlinetype = 1
        cFldtype1 = "C,0,10.0,21,10,00,貨號,goodno"
        cFldtype2 = "C,0,10.0,21,10,00,筆數,NULL"
        nFuntot[2] = nFuntot.length - 1 + "/" + rows.length, cEndprg = "pctmtott_e"
        eprint())js");
    clerk.ask("pgoods").keys("{Alt+E}");
    const QString file = firm.prompter.openedFiles.value(0);
    EXPECT_EQ(spreadsheetRows(file).last(), QString("'合計：'|'8/%1'|' '").arg(firm.store.count(from(goods::table))));
}

TEST_F(Goods, LabelsPrintAsOftenAsAskedOnBothPapers) {
    for (int paper : {1, 2}) {
        clerk.ask("plabelg").photograph().form().set(integerColumn("paper"), paper);
        // In the editor A1 gets two labels, A10 none, and B2 keeps the one it starts with. The
        // first paper takes one label to a page, hence three pages; the second holds all of them
        // on one.
        clerk.keys("{Alt+V}2{Down}0").photograph().keys("{F3}{Esc}");
        EXPECT_THAT(codes(firm.outputs.back().report.rows), ElementsAre("A1", "A1", "B2"));
        EXPECT_EQ(firm.outputs.back().pages.pages.size(), paper == 1 ? 3 : 1);
    }
}

TEST_F(Goods, CategoriesAreNumberedAndSortedOnlyWithTheRightToEdit) {
    firm.add(kind::table, {{kind::line_no, "K0001"}, {kind::kindno, "NUT"}, {kind::mkindno, "緊固件"}});
    clerk.open("kind").keys("{Alt+A}BOLT").click("lookmkind").photograph().keys("{Enter}").photograph();
    save();
    clerk.click("排序").keys("{Right}").expect("排序完成").keys("{F3}{Esc}");
    // Sorting writes the places into sortno, so the category now in first place is found by 1. It
    // is the new one, with the code after K0001.
    const Row added = *firm.store.first(from(kind::table).where(kind::sortno == 1));
    EXPECT_EQ(added[kind::line_no], "K0002");
    EXPECT_EQ(added[kind::mkindno], "緊固件");

    EXPECT_FALSE(clerk.open("kind", {}, Rights().without(Right::edit)).canUse("排序"));
}

TEST_F(Goods, TwoWarehousesCannotShareACode) {
    // Neither line is stored yet when W1 is typed again, so the check must cover the lines on the
    // form as well as the store.
    clerk.open("stock").keys("{Alt+E}W1{Enter}總倉{Enter}{Enter}").expect("此編號已存在檔內").keys("W1{Enter}");
    clerk.fill("stno", "W2").photograph().expect("存檔完畢!").keys("{F3}");
    EXPECT_EQ(firm.store.count(from(stock::table)), 2);
}

TEST_F(Goods, AWarehouseThatHoldsStockKeepsItsCode) {
    for (const char* code : {"W1", "W2", "W3"})
        firm.add(stock::table, {{stock::stno, code}});
    // W1 holds ten pieces, W2 has a stock record of zero and W3 has none. A record of zero must
    // not count as stock.
    firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, "A1"}, {dgoods::quantity, 10}});
    firm.add(dgoods::table, {{dgoods::stno, "W2"}, {dgoods::goodno, "A1"}, {dgoods::quantity, 0}});

    // The deletion is accepted on the form and refused when saving. The edit therefore has to be
    // given up with {Alt+U} before the next attempt, or it would still hold the deleted line.
    clerk.open("stock").keys("{Alt+E}{Ctrl+Del}").expect("庫別 W1 尚有庫存,不可刪除或變更代號").keys("{F3}");
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}{Alt+E}").fill("stno", "W9");
    clerk.expect("庫別 W1 尚有庫存,不可刪除或變更代號").keys("{F3}");
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}{Alt+E}{Down}{Ctrl+Del}").expect("存檔完畢!").keys("{F3}");
    QStringList left;
    for (const Row& warehouse : firm.store.fetch(from(stock::table).orderBy({stock::stno})))
        left << warehouse[stock::stno];
    EXPECT_THAT(left, ElementsAre("W1", "W3"));
}

} // namespace
} // namespace qnvex
