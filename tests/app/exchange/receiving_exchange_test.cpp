/*
 * Sends receiving slips and purchase returns from a source firm to a target firm as pairs of DBF
 * files, and compares the tables on both sides. The ReceivingExchange fixture fills the source and
 * gives the target just the master records that the slips name; tests export into its folder,
 * import from there and then look at the target's store. An outside reader also opens the exported
 * files, so that a mistake shared by writer and reader cannot pass unnoticed. The last fixture,
 * ReceivingPrices, uses no forms or files: it hands rows in memory straight to
 * receivingPrices.reprice and reads the results from the same rows.
 */
#include "app/exchange/sets/repricing.h"
#include "app/forms.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "import_window.h"
#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/iseqno.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/outside_readers.h"
#include "support/transacted.h"
#include "table_content.h"

namespace qnvex::app::exchange {
namespace {

// The sales forms are needed as well, for the test that offers each import the files of another
// kind.
void registerBoth(FormRegistry& forms) {
    registerReceivingExchange(forms);
    registerSalesExchange(forms);
}

/// Receiving slips and purchase returns of December, and one of each of November.
void addSlips(TestFirm& firm, const QString& supplier = "S1") {
    // Each entry gives a slip's number, its day and its count of lines. I2 falls on the last day
    // of December and I0 on the day before the month begins, the two edges of the exported range.
    for (const auto& [number, day, lines] :
         {std::tuple{"I1", Date(2024, 12, 2), 2}, {"I2", Date(2024, 12, 31), 1}, {"I0", Date(2024, 11, 30), 1}}) {
        // The totals are fixed and not added up from the lines: I1 has two lines of 2 at 100 but
        // an amount of 200. A comparison after the import thus also shows that the totals came
        // over as they stood. The pono has 19 characters, which a receiving file must carry in
        // full.
        firm.add(inp::table, {{inp::tradeno, number},
                              {inp::tradedate, day},
                              {inp::supno, supplier},
                              {inp::stno, "A"},
                              {inp::pono, "P-0123456789-ABCDEF"},
                              {inp::taxmark, 1},
                              {inp::amount, 200},
                              {inp::tax, 10},
                              {inp::tamount, 210},
                              {inp::unpay, 210},
                              {inp::rem, "進貨備註:" + QString(number)},
                              {inp::packrem, "裝箱"}});
        // Lines of one slip differ only in pkno, counted from 1. The price before reduction, 120,
        // differs from the 100 in saleprice so that the two fields cannot be mixed up unseen.
        for (int line = 1; line <= lines; ++line)
            firm.add(ipitem::table, {{ipitem::tradeno, number},
                                     {ipitem::supno, supplier},
                                     {ipitem::tradedate, day},
                                     {ipitem::pkno, line},
                                     {ipitem::goodno, "G1"},
                                     {ipitem::tradeqty, 2},
                                     {ipitem::saleprice, 100},
                                     {ipitem::orgsaleprice, 120},
                                     {ipitem::exrate, 1},
                                     {ipitem::rem1, "許功蓋"}});
        // I1 becomes B1, and the return names I1 in otradeno, the field by which the imports tell
        // returns from receiving slips.
        const QString back = QString(number).replace("I", "B");
        firm.add(inpback::table, {{inpback::tradeno, back},
                                  {inpback::otradeno, number},
                                  {inpback::tradedate, day},
                                  {inpback::supno, supplier},
                                  {inpback::stno, "A"},
                                  {inpback::pono, "P-0123456789"},
                                  {inpback::amount, 100}});
        firm.add(ibitem::table, {{ibitem::tradeno, back},
                                 {ibitem::supno, supplier},
                                 {ibitem::tradedate, day},
                                 {ibitem::goodno, "G1"},
                                 {ibitem::pono, "P-0123456789"},
                                 {ibitem::tradeqty, 1},
                                 {ibitem::rem1, "退回"}});
    }
}

struct ReceivingExchange : testing::Test {
    ReceivingExchange() {
        addSlips(source);
        // The supplier, goods and stno that the slips name; no slip is stored here yet.
        target.add(sup::table, {{sup::supno, "S1"}});
        target.add(goods::table, {{goods::goodno, "G1"}});
        target.add(stock::table, {{stock::stno, "A"}});
    }

    void exportDecember(const QString& form, const QString& first) {
        Clerk clerk(source, registerBoth);
        clerk.ask(form);
        // This is 2024-11-30 in the calendar that counts years from 1911, the day of the November
        // slip. Left as it opens, the range would take that slip along, so the start is typed in.
        EXPECT_EQ(clerk.text("tradedate"), "113.11.30");
        clerk.fill("tradedate", "2024/12/01").fill("tradedate_to", "2024/12/31").fill("exportpath", folder.path());
        clerk.photograph();
        EXPECT_EQ(clerk.text("exportname1"), first);
        clerk.expect("匯出成功").click("匯出").keys("{Esc}");
    }

    // A new clerk for each import means that the form opens afresh, with nothing left from the
    // choice before.
    void importInto(const QString& form, const QString& file, int duplicates, const QString& outcome) {
        Clerk clerk(target, registerBoth);
        importThrough(clerk, form, folder.filePath(file), duplicates, outcome);
    }

    /// The tables as the source holds them, without the November slips.
    void expectDecemberOf(const TableDef& headers, const TableDef& lines, const QString& november) {
        // This deletes the November slip from the source itself, so it belongs after the last
        // export of a test. Both tables must have a tradeno column, as the lookup's result is
        // dereferenced unchecked.
        transacted(source.store, [&] {
            source.store.remove(headers, *headers.column("tradeno") == november);
            source.store.remove(lines, *lines.column("tradeno") == november);
        });
        for (const TableDef* table : {&headers, &lines})
            EXPECT_EQ(contentOf(target.store, *table), contentOf(source.store, *table))
                << table->name.toString().toStdString();
    }

    TestFirm source, target;
    QTemporaryDir folder;
};

TEST_F(ReceivingExchange, ReceivingSlipsTravelWholeAndMoveNothingElse) {
    exportDecember("inpo", "I241231A1.DBF");
    // dBASE field names have at most ten characters, so orgsaleprice appears as ORGSALEPRI. The
    // text in REM1 has a backslash as the second byte of each character in cp950, and must still
    // read back unchanged. The test needs Python with dbfread at this path.
    EXPECT_EQ(outputOf("/usr/bin/python3", {"-c",
                                            "import dbfread, sys\n"
                                            "h, l = (dbfread.DBF(f, encoding='cp950') for f in sys.argv[1:])\n"
                                            "print([(r['TRADENO'], r['PONO'], r['REM'], r['PACKREM']) for r in h])\n"
                                            "print([(r['TRADENO'], r['ORGSALEPRI'], r['REM1']) for r in l])",
                                            folder.filePath("I241231A1.DBF"), folder.filePath("I241231A2.DBF")}),
              "[('I1', 'P-0123456789-ABCDEF', '進貨備註:I1', '裝箱'), ('I2', 'P-0123456789-ABCDEF', '進貨備註:I2', "
              "'裝箱')]\n[('I1', 120.0, '許功蓋'), ('I1', 120.0, '許功蓋'), ('I2', 120.0, '許功蓋')]\n");

    // Nothing is posted and no number is given: stock, costs, purchase orders and counters stay as they were.
    transacted(target.store, [&] {
        target.store.update(goods::table, {{goods::quantity, Decimal(5)}, {goods::cost, Decimal(80)}},
                            goods::goodno == "G1");
    });
    target.add(dgoods::table, {{dgoods::goodno, "G1"}, {dgoods::stno, "A"}, {dgoods::quantity, 5}});
    // The order bears the number that the slips name and counts 1 as delivered; posting the slips'
    // quantities to it would change that figure.
    target.add(pitem::table, {{pitem::pono, "P-0123456789-ABCDEF"}, {pitem::goodno, "G1"}, {pitem::shipqty, 1}});
    target.add(iseqno::table, {{iseqno::seqno, "2412310007"}});
    std::vector<QStringList> before;
    for (const TableDef* table : {&goods::table, &dgoods::table, &pitem::table, &iseqno::table})
        before.push_back(contentOf(target.store, *table));
    // The lines' file is chosen here and the headers come in with it, as the comparison of both
    // tables shows.
    importInto("inpi", "I241231A2.DBF", 1, "匯入存檔成功!");
    expectDecemberOf(inp::table, ipitem::table, "I0");
    // The field whose name was shortened in the file finds its way back to the full column.
    EXPECT_EQ(target.store.value(ipitem::orgsaleprice, from(ipitem::table)), 120);
    std::vector<QStringList> after;
    for (const TableDef* table : {&goods::table, &dgoods::table, &pitem::table, &iseqno::table})
        after.push_back(contentOf(target.store, *table));
    EXPECT_EQ(after, before);
}

TEST_F(ReceivingExchange, PurchaseReturnsTravelWithTheirOrderInTenCharacters) {
    exportDecember("inpbacko", "241231A1.DBF");
    // In a returns set PONO is ten characters wide in both files, so the twelve of P-0123456789
    // lose their last two.
    EXPECT_EQ(outputOf("/usr/bin/python3", {"-c",
                                            "import dbfread, sys\n"
                                            "for f in sys.argv[1:]:\n"
                                            "  t = dbfread.DBF(f, encoding='cp950')\n"
                                            "  print([x.length for x in t.fields if x.name == 'PONO'],"
                                            " [(r['TRADENO'], r['PONO']) for r in t])",
                                            folder.filePath("241231A1.DBF"), folder.filePath("241231A2.DBF")}),
              "[10] [('B1', 'P-01234567'), ('B2', 'P-01234567')]\n"
              "[10] [('B1', 'P-01234567'), ('B2', 'P-01234567')]\n");

    Clerk clerk(target, registerBoth);
    clerk.ask("inpbacki");
    // Returns offer no choice of pricing, unlike the import of purchase orders.
    EXPECT_EQ(clerk.form().control("pricing"), nullptr);
    clerk.keys("{Esc}");
    // The receiving slips that the returns name, with what they brought in.
    for (const char* number : {"I1", "I2"}) {
        // Each slip brought in 2 of G1, and each return sends back 1 of them.
        target.add(inp::table, {{inp::tradeno, number}, {inp::supno, "S1"}});
        target.add(ipitem::table, {{ipitem::tradeno, number}, {ipitem::goodno, "G1"}, {ipitem::tradeqty, 2}});
    }
    importInto("inpbacki", "241231A1.DBF", 1, "匯入存檔成功!");
    // The characters cut off in the file cannot come back, so the source is shortened the same way
    // before the tables are compared. The conditions hold for all rows, since each has a number.
    transacted(source.store, [&] {
        source.store.update(inpback::table, {{inpback::pono, "P-01234567"}}, inpback::tradeno != "");
        source.store.update(ibitem::table, {{ibitem::pono, "P-01234567"}}, ibitem::tradeno != "");
    });
    expectDecemberOf(inpback::table, ibitem::table, "B0");
}

TEST_F(ReceivingExchange, StoredSlipsAreReplacedWholeOrKept) {
    exportDecember("inpo", "I241231A1.DBF");
    // I1 is stored under another supplier and with five lines, where the file has two. The numbers
    // 11 to 15 stay clear of the file's 1 and 2, so a mixture of old and new lines would show in
    // the count.
    target.add(inp::table, {{inp::tradeno, "I1"}, {inp::supno, "OLD"}});
    for (int pkno = 1; pkno <= 5; ++pkno)
        target.add(ipitem::table, {{ipitem::tradeno, "I1"}, {ipitem::pkno, pkno + 10}, {ipitem::goodno, "OLD"}});

    importInto("inpi", "I241231A1.DBF", 2, "匯入存檔成功!");
    // With 2 the whole slip I1 is kept, supplier and five lines alike, while I2 comes in with its
    // one line.
    EXPECT_EQ(target.store.value(inp::supno, from(inp::table).where(inp::tradeno == "I1")), "OLD");
    EXPECT_EQ(target.store.count(from(ipitem::table).where(ipitem::tradeno == "I1")), 5);
    EXPECT_EQ(target.store.count(from(ipitem::table).where(ipitem::tradeno == "I2")), 1);
    // By now both slips are stored, so the same import again has nothing to add.
    importInto("inpi", "I241231A1.DBF", 2, "匯入存檔成功!");
    EXPECT_EQ(target.store.count(from(inp::table)), 2);

    importInto("inpi", "I241231A1.DBF", 1, "匯入存檔成功!");
    EXPECT_EQ(target.store.value(inp::supno, from(inp::table).where(inp::tradeno == "I1")), "S1");
    // Replacing takes the five old lines away before the two of the file count.
    EXPECT_EQ(target.store.count(from(ipitem::table).where(ipitem::tradeno == "I1")), 2);
}

TEST_F(ReceivingExchange, ASetHoldingASlipTwiceChangesNothing) {
    exportDecember("inpo", "I241231A1.DBF");
    const QString path = folder.filePath("I241231A1.DBF");
    // The rows are read into memory before the writer below puts a new file at the same path.
    const WorkTable headers = dbf::read(path, inp::table.columns);
    // Taken from the file just read, so the rewritten one has the same columns as the export and
    // differs only in its doubled rows.
    const std::vector<ColumnDef> columns(headers.shape()->columns().begin(), headers.shape()->columns().end());
    dbf::Writer twice(path, columns);
    for (const Row& header : headers) {
        twice.append(header);
        twice.append(header);
    }
    twice.commit();
    // I1 is stored already and the import below may replace it. The failure must therefore also
    // bring back whatever was replaced or deleted on the way.
    target.add(inp::table, {{inp::tradeno, "I1"}, {inp::supno, "OLD"}});
    target.add(ipitem::table, {{ipitem::tradeno, "I1"}, {ipitem::goodno, "OLD"}});
    const QStringList storedHeaders = contentOf(target.store, inp::table);
    const QStringList storedLines = contentOf(target.store, ipitem::table);
    importInto("inpi", "I241231A1.DBF", 1, "存檔不成功,請重存!");
    EXPECT_EQ(contentOf(target.store, inp::table), storedHeaders);
    EXPECT_EQ(contentOf(target.store, ipitem::table), storedLines);
}

// A sales set must not replace receiving slips of the same number, nor one set of slips pass for another.
TEST_F(ReceivingExchange, EachImportTakesOnlyItsOwnKindOfSet) {
    // A sales slip with the number of a receiving slip: if its file got through, it would fall
    // upon the stored I1.
    source.add(outp::table, {{outp::tradeno, "I1"}, {outp::ctmno, "C1"}, {outp::tradedate, Date(2024, 12, 31)}});
    exportDecember("inpo", "I241231A1.DBF");
    exportDecember("inpbacko", "241231A1.DBF");
    {
        Clerk clerk(source, registerBoth);
        // Only the start of the range is typed; the end stays as the form gives it.
        clerk.ask("outputo").fill("tradedate", "2024/12/01").fill("exportpath", folder.path());
        clerk.expect("匯出成功").click("匯出").keys("{Esc}");
    }
    // The target holds the same numbers under supplier OLD, while the files from the source say
    // S1. An import that got through would therefore be visible in the content of inp.
    addSlips(target, "OLD");
    const QStringList before = contentOf(target.store, inp::table);
    struct Case {
        const char* form;
        const char* file;
        const char* refusal;
    };
    // The kind is told by columns: a receiving set must have supno and must not have otradeno, a
    // returns set must have otradeno, a sales set ctmno. In the third case the lines' file is
    // chosen but the headers' file is the one named. The last two are turned down for their names,
    // one in small letters and one without A1 or A2.
    const Case cases[] = {
        {"inpi", "K241231A1.DBF", "K241231A1.DBF 不是本作業的資料檔:沒有欄位 supno"},
        {"inpi", "241231A1.DBF", "241231A1.DBF 不是本作業的資料檔:有欄位 otradeno"},
        {"inpbacki", "I241231A2.DBF", "I241231A1.DBF 不是本作業的資料檔:沒有欄位 otradeno"},
        {"outputi", "241231A1.DBF", "241231A1.DBF 不是本作業的資料檔:沒有欄位 ctmno"},
        {"inpi", "I241231a1.dbf", "所選擇匯入的檔案,無進貨檔,無法匯入"},
        {"inpbacki", "241231.DBF", "所選擇匯入的檔案,無進退檔,無法匯入"},
    };
    for (const Case& c : cases) {
        Clerk clerk(target, registerBoth);
        clerk.ask(c.form).fill("importpath", folder.filePath(c.file));
        // Neither duplicates nor pricing is filled in, as the refusal comes whatever they are.
        clerk.expect(c.refusal).click("匯入資料").keys("{Esc}");
        EXPECT_EQ(contentOf(target.store, inp::table), before) << c.form << ' ' << c.file;
    }
}

/// Prices afresh under each rule: a line of three of goods G from supplier S, on a slip with tax added.
struct ReceivingPrices : testing::Test {
    ReceivingPrices() {
        // A cost of 50 and a list price of 100 lie apart from each other and from the earlier
        // prices below, so a price tells which rule gave it.
        firm.add(goods::table, {{goods::goodno, "G"}, {goods::listprice, 100}, {goods::cost, 50}});
        // Of two slips of one day the one stored last gives the last price.
        for (const auto& [supplier, day, price] : {std::tuple{"S", Date(2024, 1, 5), 66.123_d},
                                                   {"S", Date(2024, 1, 9), 61},
                                                   {"S", Date(2024, 1, 9), 63.5_d},
                                                   {"T", Date(2024, 2, 1), 99}})
            firm.add(ipitem::table, {{ipitem::tradeno, "OLD"},
                                     {ipitem::supno, supplier},
                                     {ipitem::goodno, "G"},
                                     {ipitem::tradedate, day},
                                     {ipitem::saleprice, price}});
        firm.settings.set(setting::priceDecimals, 2);
        firm.settings.set(setting::amountDecimals, 0);
    }

    // Builds in memory what an import would have read: files[0] with one header and files[1] with
    // one line, joined by tradeno. The unpay of 5 and the saleprice2 of 11 are there to show that
    // pricing leaves them alone.
    dbf::SetRows set(const QString& goods, const Decimal& exrate, int taxmark) {
        dbf::SetRows rows{.key = "tradeno"};
        WorkTable& headers =
            rows.files.emplace_back(std::vector<ColumnDef>(inp::table.columns.begin(), inp::table.columns.end()));
        headers.append().set(inp::tradeno, "N").set(inp::taxmark, taxmark).set(inp::exrate, 1).set(inp::unpay, 5);
        WorkTable& lines =
            rows.files.emplace_back(std::vector<ColumnDef>(ipitem::table.columns.begin(), ipitem::table.columns.end()));
        lines.append()
            .set(ipitem::tradeno, "N")
            .set(ipitem::supno, "S")
            .set(ipitem::goodno, goods)
            .set(ipitem::exrate, exrate)
            .set(ipitem::tradeqty, 3)
            .set(ipitem::saleprice, 10.5_d)
            .set(ipitem::saleprice2, 11);
        return rows;
    }

    TestFirm firm;
};

TEST_F(ReceivingPrices, EachReceivingPriceRulePricesAnImportedLineInTheSlipsRateAndTotalsTheSlip) {
    struct Case {
        int rule;
        const char* goods;
        Decimal exrate;
        int taxmark;
        Decimal price;
        // Three at the price in whole units, and 5% of that where tax is added.
        Decimal amount, tax;
    };
    // Rule 0 takes the cost: 50 at rate 3 is 16.67, three of them 50.01, so 50, and 5% of it 2.5,
    // so 3. Rule 1 takes the last price from S undivided by the rate: 3 at 63.5 is 190.5, so 191.
    // Rule 2 takes the list price, at rate 3 as 33.33. Rule 3 keeps the line's 10.5, and 31.5
    // becomes 32. Halves go up, a rate of 0 counts as 1, and goods X, which is not on file, gets 0
    // under the first three rules.
    const Case cases[] = {
        {0, "G", 0, 1, 50, 150, 8},      {0, "G", 3, 1, 16.67_d, 50, 3}, {0, "X", 1, 1, 0, 0, 0},
        {1, "G", 3, 1, 63.5_d, 191, 10}, {1, "X", 1, 1, 0, 0, 0},        {2, "G", 0, 2, 100, 300, 0},
        {2, "G", 3, 3, 33.33_d, 100, 0}, {2, "X", 1, 1, 0, 0, 0},        {3, "G", 1, 1, 10.5_d, 32, 2},
        {3, "G", 1, 2, 10.5_d, 32, 0},
    };
    for (const Case& c : cases) {
        firm.settings.set(setting::receivingPriceRule, c.rule);
        // A new set for each case, because reprice writes its results into the rows it is given.
        dbf::SetRows rows = set(c.goods, c.exrate, c.taxmark);
        receivingPrices.reprice(firm.session, rows);
        const Row& line = rows.files[1][0];
        const Row& header = rows.files[0][0];
        const QString name = QString("rule %1 goods %2 rate %3").arg(c.rule).arg(c.goods).arg(c.exrate.toString());
        EXPECT_EQ(line[ipitem::saleprice], c.price) << name.toStdString();
        EXPECT_EQ(line[ipitem::saleprice2], 11) << name.toStdString();
        EXPECT_EQ(header[inp::amount], c.amount) << name.toStdString();
        EXPECT_EQ(header[inp::tax], c.tax) << name.toStdString();
        // The expected total is derived from the case, so tamount and otamount must both follow
        // the new amount and tax, while unpay below keeps its 5.
        EXPECT_EQ(header[inp::tamount], c.amount + c.tax) << name.toStdString();
        EXPECT_EQ(header[inp::otamount], c.amount + c.tax) << name.toStdString();
        EXPECT_EQ(header[inp::unpay], 5) << name.toStdString();
    }
}

} // namespace
} // namespace qnvex::app::exchange
