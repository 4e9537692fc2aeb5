/*
 * Drives a small report form as a clerk would, by keys and clicks, to check what a site can adjust
 * without a new program: scripts, print layouts, shortcuts, exports and a button's own program.
 * The form pclaim is registered for these tests, and its layout is written to the site's rpt
 * folder before each. Scripts go to prg, under names made from the form, button or export, and the
 * tests then look at the form's controls or the firm's recorded outputs. Messages are announced
 * with expect before the step that raises them.
 */
#include "core/session/site_files.h"
#include "framework/form/site_script.h"
#include "schema/tables/ecitem.h"
#include "support/clerk.h"
#include "support/dialog_driver.h"

#include <QMenu>
#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::HasSubstr;

void registerClaimPrint(FormRegistry& forms) {
    forms.add("pclaim", [] {
        return ReportKind{
            .caption = "費用列印",
            .criteria = rows({{field(ecitem::rem, "說明")},
                              {check(logicalColumn("own"), "自定")},
                              {scriptButton(" cmdmark ", "標記")}}),
            .layout = [](Session&,
                         const Criteria& asked) { return asked[logicalColumn("own")] ? "udf_claim" : "claim"; },
            .run =
                [](Session& session, const Criteria&) {
                    // The total has no column in the layout, which the export test relies on.
                    return Report{.rows = session.store.fetch(from(ecitem::table)), .variables = {{"ntotal", 765}}};
                }};
    });
}

struct Adjusting : testing::Test {
    Adjusting() {
        // Line number, amount and tax differ, so an exported figure shows which field it came
        // from.
        firm.add(ecitem::table,
                 {{ecitem::itemname, "車資"}, {ecitem::line_no, 42}, {ecitem::amount, 765}, {ecitem::tax, 38}});
        write("rpt", "claim.yaml",
              "title: 費用表\ncolumns:\n  項次: line_no\n  名稱: itemname\n  金額: amount | amount\n");
    }
    void write(const char* folder, const char* name, const QString& text) {
        writeSiteFile(firm.session.folder, folder, name, text);
    }
    QString printed() { return firm.outputs.back().texts().join(u' '); }

    TestFirm firm;
    Clerk clerk{firm, registerClaimPrint};
};

TEST_F(Adjusting, AScriptIsMadeMendedAtItsFaultyLineAndRunAtTheNextOpening) {
    clerk.open("pclaim").keys("{Alt+G}2").photograph().expect("scr_pclaim.js),不存在").keys("{F3}").click("newbtn");
    EXPECT_THAT(clerk.text("source").toStdString(), HasSubstr("// ooKey.rem.caption = \"說明\";"));
    clerk.photograph().keys("{Ctrl+A}ooKey.caption = 'A';{Enter}= '用途';");
    clerk.expect("開始編譯").expect("2").keys("{F3}");
    clerk.keys("ooKey.rem.caption ").expect("開始編譯").keys("{F3}{Esc}{Esc}");
    EXPECT_EQ(clerk.open("pclaim").form().control("rem")->caption(), "用途");
}

TEST_F(Adjusting, AnEditedLayoutPrintsNextAndABrokenOneIsNotSaved) {
    clerk.open("pclaim")
        .keys("{Alt+G}{F3}")
        .photograph()
        .keys("{Ctrl+End}subtitel: 甲")
        .expect("subtitel")
        .keys("{F3}");
    // The misspelt line is still in the editor; Shift+Home selects it and the correct key replaces
    // it, after which F3 saves and the print shows the subtitle.
    clerk.keys("{Shift+Home}subtitle: 內部用{F3}{Esc}{Alt+V}");
    EXPECT_THAT(printed().toStdString(), HasSubstr("內部用"));

    clerk.click("own").keys("{Alt+G}");
    EXPECT_EQ(clerk.text("filename"), "udf_claim") << "the form's own choice names the layout";
    // A name with a path in it could reach outside the layout folder, so it is refused.
    clerk.fill("filename", "../claim").expect("不可包含路徑").keys("{F3}");
}

TEST_F(Adjusting, AScriptSetsFocusKeysShortcutsPopUpsAndAFurtherScript) {
    write("prg", "scr_pclaim.js", "ooKey.pfocus_f9 = 'own'; ooKey.pscrprg = 'common'; ooKey.rem.penableexcel = true;");
    // The first @ parts the menu text from its script, so the one inside a@b survives. There is no
    // pShortcut2, and the menu ends at the first entry: number 3 behind the gap does not appear.
    write("prg", "common.js", "ooKey.pShortcut1 = '改名@ooKey.caption = \"a@b\"'; ooKey.pShortcut3 = '不用@1';");
    // F2 takes the text in the field as a spreadsheet's name and objects to run.exe; F9 then moves
    // the cursor to the control named by the script.
    clerk.open("pclaim").keys("run.exe").expect("不是試算表").keys("{F2}{F9}");
    EXPECT_EQ(clerk.cursor(), "own");

    clerk.form().showEditMenu({});
    QAction* last = clerk.form().findChild<QMenu*>()->actions().last();
    EXPECT_EQ(last->text(), "改名");
    last->trigger();
    EXPECT_EQ(clerk.form().windowTitle(), "a@b");
}

TEST_F(Adjusting, AnExportWithoutThePriceRightHoldsOnlyThePrintedNumbers) {
    write("prg", "ex_pclaim.js",
          "msgbox('S' + [rows[0].itemname, rows[0].line_no, rows[0].amount, rows[0].tax, ntotal].join())");
    Report report = static_cast<ReportForm&>(clerk.open("pclaim").form()).gather(ReportForm::Gathering::whole);
    // Without the price right, 42 stays because the layout prints it as a plain number. The amount
    // becomes 0 because it is printed as an amount, and the tax and ntotal become 0 because the
    // layout does not print them.
    for (const auto& [showPrices, exported] : {std::pair{true, "車資,42,765,38,765"}, {false, "車資,42,0,0,0"}}) {
        report.showPrices = showPrices;
        clerk.expect(exported);
        xreport2(firm.session, nullptr, report, {.mode = OutputMode::exportData, .exportProgram = "ex_pclaim"});
    }
}

TEST_F(Adjusting, TheScriptButtonRunsItsProgramAndNamesOneThatIsMissingOrFails) {
    // The button is declared as " cmdmark " with blanks, yet its program is cmdmark_click.
    clerk.open("pclaim").expect("程式檔cmdmark_click未建立,請先建立!").click("cmdmark");
    // The form is already open, so the program must be looked up at the click and not at opening.
    write("prg", "cmdmark_click.js", "ooKey.rem.caption = ooKey.cmdmark.caption + '過';");
    clerk.click("cmdmark");
    EXPECT_EQ(clerk.form().control("rem")->caption(), "標記過");
    write("prg", "cmdmark_click.js", "ooKey.rem.caption = nosuch;");
    // A program that fails gives the same message as a missing one, followed by its file name, and
    // the caption keeps the value of the earlier run.
    clerk.expect("程式檔cmdmark_click未建立,請先建立!\ncmdmark_click.js").click("cmdmark");
    EXPECT_EQ(clerk.form().control("rem")->caption(), "標記過");
}

TEST_F(Adjusting, ThePrinterButtonsRightClickPrintsTheChosenPages) {
    clerk.open("pclaim");
    // An untouched dialog asks for 0 to 0, meaning no limit; 5- leaves the end open, which is
    // again 0.
    for (const auto& [scope, first, last] : {std::tuple("", 0, 0), {"3-7", 3, 7}, {"5-", 5, 0}}) {
        // The answer is set up before the click, because the dialog opens during it.
        inNextDialog([scope](QDialog& dialog) {
            if (!QString(scope).isEmpty()) {
                dialog.findChild<QRadioButton*>("Option2")->click();
                dialog.findChild<QLineEdit*>("Text1")->setText(scope);
            }
            QTest::keyClick(&dialog, Qt::Key_Return);
        });
        clerk.click("prtbtn", Qt::RightButton);
        const OutputRequest& request = firm.outputs.back().request;
        EXPECT_EQ(std::tuple(request.mode, request.range.first, request.range.last),
                  std::tuple(OutputMode::printer, first, last))
            << scope;
    }
    inNextDialog([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    clerk.click("prtbtn", Qt::RightButton);
    // Escape prints nothing, so the count stays at the three outputs of the loop.
    EXPECT_EQ(firm.outputs.size(), 3);
}

} // namespace
} // namespace qnvex
