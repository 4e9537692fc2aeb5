/*
 * Types sales slips into the form as a clerk would and then reads back what reached the store:
 * lines, totals, stock, the order's shipped quantity and the customer's used credit. The form and
 * the direct calls to trade::save and trade::erase work on one store, so a test can change rows
 * behind an open form and see how the save reacts. An expected message is named before the key
 * that raises it. Stock is compared as three figures, the first for all warehouses together and
 * the other two for the warehouse asked about. Amounts carry 5% tax throughout.
 */
#include "core/session/activity_log.h"
#include "core/settings/accessories.h"
#include "core/settings/cost.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/cashin.h"
#include "schema/tables/currency.h"
#include "schema/tables/opitembl.h"
#include "selling_firm.h"
#include "support/random_documents.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"

namespace qnvex {
namespace {

TEST_F(Selling, ASlipMovesEveryCounterAndTakesItAllBack) {
    settings.set(setting::salesDeductions, true);
    settings.set(setting::allowanceGoods, "OFF");
    start();
    EXPECT_EQ(clerk.text("salesno"), "A1");
    EXPECT_EQ(clerk.text("payment"), "貨到  7天期票,結帳日:0");
    EXPECT_EQ(clerk.cursor(), "goodno@0");

    // The first line is typed; the second is fetched from the customer's order with {F2}, which
    // brings 6 G2 at 15.
    clerk.keys("G1{Enter}3{Enter}{Enter}{Left}{F2}").photograph().keys("{Enter}{Enter}{Enter}{Enter}");
    // The scanned barcode is G1's, and it raises the typed line from 3 to 4 instead of adding
    // another.
    clerk.keys("{Alt+B}471001{Enter}").photograph("scanning").keys("{Alt+H}");
    clerk.click("扣項").keys("OFF{Enter}{Enter}90{Enter}").photograph().keys("{F3}");
    clerk.click("配件").keys("G2{Enter}2{Enter}").photograph().keys("{F3}").photograph();
    EXPECT_EQ(clerk.cursor(), "goodno@0");
    saveNew();
    EXPECT_THAT(onLines(opitem::saleprice), ElementsAre(100, 15, 90));
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(4, 6, -1));
    // Goods come to 4 × 100 + 6 × 15 = 490, less the deduction of 90. Tax of 20 on the 400 gives
    // 420, all of it still unpaid.
    EXPECT_THAT(figures({outp::mamt, outp::disamt, outp::amount, outp::tax, outp::tamount, outp::unpay}),
                ElementsAre(490, 90, 400, 20, 420, 420));
    EXPECT_THAT(stockOf("G1", "W1"), ElementsAre(96, 46, 46));
    // G2 leaves twice, 6 on the line and 2 as accessories, so 8 are gone from each figure.
    EXPECT_THAT(stockOf("G2", "W1"), ElementsAre(92, 42, 42));
    EXPECT_EQ(shipped(), 10);
    EXPECT_EQ(creditUsedBy("C1"), 420);

    // What the slip ships of C1's order does not go to another customer.
    clerk.keys("{Alt+E}").fill("ctmno", "C2").fill("stno", "W2");
    // The refusal keeps the edit open with W2 still typed, so only the customer has to be put
    // right before saving again.
    clerk.expect("訂單 S1 的客戶為 C1,本單為 C2").keys("{F3}").fill("ctmno", "C1").keys("{F3}");
    EXPECT_EQ(slip()[outp::addresss], "新北市永和區中正路 1 號");
    // Moving the slip to W2 gives W1 its 4 pieces back and takes them from W2. The total over all
    // warehouses stays 96.
    EXPECT_THAT(stockOf("G1", "W1"), ElementsAre(96, 50, 50));
    EXPECT_THAT(stockOf("G1", "W2"), ElementsAre(96, 46, 46));
    EXPECT_THAT((std::vector{creditUsedBy("C1"), creditUsedBy("C2"), shipped()}), ElementsAre(420, 0, 10));

    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    for (const char* code : {"G1", "G2"})
        for (const char* warehouse : {"W1", "W2"})
            EXPECT_THAT(stockOf(code, warehouse), ElementsAre(100, 50, 50));
    // The order had 4 shipped before this slip, so deleting the slip must return to 4 and not to
    // zero.
    EXPECT_THAT((std::vector{creditUsedBy("C1"), shipped()}), ElementsAre(0, 4));
    EXPECT_FALSE(store.any(from(opitem::table)) || store.any(from(opitembl::table)));
}

TEST_F(Selling, ACustomerWithoutPaymentTermsGivesTheSlipNone) {
    // C2 comes first, so that the empty text is seen on a new slip and the terms then appear when
    // the customer changes on that same slip.
    clerk.open("output").keys("{Alt+A}{Enter}C2{Enter}");
    EXPECT_EQ(clerk.text("payment"), "");
    clerk.fill("ctmno", "C1");
    EXPECT_EQ(clerk.text("payment"), "貨到  7天期票,結帳日:0");
}

TEST_F(Selling, FitsASmallScreenWithEveryOptionOn) {
    // A braced list cannot hold references, so the settings are listed by address. They are set
    // before the form opens, whose least size is then measured with all of them on.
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
    // Typing the quantity had moved on from the goods cell. Closing the picture must return to the
    // goods of the line it belongs to.
    EXPECT_EQ(clerk.cursor(), "goodno@0");
}

TEST_F(Selling, EachRefusalKeepsWhatWasTyped) {
    // All hindrances are in place from the start and are lifted one by one, so each {F3} shows the
    // next refusal. What was typed has to survive them, since the line is never entered again,
    // only corrected.
    settings.set(setting::closingDate, firm.session.today());
    settings.set(setting::stoppedCustomerRule, 2);
    settings.set(setting::creditLimitRule, 1);
    settings.set(setting::refuseShortStock, true);
    transacted(store, [&] { store.update(ctm::table, {{ctm::stopmk, 1}}, {}); });
    start().keys("G1{Enter}60{Enter}{Enter}").expect("無法存檔").keys("{F3}");
    settings.set(setting::closingDate, Date());
    clerk.expect("此客戶已暫停交易").keys("{F3}");
    transacted(store, [&] { store.update(ctm::table, {{ctm::stopmk, 0}}, {}); });
    // 60 × 100 with tax is 6,300, over the limit. At a price of 50 it is 3,150, which passes, and
    // the save then stops at the 50 pieces in stock.
    clerk.expect("使用額度大於信用額度,不可出貨").keys("{F3}");
    clerk.clickCell(0, "saleprice").keys("50{Enter}").expect("目前G1的庫存數為50不足").keys("{F3}");
    EXPECT_FALSE(store.any(from(outp::table)));
    clerk.clickCell(0, "tradeqty").keys("40{Enter}");
    saveNew();

    // The stored total frees credit only for the customer who bore it.
    transacted(store, [&] { store.update(ctm::table, {{ctm::credit, 2100}}, ctm::ctmno == "C1"); });
    // The limit now equals the slip's own total, 40 × 50 plus 5% = 2,100. Saving it unchanged
    // passes only if the stored 2,100 is not counted a second time; C2 has no such amount to set
    // against it.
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
    // One piece spends 10 of the 15 points.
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
    // The second session shares the settings and the store but has its own prompter and user, so
    // nothing it asks is answered by this form's script.
    Session workstation{QDir(firm.folder.path()), settings, store, other};
    workstation.user.code = "U2";

    // The edit has to begin before the other session saves; opened afterwards, the form would
    // already show 8 and there would be no conflict.
    clerk.keys("{Alt+E}").clickCell(0, "tradeqty").keys("9{Enter}");
    trade::Document theirs = *trade::load(store, salesdocs::salesSlip(), number);
    theirs.lines.at(0).set(opitem::tradeqty, 8);
    trade::save(workstation, salesdocs::salesSlip(), theirs);

    clerk.expect("銷貨單 " + number + " 已被其他使用者 U2 於 " + firm.session.format(Date::today())).keys("{F3}");
    EXPECT_EQ(clerk.form().mode(), Mode::edit);
    // The form still holds the typed 9 while the store holds the other's 8, and the stock has
    // moved by 8 alone.
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "9.00");
    EXPECT_THAT(onLines(opitem::tradeqty), ElementsAre(8));
    EXPECT_THAT(stockOf("G1", "W1"), ElementsAre(92, 42, 42));

    // Giving up the edit reads the slip again, which is why 8.00 appears and the next save of 9 is
    // accepted.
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
    // The number was written behind the form's back, so the form is closed and opened again to
    // show it.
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
    // Only the warehouse's own row is renamed. The stock rows still say W1, which is why its 50
    // can be read at the end.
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
    // A customer alone is enough to save, even without a line of goods. The number is still the
    // first, so the refused attempt took none.
    clerk.fill("ctmno", "C1");
    saveNew();
    EXPECT_EQ(slip()[outp::tradeno], "S00001");
}

TEST_F(Selling, IsPaidInPartsAndThenCannotBeDeleted) {
    // The slip comes to 1,000 plus 50 tax. Paying 500 leaves 550, which is the credit still used.
    start().keys("G1{Enter}10{Enter}{Enter}");
    saveNew().keys("{Alt+G}500{Enter}").photograph().expect("此筆應收帳未沖完!").keys("{Enter}");
    EXPECT_EQ(creditUsedBy("C1"), 550);
    settings.set(setting::salesSettlementStyle, 2);
    // 600 is more than the 550 open and is refused. 100 paid with 50 given as discount then leaves
    // 400.
    clerk.keys("{Alt+G}").fill("ttpay", "600").photograph().expect("不可大於未收金額").keys("{F3}");
    clerk.fill("ttpay", "100").fill("dispay", "50").expect("未沖完").keys("{F3}");
    settings.set(setting::salesSettlementStyle, 0);
    // 1,000 handed over against 400 gives 600 change, and only the 400 counts as paid. Once
    // nothing is open, asking to pay again brings a message instead.
    clerk.keys("{Alt+G}1000{Enter}")
        .expect("此筆收帳沖完!")
        .keys("{Enter}")
        .expect("此筆應收帳款已沖完!!")
        .keys("{Alt+G}");
    // Paid are 500 + 100 + 400 = 1,000, with a discount of 50 beside them. The receipts' totpay
    // includes the discount, hence 1,050.
    EXPECT_THAT(figures({outp::moneypay, outp::discount, outp::unpay}), ElementsAre(1000, 50, 0));
    EXPECT_EQ(slip()[outp::remark].trimmed(), "前台找零:600");
    EXPECT_EQ(store.fetch(from(cashin::table)).sum(cashin::totpay), 1050);

    clerk.expect("沖帳,無法刪除").keys("{Alt+D}");
    // Twelve pieces make 1,260 with tax. Less the 1,050 already settled, 210 is owed, and the slip
    // that was settled must open again.
    clerk.keys("{Alt+E}").clickCell(0, "tradeqty").keys("12{F3}");
    EXPECT_EQ(slip()[outp::clsmark] + slip()[outp::unpay].toString(), "N210");
}

TEST_F(Selling, AForeignSlipShowsAndSettlesItsAmountsInItsCurrencysDecimals) {
    settings.set(setting::documentsHaveCurrency, true);
    // The firm's own totals have no decimals, so the cents seen below can come only from the two
    // decimals given to USD.
    settings.set(setting::totalDecimalsRule, 2);
    settings.set(setting::totalDecimals, 0);
    firm.add(currency::table, {{currency::curtype, "USD"}, {currency::exrate, 30}, {currency::curdec, 2}});
    start().fill("curtype", "USD").clickCell(0, "goodno").keys("G1{Enter}1{Enter}50.99{Enter}");
    // Tax is 50.99 × 5% = 2.5495, shown as 2.55.
    EXPECT_EQ(clerk.text("amount") + " " + clerk.text("tax") + " " + clerk.text("tamount"), "50.99 2.55 53.54");
    saveNew();
    EXPECT_THAT(figures({outp::amount, outp::tax, outp::tamount}), ElementsAre(50.99_d, 2.55_d, 53.54_d));

    clerk.keys("{Alt+G}");
    EXPECT_EQ(clerk.text("due"), "53.54");
    // Change is 70 - 53.54 = 16.46, and moneypay keeps only the amount due.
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
    // Saves the same price twice, first without a currency and then in USD, so each list has one
    // slip of either kind in that order.
    for (const char* currency : {"", "USD"}) {
        start().fill("curtype", currency).clickCell(0, "goodno").keys("G1{Enter}1{Enter}50.99{Enter}");
        saveNew();
    }
    const auto showsEachInItsOwn = [this] {
        // The home slip rounds to 51 + 3 = 54, the foreign one keeps 50.99 + 2.55 = 53.54. The
        // first tuple gives the braces after it their type.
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

TEST_F(Selling, OpeningTheAdjustWindowIsLoggedWithTheSlipShown) {
    settings.set(setting::activityLog, true);
    start();
    // The slip is saved first so that it has a number for the log to carry.
    saveNew();
    clerk.click("showbtn");
    EXPECT_EQ(clerk.formName(), "scr_stdadj");
    clerk.keys("{Esc}");
    const auto adjusted = store.first(from(syszrlog::table).where(syszrlog::cmdname == "調整"));
    ASSERT_TRUE(adjusted);
    EXPECT_EQ((*adjusted)[syszrlog::tradeno], slip()[outp::tradeno]);
}

TEST_F(Selling, TotalsFollowTheGoodsTaxMarksAndPairProcessingFees) {
    settings.set(setting::taxByGoods, true);
    settings.set(setting::processingFees, true);
    settings.set(setting::processingGoods, "G2");
    transacted(store, [&] { store.update(goods::table, {{goods::notaxmk, 1}}, goods::goodno == "G2"); });
    // The column of the quantity is a parameter because the last line counts in btradeqty, not in
    // tradeqty.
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
    // The amount is 1,000 + 200 - 100 = 1,100. G2 bears no tax, so 900 is taxed and gives 45. The
    // commission of 110 is a tenth of the whole amount.
    EXPECT_THAT(figures({outp::othamt, outp::amount, outp::taxamount, outp::tax, outp::tamount, outp::comamt}),
                ElementsAre(100, 1100, 900, 45, 1145, 110));
    // The amounts are listed by kind, 200 under none and 1,000 under K1; the 100 taken off appears
    // in neither.
    EXPECT_EQ(slip()[outp::kindrem], QString(25, u' ') + "200,K1" + QString(23, u' ') + "1000");
    // The fee of 200 is noted on the line of G1, the goods it was paired with.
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
    // Saved with stmark and an export invoice number, the slip moves neither stock nor the order's
    // 4 shipped.
    EXPECT_THAT(stockOf("G2", "W1"), ElementsAre(100, 50, 50));
    EXPECT_EQ(shipped(), 4);

    // Counted now, the slip finds only the stock there is: the 40 never left it.
    slip.header.set(outp::stmark, 0).set(outp::invono, "");
    slip.lines[0].set(opitem::tradeqty, 60);
    firm.prompter.expect("目前G2的庫存數為50不足");
    // If the stored 40 were wrongly given back first, 90 would seem available and the 60 would
    // pass. As the save throws, slip keeps its former value and is corrected below.
    EXPECT_THROW(trade::save(firm.session, kind, slip), Refusal);

    slip.lines[0].set(opitem::tradeqty, 30);
    slip = trade::save(firm.session, kind, slip);
    EXPECT_THAT(stockOf("G2", "W1"), ElementsAre(70, 20, 20));
    // The 30 now shipped come on top of the 4 from before.
    EXPECT_EQ(shipped(), 34);

    // Back on an export invoice, the orders lose what this slip shipped, and nothing it never did.
    slip.header.set(outp::invono, "IV1");
    slip = trade::save(firm.session, kind, slip);
    EXPECT_EQ(shipped(), 4);
    firm.prompter.expect("確定刪除本筆資料", Answer::yes);
    // The shipped quantity was already given back when the invoice number returned. Deleting must
    // restore the stock but not take another 30 from the order.
    trade::erase(firm.session, kind, slip.header[outp::tradeno]);
    EXPECT_THAT(stockOf("G2", "W1"), ElementsAre(100, 50, 50));
    EXPECT_EQ(shipped(), 4);
}

TEST(SalesSlips, LeaveNothingForTheRetotal) {
    TestFirm firm;
    // Sales slips of two kinds and receivings are mixed in one firm, so that documents that take
    // stock out and bring it in meet on the same figures.
    trade::RandomDocuments(firm, {salesdocs::salesSlip(), trade::kinds::simpleSalesSlip(), trade::kinds::receiving()})
        .run(400);
}

} // namespace
} // namespace qnvex
