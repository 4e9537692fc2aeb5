/*
 * Exports purchase orders from one firm and imports them into another, where two buttons of the
 * form poi take two kinds of file pairs. The button cmdpset takes names ending in P1 and P2, asks
 * what to do with stored records, and overwrites the fields that those files carry. The button
 * 匯入資料 takes names ending in A1 and A2, replaces or keeps orders whole by the form's duplicates
 * field, and can price them afresh. The PurchaseOrders fixture fills the source and gives the
 * target its master records; PurchaseOrderPair adds an A1 and A2 pair written straight from the
 * source's tables. In both pairs the first file holds the orders and the second their lines.
 */
#include "app/exchange/sets/repricing.h"
#include "app/forms.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "platform/dbf/writer.h"
#include "schema/tables/case.h"
#include "schema/tables/goods.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/transacted.h"

namespace qnvex::app::exchange {
namespace {

void registerPurchaseImport(FormRegistry& forms) {
    registerPurchaseOrderExchange(forms);
    registerOlderSlips(forms);
}

// The money fields are the same for each order: 300, and 15 as 5% of it, whatever taxmark says. An
// order with taxmark 2 thus holds a tax that disappears once it is totalled again. The imaxno of 7
// and the caseno are there to show whether they travel.
void addOrder(TestFirm& firm, const QString& number, const Date& day, int taxmark) {
    firm.add(po::table, {{po::pono, number},
                         {po::datadate, day},
                         {po::supno, "V1"},
                         {po::taxmark, taxmark},
                         {po::amount, 300},
                         {po::tax, 15},
                         {po::tamount, 315},
                         {po::rem, "備註:" + number},
                         {po::imaxno, 7},
                         {po::caseno, "P-甲"}});
}

// The text in rem1 marks a line written here: the P files do not bring it, so an imported line has
// it blank and an overwritten one still shows it. The three characters in desc2 each end in a
// backslash byte in Big5, which spoils the text wherever that byte is taken for an escape.
void addLine(TestFirm& firm, const QString& number, const Date& day, const QString& goods, int quantity,
             const Decimal& price) {
    firm.add(pitem::table, {{pitem::pono, number},
                            {pitem::datadate, day},
                            {pitem::supno, "V1"},
                            {pitem::goodno, goods},
                            {pitem::tradeqty, quantity},
                            {pitem::saleprice, price},
                            {pitem::shipqty, 1},
                            {pitem::exrate, 1},
                            {pitem::desc2, "許功蓋"},
                            {pitem::rem1, "只在這裡"}});
}

// Gives each row as its values joined by a bar, in the order of the columns asked for, and the
// rows as the store fetches them. A blank value leaves nothing between the bars, so a row whose
// last field is blank ends in one.
QStringList stored(Store& store, const TableDef& table, const std::vector<ColumnDef>& columns) {
    QStringList rows;
    for (const Row& row : store.fetch(from(table).select({columns.begin(), columns.end()}))) {
        QStringList values;
        for (const ColumnDef& column : columns)
            values << row.value(column.name).toText();
        rows << values.join('|');
    }
    return rows;
}

struct PurchaseOrders : testing::Test {
    PurchaseOrders() {
        // The lines come to the 300 of the order: 2 and 1 at 100 for PO1, 3 at 100 for PO2.
        addOrder(source, "PO1", Date(2024, 12, 2), 1);
        addLine(source, "PO1", Date(2024, 12, 2), "G1", 2, 100);
        addLine(source, "PO1", Date(2024, 12, 2), "G2", 1, 100);
        addOrder(source, "PO2", Date(2024, 12, 31), 2);
        addLine(source, "PO2", Date(2024, 12, 31), "G1", 3, 100);
        // Dated a day before December and without a line. It is added last, so a copy of the whole
        // table has it after PO2.
        addOrder(source, "PO0", Date(2024, 11, 30), 1);
        target.add(sup::table, {{sup::supno, "V1"}});
        // The orders name their project, which must be on file where they come in.
        target.add(case_::table, {{case_::caseno, "P-甲"}});
        for (const char* goods : {"G1", "G2"})
            target.add(goods::table, {{goods::goodno, goods}});
    }

    void exportDecember() {
        Clerk clerk(source, registerPurchaseImport);
        // PO2 bears the last day of the range, which shows that the end day is included.
        clerk.ask("poo").fill("datadate", "2024/12/01").fill("datadate_to", "2024/12/31");
        clerk.fill("exportpath", folder.path()).photograph("poo");
        EXPECT_EQ(clerk.text("exportname1"), "241231P1.DBF");
        clerk.expect("匯出成功").click("匯出").keys("{Esc}");
    }

    // Each firm has its own store, so what the target gets from the source can come only through
    // the folder.
    TestFirm source, target;
    QTemporaryDir folder;
};

TEST_F(PurchaseOrders, OneImportTakesBothFilesOfTheSetWhicheverIsChosenAndNeitherWithoutTheOther) {
    exportDecember();
    Clerk clerk(target, registerPurchaseImport);
    // The orders' file alone brings nothing while the lines' file is missing, nor the lines' file alone.
    ASSERT_TRUE(QFile::rename(folder.filePath("241231P2.DBF"), folder.filePath("lines.dbf")));
    // The orders' file is in place and chosen, yet the message below names the lines' file, which
    // was renamed away.
    clerk.ask("poi").fill("importpath", folder.filePath("241231P1.DBF")).photograph("poi");
    clerk.expect("241231P2.DBF").click("cmdpset");
    ASSERT_TRUE(QFile::rename(folder.filePath("lines.dbf"), folder.filePath("241231P2.DBF")));
    ASSERT_TRUE(QFile::rename(folder.filePath("241231P1.DBF"), folder.filePath("orders.dbf")));
    // Now the other way round: the lines' file is chosen and the orders' file is the one named.
    clerk.fill("importpath", folder.filePath("241231P2.DBF")).expect("241231P1.DBF").click("cmdpset");
    EXPECT_EQ(target.store.count(from(po::table)), 0);
    EXPECT_EQ(target.store.count(from(pitem::table)), 0);

    // A name chosen in small letters is put in capitals, and found as it is, its pair beside it too.
    ASSERT_TRUE(QFile::rename(folder.filePath("orders.dbf"), folder.filePath("241231p1.dbf")));
    // The file for the prompt has to be lined up before the click that opens it.
    target.prompter.expectFile(folder.filePath("241231p1.dbf"));
    clerk.click("cmdbrowse");
    EXPECT_EQ(clerk.text("importpath"), QDir::toNativeSeparators(folder.filePath("241231P1.DBF")));
    clerk.expect("匯入存檔成功!").click("cmdpset").keys("{Esc}");

    // The fields that the files carry for this import, and none after them.
    const std::vector<ColumnDef> headers{po::pono, po::datadate, po::amount, po::rem, po::imaxno, po::caseno};
    // The source's imaxno of 7 and its project stay behind, so the orders end in 0 and a blank.
    EXPECT_EQ(stored(target.store, po::table, headers),
              QStringList({"PO1|2024-12-02|300|備註:PO1|0|", "PO2|2024-12-31|300|備註:PO2|0|"}));
    const std::vector<ColumnDef> lines{pitem::pono, pitem::goodno, pitem::shipqty, pitem::desc2, pitem::rem1};
    EXPECT_EQ(stored(target.store, pitem::table, lines),
              QStringList({"PO1|G1|1|許功蓋|", "PO1|G2|1|許功蓋|", "PO2|G1|1|許功蓋|"}));
}

TEST_F(PurchaseOrders, StoredOrdersAreAskedAboutOnceAndOverwrittenInTheListedFields) {
    exportDecember();
    addOrder(target, "PO1", Date(2024, 1, 1), 1);
    // addOrder writes 300 and 7 for any order. These other figures make it visible which fields
    // the import overwrites: amount goes back to 300, imaxno stays 9.
    transacted(target.store, [&] {
        target.store.update(po::table, {{po::amount, 1}, {po::imaxno, 9}}, po::pono == "PO1");
    });
    addLine(target, "PO1", Date(2024, 1, 1), "G1", 9, 1);
    struct Case {
        const char* file;
        const char* answer;
        QStringList orders, lines;
    };
    // The cases run in order on one target, each starting from what the one before left. Answer 3
    // gives the import up, 2 keeps what is stored and adds the rest, 1 overwrites. In the second
    // case PO1 already holds G1, whose quantity stays 9, but not G2, which is added.
    const Case cases[] = {
        {"241231P1.DBF", "3", {"PO1|1|9"}, {"PO1|G1|9|只在這裡"}},
        // A line is stored when its order holds its goods.
        {"241231P2.DBF", "2", {"PO1|1|9", "PO2|300|0"}, {"PO1|G1|9|只在這裡", "PO1|G2|1|", "PO2|G1|3|"}},
        {"241231P1.DBF", "1", {"PO1|300|9", "PO2|300|0"}, {"PO1|G1|2|只在這裡", "PO1|G2|1|", "PO2|G1|3|"}},
    };
    Clerk clerk(target, registerPurchaseImport);
    clerk.ask("poi");
    for (const Case& c : cases) {
        // The click leads to a question, as PO1 is stored; the answer is typed there and F3
        // confirms it.
        clerk.fill("importpath", folder.filePath(c.file)).click("cmdpset").fill("answer", c.answer);
        // Giving up brings no message, so none is announced to the clerk.
        if (QString(c.answer) != "3")
            clerk.expect("匯入存檔成功!");
        clerk.keys("{F3}");
        EXPECT_EQ(stored(target.store, po::table, {po::pono, po::amount, po::imaxno}), c.orders) << c.answer;
        EXPECT_EQ(stored(target.store, pitem::table, {pitem::pono, pitem::goodno, pitem::tradeqty, pitem::rem1}),
                  c.lines)
            << c.answer;
    }
    clerk.keys("{Esc}");
}

// PO1 has G1 twice in the store, with 5 and 6. The file's 7 goes onto the first and leaves the 6.
// PO9 is new: its 8 is added as a line, and the 9 that follows overwrites that line instead of
// adding a second.
TEST_F(PurchaseOrders, ALineGoesOntoTheFirstStoredLineOfItsGoodsAndARepeatedOneOntoTheLineBefore) {
    addLine(target, "PO1", Date(2024, 1, 1), "G1", 5, 1);
    addLine(target, "PO1", Date(2024, 1, 1), "G1", 6, 1);
    const std::vector<ColumnDef> columns{pitem::pono, pitem::goodno, pitem::supno, pitem::tradeqty};
    dbf::Writer lines(folder.filePath("XP2.DBF"), columns);
    for (const auto& [order, quantity] : {std::pair{"PO1", 7}, {"PO9", 8}, {"PO9", 9}})
        lines.append(
            Row(Shape::of(columns)).set(pitem::pono, order).set(pitem::goodno, "G1").set(pitem::tradeqty, quantity));
    lines.commit();
    // An orders' file without rows, needed because the lines' file is not taken alone. The lines
    // of PO1 and PO9 are stored although neither order is in the target or in this file.
    dbf::Writer(folder.filePath("XP1.DBF"), std::vector<ColumnDef>{po::pono, po::supno}).commit();
    Clerk clerk(target, registerPurchaseImport);
    clerk.ask("poi").fill("importpath", folder.filePath("XP2.DBF")).click("cmdpset");
    clerk.fill("answer", "1").expect("匯入存檔成功!").keys("{F3}{Esc}");
    EXPECT_EQ(stored(target.store, pitem::table, {pitem::pono, pitem::tradeqty, pitem::rem1}),
              QStringList({"PO1|7|只在這裡", "PO1|6|只在這裡", "PO9|9|"}));
}

TEST_F(PurchaseOrders, WrongNamesKindsAndWritesChangeNothing) {
    exportDecember();
    Clerk clerk(target, registerPurchaseImport);
    // A name that fits neither pair is turned down by both buttons, each in its own words.
    clerk.ask("poi").fill("importpath", folder.filePath("241231X1.DBF"));
    clerk.expect("所選擇匯入的檔案,不是採購追加資料檔,無法匯入").click("cmdpset");
    clerk.expect("所選擇匯入的檔案,無採購,無法匯入").click("匯入資料");

    // A set of sales slips bears the pair's names, but no order number.
    dbf::Writer slips(folder.filePath("KA1.DBF"), std::vector<ColumnDef>{outp::tradeno, outp::ctmno});
    slips.commit();
    dbf::Writer slipLines(folder.filePath("KA2.DBF"), std::vector<ColumnDef>{opitem::tradeno, opitem::goodno});
    slipLines.commit();
    clerk.fill("importpath", folder.filePath("KA1.DBF")).expect("KA1.DBF 不是本作業的資料檔").click("匯入資料");
    // Under a P1 name the same columns reach the other button. There is no KP2.DBF in the folder,
    // yet the complaint is about the kind of KP1.DBF.
    ASSERT_TRUE(QFile::copy(folder.filePath("KA1.DBF"), folder.filePath("KP1.DBF")));
    clerk.fill("importpath", folder.filePath("KP1.DBF")).expect("KP1.DBF 不是本作業的資料檔").click("cmdpset");

    addOrder(target, "PO1", Date(2024, 1, 1), 1);
    transacted(target.store, [&] {
        // Updates still work under this trigger, but adding an order fails, and PO2 has to be
        // added. In SQLite, FAIL ends the statement without undoing what the transaction did
        // before, so the import itself must roll back.
        target.store.execute({"CREATE TRIGGER broken BEFORE INSERT ON po BEGIN SELECT RAISE(FAIL, 'broken'); END"});
    });
    clerk.fill("importpath", folder.filePath("241231P1.DBF")).click("cmdpset");
    clerk.fill("answer", "1").expect("存檔不成功,請重存!").keys("{F3}{Esc}");
    EXPECT_EQ(stored(target.store, po::table, {po::pono, po::amount}), QStringList({"PO1|300"}));
    // The file has 300 for PO1 too, so the amount could not show an overwrite. The date can: the
    // file has 2024-12-02.
    EXPECT_EQ(target.store.value(po::datadate, from(po::table)), Date(2024, 1, 1));
    EXPECT_EQ(target.store.count(from(pitem::table)), 0);
}

/// The pair under the sales set's names: orders whole, replaced or kept, priced afresh where asked.
struct PurchaseOrderPair : PurchaseOrders {
    // The base constructor has run by now, so the source is filled. The tables are copied with all
    // columns and without a date range, so the November order PO0 is in this pair too.
    PurchaseOrderPair() {
        std::vector<ColumnDef> headers(po::table.columns.begin(), po::table.columns.end());
        std::vector<ColumnDef> lines(pitem::table.columns.begin(), pitem::table.columns.end());
        dbf::Writer orders(folder.filePath("XA1.DBF"), headers);
        for (const Row& row : source.store.fetch(from(po::table)))
            orders.append(row);
        orders.commit();
        dbf::Writer orderLines(folder.filePath("XA2.DBF"), lines);
        for (const Row& row : source.store.fetch(from(pitem::table)))
            orderLines.append(row);
        orderLines.commit();
        target.settings.set(setting::priceDecimals, 2);
        target.settings.set(setting::amountDecimals, 0);
    }

    // The lines' file is chosen and the orders' file comes with it. A duplicates value of 1
    // replaces stored orders and 2 keeps them; a pricing value of 1 leaves the files' prices and 2
    // works them out again. Both are set on the form beforehand, so no question has to be
    // answered.
    void importPair(int duplicates, int pricing) {
        Clerk clerk(target, registerPurchaseImport);
        clerk.ask("poi").fill("importpath", folder.filePath("XA2.DBF"));
        clerk.fill("duplicates", QString::number(duplicates)).fill("pricing", QString::number(pricing));
        clerk.expect("匯入存檔成功!").click("匯入資料").keys("{Esc}");
    }
};

TEST_F(PurchaseOrderPair, StoredOrdersAreReplacedWholeOrKept) {
    addOrder(target, "PO1", Date(2024, 1, 1), 1);
    // Three lines against the two of the file, and other goods, so a line left over after the
    // replacement would show.
    for (const char* goods : {"OLD1", "OLD2", "OLD3"})
        addLine(target, "PO1", Date(2024, 1, 1), goods, 1, 1);
    importPair(2, 1);
    EXPECT_EQ(stored(target.store, po::table, {po::pono, po::datadate}),
              QStringList({"PO1|2024-01-01", "PO2|2024-12-31", "PO0|2024-11-30"}));
    EXPECT_EQ(target.store.count(from(pitem::table).where(pitem::pono == "PO1")), 3);
    importPair(1, 1);
    EXPECT_EQ(stored(target.store, pitem::table, {pitem::pono, pitem::goodno, pitem::saleprice}),
              QStringList({"PO1|G1|100", "PO1|G2|100", "PO2|G1|100"}));
    EXPECT_EQ(stored(target.store, po::table, {po::pono, po::amount}).size(), 3);
}

TEST_F(PurchaseOrderPair, PricedAfreshByTheDefaultPriceOfOrders) {
    transacted(target.store, [&] {
        target.store.update(goods::table, {{goods::cost, 33.333_d}}, goods::goodno == "G1");
    });
    // Earlier orders and receiving from the supplier, the latest last but one.
    addLine(target, "OLD", Date(2024, 3, 1), "G1", 1, 40);
    // Stored after the line of March but dated before it: the price of 40 can be found only by
    // date, not by the order of storing.
    addLine(target, "OLD", Date(2024, 1, 1), "G1", 1, 30);
    target.add(ipitem::table, {{ipitem::goodno, "G1"},
                               {ipitem::supno, "V1"},
                               {ipitem::tradedate, Date(2024, 5, 1)},
                               {ipitem::saleprice, 50}});
    struct Case {
        int rule;
        Decimal g1, g2;
        // Two of G1 in whole units and one of G2, and 5% of that.
        Decimal amount, tax;
    };
    // Rule 0 takes the cost, 33.333 cut to two decimals as 33.33: twice that is 66.66, in whole
    // units 67, and 5% of it 3.35, so 3. Rule 1 takes the supplier's latest order price, 40, and
    // rule 2 the latest receiving price, 50. Rule 3 leaves the files' 100, and 200 with 100 for G2
    // makes 300. G2 has no cost and no earlier price, hence 0 under the first three.
    const Case cases[] = {{0, 33.33_d, 0, 67, 3}, {1, 40, 0, 80, 4}, {2, 50, 0, 100, 5}, {3, 100, 100, 300, 15}};
    for (const Case& c : cases) {
        target.settings.set(setting::purchaseOrderPriceRule, c.rule);
        // Without the orders of the case before, whose lines would be the latest.
        transacted(target.store, [&] { target.store.remove(po::table, po::pono == "PO1" || po::pono == "PO2"); });
        // The lines are removed by order number, so the OLD ones that rule 1 reads remain for each
        // case.
        transacted(target.store,
                   [&] { target.store.remove(pitem::table, pitem::pono == "PO1" || pitem::pono == "PO2"); });
        importPair(1, 2);
        const auto price = [&](const QString& order, const QString& goods) {
            return target.store.value(pitem::saleprice,
                                      from(pitem::table).where(pitem::pono == order && pitem::goodno == goods));
        };
        EXPECT_EQ(price("PO1", "G1"), c.g1) << c.rule;
        EXPECT_EQ(price("PO1", "G2"), c.g2) << c.rule;
        // Totalled again, the tax in whole units where it is added.
        EXPECT_EQ(target.store.value(po::amount, from(po::table).where(po::pono == "PO1")), c.amount) << c.rule;
        EXPECT_EQ(target.store.value(po::tax, from(po::table).where(po::pono == "PO1")), c.tax) << c.rule;
        // PO2 has taxmark 2, under which no tax is added; the 15 in the file gives way to 0.
        EXPECT_EQ(target.store.value(po::tax, from(po::table).where(po::pono == "PO2")), 0) << c.rule;
    }
}

} // namespace
} // namespace qnvex::app::exchange
