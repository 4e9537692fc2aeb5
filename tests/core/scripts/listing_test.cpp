/*
 * Prints a small report through export scripts and reads the resulting spreadsheet back with an
 * outside reader. The fixture fills three rows for two customers and sets up four columns; each
 * test adds its own lines of script, runs them, and compares the cells, borders, widths and fonts
 * of the file that was opened. Values are compared as the file holds them, so text and numbers can
 * be told apart.
 */
#include "core/output/data_export.h"

#include "support/outside_readers.h"
#include "support/test_firm.h"

namespace qnvex {
namespace {

using testing::ElementsAre;

class Listing : public testing::Test {
protected:
    Listing() {
        constexpr auto customer = textColumn("ctmname", 10);
        constexpr auto goods = textColumn("goodname", 30);
        constexpr auto day = dateColumn("tradedate");
        constexpr auto amount = numberColumn("amount");
        report.rows = WorkTable({customer, goods, day, amount});
        // Goods names that look like a script call, a formula or a number must come out as plain
        // text: '=1+1' is not calculated and '007' keeps its zeros.
        for (const auto& [who, what, much] :
             {std::tuple("甲", "#8#msgbox('S!')", 1.005_d), {"甲", "=1+1", 0.1_d}, {"乙", "007", 20}})
            report.rows.append().set(customer, who).set(goods, what).set(day, Date(2024, 3, 5)).set(amount, much);
    }

    /// The file that a program opened after setting up four columns.
    QString run(const QString& program) {
        // The test's program comes after the column settings, so it can replace any of them before
        // it prints.
        runExportScript(firm.session, report, R"js(
            nfieldn = 4, nmidcol = 2, cfunction = "銷貨", nheadline = 0, ncontentline = 1, nlinetype = 1
            cFldtype1 = "C,0,12.0,11,10,00,客戶,ctmname"
            cFldtype2 = "C,0,    ,22,10,00,品名,goodname"
            cFldtype3 = "X,0,10.0,11,10,00,日期,tradedate"
            cFldtype4 = "S,2,10.0,11,10,00,金額,Math.max(amount, 0)"
        )js" + program,
                        "ex_test.js");
        // When nothing was opened this is an empty string, which a test for a refused export
        // relies on.
        return firm.prompter.openedFiles.value(0);
    }

    TestFirm firm;
    Report report;
};

TEST_F(Listing, GroupsAndTotalsTypedCells) {
    const QString file = run("cSubmark = '2', cSubtotprg = cEndprg = '*'; eprint()");
    const QStringList rows = spreadsheetRows(file);
    // The customer is written only on the first row of a group. The detail cell keeps 1.005, while
    // the subtotal of 1.005 and 0.1 shows 1.11 at the column's two decimals, and 20 more makes
    // 21.11.
    EXPECT_THAT(rows.last(8), ElementsAre("|'銷貨'", "'客戶'|'品名'|'日期'|'金額'",
                                          R"x('甲'|"#8#msgbox('S!')"|2024-03-05|1.005|' ')x", //
                                          "||2024-03-05|0.1|' '",                             //
                                          "|'小計:共   2 筆'||1.11|' '",                      //
                                          "'乙'|'007'|2024-03-05|20|' '",                     //
                                          "|'小計:共   1 筆'||20|' '",                        //
                                          "'總計:共   3 筆'|||21.11|' '"));
    // The X column keeps its dates in the file but has next to no width, although its definition
    // says 10.0.
    EXPECT_EQ(askSpreadsheet(file, "sheet.column_dimensions['C'].width < 0.1, sheet.sheet_view.showGridLines"),
              "True False");
}

TEST_F(Listing, HooksChangeAddAndStop) {
    const QString file = run(R"(
        cTitleprg = () => { omyexcel.merge(nrow, 1, 4); omyexcel.cell(nrow++, nmidcol, "抬頭") }
        nheadline = 1, cHead1 = "!附註", ncontentline = 0
        function rename() { csavedata[0].value += ncounter }
        cPlistprg = "rename", cListprg = "eprint_l", cEndstatus = "amount > 10"
        eprint())");
    // Two detail rows are each followed by the row that eprint_l adds, and the second reads 甲2
    // because ncounter is 2 by then. The third row has 20, which meets cEndstatus, so 乙 does not
    // appear.
    EXPECT_THAT(spreadsheetRows(file), ElementsAre("'抬頭'", "|'銷貨'", "'附註'", testing::_, "|'甲'|||' '",
                                                   "'甲2'|'=1+1'|2024-03-05|0.1|' '", "|'甲'|||' '"));
    EXPECT_EQ(askSpreadsheet(file, "sheet.merged_cells, sheet['A3'].alignment.wrap_text"), "A1:D1 True");
}

TEST_F(Listing, LineStylesAndFonts) {
    const QString file = run(R"(
        excelon()
        for (const style of [1, 2, 3, 4, 7, 8, 5, 0]) listdata(3, [{value: "a", font: "12", size: 9}, null, 5], style)
        listdata(3, ["early"], -3)
        exceloff("1"))");
    // Each cell is shown by the first letters of its bordered sides, left, right, top, bottom.
    // Style 2 thus frames the row as a whole: ltb, tb, rtb. Style -3 borders only the one cell
    // that was given.
    EXPECT_EQ(askSpreadsheet(file, R"(*(','.join(''.join(side[0] for side in ('left', 'right', 'top', 'bottom')
                                      if getattr(c.border, side).style) for c in row[:3]) for row in sheet.rows))"),
              "lr,lr,lr ltb,tb,rtb lrtb,lrtb,lrtb tb,tb,tb t,t,t b,b,b ,, ,, lrtb,,");
    EXPECT_EQ(askSpreadsheet(file, "sheet['A1'].font.name, sheet['A1'].font.b, sheet['D8'].value, sheet['D9'].value"),
              "標楷體 True None None");
}

TEST_F(Listing, AnEmptyTableTotalsToNothing) {
    // The list passed to eprint takes the place of the report's three rows.
    EXPECT_EQ(spreadsheetRows(run("cEndprg = '*'; eprint([])")).last(), "'總計:共   0 筆'|||0|' '");
}

TEST_F(Listing, AMalformedColumnStopsBeforeTheSpreadsheet) {
    // The definition has three parts where the others have eight, and the message quotes it as
    // written.
    firm.prompter.expect("欄位設定格式錯誤!C,0,品名");
    EXPECT_EQ(run("cFldtype2 = 'C,0,品名'; eprint()"), "");
}

} // namespace
} // namespace qnvex
