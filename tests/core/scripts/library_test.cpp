/*
 * Runs short script sources against a firm made for the test and compares the values they give
 * back. Each test binds the library to the firm's session before its first run, and one Script
 * serves the whole test, so a variable set by one run is still there for the next.
 */
#include "core/scripts/library.h"

#include "core/settings/system.h"
#include "core/settings/variables.h"
#include "support/test_firm.h"

namespace qnvex {
namespace {

TEST(Library, ScriptsAskAndReadButStayInTheirFolder) {
    TestFirm firm;
    firm.settings.set(setting::companyTitle, "大同");
    firm.settings.setMark({'a', 3, 2}, "XY");
    Script script;
    bindLibrary(script, firm.session);

    firm.prompter.expect("大同?", Answer::no);
    // The 14 is the result of msgbox plus nchoice. Script operands are evaluated from left to
    // right, so nchoice is read after the call and shows what the call left there.
    const std::pair<const char*, Value> cases[] = {
        {"msgbox('y ' + _xtitle + '? ') + nchoice", 14},
        {"msgbox('no kind')", 0},
        {"tempfile('C') == _xalias && tempfile('F').endsWith('/tmp/' + _xalias)", true},
        {"chksysMark('INIT') + chksysMark('COMP') + isgetright(4, 1)", "INITfalse"},
        {"getNmark('A', 3, 2)", "XY"},
        {"dtoc(ctod('113.3.5'))", "113.03.05"},
        {"getcomma(98765.432, 10, 2)", "   98,765.43"},
        {"typeof _xnowpwd + typeof _xftppwd", "undefinedundefined"},
    };
    for (const auto& [source, result] : cases)
        EXPECT_EQ(script.run(source), result) << source;
    EXPECT_THROW(script.run("doprg('../prg/stdrptexport')"), ScriptError);
}

TEST(Library, BuildsDatesInTheStyleOfTheSettingsAndSaysWhatIsWrong) {
    TestFirm firm;
    Script script;
    bindLibrary(script, firm.session);
    firm.settings.set(setting::dateStyle, 0);
    // The year 0113 counts from 1911, which makes 2024. The '0' leaves that year alone, the month
    // 02 replaces the text's 01, and day 31 is cut to the end of a leap February, the 29th.
    EXPECT_EQ(script.run("getdate1('C', '01130115', '0', '02', '31', 'DYMD')"), Date(2024, 2, 29));
    // Script months count from 0, so this is 5 March 2023, and 2023 - 1911 gives the year 0112.
    EXPECT_EQ(script.run("getdate1('D', new Date(2023, 2, 5), '0', '0', '0', 'CYMD')"), "01120305");
    firm.settings.set(setting::dateStyle, 2);
    EXPECT_EQ(script.run("getdate1('D', new Date(2023, 2, 5), '0', '0', '0', 'CYMD')"), "20230305");

    firm.prompter.expect("程式錯誤getdate(日期月份輸入錯誤<1 or >12)");
    // The empty date reaches a script as null.
    EXPECT_EQ(script.run("getdate1('C', '20240115', '0', '13', '0', 'Y')"), Value());
    const Box& box = firm.prompter.boxes.back();
    EXPECT_EQ(box.caption, " 錯誤通知");
    EXPECT_TRUE(box.exclamation);
}

TEST(Library, DeltempLetsATableGoAndErasesItsFiles) {
    TestFirm firm;
    Script script;
    bindLibrary(script, firm.session);
    const QDir temporary = firm.session.temporaryFolder();
    const auto filesOf = [&](const QString& name) { return temporary.entryList({name + "*"}, QDir::Files).size(); };
    const auto make = [&](const QString& name) {
        for (const char* extension : {".dbf", ".fpt", ".cdx"}) {
            QFile file(temporary.filePath(name + extension));
            file.open(QIODevice::WriteOnly);
        }
    };

    const QString kept = script.run("kept = tempfile('C'); this[kept] = [{a: 1}]; kept").toText();
    make(kept);
    // With '0' the table goes but its files stay; it takes '1' to erase them.
    script.run("deltemp(kept, '0')");
    EXPECT_EQ(script.run("typeof this[kept] == 'undefined' || this[kept] === null"), true);
    EXPECT_EQ(filesOf(kept), 3);
    script.run("deltemp(kept, '1')");
    EXPECT_EQ(filesOf(kept), 0);

    const QString path = script.run("path = tempfile('F'); lines = [{a: 1}]; path").toText();
    make(QFileInfo(path).fileName());
    // Here the second argument names the variable that holds the table. The repeated call finds
    // the files gone already and must still pass.
    script.run("deltemp(path, 'lines'); deltemp(path, 'lines')");
    EXPECT_EQ(script.run("lines"), Value());
    EXPECT_EQ(filesOf(QFileInfo(path).fileName()), 0);
}

} // namespace
} // namespace qnvex
