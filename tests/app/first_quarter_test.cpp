// A new firm's first three months at factory settings, typed through the forms by keys: goods received into lots
// and sold from them, slips paid and invoiced from the month's book, points earned at two rates, a carried slip's unit
// brought back and allowed off its invoice, goods placed, sold and returned at a counter, a serial-numbered unit sold,
// returned by its serial and sold again, a receipt landed by its cost sheet, each month closed, the first month carried
// forward and then the second on top of it. Every figure is checked against what was worked out by hand before the
// story ran.

#include "app/forms.h"
#include "core/settings/system.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/hinp.h"
#include "schema/tables/houtp.h"
#include "schema/tables/incosti.h"
#include "schema/tables/mscost.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/outp.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "schema/tables/upob.h"
#include "stockdocs/costing/month.h"
#include "support/clerk.h"
#include "support/report_clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

/// Figures by key: "G00001 A" for stock, "G00001" for a month's closing.
using Figures = std::map<QString, Decimal>;

struct FirstQuarter : testing::Test {
    FirstQuarter() {
        Store& store = firm.store;
        transacted(store, [&] {
            store.insert(stock::table, Row(stock::table).set(stock::stno, "A").set(stock::stname, "總倉"));
            store.insert(sup::table, Row(sup::table).set(sup::supno, "V00001").set(sup::supname, "永豐五金"));
            store.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C00001").set(ctm::ctmname, "大安水電行"));
            store.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C00002").set(ctm::ctmname, "遠東百貨"));
            store.insert(goods::table, Row(goods::table)
                                           .set(goods::goodno, "G00001")
                                           .set(goods::goodname, "不鏽鋼螺絲")
                                           .set(goods::unit, "支")
                                           .set(goods::pointtype, 2)
                                           .set(goods::pointqty, 2));
            store.insert(
                goods::table,
                Row(goods::table).set(goods::goodno, "G00002").set(goods::goodname, "除濕機").set(goods::unit, "台"));
        });
        // The firm's company and its invoice books: October and November's, then December and January's.
        transacted(store, [&] {
            store.insert(company::table, Row(company::table)
                                             .set(company::titleno, "T1")
                                             .set(company::titlename, "小華商行")
                                             .set(company::chkrpno, 1)
                                             .set(company::recpform, 1));
            for (const auto& [book, from, to, first] :
                 {std::tuple{"B1", "10", "11", "40718201"}, {"B2", "12", "01", "40718301"}}) {
                const int roc = firm.session.today().year() - 1912;
                store.insert(recpseq::table,
                             Row(recpseq::table)
                                 .set(recpseq::tradeno, book)
                                 .set(recpseq::titleno, "T1")
                                 .set(recpseq::brecpmoth, QString::number(roc) + from)
                                 .set(recpseq::erecpmoth, QString::number(QString(to) == "01" ? roc + 1 : roc) + to)
                                 .set(recpseq::rphead3, "KT")
                                 .set(recpseq::init3, first)
                                 .set(recpseq::final3, QString::number(QString(first).toInt() + 49))
                                 .set(recpseq::rphead2, "KD")
                                 .set(recpseq::init2, first)
                                 .set(recpseq::final2, QString::number(QString(first).toInt() + 49)));
            }
        });
        firm.prompter.answerWhenever("是否繼續", Answer::no);
    }

    /// Issues the invoices of every slip that has none from the book.
    void issue(const QString& book) {
        clerk.open("outptax").fill("tradeno", "").fill("tradeno_to", "").fill("recpseqno", book).click("prtbtn");
        clerk.keys("{Esc}");
    }

    /// The invoice numbers of the slips, live or carried forward, as "S00001 KT40718201". The openings that a
    /// carry-forward writes among the slips carry the points and are no sales.
    QStringList invoices() {
        QStringList numbers;
        for (const Row& row : firm.store.fetch(from(outp::table).where(startsWith(outp::tradeno, "S"))))
            numbers << row[outp::tradeno] + " " + row[outp::recpno];
        for (const Row& row : firm.store.fetch(from(houtp::table).where(startsWith(houtp::tradeno, "S"))))
            numbers << row[houtp::tradeno] + " " + row[houtp::recpno];
        numbers.sort();
        return numbers;
    }

    QString day(Date date) { return firm.session.format(date); }

    /// A receipt into warehouse A of the day, one line of goods, quantity and price, under its bill of lading.
    void receive(Date date, const QString& goods, int quantity, int price, const QString& lading = {}) {
        clerk.open("input").keys("{Alt+A}").fill("tradedate", day(date)).fill("supno", "V00001").fill("stno", "A");
        if (!lading.isEmpty())
            clerk.fill("sgateno", lading);
        clerk.keys(QString("{F6}%1{Enter}%2{Enter}%3{Enter}{F3}{Esc}").arg(goods).arg(quantity).arg(price));
    }

    /// A sales slip from warehouse A of the day, its line from the lot.
    void sell(Date date, const QString& goods, int quantity, int price, const QString& lot) {
        clerk.open("output").keys("{Alt+A}").fill("tradedate", day(date)).fill("ctmno", "C00001").fill("stno", "A");
        clerk.keys(QString("{F6}%1{Enter}%2{Enter}%3{Enter}").arg(goods).arg(quantity).arg(price));
        clerk.clickCell(0, "lotno").keys(lot + "{Enter}{F3}{Esc}");
    }

    /// A receipt of cash that pays the customer's one open slip in full.
    void settle(Date date, int cash) {
        clerk.open("cashin").keys("{Alt+A}").fill("datadate", day(date)).fill("ctmno", "C00001").keys("{Alt+B}");
        const QString paid = QString::number(cash);
        clerk.fill("cashpay", paid).clickCell(0, "tpay").fill("tpay", paid).keys("{F3}{Esc}");
    }

    /// A payment that settles the supplier's slips, each in full, by the amounts brought in.
    void pay(Date date, const QStringList& amounts) {
        clerk.open("cashout").keys("{Alt+A}").fill("datadate", day(date)).fill("supno", "V00001").keys("{Alt+B}");
        int total = 0;
        for (int line = 0; line < amounts.size(); ++line) {
            clerk.clickCell(line, "tpay").fill("tpay", amounts[line]);
            total += amounts[line].toInt();
        }
        clerk.fill("cashpay", QString::number(total)).keys("{F3}{Esc}");
    }

    /// Closes the month of the first day on top of the previous one, as the month-end form is typed.
    /// Closed again, its stored closing deleted first as the form asks.
    void closeMonth(const QString& previous, Date first, bool again = false) {
        clerk.open("monthp").fill("pmonthno", previous).fill("monthno", month(first));
        clerk.fill("period", day(first)).fill("period_to", day(first.lastOfMonth()));
        if (again)
            clerk.expect("確定刪除本筆資料", Answer::yes).expect("處理結束").click("delbtn");
        clerk.expect("處理結束").keys("{F3}{Esc}");
    }

    QString month(Date first) { return stockdocs::closingMonthCode(firm.session, first); }

    /// A closed month's goods as "quantity @ unit cost".
    std::map<QString, QString> closed(Date first) {
        std::map<QString, QString> shown;
        for (const Row& row : firm.store.fetch(from(mscost::table).where(mscost::monthno == month(first))))
            shown[row[mscost::goodno]] = row[mscost::tradeqty].toString() + " @ " + row[mscost::saleprice].toString();
        return shown;
    }

    /// Carries forward every document up to the day, which becomes the closing date, confirming what is listed.
    void carryForward(Date until) {
        firm.settings.set(setting::closingDate, until);
        clerk.open("outptran").fill("cfdate", day(until)).keys("{Alt+V}");
        firm.prompter.answerWhenever("確定執行", Answer::yes);
        clerk.expect("結轉完畢").keys("{Alt+S}{Esc}");
    }

    Decimal points() { return firm.store.value(ctm::pointqty, from(ctm::table).where(ctm::ctmno == "C00001")); }

    /// What stands at the department store's counter, by goods.
    Figures atCounter() {
        Figures held;
        for (const Row& row : firm.store.fetch(from(cgoods::table).where(cgoods::ctmno == "C00002")))
            if (!row[cgoods::tradeqty].isZero())
                held[row[cgoods::goodno]] += row[cgoods::tradeqty];
        return held;
    }

    /// What the counter-stock report gives for the department store's counter at the end of the day, worked out from
    /// the documents, live and carried forward.
    Figures atCounterOn(Date date) {
        clerk.open("pctmqty").fill("enddate", day(date)).fill("ctmno", "C00002").fill("ctmno_to", "C00002");
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        Figures held;
        if (!firm.outputs.empty())
            for (const Row& row : firm.outputs[0].report.rows)
                held[row.value("goodno").toText()] += row.value("qtyclose").toDecimal();
        clerk.keys("{Esc}");
        return held;
    }

    /// Places goods of a lot from warehouse A at the department store's counter.
    void place(Date date, const QString& goods, int quantity, const QString& lot) {
        clerk.open("cabinet").keys("{Alt+A}").fill("datadate", day(date)).fill("stno", "A");
        clerk.fill("ctmno", "C00002").keys("{F6}").fill("goodno", goods).fill("tradeqty", QString::number(quantity));
        clerk.fill("saleprice", "250").clickCell(0, "lotno").keys(lot + "{Enter}{F3}{Esc}");
    }

    /// Takes goods back from the department store's counter into warehouse A, with no lot typed.
    void takeBack(Date date, const QString& goods, int quantity) {
        clerk.open("upob").keys("{Alt+A}").fill("tradedate", day(date)).fill("stno", "A");
        clerk.fill("ctmno", "C00002").keys("{F6}").fill("goodno", goods).fill("tradeqty", QString::number(quantity));
        clerk.keys("{F3}{Esc}");
    }

    /// Which slip last moved the serial number, and to whom.
    QString serialHeldBy(const QString& serial) {
        const auto row = firm.store.first(from(pdsn::table).where(pdsn::sno == serial));
        return row ? (*row)[pdsn::otradeno] + " " + (*row)[pdsn::ctmno] : QString();
    }

    Figures inWarehouses() {
        Figures held;
        for (const Row& row : firm.store.fetch(from(dgoods::table)))
            held[row[dgoods::goodno] + " " + row[dgoods::stno]] += row[dgoods::quantity];
        return held;
    }

    Figures byLot() {
        Figures held;
        for (const Row& row : firm.store.fetch(from(bgoods::table)))
            if (!row[bgoods::quantity].isZero())
                held[row[bgoods::goodno] + " " + row[bgoods::lotno]] += row[bgoods::quantity];
        return held;
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

TEST_F(FirstQuarter, EveryMonthClosesAtTheFiguresWorkedByHandAcrossTwoCarryForwards) {
    const int year = firm.session.today().year() - 1;
    const Date october(year, 10, 1), november(year, 11, 1), december(year, 12, 1);

    // October. 10 at 100 and 10 at 130 received, the second landed at 140; 8 sold at 200. Everything is paid, so
    // that all of it is carried forward.
    //   average (10 x 100 + 10 x 140) / 20 = 2,400 / 20 = 120; closing 20 - 8 = 12 at 120.
    receive(october.addDays(4), "G00001", 10, 100);
    receive(october.addDays(11), "G00001", 10, 130, "BL1");
    // The second came with 100 of freight, spread by amount over its one line: 130 + 100 / 10 = 140 a unit.
    clerk.open("incost").keys("{Alt+A}").fill("sgateno", "BL1").fill("costtype", "2").fill("freight", "100");
    clerk.keys("{Alt+I}{Alt+S}{Esc}");
    EXPECT_EQ(firm.store.value(incosti::unitcost, from(incosti::table)), 140);
    sell(october.addDays(19), "G00001", 8, 200, "I00001");
    settle(october.addDays(19), 1680);
    // Both receipts paid, 1,000 and 1,300 with 5% tax, so that they are carried forward with the sale.
    pay(october.addDays(19), {"1050", "1365"});
    issue("B1");
    EXPECT_EQ(invoices(), QStringList{"S00001 KT40718201"});
    // 2 of the second lot placed at the department store's counter. At factory settings the closing counts no counter
    // document (寄售 is not ticked among what it includes), so the placement never leaves its quantity.
    place(october.addDays(20), "G00001", 2, "I00002");
    EXPECT_EQ(atCounter(), (Figures{{"G00001", 2}}));
    closeMonth("", october);
    const std::map<QString, QString> octoberClosed{{"G00001", "12 @ 120"}};
    EXPECT_EQ(closed(october), octoberClosed);

    carryForward(october.lastOfMonth());
    EXPECT_TRUE(firm.store.any(from(houtp::table).where(houtp::tradeno == "S00001")));
    EXPECT_TRUE(firm.store.any(from(hinp::table).where(hinp::tradeno == "I00002")));
    EXPECT_FALSE(firm.store.any(from(cabinet::table))) << "the placement is carried forward";
    EXPECT_EQ(inWarehouses(), (Figures{{"G00001 A", 10}}));
    // The counter holds what was placed there, as the report works it out from the placement carried forward.
    EXPECT_EQ(atCounter(), (Figures{{"G00001", 2}}));
    EXPECT_EQ(atCounterOn(october.lastOfMonth()), (Figures{{"G00001", 2}}));
    // Each receipt is a lot of its slip's number; the sale took 8 of the first and the counter 2 of the second:
    // 10 - 8 = 2 and 10 - 2 = 8.
    const Figures octoberLots{{"G00001 I00001", 2}, {"G00001 I00002", 8}};
    EXPECT_EQ(byLot(), octoberLots);
    // October closed again after its carry-forward reads its receipts, their landed cost and its sale carried: the
    // same figures.
    closeMonth("", october, true);
    EXPECT_EQ(closed(october), octoberClosed);

    // Each unit sold earns 2 points: 8 x 2 = 16.
    EXPECT_EQ(points(), 16);

    // November on top of October: 8 more at 150, 5 sold and paid (1,000 and 5% tax), and 1 of October's carried
    // slip brought back by its number. The receipt stays live, owed to the supplier.
    //   opening 12 x 120 = 1,440; purchases 8 x 150 = 1,200; average (1,440 + 1,200) / 20 = 2,640 / 20 = 132.
    //   closing 12 + 8 - 5 + 1 = 16 at 132.
    // From November each unit earns 3.
    transacted(firm.store, [&] { firm.store.update(goods::table, {{goods::pointqty, 3}}, goods::goodno == "G00001"); });
    receive(november.addDays(2), "G00001", 8, 150);
    sell(november.addDays(9), "G00001", 5, 200, "I00002");
    settle(november.addDays(9), 1050);
    issue("B1");
    clerk.open("outpback").keys("{Alt+A}").fill("tradedate", day(november.addDays(14))).fill("ctmno", "C00001");
    clerk.fill("stno", "A").fill("otradeno", "S00001").keys("{F6}G00001{Enter}1{Enter}200{Enter}{F3}{Esc}");
    // Points: 16 + 5 x 3 = 31, less the 2 that October's slip earned for the unit returned: 29.
    EXPECT_EQ(points(), 29);
    // Its allowance, brought in from the return: 1 x 200 and 5% tax, 210, off October's invoice.
    clerk.open("obrecp").keys("{Alt+A}").fill("datadate", day(november.addDays(14))).fill("ctmno", "C00001");
    clerk.keys("{Alt+R}{Enter}");
    EXPECT_EQ(clerk.cell(0, "recpno"), "KT40718201");
    clerk.keys("{F3}{Esc}");
    EXPECT_EQ(firm.store.value(obrecp::tamount, from(obrecp::table)), 210);
    // November's list of allowances shows it, once, against October's invoice.
    clerk.open("pobrecp").fill("datadate", day(november)).fill("datadate_to", day(november.lastOfMonth()));
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1u);
    ASSERT_EQ(firm.outputs[0].report.rows.size(), 1u);
    EXPECT_EQ(firm.outputs[0].report.rows[0].value("recpno").toText(), "KT40718201");
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("210"));
    clerk.keys("{Esc}");

    // Two dehumidifiers received by serial number, SN-002 sold, brought back by its slip's number through the serial
    // window, and (in December) sold again.
    clerk.open("input").keys("{Alt+A}").fill("tradedate", day(november.addDays(15))).fill("supno", "V00001");
    clerk.fill("stno", "A").keys("{F6}G00002{Enter}2{Enter}5000{Enter}{F3}");
    clerk.keys("{Alt+3}SN-001{Enter}SN-002{Enter}{F3}{Esc}");
    clerk.open("output").keys("{Alt+A}").fill("tradedate", day(november.addDays(19))).fill("ctmno", "C00001");
    clerk.fill("stno", "A").keys("{F6}G00002{Enter}1{Enter}8000{Enter}{F3}");
    clerk.keys("{Alt+3}SN-002{Enter}{F3}{Esc}");
    EXPECT_EQ(serialHeldBy("SN-002"), "S00003 C00001");
    issue("B1");
    clerk.open("outpback").keys("{Alt+A}").fill("tradedate", day(november.addDays(24))).fill("ctmno", "C00001");
    clerk.fill("stno", "A").fill("otradeno", "S00003").keys("{F6}G00002{Enter}1{Enter}8000{Enter}{F3}");
    clerk.keys("{Alt+3}SN-002{Enter}{F3}{Esc}");
    EXPECT_EQ(serialHeldBy("SN-002"), "R00002 C00001");
    // 1 of the 2 at the counter comes back with no lot typed, into the lot that October's placement sent it from.
    takeBack(november.addDays(25), "G00001", 1);
    EXPECT_EQ(atCounter(), (Figures{{"G00001", 1}}));

    // G00002: 2 bought at 5,000, 1 sold and 1 back: 2 at 5,000.
    closeMonth(month(october), november);
    const std::map<QString, QString> novemberClosed{{"G00001", "16 @ 132"}, {"G00002", "2 @ 5000"}};
    EXPECT_EQ(closed(november), novemberClosed);
    // 12 + 8 - 5 + 1 and the counter's 1 back: 16 + 1 - 2 = 15.
    EXPECT_EQ(inWarehouses(), (Figures{{"G00001 A", 15}, {"G00002 A", 2}}));
    // The sale took 5 of the second lot and the counter gave 1 back, 8 - 5 + 1 = 4; the return goes back into its
    // slip's lot, 2 + 1 = 3.
    const Figures novemberLots{{"G00001 I00001", 3}, {"G00001 I00002", 4}, {"G00001 I00003", 8}, {"G00002 I00004", 2}};
    EXPECT_EQ(byLot(), novemberLots);

    carryForward(november.lastOfMonth());
    EXPECT_FALSE(firm.store.any(from(outp::table).where(outp::tradeno == "S00002")));
    EXPECT_FALSE(firm.store.any(from(upob::table))) << "the counter return is carried forward";
    EXPECT_EQ(atCounterOn(october.lastOfMonth()), (Figures{{"G00001", 2}}));
    EXPECT_EQ(atCounterOn(november.lastOfMonth()), (Figures{{"G00001", 1}}));
    EXPECT_EQ(points(), 29);
    closeMonth(month(october), november, true);
    EXPECT_EQ(closed(november), novemberClosed);
    EXPECT_EQ(closed(october), octoberClosed);
    EXPECT_EQ(byLot(), novemberLots);

    // December: 6 sold from the warehouse and 2 at the counter, nothing bought. The closing counts no counter
    // document, so the placements never leave its quantity and the counter's sale is not one of its sales: 16 - 6 = 10
    // at November's 132.
    sell(december.addDays(4), "G00001", 6, 200, "I00003");
    clerk.open("output").keys("{Alt+A}").fill("tradedate", day(december.addDays(5))).fill("ctmno", "C00002");
    clerk.fill("stno", "A").keys("{F6}G00002{Enter}1{Enter}8000{Enter}{F3}");
    clerk.keys("{Alt+3}SN-002{Enter}{F3}{Esc}");
    EXPECT_EQ(serialHeldBy("SN-002"), "S00005 C00002");
    // 3 of the first lot placed at the department store's counter beside October's 1 of the second; 2 sold there,
    // first placed first sold: October's 1 and 1 of December's. 1 brought back with no lot typed goes into the lot
    // that still has some out, the first. Counter 1 + 3 - 2 - 1 = 1; warehouse 15 - 6 - 3 + 1 = 7.
    place(december.addDays(1), "G00001", 3, "I00001");
    EXPECT_EQ(atCounter(), (Figures{{"G00001", 4}}));
    clerk.open("upoi").keys("{Alt+A}").fill("tradedate", day(december.addDays(9))).fill("ctmno", "C00002");
    clerk.keys("{F6}").fill("goodno", "G00001").fill("tradeqty", "2").keys("{F3}{Esc}");
    EXPECT_EQ(atCounter(), (Figures{{"G00001", 2}}));
    takeBack(december.addDays(14), "G00001", 1);
    EXPECT_EQ(atCounter(), (Figures{{"G00001", 1}}));
    EXPECT_EQ(atCounterOn(december.lastOfMonth()), (Figures{{"G00001", 1}}));
    // The counter's sale is a slip of its own, S00006, invoiced with December's.
    issue("B2");
    EXPECT_EQ(invoices(), (QStringList{"S00001 KT40718201", "S00002 KT40718202", "S00003 KT40718203",
                                       "S00004 KT40718301", "S00005 KT40718302", "S00006 KT40718303"}));
    closeMonth(month(november), december);
    EXPECT_EQ(closed(december), (std::map<QString, QString>{{"G00001", "10 @ 132"}, {"G00002", "1 @ 5000"}}));
    EXPECT_EQ(inWarehouses(), (Figures{{"G00001 A", 7}, {"G00002 A", 1}}));
    // 6 of the third lot, 8 - 6 = 2; the first lot 3 - 3 + 1 = 1.
    EXPECT_EQ(byLot(),
              (Figures{{"G00001 I00001", 1}, {"G00001 I00002", 4}, {"G00001 I00003", 2}, {"G00002 I00004", 1}}));
    // 6 x 3 = 18 more points: 47.
    EXPECT_EQ(points(), 47);

    // The quarter's invoices, live and carried, each at its amount and 5% tax: 8 x 200, 5 x 200, 8,000, 6 x 200,
    // 8,000 and the counter's 2 x 250. The allowance lowers October's by 200 and 10; the return of the
    // dehumidifier, which no allowance stands for, lowers its invoice by the whole 8,000 and 400.
    const QString allowance = firm.store.value(obrecp::billno, from(obrecp::table));
    clerk.open("poutrecp2").fill("tradedate", day(october)).fill("tradedate_to", day(december.lastOfMonth()));
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1u);
    EXPECT_THAT(listed(firm.outputs[0].report.rows, {"rowkind", "recpno", "docno", "amount", "tax"}),
                testing::ElementsAre("1 KT40718201 S00001 1600 80", "1 KT40718202 S00002 1000 50",
                                     "1 KT40718203 S00003 8000 400", "1 KT40718301 S00004 1200 60",
                                     "1 KT40718302 S00005 8000 400", "1 KT40718303 S00006 500 25",
                                     "2 KT40718201 " + allowance + " -200 -10", "3 KT40718203 R00002 -8000 -400"));
    clerk.keys("{Esc}");
}

} // namespace
} // namespace qnvex::app
