/*
 * Carries goods items and product bills from one firm to another through DBF files, working the
 * export and import windows as a clerk would. Each fixture fills a source firm in its constructor,
 * and a test exports from it into a temporary folder before the target firm imports from there.
 * File names start with the source session's date, so the helpers build them from that session.
 * The tests then compare the target's tables with what the files held and with what the target had
 * before. In both kinds of import, duplicates 1 replaces stored codes and 2 keeps them.
 */
#include "app/forms.h"
#include "import_window.h"
#include "masterdata/forms.h"
#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "schema/tables/bitem.h"
#include "schema/tables/bom.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "support/clerk.h"
#include "support/outside_readers.h"

namespace qnvex::app::exchange {
namespace {

// A Clerk built on this function can ask for goodo, goodi, bomo and bomi, which the two calls
// register between them.
void registerWithPickers(FormRegistry& forms) {
    masterdata::registerForms(forms);
    registerGoodsExchange(forms);
}

// Builds the column name from the level: 1 gives listprice1 and 10 gives listprice10. The lookup's
// result is dereferenced at once, so a level must have its column in the table.
ColumnDef dealerPrice(int level) {
    return *goods::table.column(Name(QString("listprice%1").arg(level)));
}

/// The goods item G1 as the first firm has it: names, a memo, costs, the ten dealer prices and its counters.
void addGoods(TestFirm& firm, const QString& code, const QString& name) {
    // The four counters get the distinct values 5, 1, 2 and 3, so a figure that wrongly travels
    // with the file can be told from the target's own.
    std::vector<std::pair<ColumnDef, Value>> values{
        {goods::goodno, code}, {goods::goodname, name}, {goods::desc2, "說明:" + name},
        {goods::cost, 7.5_d},  {goods::quantity, 5},    {goods::scqty, 1},
        {goods::mpqty, 2},     {goods::uniqty, 3}};
    // Prices run 11, 21 and so on to 101, different at each level, so a price that lands in
    // another level's column fails the comparison.
    for (int level = 1; level <= 10; ++level)
        values.emplace_back(dealerPrice(level), Decimal(level * 10 + 1));
    firm.add(goods::table, values);
}

// Takes the first match. Where a code is stored twice, the rows have to be fetched instead, as the
// test of ignored codes does.
Row storedGoods(TestFirm& firm, const QString& code) {
    return firm.store.firstOrBlank(from(goods::table).where(goods::goodno == code));
}

struct GoodsExchange : testing::Test {
    GoodsExchange() {
        addGoods(source, "G1", "許功蓋");
        addGoods(source, "G2", "新貨");
        // Lies past the end of the range that exportGoods asks for, so a count of 2 in the target
        // also shows that this item stayed behind.
        addGoods(source, "G3", "範圍外");
    }

    QString fileName() const { return source.session.today().toQDate().toString("yyyyMMdd") + "GOODS.DBF"; }

    /// Writes G1 and G2 into the folder; a code that is not on file is refused on the way.
    void exportGoods() {
        Clerk clerk(source, registerWithPickers);
        clerk.ask("goodo");
        // The window opens with the first and the last code on file as its range, here G1 to G3.
        EXPECT_EQ(clerk.text("goodno"), "G1");
        EXPECT_EQ(clerk.text("goodno_to"), "G3");
        // The message is announced before the fill, because filling in the code is what brings it
        // up.
        clerk.expect("此資料不在檔內").fill("goodno_to", "ZZ");
        clerk.fill("goodno_to", "G2").fill("exportpath", folder.path()).photograph();
        EXPECT_EQ(clerk.text("exportname1"), fileName());
        clerk.expect("匯出成功").click("匯出").keys("{Esc}");
    }

    // Opens a new Clerk on the target for each call, so a test can import the same file several
    // times under different choices.
    void importGoods(const QString& file, int duplicates, const QString& outcome) {
        Clerk clerk(target, registerWithPickers);
        importThrough(clerk, "goodi", folder.filePath(file), duplicates, outcome);
    }

    TestFirm source, target;
    // Goes away with its files when the fixture does, so each test starts from an empty folder.
    QTemporaryDir folder;
};

TEST_F(GoodsExchange, AStoredGoodsItemTakesTheFilesValuesAndKeepsWhatThisFirmPosted) {
    // These counters differ from the file's 5, 1, 2 and 3, so the checks below tell whose figures
    // survived.
    target.add(goods::table, {{goods::goodno, "G1"},
                              {goods::goodname, "舊名"},
                              {goods::quantity, 50},
                              {goods::scqty, 11},
                              {goods::mpqty, 12},
                              {goods::uniqty, 13}});
    // The stock row per warehouse must come through the import untouched as well; the last line of
    // the test reads its 50 again.
    target.add(dgoods::table, {{dgoods::stno, "A"}, {dgoods::goodno, "G1"}, {dgoods::quantity, 50}});
    exportGoods();
    // Memo text lies outside the DBF in a companion .FPT of the same base name, so the export has
    // to leave two files.
    EXPECT_TRUE(QFile::exists(folder.filePath(fileName().replace(".DBF", ".FPT"))));

    // Another program reads the ten dealer prices under names of their own.
    EXPECT_EQ(outputOf("/usr/bin/python3", {"-c",
                                            "import dbfread, sys\n"
                                            "for r in dbfread.DBF(sys.argv[1], encoding='cp950'):\n"
                                            "  print(r['GOODNO'], r['GOODNAME'], r['DESC2'], r['LISTPRICE1'],"
                                            " r['LISTPRIC10'])",
                                            folder.filePath(fileName())}),
              "G1 許功蓋 說明:許功蓋 11.0 101.0\nG2 新貨 說明:新貨 11.0 101.0\n");

    importGoods(fileName(), 1, "匯入存檔成功!");
    // Two rows mean that G1 was replaced rather than added and that G2 is new.
    ASSERT_EQ(target.store.count(from(goods::table)), 2);
    for (const char* code : {"G1", "G2"}) {
        const Row stored = storedGoods(target, code);
        EXPECT_EQ(stored[goods::goodname], storedGoods(source, code)[goods::goodname]) << code;
        EXPECT_EQ(stored[goods::desc2], storedGoods(source, code)[goods::desc2]) << code;
        EXPECT_EQ(stored[goods::cost], 7.5_d) << code;
        // A DBF field name holds at most ten characters. Cut short, listprice10 would become
        // LISTPRICE1, the name of level 1, so it travels as LISTPRIC10. Level 10 must come back as
        // 101 and level 1 as 11.
        for (int level = 1; level <= 10; ++level)
            EXPECT_EQ(stored.value(dealerPrice(level).name), Decimal(level * 10 + 1)) << code << " level " << level;
    }
    // The stored item keeps its stock and what is on order and in transit; the new one starts with none, as no
    // document of this firm has moved it: the file's figures were the other firm's.
    const auto counters = [&](const QString& code) {
        const Row stored = storedGoods(target, code);
        return std::vector<Decimal>{stored[goods::quantity], stored[goods::scqty], stored[goods::mpqty],
                                    stored[goods::uniqty]};
    };
    EXPECT_EQ(counters("G1"), (std::vector<Decimal>{50, 11, 12, 13}));
    EXPECT_EQ(counters("G2"), (std::vector<Decimal>{0, 0, 0, 0}));
    EXPECT_EQ(target.store.value(dgoods::quantity, from(dgoods::table)), 50);
}

TEST_F(GoodsExchange, IgnoredCodesStayAsStoredAndEachCodeOfTheFileReplacesOneStoredRow) {
    addGoods(source, "G1", "許功蓋"); // the file holds G1 twice
    target.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "舊名"}, {goods::quantity, 50}});
    exportGoods();

    // With 2, both G1 rows of the file are passed over since the code is stored, and G2 comes in,
    // which makes two rows.
    importGoods(fileName(), 2, "匯入存檔成功!");
    EXPECT_EQ(storedGoods(target, "G1")[goods::goodname], "舊名");
    EXPECT_EQ(target.store.count(from(goods::table)), 2);
    importGoods(fileName(), 2, "匯入存檔成功!"); // nothing comes in the second time
    EXPECT_EQ(target.store.count(from(goods::table)), 2);

    // Both rows of G1 come in: the first in place of the stored one, keeping its stock, the second as a new one
    // without any.
    importGoods(fileName(), 1, "匯入存檔成功!");
    const WorkTable g1 = target.store.fetch(from(goods::table).where(goods::goodno == "G1"));
    // Stops the test on another count, since the lines below index both rows.
    ASSERT_EQ(g1.size(), 2);
    EXPECT_EQ(g1[0][goods::goodname], "許功蓋");
    EXPECT_EQ(g1[0][goods::quantity], 50);
    EXPECT_EQ(g1[1][goods::quantity], 0);
    // G2 was stored by the first import and is replaced by this one, so it is still there once.
    EXPECT_EQ(target.store.count(from(goods::table).where(goods::goodno == "G2")), 1);
}

/// A code that another program wrote with a full-width blank after it, or a blank before it, is the code that this
/// firm types: it replaces the stored item, and no second code that looks alike comes in.
TEST_F(GoodsExchange, ACodeComesInWithoutTheBlanksAroundIt) {
    target.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "舊名"}});
    target.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "舊名"}});
    exportGoods();
    const QString path = folder.filePath(fileName());
    WorkTable rows = dbf::read(path, goods::table.columns);
    // The rows come in the order of the export, G1 before G2. If the blanks were kept, neither
    // code would match a stored one and the target would end with four rows instead of two.
    rows[0].setValue(goods::goodno.name, QString::fromUtf8("G1\u3000"));
    rows[1].setValue(goods::goodno.name, QString::fromUtf8(" G2"));
    {
        // Takes the columns from the rows that were read, so the file is rewritten with the same
        // structure. The surrounding braces end the writer before the import opens the path.
        std::vector<ColumnDef> columns(rows.shape()->columns().begin(), rows.shape()->columns().end());
        dbf::Writer rewritten(path, columns);
        for (const Row& row : rows)
            rewritten.append(row);
        rewritten.commit();
    }
    importGoods(fileName(), 1, "匯入存檔成功!");
    EXPECT_EQ(target.store.count(from(goods::table)), 2);
    EXPECT_EQ(storedGoods(target, "G1")[goods::goodname], "許功蓋");
    EXPECT_EQ(storedGoods(target, "G2")[goods::goodname], "新貨");
}

TEST_F(GoodsExchange, APathWithoutTheGoodsNameAFileOfAnotherKindOrARecordWithoutACodeIsRefused) {
    exportGoods();
    // One Clerk serves the three refusals: the window stays open after each, and the next path is
    // filled into it.
    Clerk clerk(target, registerWithPickers);
    clerk.ask("goodi").fill("importpath", folder.filePath(fileName().toLower()));
    clerk.expect("所選擇匯入的檔案,無貨品檔,無法匯入").click("匯入資料");

    // The name ends in GOODS.DBF but the columns are those of bitem, so the refusal has to come
    // from the file's structure. An empty file is enough for that.
    dbf::Writer lines(folder.filePath("XGOODS.DBF"),
                      std::vector<ColumnDef>(bitem::table.columns.begin(), bitem::table.columns.end()));
    lines.commit();
    clerk.fill("importpath", folder.filePath("XGOODS.DBF")).expect("XGOODS.DBF 不是本作業的資料檔").click("匯入資料");

    dbf::Writer uncoded(folder.filePath("YGOODS.DBF"),
                        std::vector<ColumnDef>(goods::table.columns.begin(), goods::table.columns.end()));
    // A valid record goes first. The refusal then names record 2, counting from 1, and the final
    // count of 0 shows that G7 was not stored either.
    uncoded.append(Row(goods::table).set(goods::goodno, "G7").set(goods::goodname, "有代號"));
    uncoded.append(Row(goods::table).set(goods::goodname, "沒有代號"));
    uncoded.commit();
    clerk.fill("importpath", folder.filePath("YGOODS.DBF")).expect("YGOODS.DBF:第 2 筆的 goodno 空白");
    clerk.click("匯入資料").keys("{Esc}");
    EXPECT_EQ(target.store.count(from(goods::table)), 0);
}

struct BillExchange : testing::Test {
    BillExchange() {
        // P3 gets a head without lines, and P9 lies past the range that the test exports.
        for (const char* product : {"P1", "P3", "P9"})
            source.add(bom::table, {{bom::prodno, product}, {bom::stdqty, 1}, {bom::rem, QString("組立:") + product}});
        const auto line = [&](const char* product, const char* component) {
            source.add(bitem::table, {{bitem::prodno, product}, {bitem::goodno, component}, {bitem::bomqty, 2}});
        };
        line("P1", "G1");
        line("P1", "G2");
        line("P2", "G1"); // its head is missing
        line("P9", "G1");
    }

    // Two digits for the year here, against four in the name of the goods file.
    QString prefix() const { return source.session.today().toQDate().toString("yyMMdd"); }

    void importBills(int duplicates) {
        Clerk clerk(target, registerWithPickers);
        // Names the file of lines, yet the heads from BOM1 arrive too: the test finds the remark
        // of P3 in the target.
        clerk.ask("bomi").fill("importpath", folder.filePath(prefix() + "BOM2.DBF"));
        clerk.fill("duplicates", QString::number(duplicates)).photograph();
        clerk.expect("匯入存檔成功!").click("匯入資料").keys("{Esc}");
    }

    // Keeps the order in which the rows are fetched, so the comparisons check the sequence of
    // components as well.
    QStringList linesOf(const QString& product) {
        QStringList components;
        for (const Row& line : target.store.fetch(from(bitem::table).where(bitem::prodno == product)))
            components << line[bitem::goodno];
        return components;
    }

    TestFirm source, target;
    QTemporaryDir folder;
};

TEST_F(BillExchange, TheBillsOfARangeOfProductsTravelAndReplaceOrKeepStoredBillsWhole) {
    Clerk clerk(source, registerWithPickers);
    clerk.ask("bomo");
    EXPECT_EQ(clerk.text("prodno"), "P1");
    EXPECT_EQ(clerk.text("prodno_to"), "P9");
    // P2 has a line but no head, and that is not enough for it to serve as the end of the range.
    clerk.expect("此資料不在檔內").fill("prodno_to", "P2");
    clerk.fill("prodno_to", "P3").fill("exportpath", folder.path()).photograph();
    EXPECT_EQ(clerk.text("exportname1"), prefix() + "BOM1.DBF");
    EXPECT_EQ(clerk.text("exportname2"), prefix() + "BOM2.DBF");
    clerk.expect("匯出成功").click("匯出").keys("{Esc}");
    // P1 to P3 covers the heads P1 and P3, and the lines P1/G1, P1/G2 and P2/G1. The line of P2
    // travels although its head is missing.
    EXPECT_EQ(dbf::read(folder.filePath(prefix() + "BOM1.DBF")).size(), 2);
    EXPECT_EQ(dbf::read(folder.filePath(prefix() + "BOM2.DBF")).size(), 3);

    target.add(bom::table, {{bom::prodno, "P1"}, {bom::stdqty, 5}});
    // Three old lines against two in the file, so a replacement that only overwrote line by line
    // would leave one behind.
    for (const char* component : {"OLD1", "OLD2", "OLD3"})
        target.add(bitem::table, {{bitem::prodno, "P1"}, {bitem::goodno, component}});

    // P1 is on file, so its head and its lines both stay. P2 and P3 are not, so the line of one
    // and the head of the other come in.
    importBills(2);
    EXPECT_EQ(target.store.value(bom::stdqty, from(bom::table).where(bom::prodno == "P1")), 5);
    EXPECT_EQ(linesOf("P1"), (QStringList{"OLD1", "OLD2", "OLD3"}));
    EXPECT_EQ(linesOf("P2"), QStringList{"G1"});
    EXPECT_EQ(target.store.value(bom::rem, from(bom::table).where(bom::prodno == "P3")), "組立:P3");

    // Now the head of P1 goes from 5 back to 1 and its three old lines give way to G1 and G2. The
    // two heads at the end are P1 and P3; P2 still has none.
    importBills(1);
    EXPECT_EQ(target.store.value(bom::stdqty, from(bom::table).where(bom::prodno == "P1")), 1);
    EXPECT_EQ(linesOf("P1"), (QStringList{"G1", "G2"}));
    EXPECT_EQ(target.store.count(from(bom::table)), 2);
}

} // namespace
} // namespace qnvex::app::exchange
