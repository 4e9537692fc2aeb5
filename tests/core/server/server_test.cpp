#include "core/scripts/library.h"
#include "core/session/activity_log.h"
#include "core/settings/server.h"
#include "core/settings/system.h"
#include "platform/store/cursor.h"
#include "platform/store/folder_lock.h"
#include "schema/tables/goods.h"
#include "support/server_firm.h"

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
    for (const Database& database : databases())
        for (const TableDef* table : database.tables)
            columns.insert(columns.end(), table->columns.begin(), table->columns.end());
    Row ones(Shape::of(columns));
    for (const ColumnDef& column : ones.shape()->columns())
        ones.set(column, column.kind == Kind::date ? Value(Date(2024, 3, 5)) : column.decimals > 0 ? 0 : 1);

    for (const Database& database : databases()) {
        for (const TableDef* table : database.tables)
            server.insert(*table, ones);
        for (const ViewDef* view : database.views) {
            try {
                Cursor rows(server, from(*view, {"1", {true, "1"}, ones}));
                rows.first() && rows.next();
            } catch (const StoreError& failure) {
                ADD_FAILURE() << view->name.view() << ": " << failure.what();
            }
        }
    }
}

TEST_F(OnServer, TheBooksThereAreReachedAsTheRunOnThisWorkstationIs) {
    FolderLock lock(firm.folder.path());
    firm.session.folderLock = &lock;
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    EXPECT_TRUE(books.isOnServer());
    // Maintenance on the books holds the data folder alone as the run's lock.
    EXPECT_EQ(books.folderLock, &lock);
    EXPECT_EQ(&books.books(), &books);
    EXPECT_EQ(&books.local(), &firm.session);
    // Until somebody has logged in, the server is not reached.
    firm.session.awaitsLogin = true;
    EXPECT_EQ(&firm.session.books(), &firm.session);
}

TEST_F(OnServer, ScriptsLookUpAndWrite) {
    Store& server = giveServer(firm, {&goods::table});
    server.insert(goods::table, Row(goods::table).set(goods::goodno, "A'1").set(goods::quantity, 2.5_d));
    script.bind("host", firm.settings[setting::serverName]);
    script.bind("database", firm.settings[setting::serverDatabase]);
    firm.prompter.expect("通道無法建立,請重新進入");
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
    pointAt(firm.session, {"127.0.0.1,1", "none", "a", "b", "PostgreSQL Unicode"});
    for (const auto& [allowed, patience, attempts] : {std::tuple{3, 100, 3}, {0, 4, 5}}) {
        firm.settings.set(setting::lookUpAttempts, allowed);
        firm.prompter.patience = patience;
        firm.prompter.progressTexts.clear();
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
    EXPECT_EQ(getsqlmark(firm.session, "qn'vex"), -2);
    EXPECT_EQ(savesqlmark(firm.session, "qn'vex", "sysmark1"), -4);
    firm.settings.setMark({'a', 3, 4}, "大同");
    EXPECT_EQ(savesqlmark(firm.session, "qn'vex", "sysmark"), 1);
    EXPECT_EQ(savesqlmark(firm.session, "qn'vex", "sysmarka"), 1);
    firm.settings.setMark({'a', 3, 4}, "");
    firm.settings.setMark({'2', 1, 1}, "7");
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
        firm.session.onServer().insertlog({.number = "it's"});
    }
    script.run("insertlog('', 'own', '', '', '', 'kh', 'SQL')");
    EXPECT_EQ(firm.store.count(from(syszrlog::table)), 1);
    EXPECT_EQ(runOnServer(server, "SELECT tradeno FROM syszrlog_tp")[0].at(0), "it's");
    EXPECT_EQ(runOnServer(server, "SELECT tradeno FROM syszrlog_kh")[0].at(0), "own");
}

} // namespace
} // namespace qnvex
