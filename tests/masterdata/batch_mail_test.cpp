/*
 * Sends mail and short messages to many partners from one form and compares what the local server
 * or gateway received with the outcome column and the activity log. A test chooses partners by
 * range or by register, previews them, and clicks okbtn, which asks for a yes to the count before
 * anything goes out. The password comes from the firm's prompter, so a test can change it between
 * two attempts. The fixtures hold partners that fail for different reasons, so that one failure
 * can be seen not to stop the rest.
 */
#include "core/session/activity_log.h"
#include "core/settings/short_messages.h"
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/post.h"
#include "schema/tables/psitem1.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/files.h"
#include "support/mail_server.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/touched_tables.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

/// Customers C1 to C5 with a good address, none, one that is no address, one the server refuses and another good one;
/// C9 lies outside the range that the tests choose.
struct BatchMail : testing::Test {
    BatchMail() {
        // The tests read the log through logged(), so logging is switched on before a form is
        // opened.
        firm.settings.set(setting::activityLog, true);
        firm.prompter.password = "s3cret";
        const std::pair<const char*, const char*> customers[]{{"C1", "a@shop.tw"},      {"C2", ""},
                                                              {"C3", "not an address"}, {"C4", "nobody@shop.tw"},
                                                              {"C5", "b@shop.tw"},      {"C9", "z@shop.tw"}};
        for (const auto& [code, address] : customers)
            firm.add(ctm::table, {{ctm::ctmno, code}, {ctm::ctmname, QString("客戶") + code}, {ctm::email, address}});
        // The content is short because the server's account of a mail spells it out, as in
        // 價目表.txt=新價.
        putFile(firm.folder.filePath("價目表.txt"), "新價");
    }

    // Fills in the form and previews it, but sends nothing: that takes a click on okbtn. A form
    // other than "mailctm" gets the supplier fields. The parameter `from` hides the query function
    // of the same name inside this method.
    Clerk& chooseAndWrite(const QString& form, const QString& from, const QString& to) {
        clerk.open(form).fill(form == "mailctm" ? "ctmno" : "supno", from);
        clerk.fill(form == "mailctm" ? "ctmno_to" : "supno_to", to).fill("mailfrom", "me@firm.tw");
        clerk.fill("subject", "一月份新價目").fill("body", "敬請參閱附件");
        return clerk.fill("attach", firm.folder.filePath("價目表.txt")).click("previewbtn");
    }

    /// Each row of the log of this form: the partner, what happened and the remark.
    QStringList logged(const QString& program) {
        crtzrlog(firm.store);
        QStringList rows;
        // Ordered by row id, so that tests can compare by position. The filter on okmark keeps
        // other entries of the same program out of the result.
        for (const Row& row :
             firm.store.fetch(from(syszrlog::table)
                                  .where(syszrlog::sysname == program &&
                                         oneOf(syszrlog::okmark, QStringList{"郵件已傳送", "郵件未傳送"}))
                                  .orderBy({rowId(syszrlog::table)})))
            rows << row[syszrlog::tradeno] + " " + row[syszrlog::okmark] + " " + row[syszrlog::rem];
        return rows;
    }

    // The server and the clerk are both built from firm, so it must stay the first member.
    TestFirm firm;
    MailServer server{firm};
    Clerk clerk{firm, masterdata::registerForms};
};

TEST_F(BatchMail, OneBadAddressStopsOnlyItsOwnMailAndEveryPartnerIsLogged) {
    chooseAndWrite("mailctm", "C1", "C5").photograph();
    EXPECT_THAT(clerk.column("ctmno"), ElementsAre("C1", "C2", "C3", "C4", "C5"));
    // Of five customers only C2 has no address, which leaves 4 to confirm. C3 is still counted,
    // since its bad address shows up only on sending. In the end C1 and C5 are sent, while C2, C3
    // and C4 are not: 2 and 3.
    clerk.expect("共 4 封郵件將傳送(1 位客戶無電子郵件地址不寄),確定傳送?", Answer::yes)
        .expect("傳送完畢,已傳送 2 封,未傳送 3 封")
        .click("okbtn")
        .photograph();

    // Each its own mail, with the attachment, and a copy to the sender.
    EXPECT_THAT(server.mailsSoFar(),
                UnorderedElementsAre(
                    "a@shop.tw|me@firm.tw|a@shop.tw|一月份新價目|no bcc|text/plain|敬請參閱附件|價目表.txt=新價",
                    "b@shop.tw|me@firm.tw|b@shop.tw|一月份新價目|no bcc|text/plain|敬請參閱附件|價目表.txt=新價"));
    const QStringList outcomes = clerk.column("outcome");
    // Stops the test here if rows are missing, because the lines below index up to 4.
    ASSERT_EQ(outcomes.size(), 5);
    EXPECT_EQ(outcomes[0], "已傳送");
    EXPECT_EQ(outcomes[1], "無電子郵件地址");
    // Only part of the text is compared, as the outcome says more than these words.
    EXPECT_THAT(outcomes[2].toStdString(), testing::HasSubstr("地址不正確"));
    EXPECT_THAT(outcomes[3].toStdString(), testing::HasSubstr("未傳送: 錯誤代號"));
    EXPECT_EQ(outcomes[4], "已傳送");

    // The remark is the address followed by the outcome. C2 has no address, so its remark is the
    // reason alone.
    const QStringList log = logged("客戶整批郵件發送");
    ASSERT_EQ(log.size(), 5);
    EXPECT_EQ(log[0], "C1 郵件已傳送 a@shop.tw 已傳送");
    EXPECT_EQ(log[1], "C2 郵件未傳送 無電子郵件地址");
    EXPECT_THAT(log[2].toStdString(), testing::StartsWith("C3 郵件未傳送 not an address 未傳送"));
    EXPECT_THAT(log[3].toStdString(), testing::StartsWith("C4 郵件未傳送 nobody@shop.tw 未傳送"));
    EXPECT_EQ(log[4], "C5 郵件已傳送 b@shop.tw 已傳送");
}

TEST_F(BatchMail, NothingIsSentWithoutTheClerksYesToTheCount) {
    chooseAndWrite("mailctm", "C1", "C1");
    // The range holds only C1, who has an address, so the question has no part about customers
    // left out.
    clerk.expect("共 1 封郵件將傳送,確定傳送?", Answer::no).click("okbtn");
    EXPECT_TRUE(server.mailsSoFar().isEmpty());
    // A no leaves no trace: neither a log row nor an outcome for the customer.
    EXPECT_TRUE(logged("客戶整批郵件發送").isEmpty());
    EXPECT_THAT(clerk.column("outcome"), ElementsAre(""));

    // Nor without a subject, or with an attachment that is not there.
    clerk.fill("subject", "").expect("請輸入主旨").click("okbtn");
    // The subject is put back first, so that the attachment is the only thing left to refuse.
    clerk.fill("subject", "一月份新價目").fill("attach", firm.folder.filePath("無.txt")).expect("附件檔案不存在");
    clerk.click("okbtn");
    EXPECT_TRUE(server.mailsSoFar().isEmpty());

    // A register without customers gives none, and says so.
    firm.add(post::table, {{post::tradeno, "M0"}, {post::datadate, firm.session.today()}});
    // M0 has a row in post but none in psitem1, so the preview finds no partners and okbtn goes
    // out of use.
    clerk.fill("tradeno", "M0").expect("無此資料").click("previewbtn");
    EXPECT_FALSE(clerk.canUse("okbtn"));
}

TEST_F(BatchMail, ARefusedLoginIsTheReasonOfEveryMailAndIsAskedForAgain) {
    firm.prompter.password = "wrong";
    chooseAndWrite("mailctm", "C1", "C5");
    clerk.expect("確定傳送?", Answer::yes).expect("已傳送 0 封,未傳送 5 封").click("okbtn");
    // C5 has a good address, so its failure can only come from the login.
    EXPECT_THAT(clerk.column("outcome")[4].toStdString(), testing::HasSubstr("錯誤代號 67"));
    EXPECT_TRUE(server.mailsSoFar().isEmpty());
    // The form stays open with the same rows. The second attempt succeeds only if the refused
    // password is not used again.
    firm.prompter.password = "s3cret";
    clerk.expect("確定傳送?", Answer::yes).expect("已傳送 2 封").click("okbtn");
}

TEST_F(BatchMail, SuppliersOrThePartnersOfABulkMailRegister) {
    firm.add(sup::table, {{sup::supno, "V1"}, {sup::supname, "永豐紙業"}, {sup::email, "v@paper.tw"}});
    firm.add(sup::table, {{sup::supno, "V2"}, {sup::supname, "大華"}});
    // Empty bounds leave the range open, so both suppliers appear. V2 was added without an address
    // and is listed but not mailed.
    chooseAndWrite("mailsup", "", "").photograph();
    EXPECT_THAT(clerk.column("supno"), ElementsAre("V1", "V2"));
    clerk.expect("共 1 封郵件將傳送(1 位廠商無電子郵件地址不寄)", Answer::yes).expect("已傳送 1 封").click("okbtn");
    const QStringList mails = server.mailsSoFar();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails[0].startsWith("v@paper.tw|me@firm.tw|v@paper.tw|")) << qPrintable(mails[0]);
    EXPECT_THAT(logged("廠商整批郵件發送"),
                ElementsAre("V1 郵件已傳送 v@paper.tw 已傳送", "V2 郵件未傳送 無電子郵件地址"));

    firm.add(post::table, {{post::tradeno, "M1"}, {post::datadate, firm.session.today()}});
    firm.add(psitem1::table, {{psitem1::tradeno, "M1"}, {psitem1::ctmno, "C5"}});
    // The helper has already previewed with open bounds. Filling in tradeno and previewing again
    // narrows the list to C5, the one partner of M1.
    chooseAndWrite("mailctm", "", "").fill("tradeno", "M1").click("previewbtn");
    EXPECT_THAT(clerk.column("ctmno"), ElementsAre("C5"));
}

TEST(BatchMailOnTheServerRoute, MailsTheServersCustomersAndLeavesTheFileAlone) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    // From here the books are in a database of their own, apart from firm.store. S1 is added only
    // there, so finding it in the preview shows which of the two the form reads.
    Store& books = keepBooksIn(firm.session, newTestDatabase()).store;
    transacted(books, [&] {
        books.insert(
            ctm::table,
            Row(ctm::table).set(ctm::ctmno, "S1").set(ctm::ctmname, "伺服器客戶").set(ctm::email, "s@shop.tw"));
    });
    firm.prompter.password = "s3cret";
    MailServer server(firm);
    // Created after the set-up and before the form is opened, so that it covers what the form does
    // and not the preparation.
    TouchedTables touched(firm.store);
    Clerk clerk{firm, masterdata::registerForms};

    clerk.open("mailctm").fill("mailfrom", "me@firm.tw").fill("subject", "通知").click("previewbtn");
    EXPECT_THAT(clerk.column("ctmno"), ElementsAre("S1"));
    clerk.expect("共 1 封郵件將傳送,確定傳送?", Answer::yes).expect("已傳送 1 封").click("okbtn");
    const QStringList mails = server.mailsSoFar();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails[0].startsWith("s@shop.tw|me@firm.tw|s@shop.tw|通知|")) << qPrintable(mails[0]);
    EXPECT_THAT(touched.names(), testing::IsEmpty());
}

/// The gateway of sms_gateway.py, named by the firm's settings with the account sms, and what it was posted.
struct ShortMessages : testing::Test {
    ShortMessages() {
        firm.settings.set(setting::activityLog, true);
        // The gateway has to run before its address can be set, because the first line it prints
        // is the port. The trim takes off the line end, which would spoil the URL.
        gateway.start("/usr/bin/python3", {sourcePath("tests/core/mail/sms_gateway.py")});
        firm.settings.set(setting::shortMessageGateway, "http://127.0.0.1:" + QString(nextLine().trimmed()) + "/send");
        firm.settings.set(setting::shortMessageAccount, "sms");
        // A reply counts as sent by this setting. The answer ERROR 21 for C4 comes with status 200
        // and is still a failure.
        firm.settings.set(setting::shortMessageSentReply, "OK");
        // Puts per-user configuration inside the test's own folder. The variable holds for the
        // whole process, so the destructor removes it again.
        qputenv("XDG_CONFIG_HOME", firm.folder.filePath("profile").toLocal8Bit());
        // One number with dashes, none, one without digits, one that the gateway refuses and one
        // with spaces. Dashes and spaces are gone by the time a number is posted: 0912-345-678
        // arrives as 0912345678.
        const std::pair<const char*, const char*> customers[]{
            {"C1", "0912-345-678"}, {"C2", ""}, {"C3", "無號碼"}, {"C4", "0900000000"}, {"C5", "0922 333 444"}};
        for (const auto& [code, mobile] : customers)
            firm.add(ctm::table, {{ctm::ctmno, code}, {ctm::ctmname, QString("客戶") + code}, {ctm::mobtel, mobile}});
    }
    ~ShortMessages() override {
        gateway.kill();
        // kill() only asks for the end of the process. Waiting makes sure that it is gone before
        // the QProcess is destroyed.
        gateway.waitForFinished();
        qunsetenv("XDG_CONFIG_HOME");
    }

    QByteArray nextLine() {
        // Output may arrive in pieces, so it waits for a whole line. When the gateway ends or the
        // wait times out the loop stops too, and the result may then be empty or cut short.
        while (!gateway.canReadLine() && gateway.waitForReadyRead()) {
        }
        return gateway.readLine();
    }
    /// Each message posted so far: its fields as name=value, joined by "|".
    QStringList posted() {
        // Gives a late message up to 200 ms to arrive, so an empty result means that none came in
        // that time. Lines read here are used up: a second call returns only what has come since.
        gateway.waitForReadyRead(200);
        QStringList all;
        while (gateway.canReadLine()) {
            // A QVariantMap is sorted by key, so the fields come out as dstaddr, password, smbody,
            // username, whatever their order in the JSON.
            const QVariantMap fields = QJsonDocument::fromJson(gateway.readLine()).toVariant().toMap();
            QStringList each;
            // Several values of one field are joined by commas, so a second password would show
            // beside the first.
            for (auto field = fields.begin(); field != fields.end(); ++field)
                each << field.key() + "=" + field.value().toStringList().join(u',');
            all << each.join(u'|');
        }
        return all;
    }

    TestFirm firm;
    QProcess gateway;
    Clerk clerk{firm, masterdata::registerForms};
};

TEST_F(ShortMessages, GoOneByOneAfterTheCountIsConfirmedAndAreLoggedEach) {
    firm.prompter.password = "s3cret";
    clerk.open("smsgctm").fill("ctmno", "C1").fill("ctmno_to", "C5").click("previewbtn");
    clerk.expect("請輸入簡訊內容").click("okbtn");
    // What the text holds cannot add a field to what the gateway is posted.
    clerk.fill("smsbody", "週年慶 8折&password=x").photograph();
    clerk.expect("共 4 封簡訊將傳送(1 位客戶無手機號碼不寄),確定傳送?", Answer::no).click("okbtn");
    // The no must hold back all messages, and the check also waits a moment for one that might
    // still be on its way.
    EXPECT_TRUE(posted().isEmpty());

    clerk.expect("共 4 封簡訊將傳送", Answer::yes).expect("已傳送 2 封,未傳送 3 封").click("okbtn").photograph();
    // Three are posted though only two count as sent: C4 reaches the gateway and is refused there,
    // while C2 and C3 are stopped before it. The order is that of the customers.
    EXPECT_THAT(posted(), ElementsAre("dstaddr=0912345678|password=s3cret|smbody=週年慶 8折&password=x|username=sms",
                                      "dstaddr=0900000000|password=s3cret|smbody=週年慶 8折&password=x|username=sms",
                                      "dstaddr=0922333444|password=s3cret|smbody=週年慶 8折&password=x|username=sms"));
    EXPECT_THAT(clerk.column("outcome"), ElementsAre("已傳送", "無手機號碼", "未傳送: 手機號碼不正確: 無號碼",
                                                     "未傳送: 閘道回應 200: ERROR 21", "已傳送"));
    crtzrlog(firm.store);
    // Five rows for five customers, so those whose message never left are logged as well.
    EXPECT_EQ(firm.store.count(from(syszrlog::table)
                                   .where(syszrlog::sysname == "客戶整批簡訊發送" &&
                                          oneOf(syszrlog::okmark, QStringList{"簡訊已傳送", "簡訊未傳送"}))),
              5);
}

TEST_F(ShortMessages, ARefusedLoginIsTheReasonOfEveryMessageAndIsAskedForAgain) {
    firm.prompter.password = "wrong";
    clerk.open("smsgctm").fill("ctmno", "C5").fill("ctmno_to", "C5").click("previewbtn").fill("smsbody", "通知");
    clerk.expect("共 1 封簡訊", Answer::yes).expect("已傳送 0 封").click("okbtn");
    EXPECT_THAT(clerk.column("outcome"), ElementsAre("未傳送: 閘道回應 401: unauthorised"));
    firm.prompter.password = "s3cret";
    clerk.expect("共 1 封簡訊", Answer::yes).expect("已傳送 1 封").click("okbtn");
    // Both attempts reached the gateway, the refused one included. posted() was not called in
    // between, so this one call sees the two together.
    EXPECT_EQ(posted().size(), 2);
}

} // namespace
} // namespace qnvex
