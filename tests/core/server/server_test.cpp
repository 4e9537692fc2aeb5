/*
 * Tests the books on a PostgreSQL server: how its tables are made and brought up to date, how
 * texts are ordered there, and how numbers, scripts, settings and the log use it. A test points
 * the firm's session at a new database, and the first call of onServer() connects and gives the
 * database its structure. Rows go in through the Store inside a transaction, while runOnServer
 * sends plain SQL to look behind the Store or to damage the structure on purpose. The digest in
 * pub_structure decides whether a later connection looks for what is lacking.
 */
#include "core/numbering/kinds.h"
#include "core/scripts/library.h"
#include "core/session/activity_log.h"
#include "core/settings/server.h"
#include "core/settings/system.h"
#include "platform/store/cursor.h"
#include "platform/store/folder_lock.h"
#include "schema/tables/baseqno.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/updated_in_place.h"
#include "support/server_firm.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

struct OnServer : testing::Test {
    void SetUp() override {
        NEEDS_TEST_SERVER();
        bindLibrary(script, firm.session);
    }

    TestFirm firm;
    Script script;
};

TEST_F(OnServer, AnEmptyDatabaseGetsEveryTableAndRunsEveryView) {
    pointAt(firm.session, newTestDatabase());
    Store& server = firm.session.onServer().store;
    // A row that has every column, filled wherever it could be a key.
    std::vector<ColumnDef> columns;
    // The columns of all tables go into one row, so the same row can be inserted into each table
    // and also serve the views as the record they refer to.
    for (const Database& database : databases())
        for (const TableDef* table : database.tables)
            columns.insert(columns.end(), table->columns.begin(), table->columns.end());
    Row ones(Shape::of(columns));
    // Dates get a real day, numbers with decimals get 0 and everything else gets 1, so keys have
    // the same value in every table and joins between them find a match.
    for (const ColumnDef& column : ones.shape()->columns())
        ones.set(column, column.kind == Kind::date ? Value(Date(2024, 3, 5)) : column.decimals > 0 ? 0 : 1);

    for (const Database& database : databases()) {
        for (const TableDef* table : database.tables)
            transacted(server, [&] { server.insert(*table, ones); });
        for (const ViewDef* view : database.views) {
            // Caught for each view, so that one failing view is reported by its name and the
            // others still run.
            try {
                Cursor rows(server, from(*view, {"1", {true, "1"}, ones}));
                // The result does not matter here. Fetching is what makes the server run the view,
                // and a second row is asked for only if there was a first.
                rows.first() && rows.next();
            } catch (const StoreError& failure) {
                ADD_FAILURE() << view->name.view() << ": " << failure.what();
            }
        }
    }
}

TEST_F(OnServer, TheFirstConnectionOfARunAddsWhatTheServerLacksWholeOrNotAtAll) {
    const ServerLogin login = newTestDatabase();
    // Each call is a run of its own with a new firm, because the structure is checked at the first
    // connection of a run. The firm of the fixture stays connected beside it to see what the run
    // did.
    const auto connect = [&] {
        TestFirm run;
        pointAt(run.session, login);
        run.session.onServer();
    };
    pointAt(firm.session, login);
    Store& server = firm.session.onServer().store;
    // This row is there before the columns are dropped, so that the end of the test can tell what
    // an existing row gets in columns added later.
    transacted(server, [&] {
        server.insert(goods::table, Row(goods::table).set(goods::goodno, "A").set(goods::goodname, "螺絲"));
    });
    const auto columnsOfGoods = [&] { return runOnServer(server, "SELECT goodno, goodname, quantity FROM goods"); };
    // As an older program left it: without a table, nor two columns of another.
    for (const char* older : {"DROP TABLE opitem", "ALTER TABLE goods DROP COLUMN goodname",
                              "ALTER TABLE goods DROP COLUMN quantity", "UPDATE pub_structure SET digest = 'older'"})
        runOnServer(server, older);
    // A check of the same name stands in the way of the second column, after the table and the first are made.
    runOnServer(server, R"(ALTER TABLE goods ADD CONSTRAINT "goods.quantity" CHECK (true))");
    EXPECT_THROW(connect(), StoreError);
    // PostgreSQL can roll back changes of structure, so the failure at the second column also
    // undoes the table and the first column made before it.
    EXPECT_FALSE(server.hasTable(opitem::table.name));
    EXPECT_THROW(columnsOfGoods(), StoreError);
    // The digest must stay as it was. If it were renewed here, the next run would take the
    // structure for complete and never add the rest.
    EXPECT_EQ(runOnServer(server, "SELECT digest FROM pub_structure")[0].at(0), "older");

    runOnServer(server, R"(ALTER TABLE goods DROP CONSTRAINT "goods.quantity")");
    connect();
    EXPECT_TRUE(server.hasTable(opitem::table.name));
    const WorkTable goods = columnsOfGoods();
    ASSERT_EQ(goods.size(), 1);
    EXPECT_EQ(goods[0].at(0), "A");
    // The old values went with the dropped columns. The row itself stays, and the columns come
    // back filled with their blanks, an empty text and 0, not with null.
    EXPECT_EQ(goods[0].at(1), "");
    EXPECT_EQ(goods[0].at(2), 0);
    // A run that finds the server as it left it adds nothing, even where somebody took something away by hand.
    runOnServer(server, "DROP TABLE opitem");
    connect();
    EXPECT_FALSE(server.hasTable(opitem::table.name));
    // With true as the last argument the structure is looked through even though the digest
    // matches, and the one dropped table is made again.
    EXPECT_EQ(updateServerStructure(server, firm.prompter, true).tables, 1);
    EXPECT_TRUE(server.hasTable(opitem::table.name));
}

// The tables whose rows the saves change where they stand keep room in their pages, in new books and, through the
// update, in books whose tables were made packed full; the rows there stay as they were.
TEST_F(OnServer, TheTablesUpdatedInPlaceKeepRoomInNewBooksAndInBooksUpdated) {
    // With no such tables the comparisons below would hold between two empty sets and prove
    // nothing.
    ASSERT_FALSE(tablesUpdatedInPlace().empty());
    std::set<std::string> inPlace;
    // The server keeps the names in lower case, so they are lowered here to compare equal with
    // relname.
    for (const TableDef* table : tablesUpdatedInPlace())
        inPlace.insert(table->name.toString().toLower().toStdString());
    pointAt(firm.session, newTestDatabase());
    Store& server = firm.session.onServer().store;
    const auto roomy = [&] {
        std::set<std::string> found;
        for (const Row& row : runOnServer(server, "SELECT relname FROM pg_class WHERE reloptions @> '{fillfactor=90}'"))
            found.insert(row.at(0).toText().toStdString());
        return found;
    };
    EXPECT_EQ(roomy(), inPlace);

    // A row stored before the setting is taken away, to show at the end that the update leaves
    // data alone.
    transacted(server,
               [&] { server.insert(goods::table, Row(goods::table).set(goods::goodno, "A").set(goods::quantity, 2)); });
    for (const std::string& table : inPlace)
        runOnServer(server, "ALTER TABLE \"" + table + "\" RESET (fillfactor)");
    // Without this the digest would still match and the update would have no reason to look at the
    // tables.
    runOnServer(server, "UPDATE pub_structure SET digest = 'older'");
    // Makes sure that the reset worked, as otherwise the last comparison would pass without any
    // update.
    ASSERT_EQ(roomy(), std::set<std::string>());
    // No table is made, so the count is 0, although the update does change how existing tables are
    // stored.
    EXPECT_EQ(updateServerStructure(server, firm.prompter).tables, 0);
    EXPECT_EQ(roomy(), inPlace);
    EXPECT_EQ(server.value(goods::quantity, from(goods::table).where(goods::goodno == "A")), 2);
}

TEST_F(OnServer, WhatIsAddedToTablesFromBeforeTextsHadAnOrderKeepsTheirsSoThatTheyCompare) {
    const ServerLogin login = newTestDatabase();
    {
        // The block closes this connection before the firm opens its own, so the tables are found
        // as an older program would leave them.
        Store older(std::make_unique<OdbcConnection>(login));
        runOnServer(older, R"(CREATE TABLE sysinit (prgname varchar(40) COLLATE "C" NOT NULL DEFAULT ''))");
        runOnServer(older, R"(CREATE TABLE goods (goodno varchar(20) COLLATE "C" NOT NULL DEFAULT '',)"
                           R"( "_id" bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY))");
    }
    pointAt(firm.session, login);
    Store& server = firm.session.onServer().store;
    for (const char* code : {"b", "B"})
        transacted(server, [&] {
            server.insert(goods::table, Row(goods::table).set(goods::goodno, code).set(goods::goodname, code));
        });
    // PostgreSQL refuses to compare two columns whose collations differ. goodname is added by the
    // update beside the old goodno, so this query runs only if the new column took over the
    // collation "C".
    EXPECT_EQ(runOnServer(server, "SELECT count(*) FROM goods WHERE goodno = goodname")[0].at(0), 2);
    const WorkTable named = server.fetch(from(goods::table).orderBy({goods::goodname}));
    // In that collation B, code 66, comes before b, code 98, although b was stored first.
    EXPECT_EQ(named[0][goods::goodname] + named[1][goods::goodname], "Bb");
}

// Books that an earlier version made order their texts in the collation alone, and have no function of the file's
// order: the update gives them one, and the indexes over it, before anything reads them.
TEST_F(OnServer, BooksMadeBeforeTextsHadTheOrderOfTheFileGetItByTheUpdate) {
    const ServerLogin login = newTestDatabase();
    {
        Store older(std::make_unique<OdbcConnection>(login));
        createServerTable(older, ctm::table);
        // CASCADE also drops the indexes built over the function, which leaves the table with its
        // plain collation only.
        runOnServer(older, "DROP FUNCTION IF EXISTS qnvex_order(text) CASCADE");
        runOnServer(older, "DROP AGGREGATE IF EXISTS qnvex_least(text), qnvex_greatest(text)");
    }
    pointAt(firm.session, login);
    Store& server = firm.session.onServer().store;
    // Stored out of order, with characters for which the two orders differ: by code point ㄅ
    // (U+3105) comes before the full-width １ (U+FF11), in the order of the file it comes after.
    for (const char* code : {"ㄅ1", "b1", "１號", "B1"})
        transacted(server, [&] { return server.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, code)); });
    const auto codes = [&](const Condition& condition) {
        QStringList listed;
        for (const Row& row : server.fetch(from(ctm::table).where(condition).orderBy({ctm::ctmno})))
            listed << row[ctm::ctmno];
        return listed.join(u' ');
    };
    EXPECT_EQ(codes({}), "B1 b1 １號 ㄅ1");
    // A range must follow the same order as the sort. B1 lies before b and ㄅ1 after １號, so both
    // are left out.
    EXPECT_EQ(codes(between(ctm::ctmno, "b", "１號")), "b1 １號");
    // The least and the greatest follow it too. By code point the greatest would be １號. The two
    // results borrow the columns ctmno and ctmname.
    const Row extremes = server.firstOrBlank(
        from(ctm::table).select({{ctm::ctmno, sql::min(ctm::ctmno)}, {ctm::ctmname, sql::max(ctm::ctmno)}}));
    EXPECT_EQ(extremes[ctm::ctmno] + " " + extremes[ctm::ctmname], "B1 ㄅ1");
    const QString indexes = "SELECT count(*) FROM pg_indexes WHERE tablename = 'ctm' AND indexdef LIKE '%qnvex_order%'";
    // The order alone would also work without an index, only slower, so the indexes are looked for
    // by name of the function.
    EXPECT_GT(runOnServer(server, indexes.toStdString())[0].at(0).toDecimal(), 0);
}

TEST_F(OnServer, NumbersGoOnAfterTheHighestStoredThere) {
    Store& server = giveServer(firm, {&ctm::table, &baseqno::table});
    // Only C00001 and C00003 count. C-0009 has no plain number after its head and c00007 has
    // another head, as case matters, so the next is C00004 and not C00008 or C00010.
    for (const char* code : {"C00001", "C00003", "C-0009", "c00007"})
        transacted(server, [&] { server.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, code)); });
    const NumberedKind& customers = numberedKind(Numbered::customer);
    firm.settings.set(*customers.modeSetting, 0);
    firm.settings.set(*customers.headSetting, "C");
    EXPECT_EQ(Numbering(firm.session.onServer(), Numbered::customer).preview(), "C00004");
}

TEST_F(OnServer, TheBooksThereAreReachedAsTheRunOnThisWorkstationIs) {
    FolderLock lock(firm.folder.path());
    firm.session.folderLock = &lock;
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    EXPECT_TRUE(books.isOnServer());
    // Maintenance on the books holds the data folder alone as the run's lock.
    EXPECT_EQ(books.folderLock, &lock);
    // The session of the books answers for itself, and local() leads back to the workstation, so
    // code that holds either one can reach the other.
    EXPECT_EQ(&books.books(), &books);
    EXPECT_EQ(&books.local(), &firm.session);
    // Until somebody has logged in, the server is not reached.
    firm.session.awaitsLogin = true;
    EXPECT_EQ(&firm.session.books(), &firm.session);
}

TEST_F(OnServer, ScriptsLookUpAndWrite) {
    Store& server = giveServer(firm, {&goods::table});
    transacted(server, [&] {
        server.insert(goods::table, Row(goods::table).set(goods::goodno, "A'1").set(goods::quantity, 2.5_d));
    });
    // The scripts below open their own connection with getcnt, so they need the server's name and
    // database as variables.
    script.bind("host", firm.settings[setting::serverName]);
    script.bind("database", firm.settings[setting::serverDatabase]);
    // The box belongs to getcnt with the database 'none', which also returns -1.
    firm.prompter.expect("通道無法建立,請重新進入");
    // The quote in A'1 must not end the text in the SQL, and 2.50001 must still find the stored
    // 2.5. A missing row and a null both give the blank of the column's type: a space for text, 0
    // for a number. The five calls of the transaction each count 1, which makes 5. 'dropped' comes
    // after the commit and is given up by the last call; as it also sorts after 'B', the next
    // query would list it if it had stayed.
    const std::pair<const char*, Value> cases[] = {
        {R"(getsqlname("A'1", 'goods', 'goodno', 'goodno, quantity', 'quantity'))", 2.5_d},
        {R"(get2sqlname("A'1", 2.50001, 'goods', 'goodno', 'quantity', 'goodno', 'goodno'))", "A'1"},
        {"getsqlname('none', 'goods', 'goodno', 'goodname', 'goodname')", " "},
        {"getsqlname('none', 'goods', 'goodno', 'quantity', 'quantity')", 0},
        {R"(getsqlname("A'1", 'goods', 'goodno', 'CAST(NULL AS numeric) AS q', 'q'))", 0},
        {R"(getsqlname("A'1", 'goods', 'goodno', 'CAST(NULL AS varchar(5)) AS t', 't'))", " "},
        {"sqlrun('nonsense')", false},
        {"getcnt(host, 'none')", -1},
        {"h = _xconnectionid = getcnt(host, database); add = n => sqlrun('INSERT INTO goods (goodno) VALUES (?)', n);"
         "sqlsettrans(h, 2) + add('kept') + sqlsetcomi(h) + add('dropped') + sqlsettrans(h, 1)",
         5},
        {"sqlrun('SELECT goodno FROM goods WHERE goodno > ?', 'B', 'found'); found.map(r => r.goodno).join()", "kept"},
    };
    for (const auto& [source, result] : cases)
        EXPECT_EQ(script.run(source), result) << source;
}

TEST_F(OnServer, AFailedLookUpPausesCanBeStoppedAndIsNotABlank) {
    // Nothing answers at this address, so each attempt to connect fails.
    pointAt(firm.session, {"127.0.0.1,1", "none", "a", "b", "PostgreSQL Unicode"});
    // With 3 attempts allowed there are 2 pauses between them. With 0 there is no limit: the
    // patience of 4 lasts for four pauses, the fifth is cut short, and that ends the look-up after
    // 5 attempts.
    for (const auto& [allowed, patience, attempts] : {std::tuple{3, 100, 3}, {0, 4, 5}}) {
        firm.settings.set(setting::lookUpAttempts, allowed);
        firm.prompter.patience = patience;
        firm.prompter.progressTexts.clear();
        // Null, and not the space that a missing row gives, so that a script can tell a failed
        // look-up from an unknown code.
        EXPECT_TRUE(script.run("getsqlname('A', 'goods', 'goodno', 'goodname', 'goodname')").isNull());
        EXPECT_EQ(firm.prompter.progressTexts.count("遠端存取中.........#3"), attempts);
        // A pause between two attempts only, or the one that the person cut short.
        EXPECT_EQ(patience - firm.prompter.patience, attempts - (allowed > 0 ? 1 : 0));
    }
    EXPECT_EQ(getsqlmark(firm.session, "qnvex"), -1);
    firm.settings.set(setting::activityLog, true);
    firm.prompter.expect("LOG通道無法建立");
    script.run("insertlog('a', 'b', 'c', '', '', '', 'SQL')");
}

TEST_F(OnServer, SettingsStringsAreKeptByProgram) {
    giveServer(firm, {});
    // A program without a kept string gives -2, while a server that cannot be reached gives -1.
    // The quote in the name must pass as part of the text.
    EXPECT_EQ(getsqlmark(firm.session, "qn'vex"), -2);
    // Only certain columns can be saved to; sysmark1 is not one of them and gives -4.
    EXPECT_EQ(savesqlmark(firm.session, "qn'vex", "sysmark1"), -4);
    firm.settings.setMark({'a', 3, 4}, "大同");
    EXPECT_EQ(savesqlmark(firm.session, "qn'vex", "sysmark"), 1);
    EXPECT_EQ(savesqlmark(firm.session, "qn'vex", "sysmarka"), 1);
    firm.settings.setMark({'a', 3, 4}, "");
    firm.settings.setMark({'2', 1, 1}, "7");
    // Loading brings back the mark cleared above. The 7 was set after saving and is not on the
    // server, and loading must not blank it.
    EXPECT_EQ(getsqlmark(firm.session, "qn'vex"), 1);
    EXPECT_EQ(firm.settings.getNmark("a", 3, 4) + firm.settings.get2mark(1, 1), "大同7");
}

TEST_F(OnServer, TheLogGoesByRouteAndSuffix) {
    Store& server = giveServer(firm, {});
    firm.settings.set(setting::activityLog, true);
    firm.settings.set(setting::serverLogSuffix, "tp");
    firm.session.insertlog({.number = "local"});
    {
        const Transaction dropped(server);
        // The transaction around this entry is never committed, yet the entry is found below, so
        // the log does not depend on the work it reports.
        firm.session.onServer().insertlog({.number = "it's"});
    }
    // The suffix given in the call goes before the one in the settings, so this entry goes to
    // syszrlog_kh and not to syszrlog_tp.
    script.run("insertlog('', 'own', '', '', '', 'kh', 'SQL')");
    // Just the entry made through the workstation's own session is here; the two for the server
    // leave no copy.
    EXPECT_EQ(firm.store.count(from(syszrlog::table)), 1);
    EXPECT_EQ(runOnServer(server, "SELECT tradeno FROM syszrlog_tp")[0].at(0), "it's");
    EXPECT_EQ(runOnServer(server, "SELECT tradeno FROM syszrlog_kh")[0].at(0), "own");
}

} // namespace
} // namespace qnvex
