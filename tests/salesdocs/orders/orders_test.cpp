/*
 * Types customer orders into the order form through a scripted clerk, or hands documents straight
 * to trade::save and trade::erase, and then reads the tables back to check prices, totals, stock
 * counters and project budgets. The Ordering fixture seeds the firm, and its settings, store and
 * clerk all work on that one firm, so a setting changed in mid-test affects the keys that follow.
 * A prompt or refusal is announced with expect before the key or click that raises it. The
 * expected figures are worked out from the seeded prices and discounts, so a change to the
 * fixture's rows shifts results in several tests.
 */
#include "core/numbering/numbering.h"
#include "core/settings/links.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/sizes_and_colours.h"
#include "core/settings/system.h"
#include "framework/kinds/dialog.h"
#include "framework/kinds/picker.h"
#include "masterdata/forms.h"
#include "platform/dbf/writer.h"
#include "salesdocs/forms.h"
#include "salesdocs/orders/rules.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/case.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"
#include "schema/tables/salc.h"
#include "schema/tables/sig.h"
#include "schema/tables/sitem.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/files.h"
#include "support/random_documents.h"
#include "support/refusal_of.h"
#include "support/transacted.h"
#include "trade/forms.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

// GoogleTest builds a new fixture for each test, so the rows and settings below start afresh and
// tests may reuse the same codes and expect the first order to be O00001.
struct Ordering : testing::Test {
    Ordering() {
        // The payment fields produce the text 月結 30天期票,結帳日:25 that tests look for on the order.
        // The discount of 90 turns G1's list price of 100 into 90 under price rule 2.
        firm.add(ctm::table, {{ctm::ctmno, "C1"},
                              {ctm::ctmname, "永和水電工程行"},
                              {ctm::addresss, "新北市永和區中正路 1 號"},
                              {ctm::paytype, 2},
                              {ctm::payday, 30},
                              {ctm::debtday, 25},
                              {ctm::discrate, 90},
                              {ctm::outside, 3}});
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "不鏽鋼水龍頭"},
                                {goods::unit, "個"},
                                {goods::listprice, 100},
                                {goods::listprice3, 80},
                                {goods::discrate, 95},
                                {goods::scost, 60}});
        // G2 carries a list price and no discount or cost, so a line of it falls back on 20 when
        // nothing else sets a price.
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "止水帶"}, {goods::listprice, 20}});
        firm.add(stock::table, {{stock::stno, "W1"}});
        // The opening quantity of 50 is what shipments are measured against: after 10 pieces of G1
        // leave, dgoods must show 40.
        for (const char* code : {"G1", "G2"}) {
            firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, code}, {dgoods::quantity, 50}});
            firm.add(bgoods::table, {{bgoods::stno, "W1"}, {bgoods::goodno, code}, {bgoods::quantity, 50}});
        }
        firm.add(case_::table, {{case_::caseno, "K1"}});
        firm.add(case_::table, {{case_::caseno, "K2"}});
    }

    // The order form alone is not enough, because tests also open the sales slip and project forms
    // and call up pickers from within the order.
    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    /// A new order for C1, with the cursor in its first line.
    Clerk& start() { return clerk.open("salc").keys("{Alt+A}").fill("ctmno", "C1").keys("{F6}"); }
    // The completion question comes up during the F3 save, so its answer must be queued first.
    // Answering no ends the entry, and the tests go on from the order just saved.
    Clerk& saveNew() { return clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}"); }

    // Needs at least one saved order, as the result is dereferenced unchecked. No sort order is
    // given, so it suits tests that hold a single order.
    Row order() { return *store.first(from(salc::table)); }
    // Reads the lines of all orders, sorted by line number only. With several orders on file their
    // values would be mixed, so callers keep to one. No lines give an empty list.
    std::vector<Decimal> onLines(const Column<Decimal>& column) {
        std::vector<Decimal> values;
        for (const Row& line : store.fetch(from(sitem::table).orderBy({sitem::line_no})))
            values.push_back(line[column]);
        return values;
    }
    /// The order stock and over-purchase stock of a goods item.
    std::vector<Decimal> heldBack(const char* code) {
        // Orders count downwards here: 2 pieces on order show as -2 in both figures, and deleting
        // the order brings them back to 0. The code must be on file, since the row is
        // dereferenced.
        const Row item = *store.first(from(goods::table).where(goods::goodno == code));
        return {item[goods::scqty], item[goods::mpqty]};
    }
    Decimal budgetUsed(const char* project) {
        return store.value(case_::buduse, from(case_::table).where(case_::caseno == project));
    }

    // The firm must stay the first member: settings and store are references into it and the clerk
    // is built from it, and members are initialised in the order they are declared.
    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, registerForms};
};

// G1 has a price agreed with C1 and takes 88 instead of its list price of 100. G2 has none and
// takes its list price of 20. The amount is 3 x 88 + 2 x 20 = 304.
TEST_F(Ordering, ACustomerGoodsPriceComesUpUnderItsRule) {
    settings.set(setting::orderPriceRule, 7);
    firm.add(cgitem::table, {{cgitem::ctmno, "C1"}, {cgitem::goodno, "G1"}, {cgitem::saleprice, 88}});
    start();
    EXPECT_EQ(clerk.text("payment"), "月結 30天期票,結帳日:25");
    // Only the code and the quantity are typed. The price is passed over with Enter, so the
    // figures checked below come from the price rule.
    clerk.keys("G1{Enter}{Enter}3{Enter}").photograph().keys("{Enter}G2{Enter}{Enter}2{Enter}");
    saveNew();
    EXPECT_THAT(onLines(sitem::saleprice), ElementsAre(88, 20));
    EXPECT_THAT(onLines(sitem::saleprice2), ElementsAre(88, 20));
    EXPECT_EQ(order()[salc::amount], 304);
}

// Follows one order from quotation through edit to deletion, checking at each stage that the
// counters and the project's budget move by the difference and end at zero.
TEST_F(Ordering, AQuotationDrawnInMovesCountersAndBudgetUntilTheOrderIsDeleted) {
    firm.add(quot::table, {{quot::quotno, "Q1"},
                           {quot::ctmno, "C1"},
                           {quot::taxmark, 1},
                           {quot::amount, 300},
                           {quot::tax, 15},
                           {quot::tamount, 315},
                           {quot::udf1, "甲案"},
                           {quot::addresss, "工地"}});
    // The rows are added against their pkno order, G2 with 5 before G1 with 2. The order must
    // still list G1 first, which the quantities 2, 5 show. The remark is 22 characters long, two
    // more than an order line keeps.
    for (const auto& [code, quantity, price] : {std::tuple("G2", 5, 20), {"G1", 2, 100}})
        firm.add(qitem::table, {{qitem::quotno, "Q1"},
                                {qitem::pkno, quantity},
                                {qitem::goodno, code},
                                {qitem::tradeqty, quantity},
                                {qitem::saleprice, price},
                                {qitem::rem, "一二三四五六七八九十一二三四五六七八九十一二"}});
    // The quotation number alone already brings in the customer, before any lines are drawn.
    clerk.open("salc").keys("{Alt+A}").fill("quotno", "Q1");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    clerk.keys("{Alt+Q}").photograph("quotation").fill("caseno", "K1");
    saveNew();
    const Row saved = order();
    EXPECT_EQ(saved[salc::salcno], "O00001");
    EXPECT_EQ(saved[salc::udfkey1], "甲案");
    EXPECT_EQ(saved[salc::addresss], "工地");
    EXPECT_EQ(saved[salc::payment], "月結 30天期票,結帳日:25");
    // The lines give 2 x 100 + 5 x 20 = 300, and tax of 15 makes 315, the sum charged to K1.
    EXPECT_THAT((std::vector{saved[salc::amount], saved[salc::tax], saved[salc::tamount]}), ElementsAre(300, 15, 315));
    EXPECT_THAT(onLines(sitem::tradeqty), ElementsAre(2, 5));
    EXPECT_EQ(store.first(from(sitem::table))->value("rem").toText().size(), 20);
    EXPECT_THAT(heldBack("G1"), ElementsAre(-2, -2));
    EXPECT_THAT(heldBack("G2"), ElementsAre(-5, -5));
    EXPECT_EQ(budgetUsed("K1"), 315);

    // The first line, G1, goes from 2 to 4 pieces: 4 x 100 + 5 x 20 = 500, and 25 tax makes 525.
    // Since the project changes in the same edit, K1 must get back its full 315 and K2 bear the
    // whole new total, not just the difference.
    clerk.keys("{Alt+E}{F6}{Enter}{Enter}4{Enter}").fill("caseno", "K2").keys("{F3}");
    EXPECT_THAT(heldBack("G1"), ElementsAre(-4, -4));
    EXPECT_THAT((std::vector{budgetUsed("K1"), budgetUsed("K2")}), ElementsAre(0, 525));

    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_THAT(heldBack("G1"), ElementsAre(0, 0));
    EXPECT_THAT(heldBack("G2"), ElementsAre(0, 0));
    EXPECT_EQ(budgetUsed("K2"), 0);
    EXPECT_FALSE(store.any(from(salc::table)) || store.any(from(sitem::table)));
}

TEST_F(Ordering, AClosedDateRefusesTheSaveTheEditAndTheDelete) {
    start().keys("G1{Enter}{Enter}1{Enter}");
    // The refusals quote the date in the session's own format, so the expected text is built the
    // same way.
    const QString today = firm.session.format(firm.session.today());
    // The closing day itself counts as closed, so an order dated today is refused when the books
    // close today.
    settings.set(setting::closingDate, firm.session.today());
    clerk.expect(QString("日期小於或等於關帳日(%1)無法存檔").arg(today)).keys("{F3}");
    // An empty date lifts the closing. The refused entry is still in the form, so the same order
    // can now be saved.
    settings.set(setting::closingDate, Date());
    saveNew();
    settings.set(setting::closingDate, firm.session.today());
    clerk.expect(QString("日期小於或等於關帳日(%1)無法修改").arg(today)).keys("{Alt+E}");
    clerk.expect(QString("日期小於或等於關帳日(%1)無法刪除").arg(today)).keys("{Alt+D}");
    // Still -1 for the one piece ordered, so neither the refused edit nor the refused delete
    // touched the counters.
    EXPECT_THAT(heldBack("G1"), ElementsAre(-1, -1));
}

// The order is opened for editing before the slip ships from it. Saving the edit must not write
// back the shipped quantity of 0 that it read at the start.
TEST_F(Ordering, WhatASlipShipsMeanwhileOutlivesAnEditSortAndCopy) {
    start().keys("G2{Enter}{Enter}3{Enter}{Enter}G1{Enter}{Enter}10{Enter}");
    saveNew();
    clerk.keys("{Alt+E}");
    // Meanwhile, all of G1 leaves on a sales slip.
    clerk.open("output").keys("{Alt+A}{Enter}C1{Enter}W1{Enter}{Alt+Q} {F3}");
    saveNew().keys("{Alt+C}");
    EXPECT_EQ(clerk.formName(), "salc");

    // G2 was typed first, so the sort is what brings G1 to the top, where 12 replaces its 10.
    // Ctrl+D then copies that line, and the order ends with two G1 lines of 12.
    clerk.click("排序").keys("{F6}{Enter}{Enter}12{Enter}{Ctrl+D}").keys("{F3}");
    // Sorted by line number, so the original line comes before its copy.
    const auto shipped = [&](const char* code) {
        std::vector<Decimal> values;
        for (const Row& line : store.fetch(from(sitem::table).where(sitem::goodno == code).orderBy({sitem::line_no})))
            values.push_back(line[sitem::shipqty]);
        return values;
    };
    // The original keeps the 10 shipped meanwhile, and the copy starts at 0, as nothing has left
    // on it.
    EXPECT_THAT(shipped("G1"), ElementsAre(10, 0));
    EXPECT_THAT(shipped("G2"), ElementsAre(0));
    // Both lines count in full, 2 x 12 = 24. The 10 already shipped do not reduce the figure,
    // while the goods on hand drop from 50 to 40.
    EXPECT_THAT(heldBack("G1"), ElementsAre(-24, -24));
    EXPECT_EQ(store.value(dgoods::quantity, from(dgoods::table).where(dgoods::goodno == "G1")), 40);
}

// Fills one order from three sources in turn. Each refused attempt must leave the lines already
// there untouched.
TEST_F(Ordering, AJobAFileAndAQuotationBringLinesOnlyFromWhatTheyHold) {
    settings.set(setting::engineeringFolder, ".");
    // These two columns belong to the job file and not to the order tables, so they are declared
    // here with their widths.
    constexpr auto job = textColumn("engeno", 10);
    constexpr auto specification = textColumn("spec", 40);
    WorkTable material({job, sitem::ctmno, sitem::goodno, sitem::tradeqty, sitem::saleprice, specification});
    material.append().set(job, "K1").set(sitem::ctmno, "C1").set(sitem::goodno, "G1").set(sitem::tradeqty, 3);
    material[0].set(sitem::saleprice, 90).set(specification, "不鏽鋼 304");
    // A row of another job, which must not appear when the order names K1.
    material.append().set(job, "K2").set(sitem::goodno, "G2").set(sitem::tradeqty, 7);
    dbf::write(firm.folder.filePath("CITEMI.DBF"), material);
    firm.add(quot::table, {{quot::quotno, "Q9"}, {quot::ctmno, "C1"}, {quot::dtgno, "B"}});
    firm.add(qitem::table, {{qitem::quotno, "Q9"}, {qitem::pkno, 1}, {qitem::goodno, "G2"}, {qitem::tradeqty, 1}});
    // The user sees group A only, while Q9 belongs to group B. The form must answer as if the
    // quotation did not exist.
    firm.session.user.groups = {.restricted = true, .list = "A"};

    // A job is looked up by the order's project, so without one the button is refused. With K1
    // filled in, the same button brings the customer and the line, its specification joined to the
    // goods name.
    clerk.open("salc").keys("{Alt+A}").expect("專案代號未輸入,請確認設定!").click("代工程");
    clerk.fill("caseno", "K1").click("代工程");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_TRUE(clerk.column("goodname").at(0).endsWith("不鏽鋼 304"));

    // Another group's quotation, and a file with a bad line, leave the lines as they were.
    clerk.fill("quotno", "Q9").expect("無此報價單號,無資料代入").click("代報價");
    // The first line is valid and the second is not. The import takes all or nothing, so G2 must
    // not slip in either.
    putFile(firm.folder.filePath("order.csv"), "G2,2,15\r\nNOPE,1\r\n");
    clerk.click("匯入").keys("order.csv").expect("第 2 行的貨品不存在").keys("{F3}{Esc}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1"));

    // This line gives no price, so G2 gets its list price of 20, next to the 90 that came with the
    // job's line.
    putFile(firm.folder.filePath("order.csv"), "G2,2\r\n");
    clerk.click("匯入").keys("order.csv{F3}");
    saveNew();
    EXPECT_THAT(onLines(sitem::saleprice), ElementsAre(90, 20));
    EXPECT_THAT(onLines(sitem::tradeqty), ElementsAre(3, 2));
}

// Only Q1 matches both customer and project: Q2 is for another project and Q3 for another
// customer.
TEST_F(Ordering, ManyQuotationsOfferTheLinesOfTheOrdersCustomerAndProject) {
    settings.set(setting::orderTakesManyQuotations, true);
    for (const auto& [number, customer, project] :
         {std::tuple("Q1", "C1", "K1"), {"Q2", "C1", "K2"}, {"Q3", "C2", "K1"}}) {
        firm.add(quot::table, {{quot::quotno, number}, {quot::ctmno, customer}, {quot::caseno, project}});
        firm.add(qitem::table, {{qitem::quotno, number},
                                {qitem::pkno, 1},
                                {qitem::ctmno, customer},
                                {qitem::goodno, "G1"},
                                {qitem::tradeqty, 1},
                                {qitem::saleprice, 50}});
    }
    // The typed line is there to raise the question about replacing existing lines. After the yes,
    // only the quotation's line at 50 remains.
    start().keys("G2{Enter}{Enter}1{Enter}").fill("caseno", "K1");
    clerk.click("代報價");
    EXPECT_THAT(clerk.column("quotno"), ElementsAre("Q1"));
    clerk.keys(" ").expect("此客戶訂單已有資料,是否刪除重新抓入", Answer::yes).keys("{F3}");
    saveNew();
    EXPECT_THAT(onLines(sitem::saleprice), ElementsAre(50));
    EXPECT_EQ(order()[salc::imaxno], 1);
}

// The rate multiplies the total including tax: 100 + 5 tax = 105, times 30 is 3150. A rate of 0
// counts as 1 and leaves 105. The last case has no lines, so the typed tax of 7 is the whole
// charge.
TEST_F(Ordering, TheBudgetIsChargedTheTotalInHomeCurrency) {
    settings.set(setting::taxIsTyped, true);
    const struct {
        Decimal rate, price, tax;
        Decimal charged;
    } cases[] = {
        {30, 100, 0, 3150},
        {0, 100, 0, 105},
        {1, 0, 7, 7},
    };
    for (const auto& [rate, price, tax, charged] : cases) {
        trade::Document order{.header = Row(salc::table)};
        order.header.set(salc::caseno, "K1").set(salc::exrate, rate).set(salc::taxmark, 1).set(salc::tax, tax);
        // A price of 0 stands for an order without any lines.
        if (price != 0)
            order.lines.push_back(
                Row(sitem::table).set(sitem::goodno, "G1").set(sitem::tradeqty, 1).set(sitem::saleprice, price));
        const trade::Document saved = trade::save(firm.session, salesdocs::customerOrder(), order);
        EXPECT_EQ(budgetUsed("K1"), charged) << rate.toString().toStdString();
        // Erasing asks the same question as the form does. Each round must bring the budget back
        // to 0, because the next case charges the same project.
        firm.prompter.expect("確定刪除本筆資料", Answer::yes);
        trade::erase(firm.session, salesdocs::customerOrder(), saved.header[salc::salcno]);
        EXPECT_EQ(budgetUsed("K1"), 0) << rate.toString().toStdString();
    }
}

/// What an order charged goes back to its project when the order goes, so the project stays while an order names it,
/// and an order names only a project on file, also one deleted by another workstation while the order was typed.
TEST_F(Ordering, AProjectStaysWhileAnOrderNamesItAndAnOrderNamesOnlyOneOnFile) {
    start().keys("G2{Enter}{Enter}1{Enter}").fill("caseno", "K1");
    saveNew();
    // One G2 at 20 plus 1 tax.
    EXPECT_EQ(budgetUsed("K1"), 21);
    clerk.keys("{Esc}").open("case");
    // The delete key acts on the record shown, so the test stops here if the form is not on K1.
    ASSERT_EQ(clerk.text("caseno"), "K1");
    clerk.expect("此專案已由訂單 O00001 使用,無法刪除").keys("{Alt+D}");
    EXPECT_EQ(budgetUsed("K1"), 21);

    start().keys("G2{Enter}{Enter}1{Enter}").fill("caseno", "K2");
    // Removes the project behind the form's back, after it was accepted in the field. The check
    // therefore has to be made again at the save.
    transacted(store, [&] { store.remove(case_::table, case_::caseno == "K2"); });
    clerk.expect("專案 K2 不在檔內,無法使用").keys("{F3}");
    EXPECT_EQ(store.count(from(salc::table)), 1);

    // Giving up the refused entry returns the form to the saved order, which can then be deleted
    // to release K1.
    clerk.expect("資料尚未存檔,是否放棄?", Answer::yes).keys("{F4}");
    ASSERT_EQ(clerk.text("salcno"), "O00001");
    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_EQ(budgetUsed("K1"), 0);
    clerk.keys("{Esc}").open("case").expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_FALSE(store.any(from(case_::table).where(case_::caseno == "K1")));
}

TEST_F(Ordering, ANumberIsTypedOrDrawnAndNeverBlankOrBeyondItsDigits) {
    // Saves an order dated 5 March 2024 under the given number. A refusal leaves stored empty, and
    // that is how the two outcomes are told apart.
    const auto saved = [&](const QString& number) {
        trade::Document order{.header = Row(salc::table)};
        order.header.set(salc::salcno, number).set(salc::datadate, Date(2024, 3, 5));
        // The number it was saved under, or what it was refused with.
        QString stored;
        const QString refused = refusalOf(
            [&] { stored = trade::save(firm.session, salesdocs::customerOrder(), order).header[salc::salcno]; });
        return stored.isEmpty() ? refused : stored;
    };
    // With this setting the number has to be typed: a blank one is refused, and so is one already
    // in use.
    settings.set(setting::orderNumbering, 1);
    EXPECT_EQ(saved(""), "未輸入單號,故不可存檔");
    EXPECT_EQ(saved("A1"), "A1");
    EXPECT_TRUE(saved("A1").startsWith("此單號已經存在請重新輸入"));
    // With this setting a blank number is drawn from the order's date. The first 8 characters are
    // taken from a preview, and two digits follow. With 98 on file the next is 99, and after that
    // the two digits are used up, so the save is refused rather than the number lengthened.
    settings.set(setting::orderNumbering, 2);
    const QString day = Numbering(firm.session, Numbered::order).preview(Date(2024, 3, 5)).left(8);
    firm.add(salc::table, {{salc::salcno, day + "98"}});
    EXPECT_EQ(saved(""), day + "99");
    EXPECT_EQ(saved(""), "編號已用到 " + day + "99，無法再編新號，請調整單號設定");
}

// The order's discount of 90 reprices G1 from 100 to 90, while the 80 typed for G2 stands. The
// last, blank price belongs to the empty line waiting for input.
TEST_F(Ordering, TheOrdersDiscountPricesTheLinesWithoutAPrice) {
    settings.set(setting::orderPriceRule, 4);
    transacted(store, [&] { store.update(ctm::table, {{ctm::addresss2, ""}}, {}); });
    start().keys("G1{Enter}{Enter}1{Enter}{Enter}G2{Enter}{Enter}2{Enter}80{Enter}");
    // An address of #2 is replaced by the customer's addresss2, which was blanked above. #9 is
    // left as typed.
    clerk.fill("discrate", "90").fill("addresss", "#2");
    EXPECT_EQ(clerk.text("addresss"), "");
    clerk.fill("addresss", "#9");
    EXPECT_EQ(clerk.text("addresss"), "#9");
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("90.00", "80.00", ""));
}

// At 5% tax, 105 becomes 100 and 210 becomes 200. The order is then 1 x 100 + 2 x 200 = 500 with
// 25 tax, the same 525 as before the conversion.
TEST_F(Ordering, PricesWithTaxLoseItAndTheTaxStands) {
    settings.set(setting::taxIsTyped, true);
    start().keys("G1{Enter}{Enter}1{Enter}105{Enter}G2{Enter}{Enter}2{Enter}210{Enter}").click("轉未稅");
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("100.00", "200.00", ""));
    saveNew();
    EXPECT_THAT((std::vector{order()[salc::amount], order()[salc::tax], order()[salc::tamount]}),
                ElementsAre(500, 25, 525));
    EXPECT_EQ(order()[salc::taxmark], 1);
}

TEST_F(Ordering, ABatchOfGoodsTakesThePlaceOfEmptyLinesAndLeavesSpareOnes) {
    settings.set(setting::orderPriceRule, 2);
    transacted(store, [&] { store.update(goods::table, {{goods::packing, "紙箱"}}, goods::goodno == "G1"); });
    // G2 is entered without a quantity, so its line counts as empty and gives way to the batch.
    start().keys("G2{Enter}").click("ogoodadd").keys("{Alt+L} {Enter}3{Enter}{F3}");
    // One line from the batch and 20 spare ones. The spare lines are not saved, as the checks
    // below find a single line.
    EXPECT_EQ(clerk.column("goodno").size(), 21);
    saveNew();
    EXPECT_THAT(onLines(sitem::tradeqty), ElementsAre(3));
    // Rule 2 takes the customer's discount off the list price: 100 x 90% = 90. The undiscounted
    // 100 is kept in saleprice2.
    EXPECT_THAT(onLines(sitem::saleprice), ElementsAre(90));
    EXPECT_THAT(onLines(sitem::saleprice2), ElementsAre(100));
    EXPECT_THAT(onLines(sitem::discrate), ElementsAre(90));
    EXPECT_EQ(store.first(from(sitem::table))->value("packing").toText(), "紙箱");
}

TEST_F(Ordering, ASizeAndColourFillPricesEveryLineOldAndNew) {
    settings.set(setting::sizeCodeSeparator, "-");
    // With replacement off, the G1 line stays and the new goods are added after it.
    settings.set(setting::sizeEntryReplacesLines, false);
    firm.add(goods::table, {{goods::goodno, "T-R-M"}, {goods::listprice, 300}});
    start().keys("G1{Enter}{Enter}3{Enter}50{Enter}");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "50.00");
    // Goods T, colour R and size M are joined by the separator into T-R-M, the code put on file
    // above. The fill prices the whole order again, so the 50 typed for G1 goes back to 100.
    clerk.click("addsizecolor2").fill("gitemnon", "T").fill("sizes", "M").keys("R{Enter}2{F3}");
    EXPECT_EQ(clerk.column("goodno"), QStringList({"G1", "T-R-M"}));
    EXPECT_EQ(clerk.column("saleprice"), QStringList({"100.00", "300.00"}));
}

TEST_F(Ordering, TheRecentPricesClosedWithoutAChoiceLeaveThePrice) {
    // An earlier sale of G1 to C1 gives the list of recent prices something to offer. Escape must
    // leave 100 in place, and only Enter takes the 77.
    firm.add(sitem::table, {{sitem::salcno, "X1"},
                            {sitem::ctmno, "C1"},
                            {sitem::goodno, "G1"},
                            {sitem::datadate, Date(2025, 3, 1)},
                            {sitem::saleprice, 77}});
    start().keys("G1{Enter}{Enter}1{Enter}{F2}");
    EXPECT_EQ(clerk.formName(), "lookscpri");
    clerk.keys("{Esc}");
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("100.00"));
    clerk.keys("{F2}{Enter}");
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("77.00"));
}

TEST_F(Ordering, AQuantityInSalesUnitsIsWorkedOutOnceAndAFooterJoinsTheRemarks) {
    settings.set(setting::secondQuantityUnit, 1);
    transacted(store, [&] {
        // One 箱 holds 12 pieces, so 24 pieces show as 2.00 and the price of 100 as 1,200.00 per 箱.
        // The factor of 12 is saved with the line.
        store.update(goods::table, {{goods::pquan1, 12}, {goods::punit1, "箱"}}, goods::goodno == "G1");
    });
    firm.add(sig::table, {{sig::signo, "A"}, {sig::line_1, "一"}, {sig::line_3, "三"}});
    start().keys("G1{Enter}{Enter}24{Enter}{Enter}");
    EXPECT_THAT(clerk.column("wtradeqty"), ElementsAre("2.00", ""));
    EXPECT_THAT(clerk.column("wunit"), ElementsAre("箱", ""));
    EXPECT_THAT(clerk.column("wsaleprice"), ElementsAre("1,200.00", ""));
    clerk.fill("rem", "ABC").click("getsigno").keys("A{F3}");
    // The remark may come back with either kind of line break, so they are made alike first. The
    // footer follows the text already there, and its unfilled lines keep their place as empty
    // ones.
    EXPECT_EQ(clerk.text("rem").replace('\n', '\r'), "ABC\r一\r\r三\r\r\r\r\r");
    saveNew();
    EXPECT_THAT(onLines(sitem::wqtyscale), ElementsAre(12));
}

// Turns on the options that add fields or columns, then measures the least size the layout can
// shrink to, not the size the window happens to have.
TEST_F(Ordering, FitsASmallScreenWithEveryOptionOn) {
    for (const Setting<bool>* option : {&setting::documentsHaveCurrency, &setting::taxIsTyped, &setting::userRights,
                                        &setting::orderShowsOrderStock, &setting::orderShowsCustomerGoodsCode})
        settings.set(*option, true);
    settings.set(setting::engineeringFolder, ".");
    settings.set(setting::orderPriceRule, 4);
    settings.set(setting::secondQuantityUnit, 1);
    settings.set(setting::subQuantityUnit, 1);
    const QSize least = start().photograph("all_options").form().minimumSizeHint();
    EXPECT_LE(least.width(), 1350);
    EXPECT_LE(least.height(), 670);
}

// Uses a firm of its own without the fixture's rows, and mixes orders with sales slips, because
// slips change the orders they ship from.
TEST(CustomerOrders, LeaveNothingForTheRetotal) {
    TestFirm firm;
    trade::RandomDocuments(firm, {salesdocs::customerOrder(), salesdocs::salesSlip()}).run(300);
}

} // namespace
} // namespace qnvex
