/*
 * Tests transfers between warehouses from the typed form down to the stock tables. The Transfers
 * fixture saves a stock receipt that puts 10 pieces of G1 into lot L1 at warehouse A, and the
 * tests move them on through the form or by saving a document directly. A transfer leaves the
 * goods' total alone and shifts quantity between two warehouses and between the same lot at both,
 * so the expectations look at both ends. Tests of prices first switch on transferHasCustomer. The
 * parser of the terminal's file is tested apart, on plain text.
 */
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/sizes_and_colours.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/htran.h"
#include "schema/tables/inp.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "stockdocs/forms.h"
#include "stockdocs/terminal_import/terminal_import.h"
#include "stockdocs/transfers/rules.h"
#include "support/clerk.h"
#include "support/files.h"
#include "support/refusal_of.h"
#include "support/transacted.h"
#include "trade/form/document_form.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;

// The three dates differ from one another, so a moved lot that took over the wrong one would be
// noticed.
const Date made{2024, 1, 10};
const Date expires{2025, 6, 30};
const Date received{2024, 3, 1};

struct Transfers : testing::Test {
    Transfers() {
        settings.set(setting::quantityDecimals, 0);
        settings.set(setting::priceDecimals, 2);
        settings.set(setting::amountDecimals, 0);
        for (const char* warehouse : {"A", "B", "C"})
            firm.add(stock::table, {{stock::stno, warehouse}, {stock::stname, QString("倉") + warehouse}});
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "螺絲"},
                                {goods::unit, "支"},
                                {goods::gbarcode, "4710001"},
                                {goods::listprice, 105}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "墊片"}, {goods::unit, "片"}});
        // The receipt comes last because it refers to the goods and the warehouse above and is
        // saved with the decimals set at the top.
        receive("L1", 10);
    }

    /// A stock receipt of G1 into warehouse A, which makes the lot with its dates and cost.
    void receive(const QString& lot, Decimal quantity, const QString& goods = "G1") {
        // Warehouse, lot, cost and dates belong to the line; the header gives just the date of the
        // receipt, which becomes the lot's lastin. The cost of 4.5 becomes the lot's inprice.
        Row line(insitem::table);
        line.set(insitem::goodno, goods)
            .set(insitem::tradeqty, quantity)
            .set(insitem::stno, "A")
            .set(insitem::lotno, lot)
            .set(insitem::cost, 4.5_d)
            .set(insitem::makedate, made)
            .set(insitem::limitdate, expires);
        trade::save(firm.session, trade::kinds::stockReceipt(),
                    {Row(instock::table).set(instock::datadate, received), {line}});
    }

    Decimal held(const QString& warehouse, const QString& lot = {}, const QString& goods = "G1") {
        // An empty lot asks for the warehouse's whole quantity, so the blank lot's own stock
        // cannot be had from here.
        if (lot.isEmpty())
            return store.value(dgoods::quantity, rowsWith({{dgoods::goodno, goods}, {dgoods::stno, warehouse}}));
        return store.value(bgoods::quantity,
                           rowsWith({{bgoods::goodno, goods}, {bgoods::stno, warehouse}, {bgoods::lotno, lot}}));
    }

    /// Total, warehouse A and B, lot L1 at A and at B.
    std::vector<Decimal> stockOfG1() {
        return {store.value(goods::quantity, rowsWith({{goods::goodno, "G1"}})), held("A"), held("B"), held("A", "L1"),
                held("B", "L1")};
    }

    // Leaves a new, unsaved transfer from A to B open and returns the clerk, so that a test can go
    // on typing in the same chain.
    Clerk& startTransfer() { return clerk.open("tran").keys("{Alt+A}").fill("stno", "A").fill("istno", "B"); }

    // The question comes up during the save and has to be announced before {F3}. Answering no
    // keeps the saved slip in the form for what follows.
    void saveIt() { clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}"); }

    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    trade::registerForms(forms);
                    registerForms(forms);
                }};
};

TEST_F(Transfers, PartOfAPickedLotMovesWithItsDatesAndCostAndAnEditAndADeleteGiveItBack) {
    // The space marks the lot in the list, and the 3 typed after it is the part of its 10 pieces
    // that is to move.
    startTransfer().click("tranlotadd").keys("{Alt+L} {Enter}3{Enter}").photograph("tranlotadd").keys("{F3}");
    EXPECT_EQ(clerk.cell(0, "goodno"), "G1");
    EXPECT_EQ(clerk.cell(0, "lotno"), "L1");
    clerk.photograph("tran");
    saveIt();
    EXPECT_THAT(stockOfG1(), ElementsAre(10, 7, 3, 7, 3));
    // The transfer makes the lot's row at B. Its lastin is the day of the receipt and not that of
    // the transfer, so the moved pieces do not pass for newer goods.
    const Row moved = *store.first(from(bgoods::table).where(bgoods::stno == "B"));
    EXPECT_EQ(moved[bgoods::makedate], made);
    EXPECT_EQ(moved[bgoods::limitdate], expires);
    EXPECT_EQ(moved[bgoods::lastin], received);
    EXPECT_EQ(moved[bgoods::inprice], 4.5_d);
    const Row line = *store.first(from(tritem::table));
    // The line carries both warehouses of the slip, although they were typed in the header alone.
    EXPECT_EQ(line[tritem::istno], "B");
    EXPECT_EQ(line[tritem::stno], "A");
    EXPECT_EQ(line[tritem::pkno], 1);

    // The edit replaces the 3 and does not add to it: A goes from 7 back to 10 and then to 5, and
    // B ends with 5.
    clerk.keys("{Alt+E}{F6}").fill("tradeqty", "5").keys("{F3}");
    EXPECT_THAT(stockOfG1(), ElementsAre(10, 5, 5, 5, 5));
    // Moving the lines to another warehouse takes them out of the first.
    clerk.keys("{Alt+E}").fill("istno", "C").keys("{F3}");
    EXPECT_THAT(stockOfG1(), ElementsAre(10, 5, 0, 5, 0));
    EXPECT_EQ(held("C", "L1"), 5);
    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    // The delete takes the 5 pieces out of C, the destination as last saved, and gives them back
    // to the lot at A.
    EXPECT_THAT(stockOfG1(), ElementsAre(10, 10, 0, 10, 0));
    EXPECT_EQ(held("C"), 0);
    EXPECT_EQ(held("C", "L1"), 0);
    EXPECT_FALSE(store.any(from(tritem::table)));
}

/// A new transfer of more than its source holds says so as its lines are typed, as a sales slip says it, and ships
/// short all the same.
TEST_F(Transfers, MoreThanTheSourceHoldsIsSaidAsTheLinesAreTyped) {
    startTransfer().keys("{F6}G1{Enter}8{Enter}").fill("lotno", "L1").keys("{Down}");
    // The lines of the slip are added up: 4 pieces alone would fit, but with the 8 of the first
    // line they make 12 against the 10 in stock.
    clerk.fill("goodno", "G1").expect("目前G1的庫存數為10不足").fill("tradeqty", "4");
    // A holds no G2 at all, and the message then names no quantity.
    clerk.keys("{Down}").fill("goodno", "G2").expect("目前G2的庫存數不足").fill("tradeqty", "1");
    clerk.fill("lotno", "");
    saveIt();
    // The second line was typed without a lot, yet its 4 pieces go with L1, the one lot of G1 at
    // A. Both A and the lot there end at 10 - 12 = -2, and B gets 12.
    EXPECT_THAT(stockOfG1(), ElementsAre(10, -2, 12, -2, 12));
}

/// A save refused for a line's lot leaves the cursor in that line's lot, where the clerk names one.
TEST_F(Transfers, ARefusalOfALinesLotPutsTheCursorInIt) {
    receive("L2", 5);
    startTransfer().keys("{F6}G1{Enter}1{Enter}").fill("lotno", "L1").keys("{Down}");
    clerk.fill("goodno", "G1").fill("tradeqty", "12");
    // L1 is listed with 9 because the first line of this slip already takes one of its 10. The two
    // lots together hold 15 and the slip wants 13, so it is the missing lot that is refused and
    // not the quantity.
    clerk.expect("第2行 貨品代號:G1 庫別:A 未輸入批號,庫存在批號L1(9)、L2(5),請在批號欄輸入其中一個批號").keys("{F3}");
    EXPECT_EQ(clerk.cursor(), "lotno@1");
    clerk.keys("L2{Enter}");
    saveIt();
    // L2 holds 5 and still gives 12: once the lot is named, the shortage does not stop the save.
    EXPECT_EQ(held("B", "L2"), 12);
}

TEST_F(Transfers, TheLotIsCheckedAsItIsTypedAndAShortLotIsSaid) {
    // A second lot, so that Enter stops in the lot cell.
    receive("L2", 5);
    // Without a row under the blank lot at A there is nothing to compare with.
    startTransfer().keys("{F6}G1{Enter}12{Enter}");
    // The 12 typed here is also less than the 15 in both lots together.
    EXPECT_EQ(clerk.cursor(), "desc2@0");
    clerk.keys("{Enter}").expect("此貨品批號庫存不在檔內,貨品代號:G1 庫別:A 批號:L9").keys("L9{Enter}");
    // The refused lot keeps the cursor in its cell, so the next entry replaces it.
    EXPECT_EQ(clerk.cursor(), "lotno@0");
    clerk.fill("lotno", "L1");
    // The line's lot as it lies in the warehouse that the goods leave.
    clerk.clickCell(0, "goodname", Qt::RightButton);
    EXPECT_EQ(clerk.formName(), "tritemrem2");
    EXPECT_EQ(clerk.text("quantity"), "10");
    EXPECT_EQ(clerk.text("limitdate"), firm.session.format(expires));
    clerk.photograph("tritemrem2").keys("{F3}");
    // Closing the details leads back to the line they were opened from.
    EXPECT_EQ(clerk.cursor(), "tradeqty@0");
    // The same 12 that passed while no lot was named is now measured against the 10 in L1. The
    // message only warns: the cell keeps the 12.
    clerk.clickCell(0, "tradeqty").expect("此G1目前批號庫存數為10.0,不足無法調撥").fill("tradeqty", "12");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "12");
    // Exactly the lot's 10 pieces is not too much, and no message is announced for it.
    clerk.fill("tradeqty", "10");
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");
}

TEST_F(Transfers, TheClosingDateRefusesSaveEditAndDelete) {
    startTransfer().click("tranlotadd").keys("{Alt+L} {Enter}2{Enter}{F3}");
    saveIt();
    // The closing date itself is closed too, so the transfer saved a moment ago can no longer be
    // changed or deleted.
    settings.set(setting::closingDate, firm.session.today());
    const QString closed = firm.session.format(firm.session.today());
    clerk.expect(QString("日期小於或等於關帳日(%1)無法修改").arg(closed)).keys("{Alt+E}");
    clerk.expect(QString("日期小於或等於關帳日(%1)無法刪除").arg(closed)).keys("{Alt+D}");
    startTransfer().click("tranlotadd").keys("{Alt+L} {Enter}2{Enter}{F3}");
    clerk.expect(QString("日期小於或等於關帳日(%1)無法存檔").arg(closed)).keys("{F3}");
    // The refused save leaves the form in editing, with the typed slip still in it. The stock
    // shows the first transfer of 2 alone.
    EXPECT_TRUE(clerk.form().isEditing());
    EXPECT_THAT(stockOfG1(), ElementsAre(10, 8, 2, 8, 2));
}

TEST_F(Transfers, ALineWithoutItsOwnDestinationTakesTheSlipsAndWithNeitherIsRefused) {
    settings.set(setting::transferDestinationPerLine, true);
    const auto lineTo = [](const QString& destination) {
        return Row(tritem::table)
            .set(tritem::goodno, "G1")
            .set(tritem::tradeqty, 1)
            .set(tritem::lotno, "L1")
            .set(tritem::istno, destination);
    };
    // One line goes to C and the other names no destination, so what the slip itself says decides
    // about the second.
    const auto slip = [&](const QString& destination) {
        return trade::Document{
            Row(tran::table).set(tran::tradedate, received).set(tran::stno, "A").set(tran::istno, destination),
            {lineTo("C"), lineTo("")}};
    };
    // The second line has nowhere to go, and its refusal covers the whole slip: the line to C is
    // not posted either, and A still holds 10.
    EXPECT_THROW(trade::save(firm.session, trade::kinds::transfer(), slip("")), Refusal);
    EXPECT_EQ(held("A"), 10);
    // With B on the slip the blank line goes there, while the other keeps its own C; one piece
    // each leaves 8 at A.
    trade::save(firm.session, trade::kinds::transfer(), slip("B"));
    EXPECT_EQ(held("C", "L1"), 1);
    EXPECT_EQ(held("B", "L1"), 1);
    EXPECT_EQ(held("A", "L1"), 8);
}

TEST_F(Transfers, AreFoundByNumberOrByDatesAndWarehouseAmongThoseCarriedForwardTooAndPrinted) {
    // All three are dated today, which the search takes in without any dates being typed.
    const Date today = firm.session.today();
    firm.add(tran::table, {{tran::tradeno, "T1"}, {tran::tradedate, today}, {tran::stno, "A"}, {tran::istno, "B"}});
    firm.add(tran::table, {{tran::tradeno, "T2"}, {tran::tradedate, today}, {tran::stno, "B"}, {tran::istno, "A"}});
    firm.add(htran::table, {{htran::tradeno, "H1"}, {htran::tradedate, today}, {htran::stno, "A"}});

    clerk.ask("transfmt").keys("{F3}");
    // Current transfers come first and those carried forward after them, told apart by the star.
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("T1", "T2", "H1"));
    EXPECT_THAT(clerk.column("marked"), ElementsAre("", "", "*"));
    clerk.photograph("looktran").keys("{Esc}");
    clerk.ask("transfmt").fill("stno", "B").keys("{F3}");
    // The warehouse is the one that the goods leave: T1 goes to B and is not listed.
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("T2"));
    clerk.keys("{Esc}");
    // A number settles the search alone, so the warehouse is closed to entry once one is typed,
    // and {F3} answers with the key instead of a list. H1 is accepted although it lies in htran.
    clerk.ask("transfmt").fill("tradeno", "H1");
    EXPECT_FALSE(clerk.canUse("stno"));
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "H1");
    clerk.ask("transfmt").expect("此編號不存在檔內").fill("tradeno", "X9");
    clerk.keys("{Esc}");

    clerk.open("seektran", {.key = "T2"});
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("T2"));
    clerk.keys("{Esc}").open("looktranbrs");
    // Unlike the search above, this list leaves out H1, which was carried forward.
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("T1", "T2"));
    clerk.keys("{Esc}");

    clerk.open("tran").keys("{Alt+M}");
    EXPECT_EQ(clerk.formName(), "looktranbrs");
    // The row chosen in the list becomes the slip shown in the form, and printing then starts from
    // its number.
    clerk.keys("{Down}{Enter}");
    EXPECT_EQ(clerk.text("tradeno"), "T2");
    clerk.keys("{Alt+P}");
    EXPECT_EQ(clerk.formName(), "ptran");
    EXPECT_EQ(clerk.form().arguments.key, "T2");
}

TEST_F(Transfers, APrintedTransferListsItsLotsAndPricesOnlyWhenPriced) {
    startTransfer().click("tranlotadd").keys("{Alt+L} {Enter}3{Enter}{F3}");
    saveIt();
    const QString number = clerk.text("tradeno");
    for (const bool priced : {false, true}) {
        settings.set(setting::transferHasCustomer, priced);
        firm.outputs.clear();
        clerk.ask("ptran", {.key = number}).keys("{Alt+V}");
        // A wrong number of outputs has to end the test here, since the next line reads the first
        // element. The outputs are cleared in each pass for this to be exactly one.
        ASSERT_EQ(firm.outputs.size(), 1u);
        const RecordedOutput& output = firm.outputs[0];
        EXPECT_EQ(output.report.layout, "rptran");
        EXPECT_EQ(output.report.showPrices, priced);
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            output.savePng(folder + (priced ? "/rptran-priced.png" : "/rptran.png"));
        clerk.keys("{Esc}");
    }
}

TEST_F(Transfers, TheWholeSlipTakesItsDiscountAndPricesWithTaxLoseIt) {
    settings.set(setting::transferHasCustomer, true);
    settings.set(setting::taxIsTyped, true);
    settings.set(setting::salesPriceRule, 5); // no price of its own
    // The discount of 90 on the slip does not touch the line as it is typed; the button below
    // applies it.
    startTransfer().fill("discrate", "90").fill("taxmark", "1").keys("{F6}G1{Enter}1{Enter}");
    clerk.click("整批折扣");
    // 90 percent of the list price of 105 is 94.50.
    EXPECT_EQ(clerk.cell(0, "salepricea"), "94.50");
    clerk.clickCell(0, "salepricea").fill("salepricea", "105");
    EXPECT_EQ(clerk.text("amount"), "105");
    // The price is now read as one with tax in it: 105 / 1.05 = 100, and the remaining 5 becomes
    // the tax. The total stays at 105, where adding tax on top would have made it more.
    clerk.click("...");
    EXPECT_EQ(clerk.cell(0, "salepricea"), "100.00");
    EXPECT_EQ(clerk.text("amount"), "100");
    EXPECT_EQ(clerk.text("tax"), "5");
    EXPECT_EQ(clerk.text("tamount"), "105");
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");
}

TEST_F(Transfers, TheWarehousePickerListsFromTheTypedCodeOnAndFillsALinesDestination) {
    // Each pair is the typed code and the list it opens. The list starts at the code and runs to
    // the end, so B also shows C, and Z, which lies behind the last warehouse, shows nothing.
    for (const auto& [typed, listed] :
         {std::pair{"", QStringList{"A", "B", "C"}}, {"B", QStringList{"B", "C"}}, {"Z", QStringList{}}}) {
        clerk.open("seekstock", {.key = typed});
        EXPECT_EQ(clerk.column("stno"), listed) << typed;
        clerk.keys("{Esc}");
    }
    settings.set(setting::transferDestinationPerLine, true);
    // G2 has no stock, so its quantity brings up the message before the cursor goes on to the
    // destination cell, which the setting opens on the line.
    startTransfer().keys("{F6}G2{Enter}").expect("目前G2的庫存數不足").keys("1{Enter}");
    EXPECT_EQ(clerk.cursor(), "istno@0");
    clerk.keys("{F2}").photograph("seekstock").keys("{Down}{Down}{Enter}");
    EXPECT_EQ(clerk.cell(0, "istno"), "C");
    // Only the row is checked, the part after the @: choosing a warehouse must not lead off the
    // line.
    EXPECT_EQ(clerk.cursor().section('@', 1), "0");
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");
}

TEST_F(Transfers, ASearchThatFindsATransferOnlyAmongThoseCarriedForwardShowsIt) {
    firm.add(htran::table, {{htran::tradeno, "H1"}, {htran::tradedate, received}, {htran::stno, "A"}});
    // H1 is not in tran, so the search goes on to htran and shows the transfer in the form for
    // those.
    clerk.open("tran").keys("{Alt+R}").fill("tradeno", "H1").keys("{F3}");
    EXPECT_EQ(clerk.formName(), "htran");
    EXPECT_EQ(clerk.text("tradeno"), "H1");
    EXPECT_EQ(clerk.text("stno"), "A");
}

TEST_F(Transfers, ASizeAndColourFillPricesEveryLineAndTakesTheGridsCommonPrice) {
    settings.set(setting::transferHasCustomer, true);
    settings.set(setting::sizeCodeSeparator, "-");
    firm.add(goods::table, {{goods::goodno, "T-R-M"}, {goods::listprice, 300}});
    startTransfer().click("addsizecolor2").fill("gitemnon", "T").fill("sizes", "M").keys("R{Enter}2");
    clerk.fill("saleprice", "250").keys("{F3}");
    EXPECT_EQ(clerk.column("goodno"), QStringList({"T-R-M"}));
    // The list price of 300 stays on the line as its standard, while the 250 typed once for the
    // whole grid becomes the price charged: 2 x 250 = 500.
    EXPECT_EQ(clerk.cell(0, "saleprice2"), "300.00");
    EXPECT_EQ(clerk.cell(0, "salepricea"), "250.00");
    EXPECT_EQ(clerk.text("amount"), "500");
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");
}

TEST_F(Transfers, ThePrintMayBeAdjustedOnlyByAUserWhoMayAdjustTheTransfer) {
    firm.add(tran::table, {{tran::tradeno, "T1"}, {tran::stno, "A"}});
    // The right is withheld on the transfer form and must reach the print form that is opened from
    // it.
    for (const bool adjusts : {true, false}) {
        clerk.open("tran", {}, adjusts ? Rights() : Rights().without(Right::adjust)).keys("{Alt+P}");
        EXPECT_EQ(clerk.formName(), "ptran");
        EXPECT_EQ(clerk.canUse("prgsetbtn"), adjusts);
        clerk.keys("{Esc}{Alt+C}");
    }
}

TEST_F(Transfers, ALineFromASaleGoesBackAndOneFromAStockReceiptKeepsToItsFirstWarehouse) {
    firm.add(outp::table, {{outp::tradeno, "S1"}, {outp::stno, "C"}});
    firm.add(opitem::table, {{opitem::tradeno, "S1"}, {opitem::goodno, "G2"}, {opitem::tradeqty, 4}});
    // Goods from a sale come back, so the 4 pieces sold are entered as -4, with the sale's
    // warehouse on the slip.
    clerk.open("tran").keys("{Alt+A}").click("代銷貨").fill("tradeno", "S1").keys("{Enter}");
    EXPECT_EQ(clerk.text("stno"), "C");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "-4");

    // The receipt's number was given when the fixture saved it, so it has to be read back; there
    // is no other receipt at this point.
    const QString receipt = store.value(instock::itradeno, from(instock::table));
    // This second line, in B, makes the receipt span two warehouses, while the slip takes one
    // source. The first line's A wins and G2 is left out.
    firm.add(insitem::table,
             {{insitem::itradeno, receipt}, {insitem::goodno, "G2"}, {insitem::stno, "B"}, {insitem::line_no, 2}});
    clerk.expect("選入兩個以上庫別,系統僅代入:A庫別").click("帶入庫").fill("itradeno", receipt).keys("{Enter}");
    EXPECT_EQ(clerk.text("stno"), "A");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1"));

    firm.add(inp::table, {{inp::tradeno, "R1"}, {inp::stno, "B"}});
    firm.add(ipitem::table, {{ipitem::tradeno, "R1"}, {ipitem::goodno, "G2"}, {ipitem::tradeqty, 6}});
    clerk.click("帶進貨").fill("tradeno", "R1").keys("{Enter}");
    EXPECT_EQ(clerk.text("stno"), "B");
    // A purchase comes in with its own sign, and the lines brought in before are replaced, so this
    // one is left alone on the slip.
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("6"));
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");
}

TEST_F(Transfers, ScansAndAFileOfMoreThanAThousandLinesKeepTheirLineNumbersAndIds) {
    // The first line is a heading. Every other line names a lot of its own, because repeats of the
    // same goods and lot would be added up and the slip would have fewer than 1200 lines.
    QStringList lines{"貨品代號,數量,批號,庫別"};
    for (int line = 0; line < 1200; ++line)
        lines << QString("G1,1,L%1").arg(line);
    for (int line = 0; line < 1200; ++line)
        firm.add(bgoods::table, {{bgoods::lotno, QString("L%1").arg(line)},
                                 {bgoods::goodno, "G1"},
                                 {bgoods::stno, "A"},
                                 {bgoods::quantity, 1}});
    // The warehouse holds what its lots hold.
    transacted(store, [&] {
        // The 10 pieces of the fixture's receipt and the 1200 added here make 1210.
        store.update(dgoods::table, {{dgoods::quantity, 1210}}, dgoods::goodno == "G1" && dgoods::stno == "A");
    });
    firm.add(dgoods::table, {{dgoods::goodno, "G2"}, {dgoods::stno, "A"}, {dgoods::quantity, 5}});
    putFile(firm.folder.filePath("scans.csv"), lines.join("\n").toUtf8());

    startTransfer().click("chktranin").fill("path", "scans.csv").keys("{F3}");
    // Casting to a reference throws if another form is open, which fails the test at this point.
    EXPECT_EQ(dynamic_cast<trade::DocumentForm&>(clerk.form()).items.size(), 1200);
    saveIt();
    EXPECT_EQ(store.value(tritem::line_no, from(tritem::table).orderBy({descending(tritem::line_no)})), 1200);
    EXPECT_EQ(store.value(tran::imaxno, from(tran::table)), 1200);

    // A scanned goods item that has a line already adds to it; another gets a line and an id of its own.
    firm.add(bgoods::table, {{bgoods::goodno, "G2"}, {bgoods::stno, "A"}, {bgoods::quantity, 5}});
    clerk.keys("{Alt+E}").click("條碼").fill("barcode", "4710001").fill("barcode", "G2").fill("barcode", "G");
    clerk.click("取消").keys("{F3}");
    EXPECT_EQ(store.value(tran::imaxno, from(tran::table)), 1201);
    EXPECT_EQ(store.fetch(from(tritem::table).where(tritem::pkno == 1201)).size(), 1);
    EXPECT_EQ(store.value(tritem::tradeqty, from(tritem::table).where(tritem::pkno == 1201)), 1);
    // The first line began with 1 piece; the barcode and the incomplete code "G" each add one to
    // it, which makes 3. B therefore has 1200 + 2 = 1202 pieces of G1, and G2 stays at the single
    // piece scanned.
    EXPECT_EQ(store.value(tritem::tradeqty, from(tritem::table).where(tritem::pkno == 1)), 3);
    EXPECT_EQ(held("B"), 1202);
    EXPECT_EQ(held("B", {}, "G2"), 1);
}

TEST(TerminalFile, ReadsCodesOrBarcodesWithLotsAndWarehousesAndAddsUpRepeats) {
    TestFirm firm;
    firm.add(goods::table, {{goods::goodno, "G1"}, {goods::gbarcode, "4710001"}});
    firm.add(stock::table, {{stock::stno, "B"}});
    // The text mixes line ends, commas and tabs, quotes, a blank line and a missing quantity,
    // which counts as 1. Rows with the same goods, lot and warehouse are added up at the place of
    // the first: the barcode's 1 and the -1.5 at the end give -0.5, and 2 + 3 in L1 give 5. The
    // quoted comma stays part of the lot "L,2".
    const WorkTable rows = parseTerminalFile(
        firm.store, "貨品代號,數量,批號,庫別\r\n4710001\nG1,2,L1\n\"G1\",\"3\",L1\t\nG1\t1\t\"L,2\"\tB\n\nG1,-1.5",
        tritem::istno);
    QStringList read;
    for (const Row& row : rows)
        read << QString("%1 %2 %3 %4")
                    .arg(row[tritem::goodno], row[tritem::tradeqty].toString(), row[tritem::lotno], row[tritem::istno]);
    EXPECT_THAT(read, ElementsAre("G1 -0.5  ", "G1 5 L1 ", "G1 1 L,2 B"));

    // The line numbers in the messages count from 1. A first line with a quantity that cannot be
    // read is refused and not passed over as a heading.
    for (const auto& [text, message] : {std::pair{"G1\nG9,1", "第 2 行的貨品不存在: G9"},
                                        {"G1,x", "第 1 行的數量不正確: x"},
                                        {"G1,1,L1,Z", "第 1 行的庫別不存在: Z"}}) {
        EXPECT_EQ(refusalOf([&] { parseTerminalFile(firm.store, text, tritem::istno); }), message);
    }
}

TEST_F(Transfers, PricedLinesTakeTheRuleOfTheSettings) {
    settings.set(setting::transferHasCustomer, true);
    firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::tax3in, 1}, {ctm::discrate, 80}});
    const Row slip = Row(tran::table).set(tran::ctmno, "C1").set(tran::discrate, 90);
    const Row line = Row(tritem::table).set(tritem::goodno, "G1");
    // Sets the rule and shows price, standard price and rate, with -1 for a value that the rule
    // does not give. The rule stays set afterwards, so the part at the form has to choose its own
    // again.
    const auto priced = [&](int rule) {
        settings.set(setting::salesPriceRule, rule);
        const trade::Price price = transferPrice(firm.session, slip, line);
        return QString("%1 %2 %3")
            .arg(price.price.value_or(-1).toString(), price.standard.value_or(-1).toString(),
                 price.rate.value_or(-1).toString());
    };
    // The list price of 105 contains 5 percent tax and is 100 without it. The customer's rate of
    // 80 and the slip's 90 differ, so the results below tell which of them a rule applied: 80 for
    // rule 2 and 90 for rule 4.
    EXPECT_EQ(priced(0), "100 100 100");
    EXPECT_EQ(priced(1), "0 105 0");
    EXPECT_EQ(priced(2), "80 100 80");
    EXPECT_EQ(priced(4), "90 100 90");
    EXPECT_EQ(priced(7), "105 105 100");
    EXPECT_EQ(priced(5), "-1 -1 -1");

    // At the form: the customer at whose premises the destination is, and the price and totals of the typed line.
    settings.set(setting::salesPriceRule, 0);
    transacted(store, [&] { store.update(stock::table, {{stock::ctmno2, "C1"}}, stock::stno == "B"); });
    settings.set(setting::totalDecimalsRule, 1);
    settings.set(setting::totalDecimals, 2);
    startTransfer();
    // The customer was not typed: it came with destination B, whose ctmno2 names C1.
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    clerk.fill("taxmark", "1").keys("{F6}G1{Enter}2{Enter}").photograph("tran-priced");
    EXPECT_EQ(clerk.cell(0, "salepricea"), "100.00");
    EXPECT_EQ(clerk.cell(0, "lineamount"), "200.00");
    EXPECT_EQ(clerk.text("amount"), "200");
    // Two pieces at 100 make 200, and 5 percent tax on top brings the total to 210.
    EXPECT_EQ(clerk.text("tamount"), "210");
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");

    // The price of an earlier transfer to the customer, chosen from the list.
    firm.add(tritem::table,
             {{tritem::tradeno, "T0"}, {tritem::goodno, "G1"}, {tritem::ctmno, "C1"}, {tritem::salepricea, 88}});
    // The list opened from the price cell offers the 88 of transfer T0, which has the same goods
    // and customer. Choosing it replaces the line's price and renews the amount: 2 x 88 = 176.
    startTransfer().keys("{F6}G1{Enter}2{Enter}").clickCell(0, "salepricea").keys("{F2}");
    EXPECT_EQ(clerk.formName(), "lookpricet");
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.cell(0, "salepricea"), "88.00");
    EXPECT_EQ(clerk.text("amount"), "176");
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");
}

} // namespace
} // namespace qnvex::stockdocs
