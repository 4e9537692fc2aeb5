/*
 * Follows sales returns from the form to the stock: returns are typed or copied from a sale slip
 * on three layouts (outpback, outpback2, outpback3), then edited, deleted, listed and refused. A
 * return adds to the stock of the goods, of the warehouse and, where its line names a lot, of the
 * lot; stockOfG1() reads the three together, and most tests compare them after each step. The
 * fixture writes sale slips straight into the tables without moving stock, so G1 starts at 10 on
 * every level. Serial number tests build on that fixture and also check on which slip each number
 * stands.
 */
#include "core/calendar/accounts_month.h"
#include "core/lookup/lookup.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/sizes_and_colours.h"
#include "core/settings/system.h"
#include "salesdocs/forms.h"
#include "salesdocs/returns/return_form.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/houtback.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/stock.h"
#include "support/carried_by_hand.h"
#include "support/random_documents.h"
#include "support/report_clerk.h"
#include "support/transacted.h"
#include "trade/forms.h"
#include "trade/saving/save.h"
#include "trade/serials/serials.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using salesdocs::ReturnProfile;
using testing::ElementsAre;
using Layout = ReturnProfile::Layout;

// The base class brings the firm, settings, store and clerk. Sale S1 holds 5 of G1 at 100 and a
// deduction of 50, which makes its 450.
struct SalesReturns : ClerkAt<&trade::registerForms, &salesdocs::registerForms> {
    SalesReturns() {
        settings.set(setting::amountDecimals, 0);
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "永和水電工程行"}, {ctm::usecredit, 900}});
        firm.add(goods::table,
                 {{goods::goodno, "G1"}, {goods::goodname, "水龍頭"}, {goods::listprice, 100}, {goods::quantity, 10}});
        firm.add(goods::table, {{goods::goodno, "Z1"}, {goods::goodname, "折讓"}});
        for (const char* warehouse : {"W1", "W2"})
            firm.add(stock::table, {{stock::stno, warehouse}, {stock::stname, warehouse}});
        // Warehouse and lot stock are stored for W1 alone; W2 gets its figures from the returns
        // that are moved there.
        firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, "G1"}, {dgoods::quantity, 10}});
        firm.add(bgoods::table,
                 {{bgoods::lotno, "L1"}, {bgoods::goodno, "G1"}, {bgoods::stno, "W1"}, {bgoods::quantity, 10}});
        firm.add(outp::table, {{outp::tradeno, "S1"},
                               {outp::ctmno, "C1"},
                               {outp::stno, "W1"},
                               {outp::salesno, "A1"},
                               {outp::amount, 450},
                               {outp::taxmark, 1}});
        // Ids 7 and 8 differ from the 1 and 2 that a return's lines should get, so ids carried
        // over from the slip would show.
        firm.add(opitem::table, {{opitem::tradeno, "S1"},
                                 {opitem::goodno, "G1"},
                                 {opitem::tradeqty, 5},
                                 {opitem::saleprice, 100},
                                 {opitem::lotno, "L1"},
                                 {opitem::pkno, 7},
                                 {opitem::line_no, 1}});
        // The deduction is stored with quantity -1 at a positive price, so it lowers the amount by
        // 50. It is not goods to be put on a shelf.
        firm.add(opitem::table, {{opitem::tradeno, "S1"},
                                 {opitem::goodno, "Z1"},
                                 {opitem::btype, 1},
                                 {opitem::btradeqty, 1},
                                 {opitem::tradeqty, -1},
                                 {opitem::saleprice, 50},
                                 {opitem::pkno, 8}});
    }

    /// Total, warehouse and lot stock of G1.
    std::vector<Decimal> stockOfG1(const char* warehouse = "W1") {
        // The first figure is for the goods as a whole and does not depend on the warehouse asked
        // for; the other two do.
        return {store.value(goods::quantity, rowsWith({{goods::goodno, "G1"}})),
                store.value(dgoods::quantity, rowsWith({{dgoods::goodno, "G1"}, {dgoods::stno, warehouse}})),
                store.value(bgoods::quantity, rowsWith({{bgoods::goodno, "G1"}, {bgoods::stno, warehouse}}))};
    }
    // Takes the first return unchecked, so one must be stored.
    Row saved() { return *store.first(from(outback::table)); }
};

// A line typed on a return that names its slip in the header, its price left blank, is priced as the slip sold it,
// as the lines that 代銷貨 brings are.
TEST_F(SalesReturns, ALineTypedWithoutAPriceTakesThePriceOfTheSlipThatTheReturnNames) {
    // Moves the slip's price to 90, away from the list price of 100, so that the result tells
    // which one was used.
    transacted(store, [&] { store.update(opitem::table, {{opitem::saleprice, 90}}, opitem::goodno == "G1"); });
    clerk.open("outpback").keys("{Alt+A}").fill("otradeno", "S1").fill("ctmno", "C1").fill("stno", "W1");
    clerk.keys("{F6}G1{Enter}2{Enter}");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(store.value(obitem::saleprice, from(obitem::table)), 90);
    EXPECT_EQ(saved()[outback::amount], 180);
}

TEST_F(SalesReturns, ACopiedSlipLessOneReturnedPutsGoodsBackAtEveryLevelAndAnEditAndADeleteUndoIt) {
    clerk.open("outpback").keys("{Alt+A}").fill("otradeno", "S1").click("copyslip");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    // The slip's lines and no empty ones under them.
    EXPECT_EQ(clerk.column("goodno").size(), 2);
    clerk.keys("{F6}");
    EXPECT_EQ(clerk.cursor(), "line_no@0");
    // On copied lines two Enters lead from the line number to the quantity, where 4 replaces the 5
    // sold.
    clerk.keys("{Enter}{Enter}4{Enter}").photograph("outpback");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");

    const Row header = saved();
    EXPECT_EQ(header[outback::tradeno], "R00001");
    EXPECT_EQ(header[outback::otradeno], "S1");
    // The deduction takes its 50 off, and moves no goods.
    EXPECT_THAT((std::vector{header[outback::amount], header[outback::tax], header[outback::tamount]}),
                ElementsAre(350, 18, 368));
    // 10 + 4 on every level, as the copied line brought lot L1 with it.
    EXPECT_THAT(stockOfG1(), ElementsAre(14, 14, 14));
    EXPECT_EQ(store.value(goods::quantity, rowsWith({{goods::goodno, "Z1"}})), 0);
    // Returning goods leaves the customer's credit figure as it was.
    EXPECT_EQ(store.value(ctm::usecredit, rowsWith({{ctm::ctmno, "C1"}})), 900);
    // The lines have ids of the return's own.
    std::vector<int> ids;
    for (const Row& line : store.fetch(from(obitem::table).orderBy({obitem::pkno})))
        ids.push_back(line[obitem::pkno]);
    EXPECT_THAT(ids, ElementsAre(1, 2));
    EXPECT_EQ(header[outback::imaxno], 2);

    // Changes the warehouse and the quantity in one edit, so the save must undo the old line where
    // it was booked before booking the new one.
    clerk.keys("{Alt+E}").fill("stno", "W2").keys("{F6}{Enter}");
    EXPECT_EQ(clerk.cursor(), "tradeqty@0");
    clerk.keys("3{Enter}").photograph("outpback-edit").keys("{F3}");
    // W1 loses the 4 again and W2 gains 3, so the total is 10 - 4 + 3 = 13. Lot L1 is now counted
    // in W2 as well.
    EXPECT_THAT(stockOfG1("W1"), ElementsAre(13, 10, 10));
    EXPECT_THAT(stockOfG1("W2"), ElementsAre(13, 3, 3));

    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_THAT(stockOfG1("W1"), ElementsAre(10, 10, 10));
    EXPECT_THAT(stockOfG1("W2"), ElementsAre(10, 0, 0));
    EXPECT_FALSE(store.any(from(outback::table)));
}

/// S2 sold two units of G1 by serial number, A-1 and A-2; S3 sells one more, not yet by number.
struct SerialReturns : SalesReturns {
    SerialReturns() {
        // These slips are written without touching stock, so G1 still starts at 10 and a return of
        // both units ends at 12.
        for (const char* slip : {"S2", "S3"}) {
            firm.add(outp::table, {{outp::tradeno, slip}, {outp::ctmno, "C1"}, {outp::stno, "W1"}});
            // Comparing with a QString compares the text; two plain char pointers would compare
            // addresses.
            firm.add(opitem::table, {{opitem::tradeno, slip},
                                     {opitem::goodno, "G1"},
                                     {opitem::tradeqty, slip == QString("S2") ? 2 : 1},
                                     {opitem::saleprice, 100},
                                     {opitem::lotno, "L1"},
                                     {opitem::pkno, 1},
                                     {opitem::line_no, 1}});
        }
        // Both numbers stand on S2 as sold. Returning or selling one changes the slip and the kind
        // in this same row.
        for (const char* serial : {"A-1", "A-2"})
            firm.add(pdsn::table, {{pdsn::sno, serial},
                                   {pdsn::goodno, "G1"},
                                   {pdsn::otradeno, "S2"},
                                   {pdsn::outype, "銷貨"},
                                   {pdsn::ctmno, "C1"}});
    }
    // Gives each row as one text of number, slip and kind, for example "A-1 S2 銷貨".
    QStringList serialsWhere() { return stored(pdsn::table, {"sno", "otradeno", "outype"}); }
    /// Records the serial number on S3, as its 序號 window does.
    void sellAgain(const QString& serial) {
        const trade::serials::Slip sale{trade::serials::sold, "S3", "C1", Date::today()};
        // S3 has one unit without a number, so there is one entry to fill in. Recording a number
        // that is still out on another sale throws a Refusal.
        WorkTable units = trade::serials::unitsOf(firm.session, sale);
        units[0].set(pdsn::sno, serial);
        trade::serials::recordSlip(firm.session, sale, units);
    }
};

// The parameter is the name of the form to open, so one test body serves several layouts.
struct SerialReturnsByLayout : SerialReturns, testing::WithParamInterface<const char*> {};

// Brought in from the sale by each layout's button and saved without opening the 序號 window: the whole line takes
// back both serial numbers, which are then sold again.
TEST_P(SerialReturnsByLayout, AWholeLineBroughtBackTakesBackItsSaleSerialNumbers) {
    clerk.open(GetParam()).keys("{Alt+A}").fill("otradeno", "S2").click("copyslip");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // The numbers moved from S2 to the return, although nobody picked them: 2 sold and 2 returned
    // leave no choice.
    EXPECT_THAT(serialsWhere(), ElementsAre("A-1 R00001 銷退", "A-2 R00001 銷退"));
    EXPECT_THAT(stockOfG1(), ElementsAre(12, 12, 12));
    sellAgain("A-1");
    // Selling A-1 again moves its row on to S3 while A-2 stays on the return.
    EXPECT_THAT(serialsWhere(), ElementsAre("A-1 S3 銷貨", "A-2 R00001 銷退"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, SerialReturnsByLayout, testing::Values("outpback", "outpback3"));

// One of two brought back: the clerk is asked which, one serial number at a time, and the return takes the one
// chosen; a cancelled question stores nothing.
TEST_F(SerialReturns, APartBroughtBackAsksWhichAndACancelStoresNothing) {
    // %1 takes the number being asked about. arg() returns a new text, so the template can be used
    // for both questions.
    const QString question = "貨品代號:G1 退回1個,銷貨單 S2 售出序號 A-1、A-2\n序號 %1 是否退回?";
    clerk.open("outpback").keys("{Alt+A}").fill("otradeno", "S2").click("copyslip");
    clerk.keys("{F6}{Enter}{Enter}1{Enter}");
    // Cancelling the first question ends the save with a message; A-2 is not asked about.
    clerk.expect(QString(question).arg("A-1"), Answer::cancel).expect("未選取退回的序號,本筆未存檔").keys("{F3}");
    EXPECT_FALSE(store.any(from(outback::table)));
    EXPECT_THAT(serialsWhere(), ElementsAre("A-1 S2 銷貨", "A-2 S2 銷貨"));

    // No goes on to the next number and Yes takes it, which fills the one unit to be returned.
    clerk.expect(QString(question).arg("A-1"), Answer::no).expect(QString(question).arg("A-2"), Answer::yes);
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_THAT(serialsWhere(), ElementsAre("A-1 S2 銷貨", "A-2 R00001 銷退"));
    EXPECT_THAT(stockOfG1(), ElementsAre(11, 11, 11));
    // A-1 was not returned and still counts as sold on S2, so a second sale of it is refused. A-2
    // came back and can be sold.
    EXPECT_THROW(sellAgain("A-1"), Refusal);
    sellAgain("A-2");
}

// S1 went to history with its lines as the carry-forward moves them: a return of it is typed and brought in as of a
// live one.
TEST_F(SalesReturns, AReturnOfASlipCarriedForwardBringsInItsLines) {
    // Moves the header and the lines of S1 out of the live tables, so the copy has to find both in
    // history.
    carryByHand(store, {&outp::table, &opitem::table}, outp::tradeno, "S1");
    clerk.open("outpback").keys("{Alt+A}").fill("otradeno", "S1").click("copyslip");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.cell(0, "goodno"), "G1");
    clerk.keys("{F6}{Enter}{Enter}4{Enter}");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(saved()[outback::otradeno], "S1");
    // 4 x 100 less the deduction of 50, the same as for a live slip.
    EXPECT_EQ(saved()[outback::amount], 350);
    EXPECT_THAT(stockOfG1(), ElementsAre(14, 14, 14));
}

TEST_F(SalesReturns, TheClosingDateAndAWriteOffRefuseChanges) {
    clerk.open("outpback").keys("{Alt+A}").fill("ctmno", "C1").fill("stno", "W1").keys("{F6}");
    // Without copied lines the cursor starts in the goods code, not in the line number.
    EXPECT_EQ(clerk.cursor(), "goodno@0");
    clerk.keys("G1{Enter}2{Enter}");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // The typed line names no lot, so the lot stock stays at 10 while the other two levels rise.
    EXPECT_THAT(stockOfG1(), ElementsAre(12, 12, 10));

    // A receipt that refers to the return settles it, which blocks both changing and deleting
    // until the row is gone.
    firm.add(cashtrb::table, {{cashtrb::cashino, "K1"}, {cashtrb::tradeno, "R00001"}});
    clerk.expect("此單據已由收款單 K1 沖帳,無法修改").keys("{Alt+E}");
    clerk.expect("此單據已由收款單 K1 沖帳,無法刪除").keys("{Alt+D}");
    // Removed so that the refusals below can come from the closing date alone.
    transacted(store, [&] { store.remove(cashtrb::table, cashtrb::cashino == "K1"); });

    // Set to today, the return's own date: the closing date itself is closed too. Besides edit and
    // delete it also stops a new return, at the save.
    settings.set(setting::closingDate, firm.session.today());
    const QString closed = firm.session.format(firm.session.today());
    clerk.expect(QString("日期小於或等於關帳日(%1)無法修改").arg(closed)).keys("{Alt+E}");
    clerk.expect(QString("日期小於或等於關帳日(%1)無法刪除").arg(closed)).keys("{Alt+D}");
    clerk.keys("{Alt+A}").fill("ctmno", "C1").fill("stno", "W1").keys("{F6}G1{Enter}2{Enter}");
    clerk.expect(QString("日期小於或等於關帳日(%1)無法存檔").arg(closed)).keys("{F3}");
    EXPECT_THAT(stockOfG1(), ElementsAre(12, 12, 10));
}

TEST_F(SalesReturns, TheOtherLayoutsChangeAndDeleteAReturnOfTheFullOneWithItsLotStock) {
    clerk.open("outpback").keys("{Alt+A}").fill("otradeno", "S1").click("copyslip");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_THAT(stockOfG1(), ElementsAre(15, 15, 15));

    // Both layouts show the return that the full one saved. The loop leaves outpback3 open, and
    // that is the one that edits and deletes below.
    for (const char* layout : {"outpback2", "outpback3"}) {
        clerk.keys("{Alt+C}").open(layout).photograph(layout);
        EXPECT_EQ(clerk.text("tradeno"), "R00001");
    }
    // A line that moved its lot keeps moving it, whichever layout changes it.
    clerk.keys("{Alt+E}{F6}{Enter}");
    EXPECT_EQ(clerk.cursor(), "tradeqty@0");
    clerk.keys("2{Enter}{F3}");
    // 10 + 2: the 5 of the first save are taken back on all three levels before the 2 are added.
    EXPECT_THAT(stockOfG1(), ElementsAre(12, 12, 12));
    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_THAT(stockOfG1(), ElementsAre(10, 10, 10));
}

TEST_F(SalesReturns, FromASlipTheReturnStartsFromItOrOpensTheOneThatNamesItWhereTheUserMaySeeIt) {
    settings.set(setting::salesSettlementStyle, 1);
    // The options name the slip, its customer and its salesperson, so the form can start a return
    // without anything being typed.
    const Arguments fromSlip{.options = {{"slip", "S1"}, {"partner", "C1"}, {"salesno", "A1"}}};
    // Starting a return needs the right to add. Without it the form opens but does not go into
    // editing.
    clerk.expect("使用權限不足,不可使用此功能").open("outpback", fromSlip, Rights().without(Right::add));
    EXPECT_FALSE(clerk.form().isEditing());
    clerk.keys("{Alt+C}").open("outpback", fromSlip);
    EXPECT_EQ(clerk.text("otradeno"), "S1");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    clerk.click("copyslip").expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // All 5 sold units came back, 10 + 5.
    EXPECT_THAT(stockOfG1(), ElementsAre(15, 15, 15));

    // Opened again, it edits that return: a save without a change moves nothing and asks nothing.
    clerk.keys("{Alt+C}")
        .expect("使用權限不足,不可使用此功能")
        .open("outpback", fromSlip, Rights().without(Right::edit));
    // Now that a return names S1, opening from the slip means changing that return, so the right
    // to edit is what counts.
    EXPECT_FALSE(clerk.form().isEditing());
    clerk.keys("{Alt+C}").open("outpback", fromSlip);
    EXPECT_EQ(clerk.text("tradeno"), "R00001");
    EXPECT_TRUE(clerk.form().isEditing());
    clerk.keys("{F3}");
    EXPECT_THAT(stockOfG1(), ElementsAre(15, 15, 15));

    // Puts the return in a group that the user lacks. The form must then refuse and show nothing,
    // and not start a second return for the slip.
    transacted(store, [&] { store.update(outback::table, {{outback::dtgno, "D9"}}, outback::tradeno == "R00001"); });
    firm.session.user.groups = {true, "D1"};
    clerk.keys("{Alt+C}").expect("此銷貨單的退貨單不在您的資料群組內,無法修改").open("outpback", fromSlip);
    EXPECT_EQ(clerk.text("tradeno"), "");
}

TEST_F(SalesReturns, AreFoundByNumberAndByDatesWithinTheUsersGroupsAndPrinted) {
    const Date today = firm.session.today();
    // R1 is in the user's group and R2 is not. The history return !1 has no group and remains
    // visible.
    firm.add(outback::table, {{outback::tradeno, "R1"},
                              {outback::tradedate, today},
                              {outback::ctmno, "C1"},
                              {outback::tamount, 105},
                              {outback::dtgno, "D1"}});
    firm.add(outback::table, {{outback::tradeno, "R2"}, {outback::tradedate, today}, {outback::dtgno, "D9"}});
    firm.add(houtback::table, {{houtback::tradeno, "!1"}, {houtback::tradedate, today}});
    firm.session.user.groups = {true, "D1"};

    clerk.ask("outpbacksfmt").keys("{F3}");
    // The report covers live and history returns; the two lists below show live ones alone.
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("R1", "!1"));
    clerk.keys("{Esc}");
    for (const char* list : {"seekoutpback", "lookoutbackbrs"}) {
        clerk.open(list);
        EXPECT_THAT(clerk.column("tradeno"), ElementsAre("R1")) << list;
        clerk.keys("{Esc}");
    }

    clerk.open("outpback").keys("{Alt+L}");
    // R2 has the higher number but is hidden from this user, so R1 is shown.
    EXPECT_EQ(clerk.text("tradeno"), "R1");
    clerk.keys("{Alt+P}");
    EXPECT_EQ(clerk.formName(), "poutpback");
    EXPECT_EQ(clerk.form().arguments.key, "R1");
}

TEST_F(SalesReturns, EachLayoutPricesATypedLineItsOwnWay) {
    settings.set(setting::salesReturnPriceRule, 4); // by the goods' own rate
    transacted(store, [&] {
        // Rate 80 on a list price of 100 gives 80. scost and cost differ so that the cost cell
        // shows which it takes: 55, the scost.
        store.update(goods::table, {{goods::discrate, 80}, {goods::scost, 55}, {goods::cost, 60}},
                     goods::goodno == "G1");
    });
    // The full layout and the list-price layout take the rule; the package layout the list price at its price cell.
    for (const auto& [layout, price, cost] :
         {std::tuple{"outpback", "80.00", "55.00"}, {"outpback3", "80.00", ""}, {"outpback2", "100.00", ""}}) {
        clerk.open(layout).keys("{Alt+A}").fill("ctmno", "C1").keys("{F6}G1{Enter}");
        // This layout fills the price only when the cursor gets to the price cell, two Enters
        // further on.
        if (QString(layout) == "outpback2")
            clerk.keys("{Enter}{Enter}");
        EXPECT_EQ(clerk.cell(0, "saleprice"), price) << layout;
        if (QString(layout) == "outpback") {
            EXPECT_EQ(clerk.cell(0, "cost"), cost);
        }
        // Gives up the entry and closes the form, so the next layout does not start with an
        // unsaved return.
        clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}{Alt+C}");
    }
    // In the list-price layout the price follows the rate that is typed.
    clerk.open("outpback3").keys("{Alt+A}").fill("ctmno", "C1").keys("{F6}G1{Enter}2{Enter}{Enter}50{Enter}");
    // The typed 50 replaces the goods' rate of 80: 100 x 50% = 50, and 2 units make 100.
    EXPECT_EQ(clerk.cell(0, "saleprice"), "50.00");
    EXPECT_EQ(clerk.text("amount"), "100");
}

TEST_F(SalesReturns, ASizeAndColourFillCostsItsLinesInTheReturnsCurrency) {
    settings.set(setting::sizeCodeSeparator, "-");
    // The code is made of item T, colour R and size M joined by the separator; the fill has to put
    // together exactly this code to find its goods.
    firm.add(goods::table, {{goods::goodno, "T-R-M"}, {goods::listprice, 300}, {goods::scost, 120}});
    clerk.open("outpback").keys("{Alt+A}").fill("ctmno", "C1").form().set(outback::exrate, 2);
    clerk.click("addsizecolor2").fill("gitemnon", "T").fill("sizes", "M").keys("R{Enter}2{F3}");
    EXPECT_EQ(clerk.column("goodno"), QStringList({"T-R-M"}));
    // The cost of 120 is divided by the exchange rate of 2, while the list price of 300 is taken
    // as it is.
    EXPECT_EQ(clerk.cell(0, "cost"), "60.00");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "300.00");
}

/// Each layout stores its return as the full one does: the clerk, the clerk's group on the return and its lines, the
/// customer's salesperson and an accounts month.
TEST_F(SalesReturns, EveryLayoutStampsTheClerksGroupTheSalespersonAndTheMonth) {
    firm.session.user.code = "AMY";
    firm.session.user.group = "北區";
    // The empty condition updates all customers, here C1 alone. The returns below take A1 from
    // this row, as no salesperson is typed.
    transacted(store, [&] { store.update(ctm::table, {{ctm::salesno, "A1"}}, {}); });
    for (const char* layout : {"outpback", "outpback2", "outpback3"}) {
        clerk.open(layout).keys("{Alt+A}").fill("ctmno", "C1").fill("stno", "W1");
        clerk.keys("{F6}").fill("goodno", "G1").fill("tradeqty", "1");
        clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}{Esc}");
        // Numbers go up, so the highest is the return just saved by this layout. The local row
        // hides the saved() helper, which would give the first return.
        const Row saved = *store.first(from(outback::table).orderBy({descending(outback::tradeno)}));
        EXPECT_EQ(QStringList({saved[outback::erpuser], saved[outback::dtgno], saved[outback::salesno],
                               saved[outback::monthsec]}),
                  QStringList({"AMY", "北區", "A1", accountsMonth(firm.session, firm.session.today())}))
            << layout;
        // The group has to be on the lines as well as on the header.
        EXPECT_EQ(store.value(obitem::dtgno, from(obitem::table).where(obitem::tradeno == saved[outback::tradeno])),
                  "北區")
            << layout;
    }
}

TEST_F(SalesReturns, ACopyNeedsASlipNumber) {
    clerk.open("outpback").keys("{Alt+A}").expect("請輸入出貨單號").click("copyslip");
    // Nothing was filled in: without a slip number the copy stops at the message.
    EXPECT_EQ(clerk.text("ctmno"), "");
}

TEST_F(SalesReturns, LinesWithoutANumberAreNumberedAfterTheOthers) {
    Row header(outback::table);
    header.set(outback::ctmno, "C1").set(outback::stno, "W1");
    std::vector<Row> lines;
    // Two lines have no number and the middle one has 4.
    for (const int number : {0, 4, 0})
        lines.push_back(
            Row(obitem::table).set(obitem::goodno, "G1").set(obitem::tradeqty, 1).set(obitem::line_no, number));
    trade::save(firm.session, salesdocs::salesReturn({Layout::listPrice}), {header, lines});
    std::vector<Decimal> numbers;
    for (const Row& line : store.fetch(from(obitem::table).orderBy({obitem::pkno})))
        numbers.push_back(line[obitem::line_no]);
    // Read in the order of their ids, which is the order given: the blanks take 5 and 6, counting
    // on from the highest number, and 4 is left alone.
    EXPECT_THAT(numbers, ElementsAre(5, 4, 6));
}

TEST(SalesReturnLayouts, EachChangesWhatTheOthersSavedAndTheRetotalChangesNothing) {
    TestFirm firm;
    // The three layouts share one firm and one run, so each meets returns that another has stored.
    trade::RandomDocuments(firm, {salesdocs::salesReturn({Layout::full}), salesdocs::salesReturn({Layout::packages}),
                                  salesdocs::salesReturn({Layout::listPrice})})
        .run(300);
}

} // namespace
} // namespace qnvex
