#include "app/forms.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"
#include "schema/tables/checkin.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/transacted.h"

#include <QTemporaryDir>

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
        // A set of two screws and a washer, which customers order and the firm makes; the goods are bought of V00001.
        transacted(store, [&] {
            store.insert(
                goods::table,
                Row(goods::table).set(goods::goodno, "G00003").set(goods::goodname, "螺絲組").set(goods::unit, "組"));
            store.update(goods::table, {{goods::supno, "V00001"}}, goods::goodno != "");
            store.insert(bom::table, Row(bom::table).set(bom::prodno, "G00003"));
            for (const auto& [part, quantity] : {std::pair{"G00001", 2}, {"G00002", 1}})
                store.insert(bitem::table, Row(bitem::table)
                                               .set(bitem::prodno, "G00003")
                                               .set(bitem::goodno, part)
                                               .set(bitem::bomqty, Decimal(quantity)));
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
// cheques received and cashed, goods lent and part taken back by the lending's number, a customer order run into a
// requirement and its purchase order, and every set of DBF files written and read into a second firm. Every figure
// that the story leaves is worked out by hand first.
TEST_F(BackOffice, BuysPaysReceivesAndLendsToTheFiguresWorkedOutByHand) {
    // A requisition of 100 screws at 5, and the order made from it by Enter on its number, with 200 washers at 2
    // typed beside.
    clerk.open("prepo").keys("{Alt+A}{Enter}V00001{Enter}G00001{Enter}{Enter}100{Enter}5{Enter}{F3}{Esc}");
    clerk.open("po").keys("{Alt+A}{Enter}V00001{Enter}A00001{Enter}");
    clerk.keys("{Down}G00002{Enter}{Enter}200{Enter}2{Enter}");
    EXPECT_EQ(clerk.text("amount"), "900");
    clerk.keys("{F3}{Esc}");

    // Two deliveries against the order by 帶採購單: 60 screws and the washers, then the 40 screws still open. Each
    // slip's lines go into the lot of its number.
    clerk.open("input").keys("{Alt+A}{Enter}V00001{Enter}{Enter}A{Enter}{Alt+P}P00001{F3}");
    clerk.keys("{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}60{Enter}{F3}");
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
    clerk.keys("{Ctrl+PgDown}{Enter}{Space}");
    EXPECT_EQ(clerk.text("backpay"), "42");
    clerk.keys("{Alt+W}");
    EXPECT_EQ(clerk.text("totpay"), "842");
    EXPECT_THAT(clerk.column("tpay"), ElementsAre("735", "107"));
    clerk.keys("{F3}{Esc}");
    EXPECT_EQ(owed(), (std::map<QString, Decimal>{{"I00001", 0}, {"I00002", 103}}));
    EXPECT_EQ(firm.store.value(inpback::paymark, from(inpback::table)), 2);
    // A second payment starts from what is owed.
    clerk.open("cashout").keys("{Alt+A}").fill("supno", "V00001").keys("{Enter}");
    EXPECT_EQ(clerk.text("supunpay"), "103");
    clerk.expect("是否放棄", Answer::yes).keys("{F4}{Esc}");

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
    clerk.open("borrow").keys("{Alt+A}{Enter}C00001{Enter}A{Enter}G00001{Enter}10{Enter}{Enter}");
    ASSERT_EQ(clerk.cursor(), "lotno@0");
    clerk.keys("{F2}{Down}{Enter}");
    EXPECT_EQ(clerk.cell(0, "lotno"), "I00002");
    clerk.keys("{F3}{Esc}");
    clerk.open("retbor").keys("{Alt+A}{Enter}{Enter}L00001{Enter}");
    EXPECT_EQ(clerk.cell(0, "goodno"), "G00001");
    EXPECT_EQ(clerk.cell(0, "lotno"), "I00002");
    EXPECT_EQ(clerk.cell(0, "outstanding"), "10.00");
    clerk.keys("{Enter}{Enter}4{Enter}{F3}{Esc}");
    // Out: 10 - 4 = 6.
    EXPECT_THAT(previewed("pborday", {"tradeno", "goodno", "tradeqty", "retqty"}), ElementsAre("L00001 G00001 10 4"));

    // A stock receipt's line into a warehouse that is not on file is told which.
    clerk.open("instock").keys("{Alt+A}{F6}").fill("goodno", "G00001").fill("tradeqty", "1");
    clerk.expect("此資料不在檔內\n庫別:ZZ").fill("stno", "ZZ");
    clerk.expect("是否放棄", Answer::yes).keys("{F4}");
    EXPECT_EQ(clerk.form().mode(), Mode::browse);
    clerk.keys("{Esc}");

    // Two screws come back from the customer at 9, into no lot: 18 + 1 tax (0.9 rounded) = 19.
    clerk.open("outpback").keys("{Alt+A}{Enter}C00001{Enter}A{Enter}G00001{Enter}2{Enter}9{Enter}");
    EXPECT_EQ(clerk.text("tamount"), "19");
    clerk.keys("{F3}{Esc}");
    // By lot. Screws: I00001 60 - 30 sold = 30; I00002 40 - 10 lent + 4 back = 34; the 2 returned in the blank lot.
    // Washers: I00001 200 - 20 = 180.
    EXPECT_EQ(byLot(),
              (std::map<QString, Decimal>{
                  {"G00001 A ", 2}, {"G00001 A I00001", 30}, {"G00001 A I00002", 34}, {"G00002 A I00001", 180}}));

    // 150 sets ordered: 300 screws and 150 washers required, against 2 + 30 + 34 = 66 and 180 in stock. The clerk
    // buys the 300 - 66 = 234 screws short and no washers.
    clerk.open("salc").keys("{Alt+A}{Enter}C00001{Enter}G00003{Enter}{Enter}150{Enter}{F3}{Esc}");
    clerk.open("scbom").keys("{Alt+A}{F5}O00001{Enter}");
    clerk.expect("採購數量請依需要自行調整").keys("{Alt+T}");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G00001", "G00002"));
    EXPECT_THAT(clerk.column("tradeqty"), ElementsAre("300.00", "150.00"));
    EXPECT_THAT(clerk.column("quantity"), ElementsAre("66.00", "180.00"));
    // What is on order beyond what customers want: the order's 100 screws and 200 washers.
    EXPECT_THAT(clerk.column("mpqty"), ElementsAre("100.00", "200.00"));
    clerk.keys("{F6}{Enter}234{Enter}{F3}");
    // Saved, the requirement is counted too: 100 - 300 = -200 and 200 - 150 = 50.
    EXPECT_THAT(clerk.column("mpqty"), ElementsAre("-200.00", "50.00"));
    clerk.expect("此需求單已轉採購單\n採購數量為0的貨品未轉採購單: G00002").keys("{Alt+G}");
    EXPECT_THAT(clerk.column("pono"), ElementsAre("P00002", ""));
    // The order of 234 screws brings the screws to -200 + 234 = 34.
    EXPECT_THAT(clerk.column("mpqty"), ElementsAre("34.00", "50.00"));
    clerk.keys("{Esc}");
    QStringList ordered;
    for (const Row& line : firm.store.fetch(from(pitem::table).where(pitem::pono == "P00002")))
        ordered << line[pitem::goodno] + " " + line[pitem::tradeqty].toString();
    EXPECT_THAT(ordered, ElementsAre("G00001 234"));

    // Every set written by its export window and read into a second firm, masters first.
    QTemporaryDir folder;
    const QString day = firm.session.format(today);
    const auto exported = [&](const QString& form, const QString& range, bool dated) {
        clerk.ask(form);
        if (dated)
            clerk.fill(range, day).fill(range + "_to", day);
        clerk.fill("exportpath", folder.path());
        const QString file = clerk.text("exportname1");
        clerk.expect("匯出成功").click("匯出").keys("{Esc}");
        return file;
    };
    TestFirm second;
    transacted(second.store, [&] {
        second.store.insert(stock::table, Row(stock::table).set(stock::stno, "A").set(stock::stname, "總倉"));
    });
    Clerk reader(second, registerForms);
    const std::tuple<const char*, const char*, const char*, bool> sets[] = {
        {"ctmo", "ctmi", "ctmno", false},          {"supo", "supi", "supno", false},
        {"goodo", "goodi", "goodno", false},       {"bomo", "bomi", "prodno", false},
        {"salco", "salci", "datadate", true},      {"poo", "poi", "datadate", true},
        {"inpo", "inpi", "tradedate", true},       {"inpbacko", "inpbacki", "tradedate", true},
        {"outputo", "outputi", "tradedate", true}, {"outbo", "outbi", "tradedate", true},
    };
    for (const auto& [out, in, range, dated] : sets) {
        SCOPED_TRACE(out);
        const QString file = exported(out, range, dated);
        reader.ask(in).fill("importpath", folder.filePath(file));
        reader.expect("成功").click(QString(in) == "poi" ? "cmdpset" : "匯入資料").keys("{Esc}");
    }
    const auto rows = [](Store& store, const TableDef& table, const std::vector<ColumnDef>& columns) {
        QStringList listed;
        for (const Row& row : store.fetch(from(table))) {
            QStringList values;
            for (const ColumnDef& column : columns)
                values << row.value(column.name).toText();
            listed << values.join(' ');
        }
        listed.sort();
        return listed;
    };
    const std::vector<std::pair<const TableDef*, std::vector<ColumnDef>>> compared{
        {&ctm::table, {ctm::ctmno, ctm::ctmname}},
        {&sup::table, {sup::supno, sup::supname}},
        {&goods::table, {goods::goodno, goods::goodname, goods::unit, goods::supno}},
        {&bitem::table, {bitem::prodno, bitem::goodno, bitem::bomqty}},
        {&salc::table, {salc::salcno, salc::ctmno, salc::amount}},
        {&sitem::table, {sitem::salcno, sitem::goodno, sitem::tradeqty}},
        {&po::table, {po::pono, po::supno, po::prepono, po::amount, po::tax}},
        {&pitem::table, {pitem::pono, pitem::goodno, pitem::tradeqty, pitem::saleprice}},
        {&inp::table, {inp::tradeno, inp::supno, inp::amount, inp::tax, inp::tamount}},
        {&ipitem::table, {ipitem::tradeno, ipitem::pono, ipitem::goodno, ipitem::tradeqty, ipitem::lotno}},
        {&inpback::table, {inpback::tradeno, inpback::supno, inpback::tamount}},
        {&ibitem::table, {ibitem::tradeno, ibitem::goodno, ibitem::tradeqty, ibitem::lotno}},
        {&outp::table, {outp::tradeno, outp::ctmno, outp::tamount}},
        {&opitem::table, {opitem::tradeno, opitem::goodno, opitem::tradeqty, opitem::lotno}},
        {&outback::table, {outback::tradeno, outback::ctmno, outback::tamount}},
        {&obitem::table, {obitem::tradeno, obitem::goodno, obitem::tradeqty}},
    };
    for (const auto& [table, columns] : compared) {
        SCOPED_TRACE(table->name.toString().toStdString());
        const QStringList written = rows(firm.store, *table, columns);
        EXPECT_FALSE(written.isEmpty());
        EXPECT_EQ(rows(second.store, *table, columns), written);
    }
    // The figures that the payables read come over with the slips: 735 and 210, the order of 900 and the return 42.
    EXPECT_EQ(rows(second.store, inp::table, {inp::tradeno, inp::tamount}), QStringList({"I00001 735", "I00002 210"}));
}

} // namespace
} // namespace qnvex::app
