/*
 * Drives the cashier form by typed keys and clicks, then checks the screen, the tables of a store
 * on disk and a file that takes the bytes for the cash drawer. A sale runs through its goods
 * lines, F8 for the checkout, Enter on the money handed, which leads to the change box, and a
 * second Enter there that stores it. Tests stop between those steps to provoke a refusal, a failed
 * save or an edit. The last test leaves the form out and hands a document straight to the save.
 */
#include "core/calendar/accounts_month.h"
#include "core/lookup/lookup.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "masterdata/forms.h"
#include "salesdocs/cashier/cashier_form.h"
#include "salesdocs/forms.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/mach.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/possch.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/failing_disk.h"
#include "support/files.h"
#include "trade/forms.h"
#include "trade/saving/save.h"
#include "trade/settlement/shift_tally.h"
#include "trade/settlement/takings.h"

#include <QLabel>
#include <gmock/gmock.h>

namespace qnvex::salesdocs::cashier {
namespace {

using testing::ElementsAre;

/// A till over a store on disk, which the failing disk lies under.
struct TillStories : testing::Test {
    // Runs after the members below are built, so the clerk already exists when the store is
    // swapped in. It prepares goods, customer, warehouse and settings before a test opens the
    // till.
    TillStories() {
        const QString path = firm.folder.filePath("till.sqlite");
        // Copies the empty database into the firm's own folder, so that what one test stores is
        // not found by the next.
        QFile::copy(QCoreApplication::applicationDirPath() + "/empty.sqlite", path);
        firm.store = Store::open(path);
        // The first pair names the element type; the bare braces after it rely on that. Z is
        // priced at nothing because it is the goods number of the discount line, not something a
        // clerk rings up here.
        for (const auto& [code, price] : {std::pair("G1", 100), {"G2", 50}, {"Z", 0}})
            firm.add(goods::table, {{goods::goodno, code}, {goods::listprice, price}, {goods::quantity, 10}});
        // A rate of 90 means the customer pays nine tenths. One G1 therefore comes to 95: 100 less
        // 10 is 90, and 5% tax on that, 4.5, rounds to 5.
        firm.add(ctm::table, {{ctm::ctmno, "9999"}, {ctm::ctmname, "現金客"}, {ctm::discrate, 90}});
        firm.add(stock::table, {{stock::stno, "W1"}});
        // Z gets no warehouse row, so stock is followed for G1 and G2 only.
        for (const char* code : {"G1", "G2"})
            firm.add(dgoods::table, {{dgoods::stno, "W1"}, {dgoods::goodno, code}, {dgoods::quantity, 10}});
        settings.set(setting::cashierWarehouse, "W1");
        settings.set(setting::cashierDiscountGoods, "Z");
        settings.set(setting::cashierUsesCustomerDiscount, true);
        settings.set(setting::cashierSettlementOutput, int(Settlement::drawer));
        // The "file:" prefix sends the serial output to a file in the test's folder, where
        // drawerBytes() reads it back.
        settings.set(setting::serialDevice, "file:" + drawer());
        // Without decimals the amounts round to whole numbers, halves upward: a discount of 17.5
        // becomes 18. The totals expected below depend on it.
        settings.set(setting::amountDecimals, 0);
    }

    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    QString drawer() const { return firm.folder.filePath("drawer.bin"); }
    // Gives an empty array when the file cannot be opened, so a drawer that was never written to
    // reads as no bytes rather than as an error.
    QByteArray drawerBytes() const {
        QFile file(drawer());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The cast is to a reference, so it throws std::bad_cast if the clerk's current form is not
    // the till.
    CashierForm& till() { return dynamic_cast<CashierForm&>(clerk.form()); }
    // Takes the first stored sale without asking for an order, so it identifies a sale only while
    // a single one is stored. With none stored it gives a blank row, and the comparisons fail
    // instead of the test crashing.
    Row slip() { return store.first(from(outp::table)).value_or(Row(outp::table)); }
    // Four quantities in a fixed order: G1 and G2 over the whole firm, then G1 and G2 in the
    // warehouse tables. A sale has to move both pairs alike, so 8, 7, 8, 7 means two G1 and three
    // G2 gone from 10 each.
    std::vector<Decimal> stock() {
        std::vector<Decimal> quantities;
        for (const char* code : {"G1", "G2"})
            quantities.push_back(store.value(goods::quantity, rowsWith({{goods::goodno, code}})));
        for (const char* code : {"G1", "G2"})
            quantities.push_back(store.value(dgoods::quantity, rowsWith({{dgoods::goodno, code}})));
        return quantities;
    }
    // The amount on the receipt's header, the amount on its line, then the number of headers and
    // of lines. The counts show a receipt doubled or left behind; with no receipt stored the four
    // values are 0.
    std::vector<Decimal> receipt() {
        return {store.value(cashin::totpay, from(cashin::table)), store.value(cashtra::tpay, from(cashtra::table)),
                Decimal(store.count(from(cashin::table))), Decimal(store.count(from(cashtra::table)))};
    }

    // Declared first, so it is built before the firm and destroyed after it; the store's files are
    // opened and closed while the disk object still exists.
    FailingDisk disk;
    TestFirm firm;
    Settings& settings = firm.settings;
    // Refers to the firm's member, not to the store it held at the start, so it follows the
    // assignment in the constructor.
    Store& store = firm.store;
    Clerk clerk{firm, registerForms};
};

// Follows a single sale through all its stages. The lines are G1 at 100, three G2 at half price
// for 75 and a G1 as a gift, which makes 175 before the customer's discount.
TEST_F(TillStories, RingsUpASaleAndOpensTheNext) {
    firm.session.user.group = "北區";
    clerk.open("output3");
    EXPECT_EQ(clerk.cursor(), "stextbox4");
    EXPECT_EQ(clerk.text("fgetkey1"), "S00001");
    EXPECT_EQ(clerk.text("stextbox5"), "新增項目");

    clerk.keys("G1{Enter}G2{Enter}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G2"));
    // The quantity of the last line, changed in the grid; then that line at half its price.
    clerk.keys("{F3}3{Enter}{F7}{Ctrl+E}");
    EXPECT_EQ(clerk.text("stextbox5"), "單品折扣%");
    clerk.keys("50{Enter}G1{Enter}{Ctrl+V}G2{Enter}{F4}4{Enter}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G2", "G1"));
    EXPECT_THAT(clerk.column("okind"), ElementsAre("", "", "贈品"));
    EXPECT_EQ(clerk.text("amount"), "175");

    // The checkout gives 10% off by the customer's rate; 5% tax is added.
    clerk.keys("{F8}").photograph("output3");
    EXPECT_EQ(clerk.cursor(), "stextbox2");
    // The tenth of 175 is 17.5, rounded to 18, which leaves 157; the tax of 7.85 rounds to 8, and
    // 157 + 8 is 165.
    EXPECT_EQ(clerk.text("stextbox1"), "165");
    clerk.expect("收現金額不可少於總計金額").keys("100{Enter}");
    EXPECT_EQ(clerk.cursor(), "stextbox2");
    clerk.keys("{Ctrl+A}200{Enter}");
    EXPECT_EQ(clerk.cursor(), "retcash");
    EXPECT_EQ(clerk.text("stextbox3"), "35");
    // Enter on the money only works out the change, 200 - 165 = 35. Nothing may be stored before
    // the second Enter, given in the change box.
    EXPECT_FALSE(store.any(from(outp::table)));
    clerk.keys("{Enter}");

    const Row stored = slip();
    EXPECT_EQ(stored[outp::tradeno], "S00001");
    // The money paid is the bill of 165, not the 200 handed over; the 35 of change is kept in a
    // field of its own.
    EXPECT_THAT((std::vector{stored[outp::amount], stored[outp::tax], stored[outp::tamount], stored[outp::moneypay],
                             stored[outp::unpay], stored[outp::retcash]}),
                ElementsAre(157, 8, 165, 165, 0, 35));
    EXPECT_EQ(stored[outp::clsmark], "Y");
    EXPECT_EQ(stored[outp::tkname], "前台收銀");
    EXPECT_EQ(stored[outp::remark], "前台收銀找零:35");
    // Its header's figures, as the slip form gives them: the goods stand at 100 + 3 × 50 by their standard prices and
    // the gift at nothing; they sold for 175 less the customer's tenth, 18, on the discount line; 1 + 3 + 1 on the
    // goods lines and 1 on the discount line, of one category (none), taxed on 157, in the home currency.
    EXPECT_THAT(
        (std::vector{stored[outp::mamt], stored[outp::sdamt], stored[outp::pamt], stored[outp::totqty],
                     stored[outp::taxamount], stored[outp::oamount], stored[outp::otax], stored[outp::otamount]}),
        ElementsAre(157, 250, 93, 6, 157, 157, 8, 165));
    EXPECT_EQ(stored[outp::kindrem], QString(25, u' ') + "157");
    // Seen by the clerk's group, as a slip typed at the slip form.
    EXPECT_EQ(stored[outp::dtgno], "北區");
    // Four lines are stored for the three rung up, since the discount is a line too. The count by
    // group and the count without it must agree, or a line would have missed the group.
    EXPECT_EQ(store.count(from(opitem::table).where(opitem::dtgno == "北區")), 4);
    EXPECT_EQ(store.count(from(opitem::table)), 4);
    // G1 falls by two, one sold and one given away: a gift leaves the stock like any other goods.
    EXPECT_THAT(stock(), ElementsAre(8, 7, 8, 7));
    EXPECT_THAT(receipt(), ElementsAre(165, 165, 1, 1));
    EXPECT_EQ(store.value(cashin::cashino, from(cashin::table)), "E00001");
    EXPECT_EQ(drawerBytes(), QByteArray::fromHex("1b703032fa"));

    // The next sale is open at once.
    EXPECT_EQ(clerk.cursor(), "stextbox4");
    EXPECT_EQ(clerk.text("fgetkey1"), "S00002");
    EXPECT_TRUE(clerk.column("goodno").isEmpty());
    EXPECT_EQ(clerk.text("stextbox1"), "0");
}

// Shift 3 runs over midnight, so a sale at 00:30 carries the next calendar date but belongs to the
// shift that began the evening before. The tally asked for one day must gather both halves of that
// night and leave out the 07:05 sale of the next morning.
TEST_F(TillStories, ANightShiftsSalesAndReturnsAfterMidnightCountOnTheDayItBegan) {
    for (const auto& [code, begins, ends] :
         {std::tuple("1", "07:00", "15:00"), {"2", "15:00", "23:00"}, {"3", "23:00", "07:00"}})
        firm.add(possch::table, {{possch::schno, code}, {possch::scbdate, begins}, {possch::scedate, ends}});
    const Date day{2026, 4, 1};
    clerk.open("output3");
    const auto ring = [&](Date date, QTime time, const char* goods) {
        // The till takes the date and time of a sale from this clock, so it is set before the keys
        // are typed. Date and time are captured by value because the clock outlives this call.
        till().sale.clock = [=] { return DateTime(date, time); };
        clerk.keys(QString(goods) + "{Enter}{F8}{Ctrl+A}500{Enter}{Enter}");
    };
    ring(day, QTime(22, 50), "G1");
    ring(day, QTime(23, 40), "G1");
    ring(day.addDays(1), QTime(0, 30), "G2");
    ring(day.addDays(1), QTime(7, 5), "G2");
    clerk.photograph("output3_night");
    QStringList rung;
    for (const Row& slip : store.fetch(from(outp::table).orderBy({outp::tradeno})))
        rung << QString::number(day.daysTo(slip[outp::tradedate])) + " " + slip[outp::tradetime] + " " +
                    slip[outp::schno];
    // The first figure is the days since the opening day: the slip keeps its true date, 1 for
    // 00:30, while its shift stays 3.
    EXPECT_THAT(rung, ElementsAre("0 22:50 2", "0 23:40 3", "1 00:30 3", "1 07:05 1"));
    // A return at 01:10 of the same night, which keeps no shift of its own.
    firm.add(outback::table, {{outback::tradeno, "R1"},
                              {outback::tradedate, day.addDays(1)},
                              {outback::tradetime, "01:10"},
                              {outback::tamount, 50}});

    const WorkTable shifts = trade::talliedShifts(trade::talliedDocuments(firm.session, {.first = day, .last = day}));
    QStringList counted;
    for (const Row& shift : shifts)
        counted << shift[outp::schno] + " " + QString::number(shift[trade::tally::slips]) + " " +
                       shift[outp::tamount].toString() + " " + shift[trade::tally::returned].toString();
    // Shift 2 has one G1 at 95. Shift 3 has a G1 at 95 and a G2 at 47 (50 less 5 is 45, plus 2.25
    // of tax rounded to 2), which makes 142, and the return of 50 is placed there by its time
    // alone.
    EXPECT_THAT(counted, ElementsAre("2 1 95 0", "3 2 142 50"));
}

// The box holds a 0 at first, and Enter on it is refused. The digits typed next must replace that
// 0 without Ctrl+A, so 168 is read as 168 and gives 168 - 95 = 73 back.
TEST_F(TillStories, WhatIsTypedAfterTheRefusalIsWhatWasHanded) {
    clerk.open("output3").keys("G1{Enter}{F8}");
    clerk.expect("收現金額不可少於總計金額").keys("{Enter}");
    EXPECT_EQ(clerk.cursor(), "stextbox2");
    clerk.keys("168{Enter}");
    EXPECT_EQ(clerk.text("stextbox3"), "73");
    clerk.keys("{Enter}");
    EXPECT_THAT((std::vector{slip()[outp::tamount], slip()[outp::cashpay], slip()[outp::retcash]}),
                ElementsAre(95, 168, 73));
    // The slip keeps the 168 handed over and the 73 returned; the takings count the difference,
    // which is what stays in the drawer.
    EXPECT_EQ(trade::takingsOf(slip()).cash, 95);
}

TEST_F(TillStories, ACardIsChargedTheBill) {
    clerk.open("output3").keys("G1{Enter}{Ctrl+O}4311222233334444{Enter}{F8}").photograph("output3_card");
    // The reference is kept over three sales to show that one and the same box changes its caption
    // with the way of paying.
    Control& charge = *clerk.form().control("stextbox2");
    EXPECT_EQ(charge.caption(), "刷卡");
    EXPECT_EQ(clerk.text("stextbox2"), "95");
    // Whatever is typed there, the card pays the bill and the drawer gives nothing back; a 0 is no cash missing.
    clerk.keys("200{Enter}");
    EXPECT_EQ(clerk.text("stextbox3"), "0");
    clerk.keys("{Enter}");
    const trade::Takings took = trade::takingsOf(slip());
    // The 200 typed leaves no trace: the card takes 95, the cash 0 and the change 0.
    EXPECT_THAT((std::vector{took.card, took.cash, slip()[outp::retcash]}), ElementsAre(95, 0, 0));
    EXPECT_EQ(slip()[outp::remark], "前台收銀找零:0");

    clerk.keys("G2{Enter}{Ctrl+O}4311222233334444{Enter}{F8}{Ctrl+A}0{Enter}{Enter}");
    EXPECT_EQ(store.count(from(outp::table)), 2);
    // The next cash sale's box is the cash again.
    clerk.keys("G1{Enter}{F8}");
    EXPECT_EQ(charge.caption(), "收現");
    EXPECT_EQ(clerk.text("stextbox2"), "0");
}

// What may be taken back is what the till sold less what has already come back. After a sale of
// two G1 that is 2, then 1, then 0, and each refusal must leave stock and returns as they were.
TEST_F(TillStories, ATillReturnIsAReturnOfNoMoreThanTheTillSold) {
    firm.session.user.group = "北區";
    clerk.open("output3").keys("G1{Enter}{F3}2{Enter}{F7}{F8}{Ctrl+A}500{Enter}{Enter}");
    ASSERT_EQ(store.count(from(outp::table)), 1);
    EXPECT_THAT(stock(), ElementsAre(8, 10, 8, 10));

    // Five back of the two sold is refused, and nothing moves.
    clerk.keys("G1{Enter}{F3}-5{Enter}{F7}{F8}{Enter}");
    // The check comes with the last Enter, at the save, so the lines and the checkout were
    // accepted before it. The refused entry stays on the form, and F2 has to clear it before the
    // next one.
    clerk.expect("第1項 貨品代號:G1 前台收銀可退數量為2,退貨數量5超過可退數量").keys("{Enter}");
    EXPECT_FALSE(store.any(from(outback::table)));
    EXPECT_THAT(stock(), ElementsAre(8, 10, 8, 10));
    // One back, then another: each a return paid out of the drawer; a third finds nothing left to take back.
    clerk.expect("是否放棄", Answer::yes).keys("{F2}");
    clerk.keys("G1{Enter}{F3}-1{Enter}{F7}{F8}{Enter}");
    EXPECT_EQ(clerk.text("stextbox3"), "95");
    // The first Enter stores the return that is open; the rest rings up a second one from start to
    // end.
    clerk.keys("{Enter}G1{Enter}{F3}-1{Enter}{F7}{F8}{Enter}{Enter}");
    EXPECT_EQ(store.count(from(outback::table).where(outback::dtgno == "北區" && outback::monthsec != "")), 2);
    EXPECT_EQ(store.count(from(outp::table)), 1);
    EXPECT_THAT(stock(), ElementsAre(10, 10, 10, 10));
    // The returns went to a table of their own and used up no sales number, so the next sale is
    // still the second.
    EXPECT_EQ(clerk.text("fgetkey1"), "S00002");
    clerk.keys("G1{Enter}{F3}-1{Enter}{F7}{F8}{Enter}");
    clerk.expect("可退數量為0").keys("{Enter}");
    EXPECT_EQ(store.count(from(outback::table)), 2);

    // Goods sold and taken back on one sale are refused: the return is rung up on its own.
    clerk.expect("是否放棄", Answer::yes).keys("{F2}");
    clerk.keys("G1{Enter}G2{Enter}{F3}-1{Enter}{F7}{F8}{Ctrl+A}500{Enter}");
    clerk.expect("第2項 貨品代號:G2 數量小於零,退貨請單獨結帳").keys("{Enter}");
    EXPECT_EQ(store.count(from(outp::table)), 1);

    const WorkTable day =
        trade::talliedDocuments(firm.session, {.first = firm.session.today(), .last = firm.session.today()});
    Decimal returns, returned, paidBack, taken;
    // Summed over the rows, so the check holds however the tally divides the day into shifts.
    for (const Row& shift : trade::talliedShifts(day)) {
        returns += shift[trade::tally::returns];
        returned += shift[trade::tally::returned];
        paidBack += shift[trade::tally::returnedCash];
        taken += shift[trade::tally::drawer];
    }
    // The sale of two is 200 less 20 plus 9 of tax, 189, while the two returns paid 95 each, 190.
    // The drawer therefore ends the day at -1, because each return was rounded on its own.
    EXPECT_THAT((std::vector{returns, returned, paidBack, taken}),
                ElementsAre(2, 190, 190, slip()[outp::tamount] - 190));
}

// With machine numbers set, the till's refunds count at the machine that paid them out, beside its sales, both when
// the day is tallied whole and when the machine is asked for.
TEST_F(TillStories, ATillReturnCountsAtItsMachine) {
    firm.add(mach::table, {{mach::machno, "T1"}, {mach::stno, "W1"}});
    settings.set(setting::cashierMachine, "T1");
    clerk.open("output3").keys("G1{Enter}{F3}2{Enter}{F7}{F8}{Ctrl+A}500{Enter}{Enter}");
    clerk.keys("G1{Enter}{F3}-1{Enter}{F7}{F8}{Enter}{Enter}");
    ASSERT_EQ(store.count(from(outback::table)), 1);
    EXPECT_EQ(store.value(outback::machno, from(outback::table)), "T1");

    const Date today = firm.session.today();
    // The empty condition takes the day's returns whole; the second keeps those of machine T1.
    // Both must give the same single row, which shows that the refund joins the row of the
    // machine's sales instead of opening another.
    for (const Condition& returns : {Condition(), outback::machno == "T1"}) {
        const WorkTable shifts = trade::talliedShifts(
            trade::talliedDocuments(firm.session, {.first = today, .last = today, .returns = returns}));
        ASSERT_EQ(shifts.size(), 1);
        EXPECT_EQ(shifts[0][outp::machno], "T1");
        EXPECT_EQ(shifts[0][trade::tally::returns], 1);
        EXPECT_EQ(shifts[0][trade::tally::returned], 95);
    }
}

TEST_F(TillStories, F2AsksBeforeItThrowsTheSaleAway) {
    clerk.open("output3").keys("G1{Enter}G2{Enter}");
    clerk.expect("資料尚未存檔,是否放棄?", Answer::no).keys("{F2}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "G2"));
    // 150 plus 7.5 of tax, rounded up to 8. The customer's tenth is not off yet, as that happens
    // at the checkout, where the same goods come to 142.
    EXPECT_EQ(clerk.text("stextbox1"), "158");
    EXPECT_EQ(clerk.form().mode(), Mode::add);

    clerk.expect("資料尚未存檔,是否放棄?", Answer::yes).keys("{F2}");
    EXPECT_TRUE(clerk.column("goodno").isEmpty());
    EXPECT_EQ(clerk.text("stextbox1"), "0");
    EXPECT_EQ(clerk.cursor(), "stextbox4");
    // A sale with nothing in it goes without a question.
    clerk.keys("{F2}");
    EXPECT_EQ(clerk.cursor(), "stextbox4");
    EXPECT_FALSE(store.any(from(outp::table)));
}

/// Each key that the help names does what the help says it does.
TEST_F(TillStories, TheKeyHelpNamesTheKeysThatWork) {
    clerk.open("output3").keys("G1{Enter}");
    // Finds the label whose text ends in a bracket followed by the help words, and turns what is
    // inside the brackets into a key for the clerk. For "[F8]結帳" the closing bracket is at 3, so
    // two characters from position 1 give F8 and the result is {F8}. The bracket is part of the
    // match, so that words which merely end a longer help text are not taken.
    const auto keyOf = [&](const QString& help) {
        for (const QLabel* label : clerk.form().findChildren<QLabel*>())
            if (const QString text = label->text(); text.endsWith("]" + help)) {
                const QString key = text.mid(1, text.indexOf(u']') - 1).remove(u' ');
                EXPECT_FALSE(QKeySequence(key)[0].key() == Qt::Key_unknown) << text.toStdString();
                return "{" + key + "}";
            }
        // A lambda that returns a value cannot use the ASSERT macros, so the failure is recorded
        // and an empty string is returned; the checks after it still run.
        ADD_FAILURE() << "no help for " << help.toStdString();
        return QString();
    };
    clerk.keys(keyOf("贈品"));
    EXPECT_THAT(clerk.column("okind"), ElementsAre("贈品"));
    clerk.keys("G2{Enter}" + keyOf("單折"));
    EXPECT_EQ(clerk.text("stextbox5"), "單品折扣%");
    // The prompts before this are left unanswered: a key must be able to replace the question
    // being asked, and the checkout must open from one as well.
    clerk.keys(keyOf("修改收銀人員"));
    EXPECT_EQ(clerk.text("stextbox5"), "收銀人員");
    clerk.keys(keyOf("修改客戶"));
    EXPECT_EQ(clerk.text("stextbox5"), "客戶代號");
    clerk.keys(keyOf("結帳"));
    EXPECT_EQ(clerk.cursor(), "stextbox2");
}

TEST_F(TillStories, ASiteMayGiveTheTillAWindowOfItsOwn) {
    EXPECT_FALSE(clerk.open("output3").form().standsAlone);
    clerk.keys("{F12}");
    // Written between the two openings, so the difference in standsAlone comes from the script
    // being taken up when the form opens.
    putFile(firm.folder.filePath("prg/Scr_output3.js"), "ooKey.pwintype = 1;");
    EXPECT_TRUE(clerk.open("output3").form().standsAlone);
}

TEST_F(TillStories, TheAdjustPictureEditsTheTillsOwnScript) {
    clerk.open("output3");
    clerk.expect("欄位名稱及程式調整檔(prg/Scr_output3.js),不存在").click("image2");
}

TEST_F(TillStories, AFailedSaveKeepsTheSaleForAnotherTry) {
    clerk.open("output3").keys("G1{Enter}{F8}200{Enter}");
    // Set after the checkout, so the fault meets the save itself and not the typing before it.
    disk.failAt(0, FailingDisk::Fault::full);
    clerk.expect("存檔不成功").keys("{Enter}");
    disk.mend();
    // Sale, receipt and stock are written together or not at all; a part left behind would be
    // counted twice by the retry.
    EXPECT_FALSE(store.any(from(outp::table)) || store.any(from(cashin::table)));
    EXPECT_THAT(stock(), ElementsAre(10, 10, 10, 10));
    EXPECT_EQ(clerk.cursor(), "retcash");
    // The discount line Z, added by the checkout, is still there. The second try must save it as
    // it stands: a further tenth would bring the bill below 95.
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1", "Z"));
    EXPECT_TRUE(clerk.form().mode() == Mode::add);

    clerk.keys("{Enter}");
    EXPECT_EQ(store.count(from(outp::table)), 1);
    EXPECT_THAT(receipt(), ElementsAre(95, 95, 1, 1));
    EXPECT_THAT(stock(), ElementsAre(9, 10, 9, 10));
}

// An edit must replace the receipt and undo the old stock movement before making the new one. With
// G2 added, 150 less 15 plus 7 of tax is 142, on the same receipt number, and G1 falls to 9, not
// to 8.
TEST_F(TillStories, SavingAgainReplacesTheReceiptAndDeletingTakesItAway) {
    clerk.open("output3").keys("G1{Enter}{F8}200{Enter}{Enter}");
    clerk.click("abortbtn");
    clerk.run([&] { till().showRecord("S00001"); });
    const Row rung = slip();
    // A clock years ahead makes it plain if the edit stamps the sale with the present time.
    till().sale.clock = [] { return DateTime(Date(2031, 1, 2), QTime(3, 0)); };
    clerk.click("editbtn").keys("G2{Enter}{F8}200{Enter}{Enter}");
    EXPECT_EQ(store.count(from(outp::table)), 1);
    // An edit keeps when the sale was rung up.
    EXPECT_EQ(slip()[outp::tradedate], rung[outp::tradedate]);
    EXPECT_EQ(slip()[outp::tradetime], rung[outp::tradetime]);
    EXPECT_THAT(receipt(), ElementsAre(142, 142, 1, 1));
    EXPECT_EQ(store.value(cashin::cashino, from(cashin::table)), "E00001");
    EXPECT_EQ(slip()[outp::moneypay], 142);
    EXPECT_THAT(stock(), ElementsAre(9, 9, 9, 9));

    clerk.click("abortbtn");
    clerk.run([&] { till().showRecord("S00001"); });
    clerk.expect("確定刪除本筆資料", Answer::yes).click("delbtn");
    EXPECT_FALSE(store.any(from(outp::table)) || store.any(from(opitem::table)));
    EXPECT_THAT(receipt(), ElementsAre(0, 0, 0, 0));
    EXPECT_THAT(stock(), ElementsAre(10, 10, 10, 10));
}

// The closing date is today and so is the sale, which tests the edge: a day equal to the closing
// date is already closed.
TEST_F(TillStories, ObeysTheClosingDate) {
    settings.set(setting::closingDate, firm.session.today());
    clerk.open("output3").keys("G1{Enter}{F8}200{Enter}");
    clerk.expect("日期小於或等於關帳日").keys("{Enter}");
    EXPECT_FALSE(store.any(from(outp::table)));
    EXPECT_EQ(clerk.cursor(), "retcash");
}

// In this numbering mode the till fills in no number, so the clerk's blank one must be refused at
// the save.
TEST_F(TillStories, RefusesABlankTypedNumber) {
    settings.set(setting::salesSlipNumbering, 1);
    clerk.open("output3").keys("G1{Enter}{F8}200{Enter}");
    clerk.expect("單號").keys("{Enter}");
    EXPECT_FALSE(store.any(from(outp::table)));
}

TEST_F(TillStories, PrintsTheCashiersSlipWhenTheSwitchSaysSo) {
    settings.set(setting::cashierSettlementOutput, int(Settlement::drawerAndSlip));
    clerk.open("output3").keys("G1{Enter}G2{Enter}{F8}200{Enter}{Enter}");
    ASSERT_EQ(firm.outputs.size(), 1u);
    const Report& printed = firm.outputs[0].report;
    EXPECT_EQ(printed.layout, "rpoutfmtpos");
    EXPECT_EQ(firm.outputs[0].request.mode, OutputMode::printer);
    EXPECT_EQ(printed.rows.size(), 10);
    // Three lines are printed, G1, G2 and the discount, so the mark for the blank remainder stands
    // at index 3 and the rows are filled up to ten.
    EXPECT_EQ(printed.rows[3][opitem::goodno], "***以下空白***");
    EXPECT_EQ(printed.variables.at("cCtmname").toText(), "現金客");
    EXPECT_EQ(printed.variables.at("nTotpage").toDecimal(), 1);
    EXPECT_TRUE(firm.outputs[0].texts().join("").contains("S00001"));

    // Ctrl+X turns the print off for one sale; the drawer has a button of its own.
    clerk.keys("{Ctrl+X}");
    EXPECT_EQ(clerk.text("stextbox7"), "不列印");
    clerk.keys("G1{Enter}{F8}200{Enter}{Enter}");
    EXPECT_EQ(firm.outputs.size(), 1u);
    // The switch returns to printing once the sale is stored, so one sale's choice does not reach
    // the next.
    EXPECT_EQ(clerk.text("stextbox7"), "列印");
    EXPECT_EQ(store.count(from(outp::table)), 2);
    // Under this setting neither sale wrote to the serial device; the bytes appear only after
    // Alt+P.
    EXPECT_TRUE(drawerBytes().isEmpty());
    clerk.keys("{Alt+P}");
    EXPECT_EQ(drawerBytes(), QByteArray::fromHex("1b703032fa"));
}

TEST_F(TillStories, NumbersByMonthInTheFourthMode) {
    settings.set(setting::salesSlipNumbering, 4);
    clerk.open("output3").keys("G1{Enter}{F8}200{Enter}{Enter}");
    EXPECT_EQ(slip()[outp::tradeno], "S" + eraAccountsMonth(firm.session.today()) + "0001");
}

TEST_F(TillStories, ASaleIsStoredAndTheNextOpensWhenTheDrawerDoesNotAnswer) {
    // The folder "none" does not exist, so opening the device fails. By then the sale is stored,
    // and the message must neither undo it nor keep the next sale from opening.
    settings.set(setting::serialDevice, "file:" + firm.folder.filePath("none/drawer.bin"));
    clerk.open("output3").keys("G1{Enter}{F8}200{Enter}");
    clerk.expect("無法開啟").keys("{Enter}");
    EXPECT_EQ(store.count(from(outp::table)), 1);
    EXPECT_EQ(clerk.form().mode(), Mode::add);
    EXPECT_EQ(clerk.text("fgetkey1"), "S00002");
}

TEST_F(TillStories, TheInvoiceDrawIsStoredWithTheSaleOrNotAtAll) {
    trade::Document sale{Row(outp::table)};
    sale.header.set(outp::ctmno, "9999").set(outp::tradedate, firm.session.today()).set(outp::stno, "W1");
    sale.lines.push_back(
        Row(opitem::table).set(opitem::goodno, "G1").set(opitem::tradeqty, 1).set(opitem::saleprice, 100));
    // Sets the invoice number before it refuses, so the check covers a draw that was already under
    // way.
    const auto failing = [](Session&, Row& header) {
        header.set(outp::recpno, "AB00000001");
        throw Refusal("發票號碼已用完,請輸入另一組新的號碼");
    };
    EXPECT_THROW(trade::save(firm.session, cashierKind(failing), sale), Refusal);
    EXPECT_FALSE(store.any(from(outp::table)) || store.any(from(cashin::table)));
    EXPECT_THAT(stock(), ElementsAre(10, 10, 10, 10));

    QString numbered;
    const auto drawing = [&](Session&, Row& header) {
        // Keeps the slip's number as seen during the draw, to show that it is given before the
        // invoice is drawn and is the one finally stored.
        numbered = header[outp::tradeno];
        header.set(outp::recpno, "AB00000001");
    };
    trade::save(firm.session, cashierKind(drawing), sale);
    EXPECT_EQ(numbered, slip()[outp::tradeno]);
    EXPECT_EQ(slip()[outp::recpno], "AB00000001");
    EXPECT_EQ(store.value(opitem::recpno, from(opitem::table)), "AB00000001");
    // No tenth comes off here, unlike at the form: the discount belongs to the till's checkout,
    // not to the save.
    EXPECT_THAT(receipt(), ElementsAre(100, 100, 1, 1)); // of no tax type: zero-rated
}

} // namespace
} // namespace qnvex::salesdocs::cashier
