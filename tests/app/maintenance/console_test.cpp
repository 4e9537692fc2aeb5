/*
 * Drives the maintenance console through its form and runs its typed commands on damaged table
 * files. The fixture's helpers pick a choice by its key and answer the prompt that follows, and
 * the settings are then read back from disk to show that each change was saved at once. A second
 * test covers the password asked for while user rights are on. The last one writes file headers
 * byte by byte, runs a command on each and compares both the result shown and the bytes left in
 * the file.
 */
#include "app/forms.h"
#include "app/maintenance/console/typed_commands.h"
#include "core/settings/environment.h"
#include "core/settings/output.h"
#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "core/users/password.h"
#include "firm_on_disk.h"
#include "schema/tables/usermark.h"
#include "support/clerk.h"
#include "support/lost_renames.h"

namespace qnvex::app {
namespace {

struct Console : testing::Test {
    Clerk& choose(const QString& key) { return clerk.fill("choice", key).keys("{Enter}"); }
    Clerk& answer(const QString& text) { return clerk.keys("{Ctrl+A}{Del}" + text + "{F3}"); }
    // Reads the settings file afresh each time, so a value that had only changed in memory would
    // not be found.
    Settings saved() { return Settings(settingsPath(firm.session.folder)); }

    FirmOnDisk firm;
    Clerk clerk{firm, registerConsole};
};

TEST_F(Console, SavesEachChangeAtOnce) {
    clerk.ask("zrtool").photograph();
    // Expected boxes are queued before the keys that raise them. Here 401 is turned down with a
    // box naming 400, and 17 is then taken.
    choose("a").expect("400");
    answer("401");
    answer("17").expect("參數設定完成");
    answer("Z");
    EXPECT_EQ(saved().getNmark("0", 17, 1), "Z");

    clerk.expect("頁數選擇設定完成");
    choose("K");
    EXPECT_TRUE(saved()[setting::askPageRange]);

    choose("G").expect("暫存檔路徑設定完成");
    answer("work");
    EXPECT_EQ(saved()[setting::temporaryFolder], "work");

    choose("B");
    answer("_XTITLE").expect("變數設定完成");
    answer("大同商行");
    EXPECT_EQ(saved()[setting::companyTitle], "大同商行");

    choose("C").expect("nonsense");
    answer("nonsense");
    answer("setmark(2, 5, 'Y')");
    answer("");
    EXPECT_EQ(saved().get2mark(5, 1), "Y");

    choose("J").fill("server", "127.0.0.1,1").expect("通道無法建立").keys("{F3}");
    choose("B").expect("沒有此變數");
    answer("_xmailkey");
    choose("B");
    answer("");
    EXPECT_EQ(clerk.formName(), "");
    for (const Box& box : firm.prompter.boxes)
        if (box.text.endsWith("設定完成")) {
            EXPECT_EQ(box.caption, "訊息視窗") << box.text.toStdString();
        }
}

TEST_F(Console, NeedsTheAdministratorWhileRightsAreOn) {
    firm.settings.set(setting::userRights, true);
    firm.add(usermark::table, {{usermark::logno, "SA"}, {usermark::logid, passwordDigest("own")}});
    clerk.ask("zrtool").keys("{Esc}");
    EXPECT_EQ(clerk.formName(), "");
    clerk.ask("zrtool").expect("密碼不符").keys("8462{F3}");
    EXPECT_EQ(clerk.formName(), "");
    clerk.ask("zrtool").keys("own{F3}");
    EXPECT_EQ(clerk.formName(), "zrtool");
}

TEST(TypedCommands, MendTableFileHeaders) {
    // The record count sits at byte 4, the header length of 328 at byte 8 and the record length at
    // byte 10. A size of 5329 is 328 + 100 * 50 and one closing byte, so a count of 98 must be
    // mended to 100.
    const auto table = [](char type, int counted, int size, int recordLength = 50) {
        QByteArray bytes(size, '\0');
        bytes[0] = type;
        qToLittleEndian<quint32>(counted, bytes.data() + 4);
        qToLittleEndian<quint16>(328, bytes.data() + 8);
        qToLittleEndian<quint16>(recordLength, bytes.data() + 10);
        return bytes;
    };
    // The last two bytes give blocks of 64, and 1000 bytes reach into the 16th block, so the
    // mended header starts with hexadecimal 10.
    const auto memos = [](const char* header) { return QByteArray::fromHex(header).leftJustified(1000, 'm'); };
    const struct {
        const char *call, *result;
        // A case that gives no bytes for afterwards expects the file to be left as it was.
        QByteArray before, after = before;
    } cases[] = {
        {"UFIXDBF(f)", "48", table(0x30, 98, 5329), table(0x30, 100, 5329)},
        {"UFIXDBF(f)", "0", table(0x31, 100, 5329)},
        {"UFIXDBF(f)", "3", table(3, 0, 70328, 1), table(3, 70000, 70328, 1)},
        {"UFIXDBF(f)", "-11", table(0x30, 1, 64)},
        {"UFIXDBF(f)", "-12", table(0x77, 1, 5329)},
        {"UFIXDBF(f)", "-13", table(0x30, 1, 327)},
        {"UFIXDBF(f)", "-13", table(0x30, 1, 5329, 0)},
        {"UFIXDBF('missing.dbf') < 0", "true", ""},
        {"UFIXFPT(f)", "0", memos("0000000901010040"), memos("0000001000000040")},
        {"FixTable(f)", "2", table(0x31, 98, 5329), table(0x30, 100, 5329)},
        {"FixTable(f)", "-2", QByteArray("SQLite format 3").leftJustified(99999)},
        {"[Word2Dec(Dec2Word(258)), Dec2Word(258).charCodeAt(0), Word2Dec('A')]", "258,2,65", ""},
        {"[UnMSBLSB(ToMSBLSB(65536, 3.9)), UnMSBLSB(ToMSBLSB(258))]", "65536,2", ""},
    };
    TestFirm firm;
    TypedCommands commands(firm.session);
    QFile file(firm.folder.filePath("t.dbf"));
    for (const auto& [call, result, before, after] : cases) {
        SCOPED_TRACE(call);
        // Unbuffered, so the bytes are in the file before the command opens it by itself.
        file.open(QFile::ReadWrite | QFile::Truncate | QFile::Unbuffered);
        file.write(before);
        // The angle brackets make the whole result count: an expected 2 is not satisfied by 258.
        firm.prompter.expect(QString("<%1>").arg(result));
        commands.run(QString("f = 't.dbf'; msgbox('S<' + String(%1) + '>')").arg(call));
        file.seek(0);
        EXPECT_TRUE(file.readAll() == after);
        file.close();
    }

    file.open(QFile::WriteOnly);
    file.write(table(0x30, 98, 5329));
    file.close();
    firm.prompter.expectFile(file.fileName());
    firm.prompter.expect("共修覆    1個錯誤,修覆完成");
    LostRenames disk;
    disk.watchNewFiles(firm.folder.path());
    EXPECT_EQ(fixTable(firm.session, {}, true, true), 1);
    disk.cut(); // the copy is kept for good
    // The copy still holds the table as it was before mending, so the same single error is found
    // in it again.
    EXPECT_EQ(fixTable(firm.session, "t.FIX", false, false), 1);
}

} // namespace
} // namespace qnvex::app
