#include "app/forms.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

using testing::ElementsAre;

struct BackOffice : testing::Test {
    BackOffice() {
        Store& store = firm.store;
        transacted(store, [&] {
            store.insert(stock::table, Row(stock::table).set(stock::stno, "A").set(stock::stname, "總倉"));
            store.insert(sup::table, Row(sup::table).set(sup::supno, "V00001").set(sup::supname, "永豐五金"));
            store.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C00001").set(ctm::ctmname, "大安水電行"));
        });
        for (const auto& [code, name] : {std::pair{"G00001", "不鏽鋼螺絲"}, {"G00002", "墊片"}})
            transacted(store, [&] {
                return store.insert(
                    goods::table,
                    Row(goods::table).set(goods::goodno, code).set(goods::goodname, name).set(goods::unit, "支"));
            });
        firm.prompter.answerWhenever("是否繼續", Answer::no);
    }
    /// The lots that hold something, as "G00001 A I00001".
    std::map<QString, Decimal> byLot() {
        std::map<QString, Decimal> held;
        for (const Row& row : firm.store.fetch(from(bgoods::table)))
            if (!row[bgoods::quantity].isZero())
                held[row[bgoods::goodno] + " " + row[bgoods::stno] + " " + row[bgoods::lotno]] += row[bgoods::quantity];
        return held;
    }

    /// What each receiving slip still owes, by number.
    std::map<QString, Decimal> owed() {
        std::map<QString, Decimal> slips;
        for (const Row& row : firm.store.fetch(from(inp::table)))
            slips[row[inp::tradeno]] = row[inp::unpay];
        return slips;
    }

    /// A report's rows, previewed from its form, as the values of `columns` joined by blanks.
    QStringList previewed(const QString& form, const QStringList& columns) {
        clerk.open(form);
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        QStringList lines;
        for (const Row& row : firm.outputs.at(0).report.rows) {
            QStringList values;
            for (const QString& column : columns)
                values << row.value(Name(column)).toText();
            lines << values.join(' ');
        }
        clerk.keys("{Esc}");
        return lines;
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

// The back office of a new firm at factory settings, by keys: goods bought against a requisition and an order in two
// deliveries and one returned, the supplier paid part in cash and part by a cheque that is then cashed, a customer's
// cheques received and cashed, goods lent and part taken back by the lending's number. Every figure that the story
// leaves is worked out by hand first.
TEST_F(BackOffice, BuysPaysReceivesAndLendsToTheFiguresWorkedOutByHand) {
    // A requisition of 100 screws at 5, and the order made from it by 代請購, with 200 washers at 2 typed beside.
    clerk.open("prepo").keys("{Alt+A}{Enter}V00001{Enter}G00001{Enter}{Enter}100{Enter}5{Enter}{F3}{Esc}");
    clerk.open("po").keys("{Alt+A}{Enter}V00001{Enter}").fill("prepono", "A00001").keys("{Alt+N}");
    clerk.keys("{Down}G00002{Enter}{Enter}200{Enter}2{Enter}");
    EXPECT_EQ(clerk.text("amount"), "900");
    clerk.keys("{F3}{Esc}");

    // Two deliveries against the order by 帶採購單: 60 screws and the washers, then the 40 screws still open. Each
    // slip's lines go into the lot of its number.
    clerk.open("input").keys("{Alt+A}{Enter}V00001{Enter}{Enter}A{Enter}{Alt+P}P00001{F3}");
    clerk.keys("{Enter}{Enter}{Enter}{Enter}{Enter}60{Enter}{F3}");
    clerk.keys("{Alt+A}{Enter}V00001{Enter}{Enter}A{Enter}{Alt+P}P00001{F3}");
    EXPECT_EQ(clerk.cell(0, "goodno"), "G00001");
    EXPECT_EQ(clerk.cell(0, "tradeqty"), "40.00");
    EXPECT_EQ(clerk.cell(1, "goodno"), "");
    clerk.keys("{F3}{Esc}");
    EXPECT_EQ(firm.store.value(pitem::shipqty, from(pitem::table).where(pitem::goodno == "G00001")), 100);

    // 20 washers go back to the supplier from their one lot.
    clerk.open("inpback").keys("{Alt+A}{Enter}V00001{Enter}{Enter}A{Enter}G00002{Enter}20{Enter}2{Enter}{F3}{Esc}");

    // Owed, with 5% tax on each slip: I00001 (60 x 5 + 200 x 2 = 700) + 35 = 735, I00002 (40 x 5 = 200) + 10 = 210,
    // less the return B00001 (20 x 2 = 40) + 2 = 42. Paid 300 in cash and 500 by cheque AB1234567 typed on its page,
    // and the return ticked: 300 + 500 + 42 = 842, which settles I00001 and 842 - 735 = 107 of I00002, leaving
    // 210 - 107 = 103 owed.
    clerk.open("cashout").keys("{Alt+A}").fill("supno", "V00001").keys("{Enter}{Alt+B}");
    EXPECT_EQ(clerk.text("supunpay"), "945");
    clerk.keys("300{Ctrl+PgDown}AB1234567{Enter}500{Enter}");
    EXPECT_EQ(clerk.text("checkpay"), "500");
    clerk.keys("{Ctrl+PgDown}{Tab}{Space}");
    EXPECT_EQ(clerk.text("backpay"), "42");
    clerk.keys("{Alt+W}");
    EXPECT_EQ(clerk.text("totpay"), "842");
    EXPECT_THAT(clerk.column("tpay"), ElementsAre("735", "107"));
    clerk.keys("{F3}{Esc}");
    EXPECT_EQ(owed(), (std::map<QString, Decimal>{{"I00001", 0}, {"I00002", 103}}));
    EXPECT_EQ(firm.store.value(inpback::paymark, from(inpback::table)), 2);

    // The cheque is cashed on the day of the run, which is its day of transfer.
    const Date today = firm.session.today();
    clerk.open("ckcashou").fill("chkdate", firm.session.format(today)).keys("{Alt+O}");
    EXPECT_THAT(clerk.column("checkno"), ElementsAre("AB1234567"));
    clerk.keys("{Alt+S}");
    const Row issued = *firm.store.first(from(checkout::table));
    EXPECT_EQ(issued[checkout::checkno], "AB1234567");
    EXPECT_EQ(issued[checkout::supno], "V00001");
    EXPECT_EQ(issued[checkout::amount], 500);
    EXPECT_EQ(issued[checkout::outchk], 2);
    EXPECT_EQ(issued[checkout::indate], today);

    // 30 screws sold from lot I00001: 270 + 14 tax (13.5 rounded) = 284, received by cheque CK0001 on the
    // receipt's page; a second cheque, CK0002 of 1,000 due in three days, entered by hand in the register.
    clerk.open("output").keys("{Alt+A}{Enter}C00001{Enter}A{Enter}G00001{Enter}30{Enter}9{Enter}");
    ASSERT_EQ(clerk.cursor(), "lotno@0");
    clerk.keys("{F2}{Enter}");
    EXPECT_EQ(clerk.cell(0, "lotno"), "I00001");
    EXPECT_EQ(clerk.text("tamount"), "284");
    clerk.keys("{F3}{Esc}");
    clerk.open("cashin").keys("{Alt+A}").fill("ctmno", "C00001").keys("{Enter}{Alt+B}");
    clerk.keys("{Ctrl+PgDown}CK0001{Enter}284{Enter}{Alt+W}");
    EXPECT_EQ(clerk.text("totpay"), "284");
    clerk.keys("{F3}{Esc}");
    EXPECT_EQ(firm.store.value(outp::unpay, from(outp::table)), 0);
    clerk.open("checkin").keys("{Alt+A}CK0002{Enter}{Enter}{Enter}3{Enter}");
    clerk.fill("ctmno", "C00001").fill("amount", "1000").keys("{Alt+S}");

    // The cashing run of the day the second falls due lists both and cashes them.
    clerk.open("ckcashin").fill("chkdate", firm.session.format(today.addDays(3))).keys("{Alt+O}");
    EXPECT_THAT(clerk.column("checkno"), ElementsAre("CK0001", "CK0002"));
    clerk.keys("{Alt+S}");
    QStringList received;
    for (const Row& row : firm.store.fetch(from(checkin::table).orderBy({checkin::checkno})))
        received << QString("%1 %2 %3 %4")
                        .arg(row[checkin::checkno], row[checkin::ctmno], row[checkin::amount].toString())
                        .arg(row[checkin::outchk]);
    EXPECT_THAT(received, ElementsAre("CK0001 C00001 284 2", "CK0002 C00001 1000 2"));

    // 10 screws lent from lot I00002, and 4 of them taken back by the lending's number: Enter on it brings its line.
    clerk.open("borrow").keys("{Alt+A}{Enter}C00001{Enter}A{Enter}G00001{Enter}10{Enter}{Enter}{Enter}{Enter}{Enter}");
    ASSERT_EQ(clerk.cursor(), "lotno@0");
    clerk.keys("{F2}{Down}{Enter}");
    EXPECT_EQ(clerk.cell(0, "lotno"), "I00002");
    clerk.keys("{F3}{Esc}");
    clerk.open("retbor").keys("{Alt+A}{Enter}{Enter}L00001{Enter}");
    EXPECT_THAT(clerk.column("goodno"), testing::Contains("G00001"));
    clerk.keys("{Enter}{Enter}4{Enter}{F3}{Esc}");
    // Out: 10 - 4 = 6.
    EXPECT_THAT(previewed("pborday", {"tradeno", "goodno", "tradeqty", "retqty"}), ElementsAre("L00001 G00001 10 4"));

    // By lot. Screws: I00001 60 - 30 sold = 30; I00002 40 - 10 lent + 4 back = 34. Washers: I00001 200 - 20 = 180.
    EXPECT_EQ(byLot(),
              (std::map<QString, Decimal>{{"G00001 A I00001", 30}, {"G00001 A I00002", 34}, {"G00002 A I00001", 180}}));
}

} // namespace
} // namespace qnvex::app
