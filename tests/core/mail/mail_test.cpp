/*
 * Sends mails to a test server and checks what arrives, which message box the user sees and what
 * is kept of the password. The box has to be announced to the prompter before the send that shows
 * it, and the server then gives what it received as a line of JSON.
 */
#include "core/mail/mail.h"

#include "core/scripts/library.h"
#include "core/settings/links.h"
#include "support/files.h"
#include "support/mail_server.h"
#include "support/outside_readers.h"
#include "support/source_tree.h"
#include "support/test_firm.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>

namespace qnvex {
namespace {

struct Mailing : testing::Test {
    QByteArray nextLine() { return server.nextLine(); }
    bool send(const QString& box, const Mail& mail = {"me@firm.tw", "you@shop.tw"}) {
        firm.prompter.expect(box);
        return sendMailByGmail(firm.session, mail);
    }

    TestFirm firm;
    MailServer server{firm};
};

TEST_F(Mailing, ArrivesWholeAndCannotGainHeaders) {
    for (const char* name : {"對帳單.txt", "b.txt", "c.txt"})
        putFile(firm.folder.filePath(name), "內容");
    Script script;
    bindLibrary(script, firm.session);
    firm.prompter.expect("郵件已傳送成功至");
    // The missing gone.txt is passed over, and the empty entry ends the list: c.txt exists but is
    // not among the attachments expected below. The line break in the subject becomes a blank, so
    // the Bcc text stays part of the subject.
    EXPECT_EQ(script.run(R"(SendMailByGmail('me@firm.tw', '王小明 <a@shop.tw>; b@shop.tw',
        '一百一十三年三月份應收帳款對帳單\r\nBcc: x@evil.tw', '<html>您好\n.\n', '對帳單.txt;gone.txt;b.txt;;c.txt',
        'clerk', 's3cret'))"),
              true);
    EXPECT_EQ(
        QJsonDocument::fromJson(nextLine()).toVariant().toStringList().join(u'|'),
        "a@shop.tw|b@shop.tw|me@firm.tw|王小明 <a@shop.tw>, b@shop.tw|一百一十三年三月份應收帳款對帳單 Bcc: x@evil.tw|"
        "no bcc|text/html|<html>您好\n.\n|對帳單.txt=內容|b.txt=內容");

    firm.prompter.password = "s3cret";
    // In an address, unlike in the subject, a line break has the whole mail refused.
    EXPECT_FALSE(send("地址不正確", {"me@firm.tw", "a@shop.tw\r\nBcc: x@evil.tw"}));
}

TEST_F(Mailing, RemembersOnlyAPasswordThatWorkedAndNeverInTheClear) {
    firm.prompter.password = "wrong";
    EXPECT_FALSE(send("錯誤代號:         67"));
    firm.prompter.password = "s3cret";
    EXPECT_TRUE(send("傳送成功"));
    EXPECT_TRUE(send("傳送成功"));

    // This has to follow the sends, which leave the file behind.
    const QString kept = QDirIterator(firm.folder.filePath("profile/qnvex"), QDir::Files).next();
    EXPECT_FALSE(contentOf(kept).contains("s3cret"));

    // The password is still the right one, so only the certificate can stop this send.
    qunsetenv("SSL_CERT_FILE");
    EXPECT_FALSE(send("certificate"));
}

} // namespace
} // namespace qnvex
