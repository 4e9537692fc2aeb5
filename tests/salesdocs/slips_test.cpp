#include "core/session/activity_log.h"
#include "core/settings/accessories.h"
#include "core/settings/cost.h"
#include "core/settings/import.h"
#include "core/settings/links.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "core/settings/sizes_and_colours.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "platform/dbf/writer.h"
#include "platform/values/big5.h"
#include "salesdocs/forms.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"
#include "schema/tables/case.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgood.h"
#include "schema/tables/currency.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "schema/tables/sitem.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/random_documents.h"
#include "support/transacted.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct Selling : testing::Test {
    Selling() {
        firm.add(sales::table, {{sales::salesno, "A1"}, {sales::salesname, "王小明"}, {sales::comrate, 10}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"},
                              {ctm::ctmname, "永和水電工程行"},
                              {ctm::addresss, "新北市永和區中正路 1 號"},
                              {ctm::addresss2, "工地"},
                              {ctm::tel1, "02-29201234"},
                              {ctm::salesno, "A1"},
                              {ctm::paytype, 1},
                              {ctm::payday, 7},
                              {ctm::credit, 5000},
                              {ctm::discrate, 90}});
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::credit, 1000}});
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "不鏽鋼水龍頭"},
                                {goods::unit, "個"},
                                {goods::listprice, 100},
                                {goods::gbarcode, "471001"},
                                {goods::kindno, "K1"},
                                {goods::quantity, 100}});
        firm.add(goods::table,
                 {{goods::goodno, "G2"}, {goods::goodname, "止水帶"}, {goods::listprice, 20}, {goods::quantity, 100}});
        firm.add(goods::table, {{goods::goodno, "OFF"}, {goods::goodname, "折讓"}});
        for (const char* warehouse : {"W1", "W2"}) {
            firm.add(stock::table, {{stock::stno, warehouse}});
            for (const char* code : {"G1", "G2"}) {
                firm.add(dgoods::table, {{dgoods::stno, warehouse}, {dgoods::goodno, code}, {dgoods::quantity, 50}});
                firm.add(bgoods::table, {{bgoods::stno, warehouse}, {bgoods::goodno, code}, {bgoods::quantity, 50}});
            }
        }
        firm.add(
            salc::table,
            {{salc::salcno, "S1"}, {salc::ctmno, "C1"}, {salc::curtype, "NTD"}, {salc::exrate, 1}, {salc::taxmark, 1}});
        firm.add(sitem::table, {{sitem::salcno, "S1"},
                                {sitem::ctmno, "C1"},
                                {sitem::goodno, "G2"},
                                {sitem::tradeqty, 10},
                                {sitem::shipqty, 4},
                                {sitem::saleprice, 15},
                                {sitem::curtype, "NTD"}});
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    /// A new slip for C1 from W1, with the cursor in its first line.
    Clerk& start(const Rights& rights = {}) {
        return clerk.open("output", {}, rights).keys("{Alt+A}{Enter}C1{Enter}W1{Enter}");
    }
    Clerk& saveNew() { return clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}"); }

    void importFrom(int lineField, int start, int length) {
        settings.set(setting::importLineStarts[lineField], start);
        settings.set(setting::importLineLengths[lineField], length);
        settings.set(setting::importLineChosen[lineField], true);
    }
    void writeFile(const QString& name, const QString& text) {
        QFile file(firm.folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(big5::encode(text));
    }

    Row slip() { return *store.first(from(outp::table)); }
    Decimal creditUsedBy(const char* code) {
        return store.value(ctm::usecredit, from(ctm::table).where(ctm::ctmno == code));
    }
    Decimal shipped() { return store.value(sitem::shipqty, from(sitem::table)); }
    /// In all, in the warehouse, and in its unnamed lot.
    std::vector<Decimal> stockOf(const char* code, const char* warehouse) {
        return {store.value(goods::quantity, from(goods::table).where(goods::goodno == code)),
                store.value(dgoods::quantity,
                            from(dgoods::table).where(dgoods::goodno == code && dgoods::stno == warehouse)),
                store.value(bgoods::quantity,
                            from(bgoods::table).where(bgoods::goodno == code && bgoods::stno == warehouse))};
    }
    std::vector<Decimal> figures(const std::vector<Column<Decimal>>& columns) {
        std::vector<Decimal> values;
        std::ranges::transform(columns, std::back_inserter(values),
                               [row = slip()](const auto& column) { return row[column]; });
        return values;
    }
    std::vector<Decimal> onLines(const Column<Decimal>& column) {
        std::vector<Decimal> values;
        for (const Row& line : store.fetch(from(opitem::table).orderBy({opitem::line_no})))
            values.push_back(line[column]);
        return values;
    }

    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, registerForms};
};

TEST_F(Selling, ASlipMovesEveryCounterAndTakesItAllBack) {
    settings.set(setting::salesDeductions, true);
    settings.set(setting::allowanceGoods, "OFF");
    start();
    EXPECT_EQ(clerk.text("salesno"), "A1");
    EXPECT_EQ(clerk.text("payment"), "貨到  7天期票,結帳日:0");
    EXPECT_EQ(clerk.cursor(), "goodno@0");

    clerk.keys("G1{Enter}3{Enter}{Enter}{Left}{F2}").photograph().keys("{Enter}{Enter}{Enter}{Enter}");
    clerk.keys("{Alt+B}471001{Enter}").photograph("scanning").keys("{Alt+H}");
    clerk.click("扣項").keys("OFF{Enter}{Enter}90{Enter}").photograph().keys("{F3}");
    clerk.click("配件").keys("G2{Enter}2{Enter}").photograph().keys("{F3}").photograph();
    EXPECT_EQ(clerk.cursor(), "goodno@0");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(100, 15, 90));
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(4, 6, -1));
    EXPECT_THAT(figures({outp::mamt, outp::disamt, outp::amount, outp::tax, outp::tamount, outp::unpay}),
                ElementsAre(490, 90, 400, 20, 420, 420));
    EXPECT_THAT(stockOf("G1", "W1"), ElementsAre(96, 46, 46));
    EXPECT_THAT(stockOf("G2", "W1"), ElementsAre(92, 42, 42));
    EXPECT_EQ(shipped(), 10);
    EXPECT_EQ(creditUsedBy("C1"), 420);

    // What the slip ships of C1's order does not go to another customer.
    clerk.keys("{Alt+E}").fill("ctmno", "C2").fill("stno", "W2");
    clerk.expect("訂單 S1 的客戶為 C1,本單為 C2").keys("{F3}").fill("ctmno", "C1").keys("{F3}");
    EXPECT_EQ(slip()[outp::addresss], "新北市永和區中正路 1 號");
    EXPECT_THAT(stockOf("G1", "W1"), ElementsAre(96, 50, 50));
    EXPECT_THAT(stockOf("G1", "W2"), ElementsAre(96, 46, 46));
    EXPECT_THAT((std::vector{creditUsedBy("C1"), creditUsedBy("C2"), shipped()}), ElementsAre(420, 0, 10));

    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    for (const char* code : {"G1", "G2"})
        for (const char* warehouse : {"W1", "W2"})
            EXPECT_THAT(stockOf(code, warehouse), ElementsAre(100, 50, 50));
    EXPECT_THAT((std::vector{creditUsedBy("C1"), shipped()}), ElementsAre(0, 4));
    EXPECT_FALSE(store.any(from(opitem::table)) || store.any(from(opitembl::table)));
}

TEST_F(Selling, ACustomerWithoutPaymentTermsGivesTheSlipNone) {
    clerk.open("output").keys("{Alt+A}{Enter}C2{Enter}");
    EXPECT_EQ(clerk.text("payment"), "");
    clerk.fill("ctmno", "C1");
    EXPECT_EQ(clerk.text("payment"), "貨到  7天期票,結帳日:0");
}

TEST_F(Selling, FitsASmallScreenWithEveryOptionOn) {
    for (const Setting<bool>* option :
         {&setting::documentsHaveCurrency, &setting::taxIsTyped, &setting::salesDeductions, &setting::userRights,
          &setting::showGoodsPhoto, &setting::footerChosenPerDocument, &setting::directTransfer,
          &setting::salesShowsReturnButton, &setting::salesShowsAdvanceReceipt, &setting::salesShowsUnitCost})
        settings.set(*option, true);
    settings.set(setting::salesPriceRule, 4);
    const QSize least = start().photograph("all_options").form().minimumSizeHint();
    EXPECT_LE(least.width(), 1350);
    EXPECT_LE(least.height(), 670);
}

TEST_F(Selling, TheGoodsPhotoIsEnlargedAndTheCursorGoesBackToTheLinesGoods) {
    settings.set(setting::showGoodsPhoto, true);
    transacted(store, [&] { store.update(goods::table, {{goods::photopath, "pic\\G1.jpg"}}, goods::goodno == "G1"); });
    start().keys("G1{Enter}2{Enter}").doubleClick("photoctn");
    EXPECT_EQ(clerk.formName(), "bigphoto");
    EXPECT_EQ(clerk.text("path"), "pic\\G1.jpg");
    EXPECT_FALSE(clerk.canUse("path"));
    clerk.keys("{Esc}");
    EXPECT_EQ(clerk.cursor(), "goodno@0");
}

TEST_F(Selling, EachRefusalKeepsWhatWasTyped) {
    settings.set(setting::closingDate, firm.session.today());
    settings.set(setting::stoppedCustomerRule, 2);
    settings.set(setting::creditLimitRule, 1);
    settings.set(setting::refuseShortStock, true);
    transacted(store, [&] { store.update(ctm::table, {{ctm::stopmk, 1}}, {}); });
    start().keys("G1{Enter}60{Enter}{Enter}").expect("無法存檔").keys("{F3}");
    settings.set(setting::closingDate, Date());
    clerk.expect("此客戶已暫停交易").keys("{F3}");
    transacted(store, [&] { store.update(ctm::table, {{ctm::stopmk, 0}}, {}); });
    clerk.expect("使用額度大於信用額度,不可出貨").keys("{F3}");
    clerk.clickCell(0, "saleprice").keys("50{Enter}").expect("目前G1的庫存數為50不足").keys("{F3}");
    EXPECT_FALSE(store.any(from(outp::table)));
    clerk.clickCell(0, "tradeqty").keys("40{Enter}");
    saveNew();

    // The stored total frees credit only for the customer who bore it.
    transacted(store, [&] { store.update(ctm::table, {{ctm::credit, 2100}}, ctm::ctmno == "C1"); });
    clerk.keys("{Alt+E}{F3}{Alt+E}").fill("ctmno", "C2").expect("不可出貨").keys("{F3}");
}

TEST_F(Selling, ASlipThatSpendsMorePointsThanItsCustomerHoldsIsRefusedAtTheLineThatPassesThem) {
    transacted(store, [&] {
        store.update(goods::table, {{goods::pointtype, 3}, {goods::pointqty, 10}}, goods::goodno == "G2");
        store.update(ctm::table, {{ctm::pointqty, 15}}, ctm::ctmno == "C1");
    });
    start().keys("G1{Enter}1{Enter}{Enter}G2{Enter}2{Enter}{Enter}");
    clerk.expect("第2行 貨品代號:G2 扣抵點數20超過點數客戶C1的點數餘額15,故不可存檔").keys("{F3}");
    EXPECT_EQ(clerk.cursor(), "tradeqty@1");
    EXPECT_FALSE(store.any(from(outp::table)));
    clerk.keys("1{Enter}");
    saveNew();
    EXPECT_EQ(store.value(ctm::pointqty, rowsWith({{ctm::ctmno, "C1"}})), 5);
    // The refusal came inside the save's transaction, and gave back the number that it had drawn.
    EXPECT_EQ(slip()[outp::tradeno], "S00001");
}

/// Two workstations edit the same slip. The other saves 8 and is told it is saved; this one, still showing 7, is
/// refused with who saved and when, keeps what was typed, and saves 9 once it has brought the slip in again.
TEST_F(Selling, ASecondWorkstationsSaveOfTheSameSlipIsRefusedUntilItBringsTheSlipInAgain) {
    settings.set(setting::activityLog, true);
    start().keys("G1{Enter}7{Enter}");
    saveNew();
    const QString number = slip()[outp::tradeno];
    ScriptedPrompter other;
    Session workstation{QDir(firm.folder.path()), settings, store, other};
    workstation.user.code = "U2";

    clerk.keys("{Alt+E}").clickCell(0, "tradeqty").keys("9{Enter}");
    trade::Document theirs = *trade::load(store, salesdocs::salesSlip(), number);
    theirs.lines.at(0).set(opitem::tradeqty, 8);
    trade::save(workstation, salesdocs::salesSlip(), theirs);

    clerk.expect("銷貨單 " + number + " 已被其他使用者 U2 於 " + firm.session.format(Date::today())).keys("{F3}");
    EXPECT_EQ(clerk.form().mode(), Mode::edit);
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "9.00");
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(8));
    EXPECT_THAT(stockOf("G1", "W1"), ElementsAre(92, 42, 42));

    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "8.00");
    clerk.keys("{Alt+E}").clickCell(0, "tradeqty").keys("9{Enter}{F3}");
    EXPECT_EQ(clerk.form().mode(), Mode::browse);
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(9));
    EXPECT_THAT(stockOf("G1", "W1"), ElementsAre(91, 41, 41));
}

/// Edit opens 發票號碼 to typing, but a number issued to the slip stands until its invoice is voided.
TEST_F(Selling, AnIssuedInvoiceNumberIsNeitherClearedNorRetypedUntilVoided) {
    start().keys("G1{Enter}3{Enter}");
    saveNew();
    transacted(store, [&] { store.update(outp::table, {{outp::recpno, "KT00000001"}}, {}); });
    clerk.keys("{Alt+C}").open("output");
    const QString refusal = "此單據已開立發票 KT00000001,發票號碼不可變更,請先作廢發票";
    clerk.keys("{Alt+E}").fill("recpno", "").expect(refusal).keys("{F3}").photograph();
    clerk.fill("recpno", "KT00000002").expect(refusal).keys("{F3}");
    EXPECT_EQ(slip()[outp::recpno], "KT00000001");
}

// A slip typed for a warehouse that another workstation renames before it is saved names one that is no longer on
// file: the save is refused at the warehouse box, and nothing is stored or moved.
TEST_F(Selling, ASlipForAWarehouseNoLongerOnFileIsRefusedAtItsBox) {
    start().keys("G1{Enter}3{Enter}");
    transacted(store, [&] { store.update(stock::table, {{stock::stno, "W9"}}, stock::stno == "W1"); });
    clerk.expect("庫別 W1 不在檔內,故不可存檔").keys("{F3}").photograph("output-warehouse-not-on-file");
    EXPECT_EQ(clerk.form().mode(), Mode::add);
    EXPECT_EQ(clerk.cursor(), "stno");
    EXPECT_FALSE(store.any(from(outp::table)));
    EXPECT_EQ(store.value(dgoods::quantity, from(dgoods::table).where(dgoods::stno == "W1" && dgoods::goodno == "G1")),
              50);
}

TEST_F(Selling, ANewSlipOfNobodyAndNothingIsRefusedAndSpendsNoNumber) {
    clerk.open("output").keys("{Alt+A}").fill("stno", "").expect("未輸入客戶代號及明細,故不可存檔").keys("{F3}");
    EXPECT_EQ(clerk.form().mode(), Mode::add);
    EXPECT_FALSE(store.any(from(outp::table)));
    clerk.fill("ctmno", "C1");
    saveNew();
    EXPECT_EQ(slip()[outp::tradeno], "S00001");
}

TEST_F(Selling, IsPaidInPartsAndThenCannotBeDeleted) {
    start().keys("G1{Enter}10{Enter}{Enter}");
    saveNew().keys("{Alt+G}500{Enter}").photograph().expect("此筆應收帳未沖完!").keys("{Enter}");
    EXPECT_EQ(creditUsedBy("C1"), 550);
    settings.set(setting::salesSettlementStyle, 2);
    clerk.keys("{Alt+G}").fill("ttpay", "600").photograph().expect("不可大於未收金額").keys("{F3}");
    clerk.fill("ttpay", "100").fill("dispay", "50").expect("未沖完").keys("{F3}");
    settings.set(setting::salesSettlementStyle, 0);
    clerk.keys("{Alt+G}1000{Enter}")
        .expect("此筆收帳沖完!")
        .keys("{Enter}")
        .expect("此筆應收帳款已沖完!!")
        .keys("{Alt+G}");
    EXPECT_THAT(figures({outp::moneypay, outp::discount, outp::unpay}), ElementsAre(1000, 50, 0));
    EXPECT_EQ(slip()[outp::remark].trimmed(), "前台找零:600");
    EXPECT_EQ(store.fetch(from(cashin::table)).sum(cashin::totpay), 1050);

    clerk.expect("沖帳,無法刪除").keys("{Alt+D}");
    clerk.keys("{Alt+E}").clickCell(0, "tradeqty").keys("12{F3}");
    EXPECT_EQ(slip()[outp::clsmark] + slip()[outp::unpay].toString(), "N210");
}

TEST_F(Selling, AForeignSlipShowsAndSettlesItsAmountsInItsCurrencysDecimals) {
    settings.set(setting::documentsHaveCurrency, true);
    settings.set(setting::totalDecimalsRule, 2);
    settings.set(setting::totalDecimals, 0);
    firm.add(currency::table, {{currency::curtype, "USD"}, {currency::exrate, 30}, {currency::curdec, 2}});
    start().fill("curtype", "USD").clickCell(0, "goodno").keys("G1{Enter}1{Enter}50.99{Enter}");
    EXPECT_EQ(clerk.text("amount") + " " + clerk.text("tax") + " " + clerk.text("tamount"), "50.99 2.55 53.54");
    saveNew();
    EXPECT_THAT(figures({outp::amount, outp::tax, outp::tamount}), ElementsAre(50.99_d, 2.55_d, 53.54_d));

    clerk.keys("{Alt+G}");
    EXPECT_EQ(clerk.text("due"), "53.54");
    clerk.keys("70{Enter}");
    EXPECT_EQ(clerk.text("retcash"), "16.46");
    clerk.fill("crdno", "4311222233334444").expect("此筆收帳沖完!").keys("{F3}");
    // Of a card, only the last four digits are kept.
    EXPECT_EQ(slip()[outp::remark].trimmed(), "前台找零:16.46 卡號:4444");
    EXPECT_EQ(slip()[outp::crdno], "4444");
    EXPECT_THAT(figures({outp::moneypay, outp::unpay}), ElementsAre(53.54_d, 0));
}

TEST_F(Selling, ListsShowEachSlipsAmountsInTheDecimalsOfItsCurrency) {
    settings.set(setting::documentsHaveCurrency, true);
    settings.set(setting::totalDecimalsRule, 2);
    settings.set(setting::totalDecimals, 0);
    firm.add(currency::table, {{currency::curtype, "USD"}, {currency::exrate, 30}, {currency::curdec, 2}});
    for (const char* currency : {"", "USD"}) {
        start().fill("curtype", currency).clickCell(0, "goodno").keys("G1{Enter}1{Enter}50.99{Enter}");
        saveNew();
    }
    const auto showsEachInItsOwn = [this] {
        for (const auto& [column, home, foreign] :
             {std::tuple("amount", "51", "50.99"), {"tax", "3", "2.55"}, {"tamount", "54", "53.54"}})
            EXPECT_THAT(clerk.column(column), ElementsAre(home, foreign)) << column;
    };
    // The list of found slips rounds every total by the firm's amount decimals, also from the foreign slip.
    clerk.keys("{Alt+R}{F3}");
    EXPECT_THAT(clerk.column("tamount"), ElementsAre("54", "54"));
    clerk.keys("{Esc}");
    // Opened from the foreign slip, whose decimals it would otherwise take for every slip, and on its own.
    clerk.click("browbtn");
    showsEachInItsOwn();
    clerk.keys("{Esc}").open("lookoutpbrs");
    showsEachInItsOwn();
    // The picker rounds its totals to whole dollars, whatever the currency.
    clerk.keys("{Esc}").open("seekoutp");
    EXPECT_THAT(clerk.column("tamount"), ElementsAre("54", "54"));
}

TEST_F(Selling, TiersPriceALineAndCommissionModesRepriceIt) {
    settings.set(setting::zeroDiscountMeansFull, false);
    for (const auto& [from, rate] : {std::pair(1, 90), {10, 80}})
        firm.add(cgitem::table, {{cgitem::ctmno, "C1"},
                                 {cgitem::goodno, "G1"},
                                 {cgitem::maxqty, from},
                                 {cgitem::saleprice2, 200},
                                 {cgitem::corate, rate},
                                 {cgitem::useday, 0.5_d}});
    start().keys("G1{Enter}5{Enter}{Enter}{Enter}G1{Enter}20{Enter}{Enter}{Enter}G2{Enter}1{Enter}50{Enter}{Enter}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(180, 160, 10));
    EXPECT_EQ(store.value(opitem::inpdate, from(opitem::table)), firm.session.today().addDays(3));

    clerk.keys("{Alt+E}").expect("此客戶無設定佣金").click("佣金計算");
    firm.add(ctmgood::table, {{ctmgood::ctmno, "C1"}, {ctmgood::setmode, 2}});
    clerk.click("佣金計算").keys("{F3}");
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(160, 160, 10));
    transacted(store, [&] { store.update(ctmgood::table, {{ctmgood::setmode, 3}}, {}); });
    clerk.keys("{Alt+E}").click("佣金計算").keys("{F3}");
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(180, 170, 10));
}

TEST_F(Selling, FollowTheGoodsQuantityBreaksAlwaysOrWhereTheyAreLess) {
    const auto column = [](const char* stem, int number) { return goods::table.numbered(stem, number); };
    transacted(store, [&] {
        store.update(goods::table,
                     {{column("maxqty", 1), 2},
                      {column("discrate", 1), 90},
                      {column("maxqty", 2), 4},
                      {column("discrate", 2), 80},
                      {column("maxqty", 3), 3}},
                     goods::goodno == "G1");
    });
    settings.set(setting::zeroDiscountMeansFull, false);
    firm.add(cgitem::table, {{cgitem::ctmno, "C1"},
                             {cgitem::goodno, "G1"},
                             {cgitem::maxqty, 1},
                             {cgitem::saleprice2, 100},
                             {cgitem::corate, 85}});
    const std::pair<int, std::vector<Decimal>> cases[] = {{0, {85, 85, 85}}, {1, {85, 90, 80}}, {2, {85, 85, 80}}};
    clerk.open("output");
    for (const auto& [rule, prices] : cases) {
        settings.set(setting::priceTierRule, rule);
        clerk.keys("{Alt+A}{Enter}C1{Enter}W1{Enter}");
        clerk.keys("G1{Enter}1{Enter}{Enter}{Enter}G1{Enter}3{Enter}{Enter}{Enter}G1{Enter}5{Enter}{Enter}{Enter}");
        saveNew();
        EXPECT_EQ(onLines(opitem::saleprice), prices) << rule;
        transacted(store, [&] { store.remove(opitem::table, Condition()); });
    }
}

TEST_F(Selling, ScannedCopiedFilledAndImportedLinesFollowTheGoodsQuantityBreaksButOrderedOnesKeepTheirPrice) {
    const auto column = [](const char* stem, int number) { return goods::table.numbered(stem, number); };
    const auto breaks = [&](const char* code, std::initializer_list<std::pair<int, int>> steps) {
        int number = 0;
        for (const auto& [from, rate] : steps)
            ++number, transacted(store, [&] {
                return store.update(goods::table,
                                    {{column("maxqty", number), from}, {column("discrate", number), rate}},
                                    goods::goodno == code);
            });
    };
    settings.set(setting::priceTierRule, 1);
    settings.set(setting::sizeCodeSeparator, "-");
    firm.add(goods::table, {{goods::goodno, "T-R-M"}, {goods::listprice, 300}});
    breaks("G1", {{3, 90}, {5, 80}});
    breaks("G2", {{5, 50}});
    breaks("T-R-M", {{2, 50}});
    firm.add(inp::table, {{inp::tradeno, "I1"}});
    firm.add(ipitem::table, {{ipitem::tradeno, "I1"}, {ipitem::goodno, "G1"}, {ipitem::tradeqty, 5}});
    importFrom(1, 1, 2), importFrom(2, 3, 5);
    writeFile("lines.txt", "G1    1\r\nG1    3\r\nG1    5");

    struct Case {
        const char* path;
        std::function<void()> enter;
        std::vector<Decimal> prices;
    };
    const Case cases[] = {
        {"scans", [&] { clerk.keys("{Alt+B}471001{Enter}471001{Enter}471001{Enter}{Alt+H}"); }, {90}},
        {"corrected scan", [&] { clerk.keys("{Alt+B}471001{Enter}{Alt+N}5{Enter}{Alt+H}"); }, {80}},
        {"receiving copied", [&] { clerk.keys("{Alt+F}{Enter}{Enter}I1{F3}"); }, {80}},
        {"batch fill", [&] { clerk.click("opgoodadd").keys("{Alt+L} {Enter}3{Enter}{F3}"); }, {90}},
        {"lot", [&] { clerk.click("代批號").keys(" {F3}"); }, {80}},
        {"size and colour",
         [&] { clerk.click("addsizecolor2").fill("gitemnon", "T").fill("sizes", "M").keys("R{Enter}2{F3}"); },
         {150}},
        {"text import",
         [&] {
             firm.prompter.expectFile(firm.folder.filePath("lines.txt"));
             clerk.click("Txt匯入");
         },
         {100, 90, 80}},
        {"open order", [&] { clerk.keys("{Alt+Q}{Alt+A}{F3}"); }, {15}},
    };
    clerk.open("output");
    for (const Case& each : cases) {
        clerk.keys("{Alt+A}{Enter}C1{Enter}W1{Enter}");
        each.enter();
        saveNew();
        EXPECT_EQ(onLines(opitem::saleprice), each.prices) << each.path;
        transacted(store, [&] { store.remove(opitem::table, Condition()); });
    }
}

TEST_F(Selling, TheQuantityBreakOfATaxIncludedCustomerStartsFromTheListPriceWithoutTax) {
    transacted(store, [&] {
        store.update(goods::table,
                     {{goods::table.numbered("maxqty", 1), 3}, {goods::table.numbered("discrate", 1), 90}}, {});
        store.update(ctm::table, {{ctm::tax3in, 1}}, ctm::ctmno == "C1");
    });
    settings.set(setting::priceTierRule, 1);
    // Typed, then scanned.
    start().keys("G2{Enter}3{Enter}{Enter}{Enter}{Enter}{Alt+B}471001{Enter}471001{Enter}471001{Enter}{Alt+H}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice2), ElementsAre(19.05_d, 95.24_d));
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(17.15_d, 85.72_d));
}

TEST_F(Selling, AUserWithoutThePriceRightSellsAtTheStandardPriceUnseen) {
    start(Rights().without(Right::prices)).keys("G1{Enter}2{Enter}");
    for (const char* control : {"tamount", "otamount", "總計折", "平均折", "checkout"})
        EXPECT_FALSE(clerk.sees(control)) << control;
    EXPECT_EQ(clerk.cursor(), "goodno@1");

    // Other goods are priced afresh at once, also where a line starts without a rate.
    settings.set(setting::zeroDiscountMeansFull, false);
    clerk.keys("G1{Enter}3{Enter}{Up}G2{Down}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(100, 20));
}

TEST_F(Selling, AnUnknownGoodsCodeIsAddedOnTheSpotOnlyByAUserWhoMayAddGoods) {
    constexpr MenuCell goodsForm{12, 7};
    clerk.forms().assignCell("goods", goodsForm);
    settings.set(setting::userRights, true);
    settings.set(setting::addGoodsFromLine, true);
    settings.set(setting::goodsNumbering, 1);
    for (const char* marks : {"0000000000", "1011111111"}) {
        firm.session.user.cellRights[goodsForm] = Rights(marks);
        start().expect("資料不存在,請重新輸入").keys("N1{Enter}");
        EXPECT_EQ(clerk.cursor(), "goodno@0") << marks;
        clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");
    }
    EXPECT_FALSE(store.any(from(goods::table).where(goods::goodno == "N1")));

    firm.session.user.cellRights[goodsForm] = Rights("1100000000");
    start().expect("資料不在檔內,是否新增?", Answer::yes).keys("N1{Enter}");
    EXPECT_EQ(clerk.formName(), "newgoods");
    clerk.fill("goodname", "新貨品").keys("{F3}");
    EXPECT_EQ(clerk.cell(0, "goodno"), "N1");
    EXPECT_TRUE(store.any(from(goods::table).where(goods::goodno == "N1")));
}

TEST_F(Selling, SerialNumbersOpenByTheRightsOfTheirOwnCellNotThoseOfTheirMenuBar) {
    constexpr MenuCell fromSelling{56, 2}, onMenu{18, 23};
    clerk.forms().add("pdsn", [] { return Prompt{"產品序號", rows({{field(outp::tradeno)}})}; });
    clerk.forms().assignCell("pdsn", onMenu);
    start().keys("G1{Enter}1{Enter}");
    saveNew();
    settings.set(setting::userRights, true);
    for (const bool allowed : {false, true}) {
        firm.session.user.cellRights[fromSelling] = Rights(allowed ? "1" : "0");
        firm.session.user.cellRights[onMenu] = Rights(allowed ? "0" : "1");
        if (!allowed)
            clerk.expect("使用權限不足");
        clerk.click("序號");
        EXPECT_EQ(clerk.formName(), allowed ? "pdsn" : "output");
    }
}

TEST_F(Selling, ALineIsPricedForTheGoodsItEndsUpWith) {
    firm.add(cgitem::table, {{cgitem::ctmno, "C1"}, {cgitem::goodno, "G2"}, {cgitem::ctmgno, "THEIRS"}});
    start().keys("G1{Enter}{Shift+Tab}G2{Enter}1{Enter}{Enter}{Left}{F2}{Enter}{Enter}{Enter}{Enter}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(20, 15));
}

TEST_F(Selling, APickedGoodsCodeMovesOnAsATypedOneDoes) {
    // A pick that is cancelled leaves the cursor where it was.
    start().keys("{F2}{Esc}");
    EXPECT_EQ(clerk.cursor(), "goodno@0");
    clerk.keys("{F2}{Down}{Enter}");
    EXPECT_EQ(clerk.cursor(), "tradeqty@0");
    clerk.keys("3{Enter}");
    saveNew();
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(3));
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(20));
}

TEST_F(Selling, OpeningTheAdjustWindowIsLoggedWithTheSlipShown) {
    settings.set(setting::activityLog, true);
    start();
    saveNew();
    clerk.click("showbtn");
    EXPECT_EQ(clerk.formName(), "scr_stdadj");
    clerk.keys("{Esc}");
    const auto adjusted = store.first(from(syszrlog::table).where(syszrlog::cmdname == "調整"));
    ASSERT_TRUE(adjusted);
    EXPECT_EQ((*adjusted)[syszrlog::tradeno], slip()[outp::tradeno]);
}

TEST_F(Selling, ACopyIsNumberedAfterTheLastLineAndTheOthersKeepTheirNumbers) {
    settings.set(setting::renumberAfterLineDelete, false);
    start().keys("G1{Enter}1{Enter}{Enter}G2{Enter}2{Enter}{Enter}G1{Enter}3{Enter}");
    clerk.clickCell(1, "goodno").keys("{Ctrl+Delete}");
    EXPECT_THAT(clerk.column("line_no"), ElementsAre("1", "3"));
    clerk.clickCell(0, "goodno").keys("{Ctrl+D}");
    EXPECT_THAT(clerk.column("line_no"), ElementsAre("1", "3", "4"));
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G1", "G1"));
}

TEST_F(Selling, ATotalDiscountIsTakenFromTheLinesThatWillBeSaved) {
    start().keys("G2{Enter}5{Enter}{Enter}G1{Enter}10{Enter}{Enter}{Up}{Up}{Del}{Down}");
    EXPECT_EQ(clerk.text("amount"), "1,000");
    clerk.keys("{Ctrl+D}").click("總計折").keys("90{F3}");
    saveNew();
    EXPECT_THAT(onLines(opitem::gamount), ElementsAre(1000, 1000, -200));
}

TEST_F(Selling, OrdersAreBroughtInForWhatIsStillOpen) {
    settings.set(setting::orderPickerHasCriteria, true);
    firm.add(sitem::table, {{sitem::salcno, "S2"},
                            {sitem::ctmno, "C1"},
                            {sitem::goodno, "G1"},
                            {sitem::tradeqty, 1},
                            {sitem::curtype, "USD"}});
    clerk.open("output").keys("{Alt+A}").click("salcref").keys("S1{Enter}").photograph().keys("{F3}");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("amount"), "90");
    clerk.expect("是否刪除重新代入", Answer::yes).click("代訂單").photograph().keys("{F3}{Alt+A}").photograph();
    clerk.expect("幣別與此銷貨單不一致").keys("{F3}");
    EXPECT_THAT(clerk.column("salcno"), ElementsAre("S1"));
    clerk.fill("stno", "W1");
    saveNew();
    clerk.keys("{Alt+A}").click("salcref").keys("S1").expect("此訂單無資料").keys("{F3}");
}

// The slip is the project's whose order it ships: the first project that the chosen lines name, the lines of another
// left out and said so, or the project of the one order brought in whole.
TEST_F(Selling, OrderLinesBroughtInGiveTheSlipTheirProject) {
    for (const auto& [order, project] : {std::pair{"S3", "K5"}, {"S4", "K6"}}) {
        firm.add(case_::table, {{case_::caseno, project}});
        firm.add(salc::table, {{salc::salcno, order}, {salc::ctmno, "C1"}, {salc::caseno, project}});
        firm.add(sitem::table, {{sitem::salcno, order},
                                {sitem::ctmno, "C1"},
                                {sitem::goodno, "G1"},
                                {sitem::tradeqty, 2},
                                {sitem::saleprice, 100},
                                {sitem::curtype, "NTD"}});
    }
    start().click("代訂單").keys("{Space}{Down}{Space}{Down}{Space}");
    clerk.expect("選入兩個以上專案,系統僅代入:K5專案").keys("{F3}");
    EXPECT_THAT(clerk.column("salcno"), ElementsAre("S1", "S3"));
    EXPECT_EQ(clerk.text("caseno"), "K5");
    saveNew();
    EXPECT_EQ(store.value(outp::caseno, from(outp::table)), "K5");
    // One order brought in whole gives its project too.
    clerk.keys("{Alt+A}").click("salcref").keys("S4{Enter}{F3}");
    EXPECT_EQ(clerk.text("caseno"), "K6");
}

TEST_F(Selling, AnOrderedLineKeepsItsPriceAndItsCopyItsNotes) {
    transacted(store, [&] { store.update(sitem::table, {{sitem::rem1, "分批交貨"}}, {}); });
    firm.add(cgitem::table,
             {{cgitem::ctmno, "C1"}, {cgitem::goodno, "G2"}, {cgitem::saleprice2, 20}, {cgitem::corate, 90}});
    start(Rights().without(Right::prices)).keys("{Alt+Q}{Alt+A}{F3}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(15));
    clerk.keys("{Alt+E}{F6}{Ctrl+D}{F3}");
    EXPECT_EQ(store.value(opitem::rem1, from(opitem::table).where(opitem::line_no == 2)), "分批交貨");
}

TEST_F(Selling, FilledLinesArePricedByTheRuleAndCostedInTheSlipsCurrency) {
    settings.set(setting::salesPriceRule, 2);
    settings.set(setting::documentsHaveCurrency, true);
    settings.set(setting::unitCostRule, 0);
    settings.set(setting::keepNonZeroLineCost, true);
    settings.set(setting::sizeCodeSeparator, "-");
    settings.set(setting::sizeEntryReplacesLines, false);
    transacted(store, [&] { store.update(goods::table, {{goods::scost, 60}}, {}); });
    firm.add(goods::table, {{goods::goodno, "T-R-M"}, {goods::listprice, 300}, {goods::scost, 120}, {goods::cost, 90}});
    firm.add(inp::table, {{inp::tradeno, "I1"}, {inp::curtype, "USD"}, {inp::exrate, 30}});
    firm.add(ipitem::table,
             {{ipitem::tradeno, "I1"}, {ipitem::goodno, "G1"}, {ipitem::tradeqty, 5}, {ipitem::saleprice, 1}});
    firm.add(bom::table, {{bom::prodno, "G1"}, {bom::stdqty, 2}});
    firm.add(bitem::table, {{bitem::prodno, "G1"}, {bitem::goodno, "G2"}, {bitem::bomqty, 3}});

    start().keys("{Alt+F}{Enter}{Enter}I1{F3}");
    // On a blank line 代批號 brings the lots in as lines; on a line of goods it would choose that line's lot.
    clerk.keys("{F6}{Down}").click("代批號").keys("{Down} {F3}");
    clerk.click("addsizecolor2").fill("gitemnon", "T").fill("sizes", "M").keys("R{Enter}2{F3}");
    clerk.keys("{Alt+V}").click("依組件表代入").keys("G1{Enter}4{F3}{F3}");
    saveNew();
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(5, 50, 2));
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(90, 18, 270));
    EXPECT_THAT(onLines(opitem::cost), ElementsAre(2, 2, 4));
    EXPECT_THAT(stockOf("G2", "W1"), ElementsAre(44, -6, -6));

    transacted(store, [&] { store.update(outp::table, {{outp::upno, "U1"}}, {}); });
    clerk.expect("若要修改此單據,請將寄櫃銷貨單號:U1 修改即可").keys("{Alt+E}");
}

TEST_F(Selling, DiscountsAndTheLineCalculators) {
    start()
        .keys("G1{Enter}{Shift+F2}")
        .fill("pqty4", "10")
        .keys("{F3}{Enter}{Shift+F2}")
        .fill("discrate", "80")
        .photograph();
    clerk.keys("{F3}{Enter}").click("平均折").keys("50{F3}").click("總計折").keys("90{F3}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(40, -40));
    EXPECT_EQ(slip()[outp::tamount], 378);

    settings.set(setting::quantityEntryWindow, 2);
    settings.set(setting::priceByMultiplication, true);
    clerk.keys("{Alt+E}")
        .clickCell(0, "tradeqty")
        .keys("{Shift+F2}2*3+1{Enter}")
        .photograph()
        .keys("{F3}{Enter}{Shift+F2}");
    clerk.keys("3{Enter}1{Enter}").photograph().keys("{F3}{F3}");
    EXPECT_THAT(onLines(opitem::gamount), ElementsAre(2100, -40));
}

TEST_F(Selling, ScansReadCompositeCodesAndLots) {
    settings.set(setting::salesPriceRule, 2);
    settings.set(setting::scanLotNumbers, true);
    firm.add(bgoods::table,
             {{bgoods::stno, "W1"}, {bgoods::goodno, "G1"}, {bgoods::lotno, "L7"}, {bgoods::quantity, 5}});
    start().keys("{Alt+B}G1{Enter}L7{Enter}L7{Enter}").expect("無此貨品,請重新輸入").keys("X{Enter}");
    settings.set(setting::compositeBarcodes, true);
    for (const auto& [position, value] : {std::pair(&setting::compositeCodeStart, 1),
                                          {&setting::compositeCodeLength, 2},
                                          {&setting::compositePriceStart, 3},
                                          {&setting::compositePriceLength, 4}})
        settings.set(*position, value);
    clerk.keys("G20033{Enter}{Alt+N}4{Enter}");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(90, 90, 33));
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(1, 2, 4));
}

TEST_F(Selling, OnlyTheLotsOfTheSlipsWarehouseAreOffered) {
    transacted(store, [&] { store.update(bgoods::table, {{bgoods::lotno, bgoods::stno}}, {}); });
    start().keys("G1{Right}{Shift+F2}").click("lotno").keys("{F2}");
    EXPECT_THAT(clerk.column("lotno"), ElementsAre("W1"));
}

TEST_F(Selling, ImportsKeepWhatTheFileLacksAndRemoveOnlyTheFileThatWasSaved) {
    importFrom(4, 1, 4), importFrom(1, 5, 3), importFrom(2, 8, 3);
    settings.set(setting::salesImportFolder, "in\\");
    const QDir folder(firm.folder.filePath("in"));
    folder.mkpath(".");
    writeFile("in/a.txt", "急件G1   2\r\n    G2   5");
    writeFile("in/b.txt", "    G1   1\r\n    G2  1x\r\n");

    start().click("Txt轉入").photograph().expect("第 2 行的數字不正確: 1x").keys("{Down}{Enter}");
    clerk.click("Txt轉入").keys("{Enter}").expect("是否放棄", Answer::yes).keys("{F4}");
    clerk.keys("{Alt+A}{Enter}C1{Enter}W1{Enter}G1{Enter}1{Enter}");
    saveNew().expect("確定刪除", Answer::yes).keys("{Alt+D}");
    EXPECT_TRUE(folder.exists("a.txt"));

    clerk.keys("{Alt+A}{Enter}C1{Enter}W1{Enter}").click("Txt轉入").keys("{Enter}");
    saveNew();
    EXPECT_THAT(folder.entryList(QDir::Files), ElementsAre("b.txt"));
    EXPECT_EQ(slip()[outp::ctmno] + slip()[outp::stno] + slip()[outp::amount].toString(), "C1W1300");
    EXPECT_EQ(store.value(opitem::rem, from(opitem::table)), "急件");
}

TEST_F(Selling, AnImportChecksTheWarehouseRoundsPricesAndDropsATypedTax) {
    settings.set(setting::taxIsTyped, true);
    settings.set(setting::salesImportFolder, ".");
    importFrom(1, 1, 2), importFrom(2, 3, 5), importFrom(3, 8, 6), importFrom(5, 14, 2);
    writeFile("a.txt", "G1 1000 1.005W9");
    writeFile("b.txt", "G1 1000 1.005W2");
    start().fill("tax", "7").click("Txt轉入").expect("第 1 行的庫別不存在: W9").keys("{Enter}");
    clerk.click("Txt轉入").keys("{Down}{Enter}");
    saveNew();
    EXPECT_THAT(figures({outp::amount, outp::tax}), ElementsAre(1010, 51));
}

TEST_F(Selling, ABadImportFileNamesItsLineAndLeavesTheSlipAsItWas) {
    importFrom(1, 1, 2), importFrom(2, 3, 5);
    writeFile("goods.txt", "G1    1\r\nG9    1\r\n");
    writeFile("number.txt", "G1    1\r\nG2  1,5");
    QFile wide(firm.folder.filePath("wide.txt"));
    ASSERT_TRUE(wide.open(QIODevice::WriteOnly));
    wide.write(QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char*>(u"G1    1"), 14));
    wide.close();

    start().keys("G2{Enter}3{Enter}{Enter}");
    for (const auto& [file, complaint] : {std::pair("goods.txt", "第 2 行的貨品不存在: G9"),
                                          {"number.txt", "第 2 行的數字不正確: 1,5"},
                                          {"wide.txt", "第 1 行不是 UTF-8 或 Big5 編碼的文字"}}) {
        firm.prompter.expectFile(firm.folder.filePath(file));
        clerk.expect(complaint).click("Txt匯入");
        EXPECT_THAT(clerk.column("goodno"), ElementsAre("G2", "")) << file;
    }
    saveNew();
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(3));
}

TEST_F(Selling, AnExportInvoiceFillsTheSlipAndLeavesOrdersAlone) {
    settings.set(setting::showExportInvoice, true);
    settings.set(setting::exportTradeFolder, ".");
    WorkTable invoices({outp::invono, salc::datadate, outp::ctmno, outp::curtype, outp::exrate});
    invoices.append().set(outp::invono, "IV1").set(outp::ctmno, "C1").set(outp::curtype, "USD").set(outp::exrate, 30);
    WorkTable lines({outp::invono, opitem::line_no, opitem::goodno, opitem::shipdate, opitem::salcno, opitem::tradeqty,
                     opitem::saleprice});
    lines.append(invoices[0])
        .set(opitem::line_no, 5)
        .set(opitem::goodno, "G2")
        .set(opitem::salcno, "S1")
        .set(opitem::tradeqty, 4)
        .set(opitem::saleprice, 5);
    dbf::write(firm.folder.filePath("INVOICE.DBF"), invoices);
    dbf::write(firm.folder.filePath("iitem.dbf"), lines);

    clerk.open("output").keys("{Alt+A}").click("invono").keys("{F2}{Enter}").click("copyinvoice");
    clerk.fill("stno", "W1");
    saveNew();
    EXPECT_THAT(figures({outp::amount, outp::oamount}), ElementsAre(20, 600));
    EXPECT_THAT((std::vector{creditUsedBy("C1"), shipped()}), ElementsAre(630, 4));
}

TEST_F(Selling, TotalsFollowTheGoodsTaxMarksAndPairProcessingFees) {
    settings.set(setting::taxByGoods, true);
    settings.set(setting::processingFees, true);
    settings.set(setting::processingGoods, "G2");
    transacted(store, [&] { store.update(goods::table, {{goods::notaxmk, 1}}, goods::goodno == "G2"); });
    const auto line = [](const char* code, const Column<Decimal>& quantity, int price) {
        return Row(opitem::table).set(opitem::goodno, code).set(quantity, 1).set(opitem::saleprice, price);
    };
    trade::save(firm.session, salesdocs::salesSlip({.earnsCommission = true}),
                {Row(outp::table)
                     .set(outp::taxmark, 1)
                     .set(outp::salesno, "A1")
                     .set(outp::stno, "W1")
                     .set(outp::tradedate, Date(2025, 3, 5)),
                 {line("G1", opitem::tradeqty, 1000), line("G2", opitem::tradeqty, 200),
                  line("OFF", opitem::btradeqty, 100).set(opitem::btype, 1)}});
    EXPECT_THAT(figures({outp::othamt, outp::amount, outp::taxamount, outp::tax, outp::tamount, outp::comamt}),
                ElementsAre(100, 1100, 900, 45, 1145, 110));
    EXPECT_EQ(slip()[outp::kindrem], QString(25, u' ') + "200,K1" + QString(23, u' ') + "1000");
    EXPECT_THAT(onLines(opitem::wkprice), ElementsAre(200, 0, 0));
}

TEST_F(Selling, AnEditGivesBackOnlyWhatTheStoredSlipMoved) {
    settings.set(setting::refuseShortStock, true);
    const trade::DocumentKind kind = salesdocs::salesSlip();
    trade::Document slip = trade::save(
        firm.session, kind,
        {Row(outp::table)
             .set(outp::ctmno, "C1")
             .set(outp::stno, "W1")
             .set(outp::tradedate, Date(2025, 3, 5))
             .set(outp::stmark, 1)
             .set(outp::invono, "IV1"),
         {Row(opitem::table).set(opitem::goodno, "G2").set(opitem::salcno, "S1").set(opitem::tradeqty, 40)}});
    EXPECT_THAT(stockOf("G2", "W1"), ElementsAre(100, 50, 50));
    EXPECT_EQ(shipped(), 4);

    // Counted now, the slip finds only the stock there is: the 40 never left it.
    slip.header.set(outp::stmark, 0).set(outp::invono, "");
    slip.lines[0].set(opitem::tradeqty, 60);
    firm.prompter.expect("目前G2的庫存數為50不足");
    EXPECT_THROW(trade::save(firm.session, kind, slip), Refusal);

    slip.lines[0].set(opitem::tradeqty, 30);
    slip = trade::save(firm.session, kind, slip);
    EXPECT_THAT(stockOf("G2", "W1"), ElementsAre(70, 20, 20));
    EXPECT_EQ(shipped(), 34);

    // Back on an export invoice, the orders lose what this slip shipped, and nothing it never did.
    slip.header.set(outp::invono, "IV1");
    slip = trade::save(firm.session, kind, slip);
    EXPECT_EQ(shipped(), 4);
    firm.prompter.expect("確定刪除本筆資料", Answer::yes);
    trade::erase(firm.session, kind, slip.header[outp::tradeno]);
    EXPECT_THAT(stockOf("G2", "W1"), ElementsAre(100, 50, 50));
    EXPECT_EQ(shipped(), 4);
}

TEST(SalesSlips, LeaveNothingForTheRetotal) {
    TestFirm firm;
    trade::RandomDocuments(firm, {salesdocs::salesSlip(), trade::kinds::simpleSalesSlip(), trade::kinds::receiving()})
        .run(400);
}

} // namespace
} // namespace qnvex
