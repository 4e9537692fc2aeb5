/*
 * Sends customer orders from one firm to another through the export and import forms and compares
 * the two stores. The export writes a pair of DBF files, headers and lines, and the import takes
 * the pair when given either file. Further tests cover orders already stored, and names and files
 * that must be refused. A second fixture builds the rows of an order in memory and runs the
 * repricing on them without forms or files; the last test then joins both halves by importing with
 * fresh prices.
 */
#include "app/exchange/sets/repricing.h"
#include "app/forms.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "import_window.h"
#include "platform/dbf/writer.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/salc.h"
#include "schema/tables/seqno.h"
#include "schema/tables/sitem.h"
#include "support/clerk.h"
#include "support/outside_readers.h"
#include "support/transacted.h"
#include "table_content.h"

namespace qnvex::app::exchange {
namespace {

// Stores an order with the given number of lines. The header amounts are fixed at 999, 50 and 1049
// and do not follow from the lines, so an order that was totalled again can be told from one
// carried over. `customer` goes to the header only; the lines stay with C1.
void addOrder(TestFirm& firm, const QString& number, const Date& day, int lines, const QString& customer = "C1") {
    firm.add(salc::table, {{salc::salcno, number},
                           {salc::datadate, day},
                           {salc::ctmno, customer},
                           {salc::taxmark, 1},
                           {salc::amount, 999},
                           {salc::tax, 50},
                           {salc::tamount, 1049},
                           {salc::rem, "訂單備註:" + number},
                           {salc::shipmark2, "嘜頭"},
                           {salc::imaxno, lines},
                           {salc::dtgno, "B"}});
    // Each character of 許功蓋 ends in the byte 5C in code page 950, the same byte as a backslash, so
    // the text would come out damaged wherever bytes are taken for single characters.
    for (int line = 1; line <= lines; ++line)
        firm.add(sitem::table, {{sitem::salcno, number},
                                {sitem::datadate, day},
                                {sitem::ctmno, "C1"},
                                {sitem::goodno, "G1"},
                                {sitem::line_no, line},
                                {sitem::tradeqty, 3},
                                {sitem::saleprice, 100},
                                {sitem::shipqty, 1},
                                {sitem::poqty, 2},
                                {sitem::rem1, "許功蓋"}});
}

// `source` exports and `target` imports. The target begins with the customer and the goods that
// the orders name but with no orders, and its G1 has no list price, so a line priced afresh by
// mistake would show.
struct OrderExchange : testing::Test {
    OrderExchange() {
        addOrder(source, "O1", Date(2024, 12, 2), 2);
        addOrder(source, "O2", Date(2024, 12, 31), 1);
        addOrder(source, "O0", Date(2024, 11, 30), 1);
        target.add(ctm::table, {{ctm::ctmno, "C1"}});
        target.add(goods::table, {{goods::goodno, "G1"}});
    }

    // Writes O1 and O2 to the folder and leaves out O0, which is dated a day before the range.
    // Tests call it before they import.
    void exportDecember() {
        Clerk clerk(source, registerOrderExchange);
        clerk.ask("salco");
        // The range starts at the earliest and the latest order stored.
        EXPECT_EQ(clerk.text("datadate"), "113.11.30");
        // The form shows years of the Republic of China calendar, 2024 - 1911 = 113, but takes a
        // western date as well.
        EXPECT_EQ(clerk.text("datadate_to"), "113.12.31");
        clerk.fill("datadate", "2024/12/01").fill("exportpath", folder.path()).photograph();
        // The names carry 241231, which matches the last day of the range, and end in 1 for the
        // headers and 2 for the lines.
        EXPECT_EQ(clerk.text("exportname1"), "241231B1.DBF");
        EXPECT_EQ(clerk.text("exportname2"), "241231B2.DBF");
        clerk.expect("匯出成功!").click("匯出").keys("{Esc}");
    }

    // `duplicates` is the answer for orders already stored: 1 replaces them, 2 keeps them.
    // `outcome` is the message the import must end with.
    void importInto(const QString& file, int duplicates, const QString& outcome) {
        Clerk clerk(target, registerOrderExchange);
        importThrough(clerk, "salci", folder.filePath(file), duplicates, outcome);
    }

    TestFirm source, target;
    QTemporaryDir folder;
};

TEST_F(OrderExchange, OrdersTravelWholeAndMoveNothingElse) {
    exportDecember();
    // An outside reader, told only the code page, checks the files, so a mistake shared by the
    // program's own writer and reader cannot hide. Headers have REM and lines REM1, so one
    // expression serves both files, and O0 must be missing.
    EXPECT_EQ(
        outputOf("/usr/bin/python3", {"-c",
                                      "import dbfread, sys\n"
                                      "for f in sys.argv[1:]:\n"
                                      "  print([(r['SALCNO'], r.get('REM') or r.get('REM1'))"
                                      " for r in dbfread.DBF(f, encoding='cp950')])",
                                      folder.filePath("241231B1.DBF"), folder.filePath("241231B2.DBF")}),
        "[('O1', '訂單備註:O1'), ('O2', '訂單備註:O2')]\n[('O1', '許功蓋'), ('O1', '許功蓋'), ('O2', '許功蓋')]\n");

    // What the order form posts stays as the re-checks left it; no number is given.
    transacted(target.store, [&] {
        // Quantities that no order in the target accounts for: an import that posted its lines or
        // counted anew would change them.
        target.store.update(goods::table, {{goods::scqty, Decimal(7)}, {goods::mpqty, Decimal(1)}},
                            goods::goodno == "G1");
    });
    // The counter stands at O0, so an import that gave out or moved on a number would show in the
    // comparison below.
    target.add(seqno::table, {{seqno::ordseqno, "O0"}});
    const QStringList goods = contentOf(target.store, goods::table);
    const QStringList counters = contentOf(target.store, seqno::table);
    // The file of lines is chosen here, and the headers must come along with it.
    importInto("241231B2.DBF", 1, "匯入存檔成功!");
    // O0 was never exported, so it is taken out of the source before whole tables are compared.
    transacted(source.store, [&] {
        source.store.remove(salc::table, salc::salcno == "O0");
        source.store.remove(sitem::table, sitem::salcno == "O0");
    });
    for (const TableDef* table : {&salc::table, &sitem::table})
        EXPECT_EQ(contentOf(target.store, *table), contentOf(source.store, *table))
            << table->name.toString().toStdString();
    EXPECT_EQ(contentOf(target.store, goods::table), goods);
    EXPECT_EQ(contentOf(target.store, seqno::table), counters);
}

TEST_F(OrderExchange, AFileChosenInSmallLettersIsImported) {
    exportDecember();
    // Only the file of headers is renamed; its partner keeps its capitals. Asserted, since without
    // the renamed file the rest would prove nothing.
    ASSERT_TRUE(QFile::rename(folder.filePath("241231B1.DBF"), folder.filePath("241231b1.dbf")));
    Clerk clerk(target, registerOrderExchange);
    clerk.ask("salci");
    target.prompter.expectFile(folder.filePath("241231b1.dbf"));
    clerk.click("cmdbrowse");
    // The chosen name reaches the field in capitals although the file on disk has small letters,
    // and the import must still find it.
    EXPECT_EQ(clerk.text("importpath"), folder.filePath("241231B1.DBF"));
    clerk.expect("匯入存檔成功!").click("匯入資料");
    EXPECT_EQ(target.store.count(from(salc::table)), 2);
    // No file stands for a file dialog that was cancelled, which empties the path instead of
    // keeping the last one.
    target.prompter.expectFile(std::nullopt);
    clerk.click("cmdbrowse");
    EXPECT_EQ(clerk.text("importpath"), "");
    clerk.keys("{Esc}");
}

TEST_F(OrderExchange, StoredOrdersAreReplacedWholeOrKept) {
    exportDecember();
    // Five lines and customer OLD against the two lines and C1 of the file, so a mixture of both
    // orders would show in the counts.
    addOrder(target, "O1", Date(2024, 10, 1), 5, "OLD");

    importInto("241231B1.DBF", 2, "匯入存檔成功!");
    EXPECT_EQ(target.store.value(salc::ctmno, from(salc::table).where(salc::salcno == "O1")), "OLD");
    // Still 5, neither the 2 of the file nor 7 from both: a kept order keeps its header and its
    // lines, while O2, being new, comes in whole.
    EXPECT_EQ(target.store.count(from(sitem::table).where(sitem::salcno == "O1")), 5);
    EXPECT_EQ(target.store.count(from(sitem::table).where(sitem::salcno == "O2")), 1);
    // Both orders are stored by now, so nothing is left to take, and the import still reports
    // success.
    importInto("241231B1.DBF", 2, "匯入存檔成功!");
    EXPECT_EQ(target.store.count(from(salc::table)), 2);

    importInto("241231B1.DBF", 1, "匯入存檔成功!");
    EXPECT_EQ(target.store.value(salc::ctmno, from(salc::table).where(salc::salcno == "O1")), "C1");
    EXPECT_EQ(target.store.count(from(sitem::table).where(sitem::salcno == "O1")), 2);
    EXPECT_EQ(target.store.count(from(salc::table)), 2);
}

TEST_F(OrderExchange, APathOrFileOfAnotherKindChangesNothing) {
    exportDecember();
    addOrder(target, "O1", Date(2024, 10, 1), 5);
    const QStringList before = contentOf(target.store, sitem::table);
    Clerk clerk(target, registerOrderExchange);
    clerk.ask("salci");
    // A name typed in small letters is refused, unlike one chosen in the file dialog, which is put
    // into capitals on its way to the field.
    clerk.fill("importpath", folder.filePath("241231b1.dbf"))
        .expect("所選擇匯入的檔案,不是客戶訂單檔,無法匯入")
        .click("匯入資料");
    // A sales slip names the order it comes from, and bears a slip number.
    dbf::Writer slips(folder.filePath("XB1.DBF"),
                      std::vector<ColumnDef>{salc::salcno, salc::ctmno, textColumn("tradeno", 10)});
    // Committed without rows, so the columns alone must give the file away.
    slips.commit();
    // The file of lines is a proper one and is the file chosen below, yet the message names XB1:
    // both halves are checked, whichever is picked.
    QFile::copy(folder.filePath("241231B2.DBF"), folder.filePath("XB2.DBF"));
    clerk.fill("importpath", folder.filePath("XB2.DBF")).expect("XB1.DBF 不是本作業的資料檔:有欄位 tradeno");
    clerk.click("匯入資料");
    // With its partner gone, the header file alone is not enough, and the message names the
    // missing file.
    QFile::remove(folder.filePath("241231B2.DBF"));
    clerk.fill("importpath", folder.filePath("241231B1.DBF")).expect("241231B2.DBF").click("匯入資料");
    clerk.keys("{Esc}");
    // O1 is in the files as well as in the store, so an import that went part of the way could
    // have touched these lines.
    EXPECT_EQ(contentOf(target.store, sitem::table), before);
    EXPECT_EQ(target.store.count(from(salc::table)), 1);
}

/// Prices afresh under each rule: a line of three of goods G for customer C, on an order with tax added.
struct OrderPrices : testing::Test {
    OrderPrices() {
        firm.add(goods::table,
                 {{goods::goodno, "G"}, {goods::listprice, 100}, {goods::listprice2, 80}, {goods::discrate, 90}});
        firm.add(ctm::table, {{ctm::ctmno, "C"}, {ctm::outside, 2}, {ctm::discrate, 85}});
        firm.add(ctm::table, {{ctm::ctmno, "C7"}, {ctm::outside, 7}, {ctm::discrate, 85}});
        // Of two orders of one day the one stored last gives the last price.
        for (const auto& [day, price] :
             {std::pair{Date(2024, 1, 5), 66}, {Date(2024, 1, 9), 61}, {Date(2024, 1, 9), 63}})
            firm.add(sitem::table, {{sitem::salcno, "OLD"},
                                    {sitem::ctmno, "C"},
                                    {sitem::goodno, "G"},
                                    {sitem::datadate, day},
                                    {sitem::saleprice, price}});
        // Prices keep two decimals, so 10.5 stays as it is, while amounts and tax are rounded to
        // whole units.
        firm.settings.set(setting::priceDecimals, 2);
        firm.settings.set(setting::amountDecimals, 0);
    }

    // Builds an unsaved order as the repricing takes it: headers in the first table, lines in the
    // second, joined by `key`. The amount and total of 5 fit none of the cases, so a header that
    // was not totalled again fails the test.
    dbf::SetRows set(const QString& goods, const QString& customer) {
        dbf::SetRows rows{.key = "salcno"};
        WorkTable& headers =
            rows.files.emplace_back(std::vector<ColumnDef>(salc::table.columns.begin(), salc::table.columns.end()));
        headers.append().set(salc::salcno, "N").set(salc::taxmark, 1).set(salc::amount, 5).set(salc::tamount, 5);
        // The header row is finished before this second table is added, so `headers` is not used
        // after `files` has grown.
        WorkTable& lines =
            rows.files.emplace_back(std::vector<ColumnDef>(sitem::table.columns.begin(), sitem::table.columns.end()));
        lines.append()
            .set(sitem::salcno, "N")
            .set(sitem::ctmno, customer)
            .set(sitem::goodno, goods)
            .set(sitem::tradeqty, 3)
            .set(sitem::saleprice, 10.5_d)
            .set(sitem::saleprice2, 11)
            .set(sitem::discrate, 12);
        return rows;
    }

    TestFirm firm;
};

TEST_F(OrderPrices, EachOrderPriceRuleWithOrWithoutDealerLevelsPricesAnImportedLineAndTotalsTheOrder) {
    struct Case {
        int rule;
        bool levels;
        const char* goods;
        const char* customer;
        Decimal price, before, rate;
        // Three at the price in whole units, and 5% of that.
        Decimal amount, tax;
    };
    // Rule 1 takes the last price, 63: 3 x 63 = 189, and 5% is 9.45, rounded to 9. Rule 2 with
    // levels takes 85% of 80, which is 68, so 204 and 10. Rules 5 and 7 keep 10.5, where 31.5
    // becomes 32 and the tax 2. Level 7 has no price and gives 0, but under rule 0 an unknown
    // customer pays the list price of 100.
    const Case cases[] = {
        {0, false, "G", "C", 100, 11, 12, 300, 15},  {0, true, "G", "C", 80, 11, 12, 240, 12},
        {0, true, "G", "C7", 0, 11, 12, 0, 0},       {0, true, "G", "X", 100, 11, 12, 300, 15},
        {1, false, "G", "C", 63, 11, 12, 189, 9},    {1, false, "G", "X", 0, 11, 12, 0, 0},
        {1, true, "G", "C", 80, 11, 12, 240, 12},    {2, false, "G", "C", 85, 100, 85, 255, 13},
        {2, true, "G", "C", 68, 80, 85, 204, 10},    {2, false, "G", "X", 0, 100, 0, 0, 0},
        {3, false, "G", "C", 90, 100, 90, 270, 14},  {3, false, "X", "C", 0, 0, 0, 0, 0},
        {4, true, "G", "C", 80, 11, 12, 240, 12},    {5, true, "G", "C", 10.5_d, 11, 12, 32, 2},
        {7, false, "G", "C", 10.5_d, 11, 12, 32, 2},
    };
    for (const Case& c : cases) {
        firm.settings.set(setting::orderPriceRule, c.rule);
        firm.settings.set(setting::dealerPrices, c.levels);
        // Built anew for each case, since the repricing changes the rows in place.
        dbf::SetRows rows = set(c.goods, c.customer);
        orderPrices.reprice(firm.session, rows);
        const Row& line = rows.files[1][0];
        const QString name =
            QString("rule %1 levels %2 goods %3 customer %4").arg(c.rule).arg(c.levels).arg(c.goods, c.customer);
        EXPECT_EQ(line[sitem::saleprice], c.price) << name.toStdString();
        EXPECT_EQ(line[sitem::saleprice2], c.before) << name.toStdString();
        EXPECT_EQ(line[sitem::discrate], c.rate) << name.toStdString();
        // Also where the price stays, the order is totalled again from its lines, the tax in whole units.
        const Row& header = rows.files[0][0];
        EXPECT_EQ(header[salc::amount], c.amount) << name.toStdString();
        EXPECT_EQ(header[salc::tax], c.tax) << name.toStdString();
        EXPECT_EQ(header[salc::tamount], c.amount + c.tax) << name.toStdString();
    }
}

TEST_F(OrderExchange, PricedAfreshTheOrderIsTotalledAgainInTheStore) {
    exportDecember();
    // The price is set in the target, as fresh prices come from the importing firm and not from
    // the one that sent the order.
    transacted(target.store, [&] {
        target.store.update(goods::table, {{goods::listprice, Decimal(40)}}, goods::goodno == "G1");
    });
    Clerk clerk(target, registerOrderExchange);
    // On this form pricing is a field filled in before the import starts, and 2 asks for fresh
    // prices. No order is stored yet, so no answer on duplicates is needed.
    clerk.ask("salci").fill("importpath", folder.filePath("241231B1.DBF")).fill("pricing", "2");
    clerk.expect("匯入存檔成功!").click("匯入資料").keys("{Esc}");
    const Row order = *target.store.first(from(salc::table).where(salc::salcno == "O1"));
    // O1 has two lines of three at 40, so 240, with 5% tax of 12 and a total of 252, in place of
    // the 999, 50 and 1049 in the file.
    EXPECT_EQ(order[salc::amount], 240);
    EXPECT_EQ(order[salc::tax], 12);
    EXPECT_EQ(order[salc::tamount], 252);
    EXPECT_EQ(target.store.value(sitem::saleprice, from(sitem::table).where(sitem::salcno == "O2")), 40);
}

} // namespace
} // namespace qnvex::app::exchange
