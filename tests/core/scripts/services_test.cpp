/*
 * Checks what scripts reach outside their own values: text conversion, the print queue, desktop
 * shortcuts and PDF files. The fixture binds the library to a firm whose folder also stands in for
 * the places the services look in, such as PATH and HOME. Files written there are read back
 * directly or through pdftotext, and the changed environment is put back when the test ends.
 */
#include "core/output/data_export.h"
#include "core/scripts/library.h"
#include "core/settings/environment.h"
#include "platform/devices/desktop.h"
#include "schema/tables/goods.h"
#include "support/files.h"
#include "support/outside_readers.h"
#include "support/test_firm.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

struct Services : testing::Test {
    Services() { bindLibrary(script, firm.session); }

    void write(const QString& name, const QByteArray& content) {
        putFile(firm.folder.filePath(name), content);
        QFile::setPermissions(firm.folder.filePath(name), QFile::ReadOwner | QFile::ExeOwner);
    }
    QString read(const QString& name) { return QString::fromUtf8(contentOf(firm.folder.filePath(name))); }

    TestFirm firm;
    Script script;
};

TEST_F(Services, ConvertTextsAndTables) {
    firm.add(goods::table, {{goods::goodname, "電腦😀"}, {goods::quantity, 3}});
    // The cases build on each other: name is defined in the second and called again in the next
    // two. An unknown code leaves 'gb' in force until 'BIG' replaces it. With false, big2gb keeps
    // the traditional characters but still turns the emoji into a question mark.
    const std::pair<const char*, Value> cases[] = {
        {"big2gb('電腦😀', false) + big2gb('電腦', true) + gb2big('电脑')", "電腦?电脑電腦"},
        {"name = () => getfldname(3, 'goods', 'quantity', 'goodname'); setdb_code('goods', 'gb'); name()", "电脑😀"},
        {"setdb_code('goods', 'other'); name()", "电脑😀"},
        {"setdb_code('goods', 'BIG'); name()", "電腦😀"},
        {"var parts = Array(3); M_Carray('a;b', ';', 'parts'); parts.join('|')", "a|b|"},
    };
    for (const auto& [source, result] : cases)
        EXPECT_EQ(script.run(source), result) << source;
}

TEST_F(Services, FaxThroughThePrintQueue) {
    const auto restore = qScopeGuard([path = qgetenv("PATH")] { qputenv("PATH", path); });
    // PATH now holds nothing but the test folder, so the first run finds neither lpstat nor lp and
    // each step reports its negative number.
    qputenv("PATH", firm.folder.path().toLocal8Bit());
    write("quote.pdf", "");
    const QString steps = "MSFaxon(); a = npassokmark; MSFaxSetdoc('quote.pdf'); b = npassokmark;"
                          "MSFaxsend('大同', '02-1234 media=x'); MSFaxoff(); [a, b, npassokmark].join()";
    EXPECT_EQ(script.run(steps), "-1,-2,-3");

    write("lpstat", "#!/bin/sh\n");
    // The job number 12 is taken from this reply. The arguments go to lp.log beside the script, as
    // $0 is its own path.
    write("lp", "#!/bin/sh\necho \"$@\" >\"$0.log\"; echo 'request id is fax-12 (1 file(s))'\n");
    EXPECT_EQ(script.run(steps), "1,2,3");
    EXPECT_EQ(script.value("njobno"), 12);
    // Of '02-1234 media=x' only 021234 is left, so the rest of the text cannot become an option of
    // its own.
    EXPECT_THAT(read("lp.log").toStdString(), testing::HasSubstr("-d fax -t 大同 -o phone=021234 -o"));

    firm.prompter.expect("未設定傳真號碼!");
    EXPECT_EQ(script.run("MSFaxsend('大同'); npassokmark"), -3);
}

TEST_F(Services, AShortcutIsReplacedAndStaysInItsFolder) {
    const QDir desktop(firm.folder.path());
    writeShortcut(desktop, {"進銷存", "/old"});
    // The blanks around the name are trimmed, so this replaces the first shortcut. The line break
    // in the last text must not start a second Exec line, which the exact list below would show.
    writeShortcut(desktop, {" 進銷存 ", "/opt/a b/$qnvex", "x\nExec=evil"});
    const QStringList lines = read("進銷存.desktop").split(u'\n');
    EXPECT_EQ(lines.filter(QRegularExpression("^Exec")), QStringList{R"(Exec="/opt/a b/\\$qnvex")"});
    EXPECT_THROW(writeShortcut(desktop, {"../elsewhere"}), Error);
}

TEST_F(Services, TheRunPathOnTheDesktopNamesTheProgram) {
    const auto restore = qScopeGuard([home = qgetenv("HOME")] { qputenv("HOME", home); });
    qputenv("HOME", firm.folder.path().toLocal8Bit());
    QDir(firm.folder.path()).mkdir("Desktop");
    script.run("genlnk('進銷存', '/opt/qnvex', '', '/opt')");
    EXPECT_THAT(read("Desktop/進銷存.desktop").toStdString(), testing::HasSubstr("qnvex執行捷徑"));
    firm.settings.set(setting::englishMessages, true);
    script.run("genlnk('進銷存', '/opt/qnvex', '', '/opt')");
    EXPECT_THAT(read("Desktop/進銷存.desktop").toStdString(), testing::HasSubstr("qnvex run path"));
}

TEST_F(Services, APdfIsProtectedOrNotWritten) {
    QDir(firm.folder.path()).mkdir("rpt");
    write("rpt/plain.yaml", "title: 貨品\ncolumns:\n  名稱: goodname\n");
    Report report{.rows = WorkTable({goods::goodname})};
    report.rows.append().set(goods::goodname, "電腦");
    const QString path = firm.folder.filePath("out.pdf");

    EXPECT_THROW(runExportScript(firm.session, report, "bz_rpt2pdf('', 'plain', 'out.pdf', 'x'.repeat(200))", {}),
                 Error);
    // A password that is refused leaves no file at all, rather than one that anybody can open.
    EXPECT_FALSE(QFile::exists(path));
    runExportScript(firm.session, report, "bz_rpt2pdf('BZ', 'plain', 'out.pdf', 'open')", {});
    EXPECT_TRUE(outputOf("pdftotext", {"-upw", "open", path, "-"}).contains("電腦"));
    // Without the password the reader must fail, which shows that the file is really encrypted.
    EXPECT_NE(QProcess::execute("pdftotext", {"-q", path, "-"}), 0);
}

} // namespace
} // namespace qnvex
