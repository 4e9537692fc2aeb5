// Two firms that trade their sets through an FTP server on this machine, by keys: one sends, the other fetches and
// stores through the set import.

#include "app/exchange/transfers/file_transfer.h"
#include "app/forms.h"
#include "core/session/activity_log.h"
#include "core/settings/file_transfer.h"
#include "core/settings/system.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "support/files.h"
#include "support/ftp_server.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"
#include "table_content.h"

#include <QLabel>

#include <gmock/gmock.h>

namespace qnvex::app::exchange {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// A slip of December with two lines, a lot line and memos, and one of November, each with the keyer, the group, the
/// accounts month and the time that a slip typed at the slip form has.
void addSlips(TestFirm& firm) {
    // Stores a slip's head and one line together under the same number. 3 x 100 makes 300, and 315
    // is that with 5% tax.
    const auto slip = [&](const QString& number, const Date& day) {
        firm.add(outp::table, {{outp::tradeno, number},
                               {outp::tradedate, day},
                               {outp::ctmno, "C1"},
                               {outp::stno, "A"},
                               {outp::amount, 300},
                               {outp::tamount, 315},
                               {outp::rem, "備註:" + number},
                               {outp::erpuser, "SA"},
                               {outp::dtgno, "B"},
                               {outp::monthsec, "1312"},
                               {outp::tradetime, "09:00"}});
        firm.add(opitem::table, {{opitem::tradeno, number},
                                 {opitem::pkno, 1},
                                 {opitem::tradedate, day},
                                 {opitem::ctmno, "C1"},
                                 {opitem::goodno, "G1"},
                                 {opitem::tradeqty, 3},
                                 {opitem::saleprice, 100},
                                 {opitem::gamount, 300},
                                 {opitem::rem1, "許功蓋"}});
    };
    slip("S1", Date(2024, 12, 2));
    firm.add(opitembl::table, {{opitembl::tradeno, "S1"},
                               {opitembl::pkno, 1},
                               {opitembl::tradedate, Date(2024, 12, 2)},
                               {opitembl::goodno, "G1"},
                               {opitembl::stno, "A"},
                               {opitembl::lotno, "L-甲"},
                               {opitembl::tradeqty, 3}});
    // One day before the period that the tests send, so it shows whether the period's first day is
    // respected.
    slip("S0", Date(2024, 11, 30));
}

/// Each firm names the server, the account and a folder there in its settings, and keeps the password in a profile
/// of its own.
void nameServer(TestFirm& firm, const FtpServer& server) {
    firm.settings.set(setting::transferServer, server.address());
    firm.settings.set(setting::transferAccount, "clerk");
    firm.settings.set(setting::transferTarget, "交換/台北");
    firm.settings.set(setting::activityLog, true);
    // Handed out once: the prompter no longer holds it after it was asked for. The tests use this
    // to tell whether a run asked for the password or used the kept one.
    firm.prompter.password = "s3cret";
}

struct FileTransfers : testing::Test {
    FileTransfers() {
        // Only the source gets slips. The target has just the customer, the goods and the
        // warehouse that the slips name, so the slips found in it later must have come by the
        // transfer.
        addSlips(source);
        target.add(ctm::table, {{ctm::ctmno, "C1"}});
        target.add(goods::table, {{goods::goodno, "G1"}});
        target.add(stock::table, {{stock::stno, "A"}});
        for (TestFirm* firm : {&source, &target})
            nameServer(*firm, server);
        // Sends whatever is kept in the user's profile to a temporary folder, so the password
        // never reaches the profile of whoever runs the tests. The variable holds for the whole
        // process, which is why the destructor takes it away again.
        qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
    }
    ~FileTransfers() override { qunsetenv("XDG_CONFIG_HOME"); }

    // Sends the slips of December by keys and expects a message containing the given outcome. S0
    // of 30 November lies outside the period. Each call opens a new clerk, so what carries over
    // between two calls is what the firm has kept.
    void uploadDecember(const QString& outcome) {
        Clerk clerk(source, registerFileTransfers);
        clerk.open("updsys").fill("setkind", "1").fill("tradedate", "2024/12/01").fill("tradedate_to", "2024/12/31");
        clerk.photograph().expect(outcome).click("cmdupload");
    }

    /// What the transfers wrote into the activity log, a row each: what happened and the remark.
    std::vector<std::string> logged(TestFirm& firm) {
        crtzrlog(firm.store);
        std::vector<std::string> rows;
        // In the order of writing. Rows without a mark are passed over, so other entries in the
        // log do not disturb the comparison.
        for (const Row& row : firm.store.fetch(from(syszrlog::table).orderBy({rowId(syszrlog::table)})))
            if (!row[syszrlog::okmark].isEmpty())
                rows.push_back((row[syszrlog::okmark] + " " + row[syszrlog::rem]).toStdString());
        return rows;
    }

    FtpServer server;
    QTemporaryDir profile;
    TestFirm source, target;
};

TEST_F(FileTransfers, ASetOfAPeriodGoesUpAndIsStoredByTheFirmThatFetchesIt) {
    // The names carry the last day of the period, 2024/12/31. The first two tables have an FPT
    // file for their memos beside the DBF, and the third has none.
    uploadDecember("銷貨資料上傳成功: K241231A1.DBF、K241231A1.FPT、K241231A2.DBF、K241231A2.FPT、K241231A3.DBF");
    // The files are on the server and also stay in the sender's own ftp folder.
    for (const char* file : {"K241231A1.DBF", "K241231A1.FPT", "K241231A2.DBF", "K241231A2.FPT", "K241231A3.DBF"}) {
        EXPECT_TRUE(QFile::exists(server.pathOf(QString("交換/台北/") + file))) << file;
        EXPECT_TRUE(QFile::exists(source.folder.filePath(QString("ftp/") + file))) << file;
    }

    // An empty period sends nothing, and says so.
    Clerk empty(source, registerFileTransfers);
    empty.open("updsys").fill("tradedate", "2025/01/01").expect("無此資料").click("cmdupload");
    EXPECT_FALSE(QFile::exists(source.folder.filePath("ftp/K250101A1.DBF")));

    // The password was asked for once.
    EXPECT_FALSE(source.prompter.password);
    // The prompter has no password left to give, so this second run can only succeed with the one
    // kept from the first.
    uploadDecember("銷貨資料上傳成功");

    // The other firm finds the set among files of other kinds, and stores it as the set import does.
    putFile(server.pathOf("交換/台北/R241231A1.DBF"), "銷退");
    // Neither this text nor the R file of the same day may appear in the list for kind 1. The set
    // itself shows as one row, under the name of its first file.
    putFile(server.pathOf("交換/台北/說明.txt"), "說明");
    Clerk clerk(target, registerFileTransfers);
    clerk.open("downsys").fill("setkind", "1").click("cmdlist");
    EXPECT_THAT(clerk.column("filename"), ElementsAre("K241231A1.DBF"));
    EXPECT_TRUE(clerk.sees("pricing"));
    clerk.photograph().expect("匯入存檔成功!").click("cmddownload");
    // Takes the November slip out of the source, because it was never sent. After that the three
    // tables can be compared whole.
    transacted(source.store, [&] {
        source.store.remove(outp::table, outp::tradeno == "S0");
        source.store.remove(opitem::table, opitem::tradeno == "S0");
    });
    for (const TableDef* table : {&outp::table, &opitem::table, &opitembl::table})
        EXPECT_EQ(contentOf(target.store, *table), contentOf(source.store, *table))
            << table->name.toString().toStdString();

    // Two entries for the two uploads that went through. The attempt with the empty period left
    // none.
    EXPECT_THAT(logged(source), ElementsAre(HasSubstr("上傳 銷貨資料 K241231A1.DBF K241231A1.FPT"), HasSubstr("上傳")));
    EXPECT_THAT(logged(target), ElementsAre("下載匯入 銷貨資料 K241231A1.DBF"));
    // Customers come as they are: their set has no prices to fetch afresh.
    clerk.fill("setkind", "8");
    EXPECT_FALSE(clerk.sees("pricing"));
}

TEST_F(FileTransfers, TheWizardSendsTheFolderAndFetchesItAndTellsEachFileThatFails) {
    putFile(source.folder.filePath("ftp/價目表.txt"), "新價");
    putFile(source.folder.filePath("ftp/K241231A1.DBF"), "set");
    // A folder inside the ftp folder is not sent, so the question below speaks of 2 files.
    QDir().mkpath(source.folder.filePath("ftp/下層"));
    Clerk sender(source, registerFileTransfers);
    sender.open("wz_ftp").photograph();
    EXPECT_EQ(sender.text("ftpserver"), server.address());
    EXPECT_EQ(sender.text("ftptarget"), "交換/台北");
    sender.expect("共 2 個檔案將上傳至 " + server.address() + ",確定傳送?", Answer::yes);
    sender.expect("上傳完畢,已上傳 2 個檔案").click("cmdupload");
    EXPECT_THAT(sender.column("outcome"), ElementsAre("已上傳", "已上傳"));
    EXPECT_EQ(contentOf(server.pathOf("交換/台北/價目表.txt")), "新價");

    // A folder on the server is no file: it fails alone, and the run is told as a failure.
    QDir().mkpath(server.pathOf("交換/台北/舊檔"));
    Clerk fetcher(target, registerFileTransfers);
    fetcher.open("wz_ftp").expect("下載完畢,已下載 2 個檔案,1 個檔案下載失敗").click("cmddownload");
    fetcher.photograph();
    // Compared without regard to order, since the order of the server's listing is not what is
    // tested. The folder is listed as well, and its outcome is the one that reads 未下載.
    EXPECT_THAT(fetcher.column("filename"), testing::UnorderedElementsAre("K241231A1.DBF", "價目表.txt", "舊檔"));
    EXPECT_THAT(fetcher.column("outcome").join(u'|').toStdString(), HasSubstr("未下載"));
    EXPECT_EQ(contentOf(target.folder.filePath("ftp/價目表.txt")), "新價");
    EXPECT_EQ(contentOf(target.folder.filePath("ftp/K241231A1.DBF")), "set");
}

TEST_F(FileTransfers, APathThatClimbsOutOfItsFolderIsRefusedAndNothingIsWrittenThere) {
    QTemporaryDir elsewhere;
    // A link inside the firm's folder that leads out of it. A check of the path's text alone would
    // let it pass.
    ASSERT_TRUE(QFile::link(elsewhere.path(), source.folder.filePath("link")));
    // Covers the ways out one by one: up from the start, through the link, below the link, an
    // absolute path, and a path that begins inside and then climbs.
    for (const char* climbing : {"../outside", "link", "link/ftp", "/tmp/ftp", "ftp/../../x"}) {
        source.settings.set(setting::transferSource, climbing);
        uploadDecember("路徑須在資料夾");
    }
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(source.folder.filePath("../outside")));

    // Puts the local folder back to its default, so that the refusals below come from the remote
    // folder alone.
    source.settings.set(setting::transferSource, "");
    for (const char* climbing : {"../台中", "/etc", "交換/../../x"}) {
        source.settings.set(setting::transferTarget, climbing);
        uploadDecember("遠端資料夾不正確");
    }
    // Not even the folder 交換 was made on the server, although one of the refused paths begins with
    // it.
    EXPECT_THAT(QDir(server.home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), testing::IsEmpty());
    // The refusals came before the server was asked anything, so the password is still to be asked.
    EXPECT_TRUE(source.prompter.password);
}

TEST_F(FileTransfers, AWrongPasswordOrAServerThatIsNotThereIsAFailureWithItsReason) {
    source.prompter.password = "猜錯了";
    // 530 is the FTP reply for a login that is refused. It has to reach both the message and the
    // log, so the clerk can see the reason.
    uploadDecember("上傳失敗: Access denied: 530");
    EXPECT_THAT(logged(source), ElementsAre(HasSubstr("上傳失敗 銷貨資料 Access denied: 530")));
    // The log names the failure but must never contain the password that was typed.
    EXPECT_THAT(logged(source), testing::Each(testing::Not(HasSubstr("猜錯了"))));
    // It is not kept: the next run asks again.
    source.prompter.password = "s3cret";
    uploadDecember("銷貨資料上傳成功");

    target.settings.set(setting::transferServer, "127.0.0.1:1"); // nothing listens there
    Clerk clerk(target, registerFileTransfers);
    clerk.open("downsys").expect("無法取得遠端清單: ").click("cmdlist");
    // Without a list there is nothing to choose, so the download stays closed.
    EXPECT_FALSE(clerk.canUse("cmddownload"));
    // Given again because the failed listing used it up and a failed run does not keep it.
    target.prompter.password = "s3cret";
    clerk.open("wz_ftp").expect("下載失敗: ").click("cmddownload");
    EXPECT_THAT(clerk.column("filename"), testing::IsEmpty());
}

TEST_F(FileTransfers, OnTheServerRouteTheFetchedSetIsStoredThereAndTheFileIsLeftAlone) {
    NEEDS_TEST_SERVER();
    uploadDecember("銷貨資料上傳成功");
    Session& books = keepBooksIn(target.session, newTestDatabase());
    transacted(books.store, [&] {
        books.store.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, "C1"));
        // The list price of 40 differs from the slip's 100, so the stored price shows which of the
        // two was taken.
        books.store.insert(goods::table, Row(goods::table).set(goods::goodno, "G1").set(goods::listprice, Decimal(40)));
        books.store.insert(stock::table, Row(stock::table).set(stock::stno, "A"));
    });
    TouchedTables touched(target.store);
    Clerk clerk(target, registerFileTransfers);
    // The list comes before the choice of pricing, and the download needs both.
    clerk.open("downsys").fill("setkind", "1").click("cmdlist").fill("pricing", "2");
    clerk.expect("匯入存檔成功!").click("cmddownload");
    EXPECT_EQ(books.store.count(from(opitem::table).where(opitem::tradeno == "S1")), 1);
    // Priced afresh, as the import window prices them.
    EXPECT_EQ(books.store.value(opitem::saleprice, from(opitem::table)), Decimal(40));
    EXPECT_EQ(books.store.value(opitembl::lotno, from(opitembl::table)), "L-甲");
    // The activity log is the one table of the file that may change here. The slips, their lines
    // and the lots must not appear.
    EXPECT_THAT(touched.names(), testing::IsSubsetOf({"syszrlog"}));
}

TEST(FileTransferTime, TheWizardSendsAtTheTimeOfTheSettingsTodayOrTomorrow) {
    TestFirm firm;
    // One or two digits for the hour, no colon, and blanks around the time are all accepted. An
    // empty text, an hour of 25 or plain words give no time, and so no daily sending.
    const std::pair<const char*, std::optional<QTime>> typed[] = {
        {"", std::nullopt},        {"8:30", QTime(8, 30)},  {"08:30", QTime(8, 30)}, {"0830", QTime(8, 30)},
        {" 23:05 ", QTime(23, 5)}, {"25:00", std::nullopt}, {"早上", std::nullopt},
    };
    for (const auto& [text, time] : typed) {
        firm.settings.set(setting::transferTime, text);
        EXPECT_EQ(dailyTransferTime(firm.session), time) << text;
    }
    // The present is passed in, so the results do not hang on the clock of the machine. It is the
    // last day of a year, so "tomorrow" also crosses into the next one.
    const QDateTime now(QDate(2024, 12, 31), QTime(9, 0));
    EXPECT_EQ(msecondsUntil(QTime(9, 30), now), 30 * 60'000);
    // A time equal to now counts as passed and waits a full day. The result is thus not 0, which
    // would start a sending again at once.
    EXPECT_EQ(msecondsUntil(QTime(9, 0), now), 24 * 3'600'000);
    // 8:00 was an hour ago, so the wait is 24 - 1 = 23 hours.
    EXPECT_EQ(msecondsUntil(QTime(8, 0), now), 23 * 3'600'000);

    firm.settings.set(setting::transferTime, "17:30");
    Clerk clerk(firm, registerFileTransfers);
    clerk.open("wz_ftp");
    QStringList notes;
    // The note is looked for among the texts of all labels in the form, and the joined texts are
    // printed if it is not there.
    for (const QLabel* note : clerk.form().findChildren<QLabel*>())
        notes << note->text();
    EXPECT_TRUE(notes.contains("本視窗開啟時,每日 17:30 自動上傳本機資料夾之檔案")) << notes.join(u'|').toStdString();
}

} // namespace
} // namespace qnvex::app::exchange
