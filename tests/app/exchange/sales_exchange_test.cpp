/*
 * Carries a period of sales slips from one firm to another through a set of DBF files, and checks
 * what arrives, what is refused and what the clerk is asked. The export and import tests share a
 * fixture in which the source firm writes December into a temporary folder and the target firm
 * reads it, so an import needs the export before it. The pricing tests skip windows and files:
 * they build the rows in memory, hand them to the repricer and read the changed rows. The last
 * test opens exchange windows to check which adjust scripts they use.
 */
#include "app/exchange/sets/repricing.h"
#include "app/forms.h"
#include "core/calendar/accounts_month.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "schema/catalogue.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/currency.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/outside_readers.h"
#include "support/transacted.h"
#include "table_content.h"

#include <QLabel>

namespace qnvex::app::exchange {
namespace {

using testing::HasSubstr;

/// Two slips of December and one of November, with their lines, lot lines and memos.
void addSlips(TestFirm& firm) {
    const auto slip = [&](const QString& number, const Date& day, const QString& customer, int taxmark) {
        firm.add(outp::table, {{outp::tradeno, number},
                               {outp::tradedate, day},
                               {outp::ctmno, customer},
                               {outp::stno, "A"},
                               {outp::taxmark, taxmark},
                               {outp::amount, 300},
                               {outp::tax, 15},
                               {outp::tamount, 315},
                               {outp::rem, "備註:" + number},
                               {outp::dtgno, "B"},
                               {outp::erpuser, "SA"},
                               {outp::monthsec, "1312"},
                               {outp::tradetime, "09:00"}});
    };
    // Lines get no group of their own, which a later test relies on. In cp950 the second byte of
    // each character of 許功蓋 is 5C, a backslash, so handling this text byte by byte would spoil it.
    const auto line = [&](const QString& number, int pkno, const Date& day, const QString& goods, int quantity,
                          const Decimal& price) {
        firm.add(opitem::table, {{opitem::tradeno, number},
                                 {opitem::pkno, pkno},
                                 {opitem::tradedate, day},
                                 {opitem::ctmno, "C1"},
                                 {opitem::goodno, goods},
                                 {opitem::tradeqty, quantity},
                                 {opitem::saleprice, price},
                                 {opitem::gamount, price * quantity},
                                 {opitem::rem1, "許功蓋"}});
    };
    slip("S1", Date(2024, 12, 2), "C1", 1);
    line("S1", 1, Date(2024, 12, 2), "G1", 2, 100);
    line("S1", 2, Date(2024, 12, 2), "G2", 1, 100);
    firm.add(opitembl::table, {{opitembl::tradeno, "S1"},
                               {opitembl::pkno, 1},
                               {opitembl::tradedate, Date(2024, 12, 2)},
                               {opitembl::goodno, "G1"},
                               {opitembl::stno, "A"},
                               {opitembl::lotno, "L-甲"},
                               {opitembl::tradeqty, 2}});
    // December 31 is the last day of the exported period and S0's November 30 the day before its
    // first, so the two slips test both ends: S2 must travel and S0 must not.
    slip("S2", Date(2024, 12, 31), "C1", 2);
    line("S2", 1, Date(2024, 12, 31), "G1", 3, 100);
    slip("S0", Date(2024, 11, 30), "C1", 1);
    line("S0", 1, Date(2024, 11, 30), "G1", 1, 100);
}

// The target starts with no slip, just the customer, goods and stock codes that the source's slips
// use. With those codes on file the import raises no question about unknown ones, so the tests can
// expect the outcome message alone.
struct SalesExchange : testing::Test {
    /// Writes the December set of the first firm into `folder`.
    void exportDecember() {
        Clerk clerk(source, registerSalesExchange);
        clerk.ask("outputo").fill("tradedate", "2024/12/01").fill("tradedate_to", "2024/12/31");
        clerk.fill("exportpath", folder.path()).photograph();
        EXPECT_EQ(clerk.text("exportname1"), "K241231A1.DBF");
        clerk.expect("匯出成功").click("匯出").keys("{Esc}");
    }

    // Opens a new window for each import. Duplicates 1 replaces a stored slip and 2 keeps it;
    // pricing 1 leaves the set's prices as they are, which is why whole tables can be compared
    // afterwards. The outcome is announced before the click, because the message comes up during
    // it.
    void importInto(const QString& file, int duplicates, int pricing, const QString& outcome) {
        Clerk clerk(target, registerSalesExchange);
        clerk.ask("outputi").fill("importpath", folder.filePath(file));
        clerk.fill("duplicates", QString::number(duplicates)).fill("pricing", QString::number(pricing));
        clerk.photograph().expect(outcome).click("匯入資料").keys("{Esc}");
    }

    SalesExchange() {
        addSlips(source);
        target.add(ctm::table, {{ctm::ctmno, "C1"}});
        for (const char* goods : {"G1", "G2"})
            target.add(goods::table, {{goods::goodno, goods}});
        target.add(stock::table, {{stock::stno, "A"}});
    }

    TestFirm source, target;
    QTemporaryDir folder;
};

TEST_F(SalesExchange, TheSetCarriesThePeriodWholeToAnotherFirm) {
    exportDecember();
    for (const char* file : {"K241231A1.DBF", "K241231A1.FPT", "K241231A2.DBF", "K241231A2.FPT", "K241231A3.DBF"})
        EXPECT_TRUE(QFile::exists(folder.filePath(file))) << file;
    // The .FPT beside a .DBF holds its memo text. Headers and lines have remarks and so need one;
    // the lot lines are written without.
    EXPECT_FALSE(QFile::exists(folder.filePath("K241231A3.FPT")));

    // Another program reads every row and memo, Chinese intact.
    EXPECT_EQ(outputOf("/usr/bin/python3", {"-c",
                                            "import dbfread, sys\n"
                                            "for f in sys.argv[1:]:\n"
                                            "  print([(r['TRADENO'], r.get('REM') or r.get('REM1') or r.get('LOTNO'))"
                                            " for r in dbfread.DBF(f, encoding='cp950')])",
                                            folder.filePath("K241231A1.DBF"), folder.filePath("K241231A2.DBF"),
                                            folder.filePath("K241231A3.DBF")}),
              "[('S1', '備註:S1'), ('S2', '備註:S2')]\n[('S1', '許功蓋'), ('S1', '許功蓋'), ('S2', '許功蓋')]\n"
              "[('S1', 'L-甲')]\n");

    // Any file of the set brings the whole set, in whatever case the name came.
    ASSERT_TRUE(QFile::rename(folder.filePath("K241231A3.DBF"), folder.filePath("k241231a3.dbf")));
    importInto("K241231A2.DBF", 1, 1, "匯入存檔成功!");
    // S0 lies outside the period and never reached the target. With it gone from the source, the
    // three tables must have equal contents, which shows that nothing was lost, added or altered
    // on the way.
    transacted(source.store, [&] {
        source.store.remove(outp::table, outp::tradeno == "S0");
        source.store.remove(opitem::table, opitem::tradeno == "S0");
    });
    for (const TableDef* table : {&outp::table, &opitem::table, &opitembl::table})
        EXPECT_EQ(contentOf(target.store, *table), contentOf(source.store, *table))
            << table->name.toString().toStdString();
}

/// A slip of the set without a group or an accounts month takes them as one typed here would: the importing clerk's
/// group, on its lines too, and its customer's month. What the set brings stays as it came.
TEST_F(SalesExchange, ASlipWithoutAGroupOrMonthTakesThemAsOneTypedHere) {
    transacted(source.store, [&] {
        source.store.update(outp::table, {{outp::dtgno, Term("")}, {outp::monthsec, Term("")}}, outp::tradeno == "S2");
    });
    exportDecember();
    target.session.user.group = "北區";
    importInto("K241231A1.DBF", 1, 1, "匯入存檔成功!");
    // Looks a slip up in whichever table the column belongs to, by that table's own tradeno, so
    // the same call serves headers and lines.
    const auto of = [&](const auto& column, const QString& number) {
        return target.store.value(column, from(tableOf(column)).where(Term(in(column.table, outp::tradeno)) == number));
    };
    EXPECT_EQ(of(outp::dtgno, "S2"), "北區");
    EXPECT_EQ(of(opitem::dtgno, "S2"), "北區");
    EXPECT_EQ(of(outp::monthsec, "S2"), accountsMonth(target.session, Date(2024, 12, 31)));
    // S1's header came with group B and its lines with none. The blank on the lines is kept: the
    // importing clerk's group goes to S2's lines because S2's header had none.
    EXPECT_EQ(QStringList({of(outp::dtgno, "S1"), of(opitem::dtgno, "S1"), of(outp::monthsec, "S1")}),
              QStringList({"B", "", "1312"}));
}

TEST_F(SalesExchange, StoredSlipsAreReplacedWholeOrKept) {
    exportDecember();
    target.add(outp::table, {{outp::tradeno, "S1"}, {outp::ctmno, "OLD"}});
    // The stored lines are numbered 11 to 15, clear of the set's 1 and 2, so old lines that
    // survived a replacement would be counted beside the new ones.
    for (int pkno = 1; pkno <= 5; ++pkno)
        target.add(opitem::table, {{opitem::tradeno, "S1"}, {opitem::pkno, pkno + 10}, {opitem::goodno, "OLD"}});

    // Keeping works slip by slip: S1 stays with its five old lines, while S2, which the target
    // lacks, still comes in with its one line.
    importInto("K241231A1.DBF", 2, 1, "匯入存檔成功!");
    EXPECT_EQ(target.store.value(outp::ctmno, from(outp::table).where(outp::tradeno == "S1")), "OLD");
    EXPECT_EQ(target.store.count(from(opitem::table).where(opitem::tradeno == "S1")), 5);
    EXPECT_EQ(target.store.count(from(opitem::table).where(opitem::tradeno == "S2")), 1);
    importInto("K241231A1.DBF", 2, 1, "匯入存檔成功!"); // nothing more comes in the second time
    EXPECT_EQ(target.store.count(from(outp::table)), 2);

    importInto("K241231A1.DBF", 1, 1, "匯入存檔成功!");
    EXPECT_EQ(target.store.value(outp::ctmno, from(outp::table).where(outp::tradeno == "S1")), "C1");
    EXPECT_EQ(target.store.count(from(opitem::table).where(opitem::tradeno == "S1")), 2);
    EXPECT_EQ(target.store.count(from(opitembl::table)), 1);
}

TEST_F(SalesExchange, AFailedImportChangesNothing) {
    // A line whose slip is not in the set keeps its line id, which the store holds already.
    source.add(opitem::table, {{opitem::tradeno, "S9"}, {opitem::pkno, 1}, {opitem::tradedate, Date(2024, 12, 9)}});
    target.add(outp::table, {{outp::tradeno, "S1"}, {outp::ctmno, "OLD"}});
    target.add(opitem::table, {{opitem::tradeno, "S9"}, {opitem::pkno, 1}});
    exportDecember();
    const QStringList before = contentOf(target.store, outp::table);
    importInto("K241231A1.DBF", 1, 2, "存檔不成功,請重存!");
    EXPECT_EQ(contentOf(target.store, outp::table), before);
    EXPECT_EQ(target.store.count(from(opitem::table)), 1);
}

TEST_F(SalesExchange, FilesOfAnotherKindAreRefusedByName) {
    exportDecember();
    Clerk clerk(target, registerSalesExchange);
    clerk.ask("outputi").fill("importpath", folder.filePath("k241231a1.dbf"));
    clerk.expect("所選擇匯入的檔案,無銷貨檔,無法匯入").click("匯入資料");
    // A file chosen in the dialog comes with its name in capitals, which is how the set's files are found.
    target.prompter.expectFile(folder.filePath("k241231a1.dbf"));
    clerk.click("cmdbrowse");
    EXPECT_EQ(clerk.text("importpath"), QDir::toNativeSeparators(folder.filePath("K241231A1.DBF")));

    // A receiving set bears the same names, but a supplier on its lines.
    dbf::Writer receiving(folder.filePath("XA2.DBF"), std::vector<ColumnDef>{opitem::tradeno, opitem::pkno,
                                                                             opitem::ctmno, textColumn("supno", 10)});
    receiving.commit();
    // The A2 file is left out, because XA2.DBF was just written with the supplier column; the rest
    // become XA1.DBF, XA1.FPT and XA3.DBF. The clerk then names XA1.DBF and is told about XA2.DBF,
    // so the columns of the set's other files are checked too.
    for (const char* file : {"K241231A1.DBF", "K241231A1.FPT", "K241231A3.DBF"})
        QFile::copy(folder.filePath(file), folder.filePath(QString(file).replace("K241231", "X")));
    clerk.fill("importpath", folder.filePath("XA1.DBF")).expect("XA2.DBF 不是本作業的資料檔").click("匯入資料");

    // A truncated file names itself.
    QFile lines(folder.filePath("K241231A2.DBF"));
    // Cutting 40 bytes off the end leaves the file shorter than its header says. The error must
    // name this file, although the clerk chose K241231A1.DBF.
    ASSERT_TRUE(lines.resize(lines.size() - 40));
    clerk.fill("importpath", folder.filePath("K241231A1.DBF")).expect("K241231A2.DBF").click("匯入資料");
    clerk.keys("{Esc}");
    EXPECT_EQ(target.store.count(from(outp::table)), 0);
}

TEST_F(SalesExchange, TheWindowSaysWhatEachButtonTakesAndWhichCodesTheFirmLacks) {
    exportDecember();
    transacted(target.store, [&] {
        // An empty condition removes every customer, so C1 is missing; of the goods just G2 goes,
        // and G1 and stock A stay on file.
        target.store.remove(ctm::table, Condition());
        target.store.remove(goods::table, goods::goodno == "G2");
    });
    Clerk clerk(target, registerSalesExchange);
    clerk.ask("outputi");
    EXPECT_EQ(clerk.text("importpath"), QDir::toNativeSeparators(target.folder.path() + "/"));
    QStringList notes;
    for (const QLabel* note : clerk.form().findChildren<QLabel*>())
        notes += note->text();
    EXPECT_THAT(notes, testing::IsSupersetOf({"「匯入資料」匯入整組檔案,檔名結尾為 A1.DBF、A2.DBF 或 A3.DBF的檔案",
                                              "「匯入」匯入單一檔案,檔名含 A.DBF 或 B.DBF的檔案"}));

    // The older kind's button names what it takes when it is handed the set.
    clerk.fill("importpath", folder.filePath("K241231A1.DBF"));
    clerk.expect("所選擇匯入的檔案,不是銷貨檔,無法匯入\n本作業匯入檔名含 A.DBF 或 B.DBF的檔案").click("匯入");

    // The set's slips name customer C1 and goods G2, which this firm lacks: the clerk may stop before anything is
    // stored.
    clerk.expect("客戶:C1\n貨品:G2\n", Answer::no).click("匯入資料");
    EXPECT_EQ(target.store.count(from(outp::table)), 0);
    target.add(ctm::table, {{ctm::ctmno, "C1"}});
    clerk.expect("\n貨品:G2\n", Answer::yes).expect("匯入存檔成功!").click("匯入資料");
    EXPECT_EQ(target.store.count(from(outp::table)), 2);
    clerk.photograph().keys("{Esc}");

    // The next window starts in the folder that the set came from.
    clerk.ask("outputi");
    EXPECT_EQ(clerk.text("importpath"), QDir::toNativeSeparators(folder.path() + "/"));
    clerk.keys("{Esc}");
}

/// Adds a column of names to a file of the set, as the tables of another installation may carry them.
void addNames(const QString& path, const ColumnDef& names, const QString& code, const QString& name) {
    // The rows are read before a writer opens the same path, since the file is rewritten in place
    // with one more column.
    WorkTable rows = dbf::read(path);
    std::vector<ColumnDef> columns = rows.shape()->columns();
    columns.push_back(names);
    dbf::Writer file(path, columns);
    for (const Row& row : rows) {
        Row named = Row(Shape::of(columns)).copyFrom(row);
        // The first letter of the code picks the column: C1 is looked for in ctmno, G1 in goodno.
        // Customer codes passed here must therefore begin with C, and goods codes must not.
        if (row.value(code.startsWith('C') ? "ctmno" : "goodno") == code)
            named.setValue(names.name, name);
        file.append(named);
    }
    file.commit();
}

TEST_F(SalesExchange, ACodeThatNamesAnotherPartyHereIsToldBeforeAnythingIsStored) {
    exportDecember();
    // The other firm's C1 is 大安水電行, and its G1 螺絲.
    addNames(folder.filePath("K241231A1.DBF"), textColumn("ctmname", 50), "C1", "大安水電行");
    // The trailing blank is part of the test: the second case below lists C1 alone as differing,
    // so 螺絲 with and without the blank counts as the same name.
    addNames(folder.filePath("K241231A2.DBF"), textColumn("goodname", 98), "G1", "螺絲 ");
    struct Case {
        const char *customer, *goods; // as this firm names C1 and G1; G2 is not on file
        const char* told;             // nothing: no question
    };
    // G2 is missing in every case. In the first both names agree, so the question is about G2; the
    // second adds customer C1 under another name, the third goods G1.
    const Case cases[] = {
        {"大安水電行", "螺絲", "貨品:G2\n這些單據上的名稱會是空白,是否仍要匯入?"},
        {"客戶甲", "螺絲",
         "匯入的資料有本公司沒有建檔的代號:\n貨品:G2\n這些單據上的名稱會是空白\n"
         "匯入的資料有代號在本公司是另一個名稱:\n客戶:C1 大安水電行(本公司為 客戶甲)\n"
         "這些單據會記在本公司同一代號的名下,是否仍要匯入?"},
        {"大安水電行", "墊片", "\n貨品:G1 螺絲(本公司為 墊片)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.customer + std::string(" ") + c.goods);
        TestFirm firm;
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, c.customer}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, c.goods}});
        firm.add(stock::table, {{stock::stno, "A"}});
        Clerk clerk(firm, registerSalesExchange);
        clerk.ask("outputi").fill("importpath", folder.filePath("K241231A1.DBF"));
        // No is the default: the clerk who only presses Enter stops the import.
        clerk.expect(c.told, Answer::no).click("匯入資料");
        EXPECT_EQ(firm.store.count(from(outp::table)), 0);
        clerk.expect(c.told, Answer::yes).expect("匯入存檔成功!").click("匯入資料");
        EXPECT_EQ(firm.store.count(from(outp::table)), 2);
        // The names stay this firm's.
        EXPECT_EQ(firm.store.value(ctm::ctmname, from(ctm::table)), c.customer);
        clerk.keys("{Esc}");
    }
}

/// Prices afresh under each rule: a line of goods G for customer C, on a slip with tax added.
struct SalesSetPrices : testing::Test {
    // Each source of a price has its own figure, so the result tells which one was used: list
    // price 100, dealer price 80, goods rate 90, customer rate 85, the customer's own price 77 and
    // the last sale's 66. Customer C has outside 2, which leads to listprice2 once dealer levels
    // are on.
    SalesSetPrices() {
        firm.add(goods::table,
                 {{goods::goodno, "G"}, {goods::listprice, 100}, {goods::listprice2, 80}, {goods::discrate, 90}});
        firm.add(goods::table, {{goods::goodno, "D"}, {goods::listprice, -30}, {goods::kindno, "折扣類"}});
        firm.add(ctm::table, {{ctm::ctmno, "C"}, {ctm::outside, 2}, {ctm::discrate, 85}});
        firm.add(cgitem::table, {{cgitem::goodno, "G"}, {cgitem::ctmno, "C"}, {cgitem::saleprice, 77}});
        firm.add(opitem::table, {{opitem::tradeno, "OLD"},
                                 {opitem::ctmno, "C"},
                                 {opitem::goodno, "G"},
                                 {opitem::tradedate, Date(2024, 1, 5)},
                                 {opitem::saleprice, 66}});
        firm.settings.set(setting::priceDecimals, 2);
        firm.settings.set(setting::amountDecimals, 0);
    }

    /// The set: one slip with a sale line of three and a deduction line of one.
    dbf::SetRows set(const QString& goods) {
        dbf::SetRows rows{.key = "tradeno"};
        WorkTable& headers =
            rows.files.emplace_back(std::vector<ColumnDef>(outp::table.columns.begin(), outp::table.columns.end()));
        // The header is filled in before the next emplace_back, which could move the tables and
        // leave this reference dangling. Its discrate of 50 is what rule 4 works with.
        headers.append().set(outp::tradeno, "N").set(outp::taxmark, 1).set(outp::discrate, 50).set(outp::exrate, 1);
        WorkTable& lines =
            rows.files.emplace_back(std::vector<ColumnDef>(opitem::table.columns.begin(), opitem::table.columns.end()));
        // Kind 0 sells 3 in tradeqty and kind 1 takes 1 off in btradeqty, so the slip counts 3 - 1
        // = 2 units. Prices 10 and 11 and rate 12 match no rule's result, so finding one of them
        // afterwards means that its column was left alone.
        for (int kind : {0, 1})
            lines.append()
                .set(opitem::tradeno, "N")
                .set(opitem::ctmno, "C")
                .set(opitem::goodno, goods)
                .set(opitem::btype, kind)
                .set(opitem::tradeqty, kind ? 0 : 3)
                .set(opitem::btradeqty, kind ? 1 : 0)
                .set(opitem::saleprice, 10)
                .set(opitem::saleprice2, 11)
                .set(opitem::discrate, 12)
                .set(opitem::curtype, "NTD");
        return rows;
    }

    TestFirm firm;
};

TEST_F(SalesSetPrices, EachSalesPriceRuleWithOrWithoutDealerLevelsPricesAnImportedSaleAndItsDeduction) {
    struct Case {
        int rule;
        bool levels;
        const char* goods;
        Decimal price, before, rate;
        // Three sold less one taken off, and 5% of that in whole units.
        Decimal amount, tax;
    };
    // Rule 2 with levels: 80 at the customer's 85% is 68, two units make 136, and 5% of that, 6.8,
    // rounds to 7. Rule 4 takes the slip's 50%, 80 becoming 40, and like rule 6 reprices here just
    // with levels on. Rule 1 replaces the price and leaves the other two columns. D, of kind 折扣類,
    // stays at -30 under rule 2, although the rate 85 is noted. X is not on file and gets 0. Rule
    // 5 leaves the line as it came.
    const Case cases[] = {
        {0, false, "G", 100, 100, 100, 200, 10}, {0, true, "G", 80, 80, 100, 160, 8},
        {1, false, "G", 66, 11, 12, 132, 7},     {1, false, "X", 0, 11, 12, 0, 0},
        {2, false, "G", 85, 100, 85, 170, 9},    {2, true, "G", 68, 80, 85, 136, 7},
        {3, false, "G", 90, 100, 90, 180, 9},    {2, false, "D", -30, -30, 85, -60, -3},
        {2, false, "X", 0, 0, 85, 0, 0},         {4, false, "G", 10, 11, 12, 20, 1},
        {4, true, "G", 40, 80, 50, 80, 4},       {6, false, "G", 10, 11, 12, 20, 1},
        {6, true, "G", 80, 80, 12, 160, 8},      {7, false, "G", 77, 77, 12, 154, 8},
        {7, true, "X", 0, 0, 12, 0, 0},          {5, true, "G", 10, 11, 12, 20, 1},
    };
    for (const Case& c : cases) {
        firm.settings.set(setting::salesPriceRule, c.rule);
        firm.settings.set(setting::dealerPrices, c.levels);
        dbf::SetRows rows = set(c.goods);
        salesSetPrices.reprice(firm.session, rows);
        // Just the sale line is read here; the deduction shows in the totals. Under rule 0 without
        // levels, had it kept its price of 10, the amount would be 3 × 100 - 10 = 290 instead of
        // 200.
        const Row& line = rows.files[1][0];
        const QString name = QString("rule %1 levels %2 goods %3").arg(c.rule).arg(c.levels).arg(c.goods);
        EXPECT_EQ(line[opitem::saleprice], c.price) << name.toStdString();
        EXPECT_EQ(line[opitem::saleprice2], c.before) << name.toStdString();
        EXPECT_EQ(line[opitem::discrate], c.rate) << name.toStdString();
        // The slip is totalled again, also where the prices stay.
        const Row& header = rows.files[0][0];
        EXPECT_EQ(header[outp::amount], c.amount) << name.toStdString();
        EXPECT_EQ(header[outp::tax], c.tax) << name.toStdString();
        EXPECT_EQ(header[outp::oamount], c.amount) << name.toStdString();
    }
}

TEST_F(SalesSetPrices, InTheCurrencysDecimalsTheLineAmountsAreWorkedOutAgain) {
    // Rule 5 leaves prices alone, so what changes below comes from totalDecimalsRule. Both
    // currencies have 0 decimals while the firm's amounts have 2, which makes it visible whose
    // decimals were used.
    firm.settings.set(setting::salesPriceRule, 5);
    firm.settings.set(setting::amountDecimals, 2);
    firm.add(currency::table, {{currency::curtype, "NTD"}, {currency::curdec, 0}});
    firm.add(currency::table, {{currency::curtype, "JPY"}, {currency::curdec, 0}});
    for (const int rule : {0, 2}) {
        firm.settings.set(setting::totalDecimalsRule, rule);
        dbf::SetRows rows = set("G");
        rows.files[1][0].set(opitem::saleprice, 10.4_d).set(opitem::gamount, 1);
        // A slip whose header the set does not carry: its lines are amounted all the same.
        rows.files[1]
            .append()
            .set(opitem::tradeno, "U0")
            .set(opitem::tradeqty, 3)
            .set(opitem::saleprice, 33.5_d)
            .set(opitem::gamount, 100)
            .set(opitem::curtype, "JPY");
        salesSetPrices.reprice(firm.session, rows);
        // Under rule 2 the line's 3 × 10.4 = 31.2 becomes 31, and U0's 3 × 33.5 = 100.5 becomes
        // 101. Under rule 0 the 1 and the 100 stay as they came.
        EXPECT_EQ(rows.files[1][0][opitem::gamount], rule == 2 ? Decimal(31) : Decimal(1));
        EXPECT_EQ(rows.files[1][2][opitem::gamount], rule == 2 ? Decimal(101) : Decimal(100));
        // The total follows price and quantity, not the kept gamount of 1: rule 0 gives 31.2 - 10
        // = 21.2, rule 2 gives 31 - 10 = 21.
        EXPECT_EQ(rows.files[0][0][outp::amount], rule == 2 ? Decimal(21) : 21.2_d);
        EXPECT_EQ(rows.files[0].size(), 1);
    }
}

} // namespace
} // namespace qnvex::app::exchange

namespace qnvex::app::exchange {
namespace {

// Sites adjust several windows with one script, under the name of the window whose layout they share.
TEST(ExchangeWindows, ShareTheAdjustScriptsOfTheirSiblings) {
    TestFirm firm;
    Clerk clerk(firm, registerForms);
    // A script's name cannot be built from its window's: goodo uses Scr_outputo, while goodi and
    // poi share Scr_salci.
    const std::pair<const char*, const char*> windows[] = {
        {"outputo", "Scr_outputo"},  {"goodo", "Scr_outputo"}, {"bomo", "Scr_outputo"}, {"inpbacko", "Scr_outputo"},
        {"inpbacki", "Scr_outputi"}, {"goodi", "Scr_salci"},   {"poi", "Scr_salci"},    {"inpi", "Scr_inpi"},
    };
    for (const auto& [window, script] : windows) {
        clerk.ask(window);
        EXPECT_EQ(clerk.form().scriptName(), script) << window;
        clerk.keys("{Esc}");
    }
}

} // namespace
} // namespace qnvex::app::exchange
