/*
 * Sends, lists and fetches files through a local FtpServer, whose folders the tests also read and
 * fill directly with pathOf. Failures are sorted by what they concern: a refused login or an
 * absent server stops every file, a missing file only itself. The path tests need no server and
 * check that typed folders and names cannot lead out of their root.
 */
#include "platform/devices/ftp.h"
#include "platform/files/paths.h"
#include "support/files.h"
#include "support/ftp_server.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::HasSubstr;

struct Ftp : testing::Test {
    FtpServer server;
    FtpAccount account{server.address(), "clerk", "s3cret"};
    QTemporaryDir local;
};

TEST_F(Ftp, AFileGoesUpIntoAFolderItMakesAndComesBackWhole) {
    QByteArray content(300'000, '\0');
    // The pattern repeats every 251 bytes and includes zero, CR and LF, so a transfer that
    // converts line ends or stops at a zero byte would not compare equal.
    for (qsizetype at = 0; at < content.size(); ++at)
        content[at] = char(at * 7 % 251);
    putFile(local.filePath("K241231A1.DBF"), content);
    uploadFile(account, local.filePath("K241231A1.DBF"), "交換/台北", "K241231A1.DBF");
    EXPECT_EQ(contentOf(server.pathOf("交換/台北/K241231A1.DBF")), content);
    // Under its passing name only while it travels.
    EXPECT_FALSE(QFile::exists(server.pathOf("交換/台北/K241231A1.DBF.part")));

    putFile(server.pathOf("交換/台北/說明.txt"), "甲");
    QDir().mkpath(server.pathOf("交換/台北/下層"));
    // The doubled and trailing slashes must lead to the same folder. A superset is enough, so the
    // list may hold further entries.
    EXPECT_THAT(listFtpFolder(account, "交換//台北/"), testing::IsSupersetOf({"K241231A1.DBF", "說明.txt"}));

    downloadFile(account, "交換/台北", "K241231A1.DBF", local.filePath("back.dbf"));
    EXPECT_EQ(contentOf(local.filePath("back.dbf")), content);
    // A second upload replaces the first.
    putFile(local.filePath("K241231A1.DBF"), "新");
    uploadFile(account, local.filePath("K241231A1.DBF"), "交換/台北", "K241231A1.DBF");
    EXPECT_EQ(contentOf(server.pathOf("交換/台北/K241231A1.DBF")), "新");
}

TEST_F(Ftp, AFailureIsToldWithTheServersReplyAndNeverThePassword) {
    FtpAccount wrong = account;
    wrong.password = "猜錯了";
    try {
        listFtpFolder(wrong, {});
        FAIL() << "a wrong password was taken";
    } catch (const FtpError& failure) {
        EXPECT_TRUE(failure.isRefusedLogin());
        EXPECT_TRUE(failure.concernsEveryFile());
        EXPECT_THAT(failure.message().toStdString(), HasSubstr("530"));
        EXPECT_THAT(failure.message().toStdString(), testing::Not(HasSubstr("猜錯了")));
    }

    // A file that is not there stops only itself, and leaves nothing behind.
    try {
        downloadFile(account, {}, "無此檔.DBF", local.filePath("無此檔.DBF"));
        FAIL() << "a missing file was fetched";
    } catch (const FtpError& failure) {
        EXPECT_FALSE(failure.concernsEveryFile());
        EXPECT_THAT(failure.message().toStdString(), HasSubstr("550"));
    }
    // Nothing was put into local before, so an empty folder proves that the failed download left
    // no file, not even a partial one.
    EXPECT_TRUE(QDir(local.path()).isEmpty());

    // Nor is a server that is not there.
    // Nothing listens on port 1 of this machine.
    const FtpAccount nowhere{"127.0.0.1:1", "clerk", "s3cret"};
    // The file x does not exist yet and the server is absent too. Getting an Error that is no
    // FtpError shows that the local file is checked before a connection is tried.
    try {
        uploadFile(nowhere, local.filePath("x"), {}, "x");
        FAIL() << "a missing local file was sent";
    } catch (const FtpError&) {
        FAIL() << "the local file was not looked for first";
    } catch (const Error&) {
    }
    putFile(local.filePath("x"), "x");
    try {
        uploadFile(nowhere, local.filePath("x"), {}, "x");
        FAIL() << "a server that is not there took a file";
    } catch (const FtpError& failure) {
        EXPECT_TRUE(failure.concernsEveryFile());
    }
}

TEST(FtpPaths, NoPathClimbsOutOfItsFolder) {
    const std::pair<const char*, const char*> remote[] = {
        {"", ""},
        {" 交換 ", "交換"},
        {"a//b/", "a/b"},
        {"./a", "a"},
    };
    for (const auto& [typed, taken] : remote)
        EXPECT_EQ(remoteFolder(typed), taken) << typed;
    // a\..\b would end up inside again but is refused for its backslashes, whereas a/./../../b
    // steps up twice from a depth of one.
    for (const char* climbing : {"..", "a/../..", "/etc", "a\\..\\b", "c:/x", "a/./../../b"})
        EXPECT_THROW(remoteFolder(climbing), Error) << climbing;
    for (const char* plain : {"K241231A1.DBF", "說明 一.txt"})
        EXPECT_TRUE(isPlainFileName(plain)) << plain;
    for (const char* unplain : {"", ".", "..", "../x", "a/b", "a\\b", "c:x", "a\nb"})
        EXPECT_FALSE(isPlainFileName(unplain)) << unplain;

    QTemporaryDir root;
    // Unlike remoteFolder, inside accepts backslashes as separators and turns them into slashes.
    EXPECT_EQ(files::inside(root.path(), "ftp\\收件"), root.path() + "/ftp/收件");
    EXPECT_EQ(files::inside(root.path(), "./ftp//"), root.path() + "/ftp");
    QTemporaryDir elsewhere;
    // The link is spelled as a path within root but leads to another folder, so comparing the text
    // alone would let it pass. Both the link and a path below it are refused.
    ASSERT_TRUE(QFile::link(elsewhere.path(), root.filePath("link")));
    for (const char* climbing : {"..", "ftp/../../x", "/tmp", "\\tmp", "c:\\tmp", "link", "link/x"})
        EXPECT_THROW(files::inside(root.path(), climbing), Error) << climbing;
}

} // namespace
} // namespace qnvex
