/*
 * Drives the maintenance form "autondx" as a clerk would: text goes into getkey1, the answers and
 * messages to come are announced, and a click starts the work. The text decides what happens, be
 * it emptying, taking over a folder of DBF files, or running a command after "@". The fixture
 * keeps a firm on disk and writes old files into its folder `old`; the tests then compare the
 * store, the server, the files or the copies under `bak` with what was there before. Expectations
 * have to be set before the click that meets them. Some tests bypass the form and call the start
 * or the uniqueness check directly.
 */
#include "app/forms.h"
#include "app/maintenance/backup/backup.h"
#include "app/maintenance/data/maintained.h"
#include "app/maintenance/data/uniqueness.h"
#include "app/start/start.h"
#include "core/session/activity_log.h"
#include "core/settings/links.h"
#include "core/settings/operation.h"
#include "core/settings/server.h"
#include "core/settings/variables.h"
#include "core/users/password.h"
#include "firm_on_disk.h"
#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "platform/files/durable.h"
#include "schema/catalogue.h"
#include "schema/tables/baseqno.h"
#include "schema/tables/company.h"
#include "schema/tables/helpzr.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/inp.h"
#include "schema/tables/phmst.h"
#include "schema/tables/phrase.h"
#include "schema/tables/qitem.h"
#include "schema/tables/qitem2.h"
#include "schema/tables/quot.h"
#include "schema/tables/useritem.h"
#include "schema/tables/usermark.h"
#include "support/clerk.h"
#include "support/files.h"
#include "support/server_firm.h"
#include "support/transacted.h"

#include <sys/wait.h>
#include <unistd.h>

namespace qnvex::app {
namespace {

struct Reindex : testing::Test {
    // Opens the form anew and returns the clerk, so that expectations and the click can follow in
    // one chain.
    Clerk& type(const QString& text) { return clerk.ask("autondx").fill("getkey1", text); }

    // The table is that of the first column, so the list must not be empty. No order is asked for:
    // the tests rely on seeing the rows as they are stored.
    QStringList stored(const std::vector<ColumnDef>& columns) {
        return linesOf(firm.store, from(tableOf(columns[0])).select({columns.begin(), columns.end()}));
    }

    /// A row whose first value begins with "*" is deleted.
    void writeFile(const QString& name, const std::vector<ColumnDef>& columns, const std::vector<QList<Value>>& rows) {
        // The writer is given a path in this folder, so the folder has to be there first.
        QDir(firm.folder.path()).mkpath("old");
        dbf::Writer file(firm.folder.filePath("old/" + name), columns);
        for (const auto& values : rows) {
            // A row may give fewer values than there are columns. The rest keep what a new row
            // holds, as in {"S1", "乙"} with its three columns.
            Row row(Shape::of(columns));
            for (int index = 0; index < values.size(); ++index)
                row.setAt(index, values[index]);
            // The mark itself is not written: "*S2" becomes a deleted record with the key S2. The
            // first value goes in as text, so the first column has to take text.
            file.append(row.setAt(0, values[0].toText().remove(u'*')), values[0].toText().startsWith(u'*'));
        }
        file.commit();
    }

    /// From before lines had ids.
    void writeOldSlips() {
        // S2 comes three times: deleted, valid and duplicated. S3 has no lines, and the column
        // "gone" is unknown to the schema.
        writeFile("OUTP.DBF", {outp::tradeno, outp::ctmno, textColumn("gone", 4)},
                  {{"*S2", "刪除"}, {"S2", "甲", "留"}, {"S1", "乙"}, {"S2", "重複"}, {"S3", "空"}});
        // S9 has no header. The numbers of S2 are 7, 1 and 2.5 in file order, so sorting them
        // gives A, B, C and new numbers 1, 2, 3.
        writeFile(
            "opitem.dbf", {opitem::tradeno, opitem::line_no, opitem::goodno},
            {{"S2", 7, "C"}, {"S9", 1, "孤兒"}, {"S2", 1, "A"}, {"S1", 4, "D"}, {"S2", Decimal::scaled(25, 1), "B"}});
    }

    // Reads the list in the newest copy and checks that the last message named its path. It
    // therefore has to be called before another run makes a copy or shows a message.
    QString droppedList() {
        const QString list = firm.lastKept().filePath("dropped.csv");
        EXPECT_TRUE(firm.prompter.boxes.back().text.contains(QDir::toNativeSeparators(list)));
        return QString::fromUtf8(contentOf(list));
    }

    // The clerk is built from the firm, so the firm has to be declared first.
    FirmOnDisk firm;
    Clerk clerk{firm, registerReindexForm};
};

TEST_F(Reindex, ListsOnlyTablesThatExistAndLeavesLinkedDatabasesOut) {
    EXPECT_THAT(listedTables(firm.settings), testing::Each(testing::Field(&ListedTable::table, testing::NotNull())));
    firm.settings.set(setting::accountingLinked, true);
    // The sum is 148. A table that joins or leaves the list has to be counted here too, and
    // linking the accounting must not raise the figure.
    EXPECT_EQ(listedTables(firm.settings).size(), 127 + 5 + 13 + 3);
}

TEST_F(Reindex, KeepsStoredOrderAndMendsAnIndex) {
    // A is added last and G1 removed, so the stored order G0, G2, A differs from the order by key.
    firm.add(goods::table, {{goods::goodno, "A"}});
    transacted(firm.store, [&] { firm.store.remove(goods::table, goods::goodno == "G1"); });
    // An index that has lost its entries.
    loseIndexEntries(firm.store, "wrong");
    const auto found = [&] {
        // INDEXED BY makes SQLite use this very index, so entries it has lost show as missing rows
        // although the table still holds them.
        return firm.store.fetch({"SELECT goodname FROM goods INDEXED BY wrong WHERE goodname > ''"}, {goods::goodname});
    };
    ASSERT_EQ(found().size(), 0);

    clerk.ask("autondx").photograph().expect("資料索引完成").click("執行維護");
    // Two of the three goods: A was added with a number only, so its empty name fails the
    // condition.
    EXPECT_EQ(found().size(), 2);
    EXPECT_EQ(stored({goods::goodno}), QStringList({"G0", "G2", "A"}));
}

TEST_F(Reindex, AsksAndBacksUpBeforeEmptying) {
    // Both words empty the goods, each with its own button. They differ in what they do to helpzr
    // and houtp, which the last count shows.
    for (const auto& [text, action, done] :
         {std::tuple{"ZAP", "執行維護", "資料索引完成"}, {"NEW", "結構更新", "資料結構更新完成"}}) {
        firm.add(goods::table, {{goods::goodno, text}});
        firm.add(helpzr::table);
        firm.add(houtp::table, {{houtp::tradeno, text}});
        const QStringList before = stored({goods::goodno});
        // Answering no has to leave the rows as they were.
        type(text).expect("確定清除所有資料", Answer::no).click(action);
        EXPECT_EQ(stored({goods::goodno}), before);

        // The form is still open with its text, so the same request is simply clicked again.
        clerk.expect("確定清除所有資料", Answer::yes).expect(done).click(action);
        EXPECT_EQ(stored({goods::goodno}).size(), 0);
        // ZAP spares these two tables, one row in each, hence 2. NEW then empties them along with
        // the rows left over from the ZAP round.
        EXPECT_EQ(stored({helpzr::topic}).size() + stored({houtp::tradeno}).size(), text == QString("ZAP") ? 2 : 0);
        // The copy has to hold the goods as they were before the emptying.
        Store kept = Store::open(storePath(firm.lastKept()));
        EXPECT_EQ(linesOf(kept, from(goods::table).select({goods::goodno})), before);
    }
}

TEST_F(Reindex, OnTheServerRouteGivesTheServerWhatItLacksFirst) {
    NEEDS_TEST_SERVER();
    firm.settings.set(setting::dataRoute, "SQL");
    // No server can be reached with these settings, so the update has to stop before it touches
    // the firm's own data.
    pointAt(firm.session, {"127.0.0.1,1", "none", "a", "b", "PostgreSQL Unicode"});
    firm.add(goods::table, {{goods::goodno, "新"}});
    clerk.ask("autondx").expect("伺服器資料結構未更新,資料未變動").click("結構更新");
    EXPECT_EQ(stored({goods::goodno}), QStringList({"G0", "G1", "G2", "新"}));
    // Nothing was changed, so not even the folder for copies may have been made.
    EXPECT_FALSE(QDir(firm.folder.filePath("bak")).exists());

    pointAt(firm.session, newTestDatabase());
    Store& server = firm.session.onServer().store;
    // Takes one column away, which the message below has to count as 0 tables and 1 column added.
    runOnServer(server, "ALTER TABLE goods DROP COLUMN spec");
    clerk.ask("autondx").expect("資料結構更新完成").click("結構更新");
    EXPECT_THAT(firm.prompter.boxes.back().text.toStdString(), testing::HasSubstr("伺服器新增資料表 0 個,欄位 1 個"));
    // The query itself is the check: it would fail if the column were still missing.
    EXPECT_EQ(runOnServer(server, "SELECT count(spec) FROM goods")[0].at(0), 0);
}

TEST_F(Reindex, MovesTheBooksToAnEmptyServerWholeOrNotAtAll) {
    NEEDS_TEST_SERVER();
    for (const int quantity : {1, 2, 3})
        saveSlip(firm.session, slipOf(quantity));
    const QStringList books = booksOf(firm.store);
    // No server has been set yet, so the clerk is told to set one and the move does not begin.
    clerk.ask("autondx").expect("設定 SQL 伺服器及資料庫").click("轉入伺服器");

    pointAt(firm.session, newTestDatabase());
    Store& server = firm.session.onServer().store;
    // Counts over the whole catalogue, so that a row left in an unexpected table shows too.
    const auto rowsOnServer = [&] {
        qint64 rows = 0;
        for (const Database& database : databases())
            for (const TableDef* table : database.tables)
                rows += server.count(from(*table));
        return rows;
    };
    // The last table to go that has rows refuses them, as a full disk would.
    const TableDef* last = nullptr;
    // Walks the catalogue to its end and keeps the last table that has rows. A failure there comes
    // after the other tables have gone over, so the most has to be undone.
    for (const Database& database : databases())
        for (const TableDef* table : database.tables)
            last = firm.store.any(from(*table)) ? table : last;
    const std::string refused = last->name.toString().toStdString();
    // CHECK (false) refuses whatever row is inserted. It can be added here because the table on
    // the server is still empty.
    runOnServer(server, "ALTER TABLE " + refused + " ADD CONSTRAINT refused CHECK (false)");
    clerk.ask("autondx").expect("確定將目前的資料轉入伺服器", Answer::yes).expect("資料未轉入,伺服器未變動");
    clerk.click("轉入伺服器");
    EXPECT_EQ(rowsOnServer(), 0);
    // A failed move must not switch the route either, or the firm would go on working with an
    // empty server.
    EXPECT_EQ(firm.settings[setting::dataRoute], "DBF");

    runOnServer(server, "ALTER TABLE " + refused + " DROP CONSTRAINT refused");
    clerk.ask("autondx").expect("確定將目前的資料轉入伺服器", Answer::no).click("轉入伺服器");
    EXPECT_EQ(rowsOnServer(), 0);
    clerk.ask("autondx").expect("確定將目前的資料轉入伺服器", Answer::yes).expect("資料已轉入伺服器");
    clerk.click("轉入伺服器");
    // Read anew from the settings file, which shows that the new route was saved and not merely
    // held in memory.
    EXPECT_EQ(Settings(settingsPath(firm.session.folder))[setting::dataRoute], "SQL");
    EXPECT_EQ(booksOf(server), books);
    expectSoundBooks(firm.session.onServer());
    expectSoundBooks(firm.session);
    EXPECT_EQ(booksOf(server), booksOf(firm.store));

    // A second move finds the server filled and is refused. The count shows that no row was added
    // or taken away.
    const qint64 moved = rowsOnServer();
    clerk.ask("autondx").expect("確定將目前的資料轉入伺服器", Answer::yes).expect("伺服器的資料庫已有資料(");
    clerk.click("轉入伺服器");
    EXPECT_EQ(rowsOnServer(), moved);
}

TEST_F(Reindex, RunsTypedCommandsOnlyWithTheRight) {
    // The values are bound to the question marks in order: the name "改" goes to the goods G1.
    const QString command = R"(sql("update goods set goodname = ? where goodno = ?", "改", "G1"))";
    type("@" + command).expect("完成" + command + "指令,請繼續<@QUIT結束>").click("執行維護");
    // csResult holds the rows of the last query and counts from 0. With G0, G1, G2 in order,
    // csResult[1] is G1, whose name the command before has changed to "改".
    clerk.fill("getkey1", R"(@sql("select goodname as n from goods order by goodno"); msgbox("S" + csResult[1].n))");
    clerk.expect("改").expect("完成").click("執行維護");
    clerk.fill("getkey1", "@nonsense()").expect("nonsense").click("執行維護");
    // The message speaks of @QUIT, but small letters have to do as well.
    clerk.fill("getkey1", "@quit").expect("結束資料維護").click("執行維護").keys("{Esc}");

    // The name after "#" picks the tables for which the command runs, and its case counts. "goods"
    // matches none, so the 3 goods stay, yet the form reports completion both times.
    for (const auto& [table, left] : {std::pair{"goods", 3}, {"GOODS", 0}}) {
        type(QString(R"(#%1@sql("delete from " + table))").arg(table)).expect("資料索引完成").click("執行維護");
        EXPECT_EQ(stored({goods::goodno}).size(), left);
    }
    // Without the right to adjust, the field itself is closed, so no command can be typed.
    EXPECT_FALSE(clerk.open("autondx", {}, Rights().without(Right::adjust)).canUse("getkey1"));
}

TEST_F(Reindex, KeepsACopyOnlyOfDataThatItChanged) {
    // Goods cannot be emptied, as when the disk fails half way.
    transacted(firm.store, [&] {
        // RAISE(ABORT) undoes the statement and raises the error whose text the first run below
        // expects to be shown.
        firm.store.execute({"CREATE TRIGGER kept BEFORE DELETE ON goods BEGIN SELECT RAISE(ABORT, '不可刪除'); END"});
    });
    firm.add(ctm::table, {{ctm::ctmno, "C9"}});
    const QStringList before = booksOf(firm.store);
    // The first three runs leave the data as it was, by failing or by only reading. The last two
    // change something and then fail, so their copy has to stay.
    const struct {
        const char *typed, *told;
        bool changes;
    } runs[] = {
        {"ZAP", "不可刪除", false},
        {"#GOODS@nonsense()", "nonsense", false},
        {R"(#GOODS@sql("select goodno from goods"))", "資料索引完成", false},
        {R"(#GOODS@setmark("1", 105, "9"); nonsense())", "nonsense", true},
        {R"(#GOODS@sql("delete from ctm where ctmno = 'C9'"); nonsense())", "nonsense", true},
    };
    size_t changing = 0;
    for (const auto& [typed, told, changes] : runs) {
        SCOPED_TRACE(typed);
        type(typed);
        // Of these runs only ZAP asks before it starts.
        if (typed == QString("ZAP"))
            clerk.expect("確定清除所有資料", Answer::yes);
        clerk.expect(told).click("執行維護");
        if (told != QString("資料索引完成"))
            clerk.keys("{Esc}");
        const QStringList copies = QDir(firm.folder.filePath("bak")).entryList({"*_*"}, QDir::Dirs);
        // The bool adds 0 or 1, so the expected number of copies after the five runs is 0, 0, 0, 1
        // and 2.
        ASSERT_EQ(copies.size(), changing += changes);
        if (!changes) {
            EXPECT_EQ(booksOf(firm.store), before);
        }
    }
    // The last run deleted C9 from ctm. Its copy still has that row, so it was taken from the data
    // before the command ran.
    Store kept = Store::open(storePath(firm.lastKept()));
    EXPECT_EQ(booksOf(kept), before);
}

TEST_F(Reindex, BringsAnOlderStoreUpToDateAtTheStart) {
    saveSlip(firm.session, slipOf(2));
    firm.add(houtp::table, {{houtp::tradeno, "H1"}});
    firm.add(quot::table, {{quot::quotno, "Q"}});
    for (const auto& [place, id] : {std::pair{1, 2}, {2, 1}})
        firm.add(qitem::table, {{qitem::quotno, "Q"}, {qitem::line_no, place}, {qitem::pkno, id}});
    firm.add(qitem2::table, {{qitem2::quotno, "Q"}, {qitem2::pkno, 2}});
    crtzrlog(firm.store);
    firm.add(syszrlog::table);
    // Taken before the store is aged, so that the comparison after the update shows whether a row
    // was lost.
    const QStringList before = booksOf(firm.store);
    // An index of an older shape, which the sales lines' count by day could not be had from alone.
    for (const char* ageing : {"DROP TABLE phmst", "ALTER TABLE houtp DROP COLUMN imaxno", "ALTER TABLE ctm ADD gone",
                               "DROP INDEX opitem_index1", "CREATE INDEX opitem_index1 ON opitem (tradedate)"})
        transacted(firm.store, [&] { firm.store.execute({ageing}); });

    bool admitted = false;
    // admit opens the form itself and returns only once the form is done with, so it runs inside
    // the clerk's call.
    clerk.expect("請確認已先作備份", Answer::yes).run([&] { admitted = admit(firm.session, clerk.forms()); });
    // While the store is out of date, the update is the only one of these actions on offer. The
    // others would work on tables that lack columns or are missing.
    EXPECT_FALSE(clerk.canUse("getkey1") || clerk.canUse("執行維護") || clerk.canUse("惟一性檢核"));
    clerk.expect("資料結構更新完成").expect("版本已更新為").click("結構更新");
    EXPECT_TRUE(admitted);
    EXPECT_EQ(booksOf(firm.store), before);
    // The dropped column is back and holds 0 for the old row.
    EXPECT_EQ(stored({houtp::tradeno, houtp::imaxno}), QStringList{"H1 0"});
    EXPECT_EQ(stored({phmst::phmstno, phmst::imaxno}), QStringList{"共用片語 0"});
    // The row has followed its line from id 2 to id 1.
    EXPECT_EQ(stored({qitem2::pkno}), QStringList{"1"});
    EXPECT_EQ(firm.store.count(from(syszrlog::table)), 1);
    EXPECT_TRUE(QFile::exists(firm.folder.filePath("bak/qnvex.sqlite")));
    const auto definition = textColumn("sql", 200);
    const auto index = firm.store.fetch({"SELECT sql FROM sqlite_master WHERE name = 'opitem_index1'"}, {definition});
    ASSERT_EQ(index.size(), 1);
    // SQLite keeps the text of the statement as it was given, so quotes around the names are
    // removed before comparing.
    const QString made = index[0].at(0).toText().remove(u'"');
    EXPECT_TRUE(made.endsWith("(tradedate, hmark)")) << made.toStdString();
}

TEST_F(Reindex, TakesOverDbfFiles) {
    writeOldSlips();
    // In Big5 the second byte of each of these three characters is a backslash, which a careless
    // reader takes for an escape. The line break has to come through as well.
    writeFile("helpzr.dbf", {helpzr::topic, helpzr::details}, {{"許功蓋", "第一行\r\n第二行"}});
    // One phrase has no group and one has. The first has to end up in the common group 共用片語, which
    // then counts 1 as its highest id.
    writeFile("phrase.dbf", {phrase::phrasename, phrase::phmstno}, {{"舊", ""}, {"有", "群"}});
    writeFile("houtp.dbf", {houtp::tradeno, houtp::ctmno}, {{"H1", "先"}, {"H1", "歷史重複"}});
    writeFile("hopitem.dbf", {hopitem::tradeno, hopitem::goodno}, {{"H1", "A"}, {"H1", "B"}});
    const TableDef& optional = *findDatabase("zb")->tables[0];
    writeFile(optional.name.toString() + ".dbf", {optional.columns[0]}, {{"1"}});
    writeFile("quot.dbf", {quot::quotno, quot::datadate, quot::amount},
              {{"Q1", Date(2025, 3, 10), 4242}, {"Q2", Date(2025, 3, 11), 17}});
    // The counter stands at C00001 while the customers already reach C00003. It has to be raised,
    // or the next numbers drawn would meet an existing customer.
    writeFile("ctm.dbf", {ctm::ctmno}, {{"C00001"}, {"C00003"}});
    writeFile("baseqno.dbf", {baseqno::ctmseqno}, {{"C00001"}});
    const QString quotations = firm.folder.filePath("old/quot.dbf");
    // Both replacements have the length of what they replace, so the records keep their layout and
    // only these two values become unreadable: a month 13 and a letter within a number.
    putFile(quotations, contentOf(quotations).replace("20250310", "20251340").replace("17.0", "1X.0"));
    firm.settings.set(setting::accountingLinked, true);
    firm.add(company::table);

    // The three are the duplicate S2, the line of S9 and the duplicate H1. The record that was
    // already marked deleted is not counted.
    type("..\\old\\").expect("取代目前的資料", Answer::yes).expect("已移除 3 筆").click("結構更新");
    EXPECT_EQ(stored({quot::quotno, quot::datadate, quot::amount}), QStringList({"Q1  4242", "Q2 2025-03-11 0"}));
    EXPECT_EQ(stored({baseqno::ctmseqno}), QStringList{"C00003"});
    for (const char* blanked : {R"("quot","無法讀取,改為空白","第 1 筆 datadate=20251340")",
                                R"("quot","無法讀取,改為0","第 2 筆 amount=1X.0000")"})
        EXPECT_TRUE(droppedList().contains(blanked)) << blanked;
    // Of the S2 headers the first that is not deleted stays. The highest id is that of the lines
    // kept: 1 for S1, 3 for S2, and 0 for S3, which has none.
    EXPECT_EQ(stored({outp::tradeno, outp::ctmno, outp::imaxno}), QStringList({"S1 乙 1", "S2 甲 3", "S3 空 0"}));
    // D had number 4 but is the only line of S1, so it becomes 1. Those of S2 go from 1, 2.5 and 7
    // to 1, 2 and 3.
    EXPECT_EQ(stored({opitem::goodno, opitem::line_no, opitem::pkno}),
              QStringList({"D 1 1", "A 1 1", "B 2 2", "C 3 3"}));
    EXPECT_EQ(stored({hopitem::goodno, hopitem::pkno}), QStringList({"A 0", "B 1"}));
    EXPECT_EQ(stored({helpzr::topic, helpzr::details}), QStringList{"許功蓋 第一行\r\n第二行"});
    EXPECT_EQ(stored({phrase::phrasename, phrase::phmstno, phrase::pkno}), QStringList({"有 群 0", "舊 共用片語 1"}));
    EXPECT_EQ(stored({phmst::imaxno}), QStringList{"1"});
    // The folder has no file for goods, and taking it over replaces the present data, so the table
    // ends up empty.
    EXPECT_EQ(stored({goods::goodno}).size(), 0);
    EXPECT_EQ(firm.store.count(from(optional)), 1);
    // The accounting is linked, so its company row belongs to another program's data and must
    // survive the takeover.
    EXPECT_EQ(firm.store.count(from(company::table)), 1);
    for (const char* dropped : {"ctmno=重複", "goodno=孤兒", "ctmno=歷史重複"})
        EXPECT_TRUE(droppedList().contains(dropped)) << dropped;
    // As the file held it: the line had no id.
    EXPECT_TRUE(droppedList().contains(R"("opitem","明細沒有主檔","tradeno=S9; line_no=1; goodno=孤兒")"))
        << droppedList().toStdString();
}

TEST_F(Reindex, CompletesWhatOlderFilesLack) {
    firm.settings.set(setting::homeCurrencyDecimals, 0);
    const std::vector<ColumnDef> priced{outp::tradeno, outp::amount, outp::exrate, outp::taxmark};
    // S1 gives 1000.5 × 30.5 = 30515.25, rounded to 30515, then 5% tax of 1525.75, rounded to
    // 1526, together 32041. S2 has a rate of 0, which counts as 1, and no tax.
    writeFile("outp.dbf", priced, {{"S1", Decimal::scaled(10005, 1), Decimal::scaled(305, 1), 1}, {"S2", 200, 0, 0}});
    writeFile("houtp.dbf", {houtp::tradeno, houtp::amount, houtp::exrate, houtp::taxmark}, {{"H1", 100, 2, 1}});
    // This file has the home currency amounts already. They have to stay at 7 and must not be
    // worked out again from the 100.
    writeFile("inp.dbf", {inp::tradeno, inp::amount, inp::oamount, inp::otax, inp::otamount}, {{"P1", 100, 7, 0, 7}});
    const QString kept = passwordDigest("舊的");
    // A has a password in plain text, which has to become a digest. B has a digest already, and
    // digesting it once more would lock the user out.
    writeFile("usermark.dbf", {usermark::logno, usermark::logid}, {{"A", "pw"}, {"B", kept}});
    writeFile("useritem.dbf", {useritem::logno, useritem::logid, useritem::funno},
              {{"A", "pw", "0101"}, {"A", "pw", "0102"}});

    type("..\\old\\").expect("取代目前的資料", Answer::yes).expect("資料結構更新完成").click("結構更新");
    EXPECT_EQ(stored({outp::tradeno, outp::oamount, outp::otax, outp::otamount}),
              QStringList({"S1 30515 1526 32041", "S2 200 0 200"}));
    EXPECT_EQ(stored({houtp::oamount, houtp::otax, houtp::otamount}), QStringList{"200 10 210"});
    EXPECT_EQ(stored({inp::oamount, inp::otax, inp::otamount}), QStringList{"7 0 7"});
    const WorkTable users = firm.store.fetch(from(usermark::table).orderBy({usermark::logno}));
    const WorkTable rights = firm.store.fetch(from(useritem::table));
    EXPECT_TRUE(isPasswordDigest(users[0][usermark::logid]) && passwordMatches(users[0][usermark::logid], "pw"));
    EXPECT_EQ(users[1][usermark::logid], kept);
    // The rows with the rights repeat the password of their user, so they have to carry exactly
    // the value stored with the user.
    for (const Row& right : rights)
        EXPECT_EQ(right[useritem::logid], users[0][usermark::logid]);
}

TEST_F(Reindex, TakesOverEveryColumnOfEveryDatabase) {
    const auto sample = [](const ColumnDef& column) -> Value {
        // A plain password would be turned into a digest on the way in and no longer equal what
        // was written.
        if (column.name == usermark::logid.name)
            return passwordDigest("許");
        switch (column.kind) {
        case Kind::text:
        case Kind::memo:
            // The column's name is part of the value, so two text columns that change places are
            // noticed.
            return "許" + column.name.toString();
        case Kind::date:
        case Kind::dateTime:
            return Date(2025, 3, 10);
        default:
            return 1;
        }
    };
    QDir(firm.folder.path()).mkpath("smp");
    std::map<const TableDef*, Row> written;
    for (const Database& database : databases()) {
        for (const TableDef* table : database.tables) {
            WorkTable rows(Shape::of(*table));
            Row& row = rows.append();
            // Hidden columns are left unset here.
            for (const ColumnDef& column : table->columns)
                if (!column.isHidden())
                    row.set(column, sample(column));
            dbf::write(firm.folder.filePath("smp/" + table->name.toString() + ".dbf"), rows);
            written[table] = row;
        }
    }
    // The folder was made as smp, so neither the case nor the backslash of the typed name may
    // matter.
    type("SMP\\").expect("取代目前的資料", Answer::yes).expect("資料結構更新完成").click("結構更新");
    // A table without a row is compared as an empty one, so it is reported by name like other
    // differences.
    for (const auto& [table, row] : written)
        EXPECT_EQ(firm.store.first(from(*table)).value_or(Row()).values(), row.values()) << table->name.view();
}

TEST_F(Reindex, ChangesNothingWhenTheSourceIsMissingOrDamaged) {
    writeOldSlips();
    QFile lines(firm.folder.filePath("old/opitem.dbf"));
    // Cuts into the last record, as an interrupted copy would. The file then holds less than its
    // header promises.
    lines.resize(lines.size() - 10);
    const QStringList before = booksOf(firm.store);
    const auto copies = [&] { return QDir(firm.folder.filePath("bak")).entryList({"*_*"}, QDir::Dirs); };
    // The first two folders do not exist, and the third has the shortened file. In none of these
    // cases may the books change or a copy remain.
    for (const char* source : {"..\\mistyped\\", "SMP\\", "..\\old\\"}) {
        type(source).expect("取代目前的資料", Answer::yes).expect("原有資料未變動").click("結構更新").keys("{Esc}");
        EXPECT_FALSE(clerk.answer());
        EXPECT_EQ(booksOf(firm.store), before);
        EXPECT_EQ(copies(), QStringList()) << source;
    }

    const QByteArray damaged = contentOf(lines.fileName());
    type("old").expect("確定檢核", Answer::yes).expect("無法讀取").click("惟一性檢核").keys("{Esc}");
    // The check writes to the folder it examines, so the damaged file has to be compared byte for
    // byte.
    EXPECT_EQ(contentOf(lines.fileName()), damaged);
    EXPECT_EQ(copies(), QStringList());
}

// A uniqueness check killed while it keeps its copy, of a folder's files or of the store, leaves no half copy in `bak`
// once the program starts again.
TEST_F(Reindex, AUniquenessCheckKilledWhileItKeepsItsCopyLeavesNoHalfCopy) {
    writeOldSlips();
    const struct {
        QString folder, killedAt;
    } runs[] = {
        {firm.folder.filePath("old"), "opitem.dbf"},
        {dataFolder(firm.session.folder).path(), QFileInfo(storePath(dataFolder(firm.session.folder))).fileName()},
    };
    for (const auto& [folder, killedAt] : runs) {
        SCOPED_TRACE(killedAt.toStdString());
        // The check runs in a child process, so that it can end in the middle of its work while
        // the test goes on and looks at what is left.
        const pid_t checking = fork();
        if (checking == 0) {
            struct KilledAtACopy : files::FolderWatch {
                QString file;
                void making(const QString&) override {}
                void moving(const QString&, const QString& to) override {
                    // Status 0 means that the move of the chosen file into `bak` was reached.
                    // _exit ends the process without destructors, as a kill would, so nothing gets
                    // tidied up.
                    if (to.contains("/bak/") && to.endsWith("/" + file, Qt::CaseInsensitive))
                        _exit(0);
                }
                void syncing(const QString&) override {}
            } killed;
            killed.file = killedAt;
            files::watchFolders(&killed);
            // An exception must not leave the child's branch, or the child would carry on with the
            // test beside its parent. It ends with status 1 instead, which the parent reports as
            // not killed where meant.
            try {
                checkUniqueness(firm.session, QDir(folder), {.headers = true, .lines = true});
            } catch (...) {
            }
            _exit(1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(checking, &status, 0), checking);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not killed where meant";
        // Stands for the next start of the program. The second round also needs `bak` to be empty
        // again.
        clearCutKeeping(firm.folder.path());
        EXPECT_EQ(QDir(firm.folder.filePath("bak")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }
}

TEST_F(Reindex, MakesTheKeysOfAFolderUnique) {
    type("nowhere").expect("確定檢核nowhere資料", Answer::yes).expect("資料儲存位置錯誤").click("惟一性檢核");

    writeOldSlips();
    const QString lines = firm.folder.filePath("old/opitem.dbf");
    // With its number read as 0, C sorts before A and B, so S2 becomes C 1, A 2, B 3 and not A, B,
    // C.
    const auto damaged = contentOf(lines).replace("7.0", "X.0"); // the first line, which goes first as a 0
    putFile(lines, damaged);
    type("old").click("headerpass").expect("確定檢核", Answer::yes).expect("資料檢核完成").click("惟一性檢核");
    const WorkTable headers = dbf::read(firm.folder.filePath("old/OUTP.DBF"));
    // Four of five records: the deleted one is gone, but with headerpass clicked the duplicate S2
    // stays, and both S2 headers get 3 as their highest id.
    ASSERT_EQ(headers.size(), 4);
    // A column that the schema does not know has to survive the rewriting of the file.
    EXPECT_EQ(headers[0].value("gone"), Value("留"));
    EXPECT_EQ(headers[0][outp::imaxno], 3);
    EXPECT_EQ(headers[2][outp::imaxno], 3);
    QStringList renumbered;
    for (const Row& line : dbf::read(lines))
        renumbered << line[opitem::goodno] + " " + line.value(opitem::pkno.name).toText();
    EXPECT_EQ(renumbered, QStringList({"C 1", "A 2", "B 3", "D 1"}));
    // The copy has to hold the file as it was, unreadable value included.
    EXPECT_EQ(contentOf(firm.lastKept().filePath("opitem.dbf")), damaged);
    EXPECT_TRUE(droppedList().contains(R"("opitem","無法讀取,改為0","第 1 筆 line_no=X.0")"));

    saveSlip(firm.session, slipOf(1));
    firm.add(opitem::table, {{opitem::tradeno, "孤兒"}});
    // "data" means the firm's own store. The three lines of the saved slip keep their ids, and the
    // line without a header goes to the list.
    type("data").expect("確定檢核", Answer::yes).expect("資料檢核完成").click("惟一性檢核");
    EXPECT_EQ(stored({opitem::pkno}), QStringList({"1", "2", "3"}));
    EXPECT_TRUE(droppedList().contains("孤兒"));
}

} // namespace
} // namespace qnvex::app
