// The programs of prg/ that export programs name as their title, report-name and closing rows.

#include "core/output/data_export.h"
#include "core/settings/variables.h"

#include "support/outside_readers.h"
#include "support/test_firm.h"

namespace qnvex {
namespace {

using testing::ElementsAre;

// Runs small export programs on two goods rows and reads the workbook back. A program sets its
// variables, names the hooks to be tried and ends with `eprint()`.
class ExportHooks : public testing::Test {
protected:
    ExportHooks() {
        constexpr auto goods = textColumn("goodno", 10);
        constexpr auto quantity = numberColumn("tradeqty");
        constexpr auto price = numberColumn("saleprice");
        report.rows = WorkTable({goods, quantity, price});
        for (const auto& [code, much, each] : {std::tuple("A1", 3, 100.5_d), {"B2", 4, 65}})
            report.rows.append().set(goods, code).set(quantity, much).set(price, each);
        // The title rows are expected to come out without the blanks around these values.
        firm.settings.set(setting::companyTitle, " 大同貿易 ");
        firm.settings.set(setting::companyAddress, "台北市中山路1號 ");
        firm.settings.set(setting::companyTelephone, "02-2345678");
        firm.settings.set(setting::companyFax, "02-2345679 ");
    }

    /// The workbook of a purchase order's seven columns, with the values that its print leaves to the export.
    QString order(const QString& values) {
        // `values` goes in after the defaults and before `eprint()`, so a test can override a
        // default. The loop describes all seven columns first, and the line after it gives column
        // 1 a real field. The amounts fit together: 560.5 + 28.025 = 588.525.
        return run(R"js(
            nfieldn = 7, nmidcol = 4, cfunction = "採購單", nheadline = 0, ncontentline = 1, nlinetype = 3
            for (let column = 1; column <= 7; ++column)
                this["cFldtype" + column] = "C,0,8.0,21,10,00,欄" + column + ",NULL"
            cFldtype1 = "C,0,8.0,21,10,00,貨號,goodno"
            cTitleprg = "ppo_t", cFuncprg = "ppo_f", cEndprg = "ppo_e"
            nAmount = 560.5, nTax = 28.025, nTamount = 588.525, cPridec = "2", cRemark = "月底前交貨\r\n分兩批"
        )js" + values +
                   "; eprint()");
    }

    QString run(const QString& program) {
        runExportScript(firm.session, report, program, "ex_test.js");
        // The first file opened, or an empty path when there was none, so a test runs just one
        // program.
        return firm.prompter.openedFiles.value(0);
    }

    TestFirm firm;
    Report report;
};

TEST_F(ExportHooks, TotalRowTakesEachColumnsFontAndItsTotalAsText) {
    const QString file = run(R"js(
        nfieldn = 3, nmidcol = 2, cfunction = "貨品", nheadline = 0, ncontentline = 1, nlinetype = 1
        cFldtype1 = "C,0,10.0,22,12,00,貨號,goodno"
        cFldtype2 = "S,0,10.0,33,9,00,數量,tradeqty"
        cFldtype3 = "S,2,10.0,11,10,00,單價,saleprice"
        nFuntot = [], nFuntot[2] = " 7 ", nFuntot[3] = 165.5
        cEndprg = "pctmtott_e"
        eprint())js");
    // `nFuntot` is indexed by column number. Its values match the rows, 3 + 4 = 7 and 100.5 + 65 =
    // 165.5, but the program sets them itself. The row shows them as text, without the blanks
    // around the 7.
    EXPECT_EQ(spreadsheetRows(file).last(), "'合計：'|'7'|'165.5'|' '");
    // Each cell follows its column's description: 22 with 12 comes out bold at 12 points, 33 with
    // 9 italic at 9, and 11 with 10 plain at 10. The slice leaves out the fourth cell, which holds
    // just a blank.
    EXPECT_EQ(askSpreadsheet(file, R"(*((c.font.name, c.font.b, c.font.i, c.font.sz, c.border.left.style,
                                        c.border.top.style, c.border.right.style, c.border.bottom.style)
                                       for c in list(sheet.rows)[-1][:3]))"),
              "('新細明體', True, False, 12.0, 'thin', 'thin', 'thin', 'thin') "
              "('GRAMAN', False, True, 9.0, 'thin', 'thin', 'thin', 'thin') "
              "('標楷體', False, False, 10.0, 'thin', 'thin', 'thin', 'thin')");
    EXPECT_TRUE(firm.prompter.progressTexts.contains("MS.Excel資料轉檔中,處理 [ 合計 ] 請稍待..........."));
}

TEST_F(ExportHooks, TotalRowWithoutTotalsLeavesTheirCellsEmpty) {
    const QString file = run(R"js(
        nfieldn = 2, nmidcol = 1, cfunction = "貨品", nheadline = 0, ncontentline = 1, nlinetype = 1
        cFldtype1 = "C,0,10.0,22,12,00,貨號,goodno"
        cFldtype2 = "S,0,10.0,13,9,00,數量,tradeqty"
        cEndprg = "pctmtott_e"
        eprint())js");
    // With no `nFuntot` in the program the label still appears, and the total's cell stays empty:
    // the gap between the two bars.
    EXPECT_EQ(spreadsheetRows(file).last(), "'合計：'||' '");
}

TEST_F(ExportHooks, PurchaseOrderHasItsTitleNameAndClosingRows) {
    const QString file = order("");
    const QStringList rows = spreadsheetRows(file);
    // Four title rows, the captions, two goods rows, three amounts, a blank row, the remark's
    // heading and its two lines make 4 + 1 + 2 + 3 + 1 + 1 + 2 = 14.
    ASSERT_EQ(rows.size(), 14);
    EXPECT_EQ(rows[0], "'大同貿易'");
    EXPECT_EQ(rows[1], "'台北市中山路1號     TEL:02-2345678     FAX:02-2345679'");
    EXPECT_TRUE(rows[2].startsWith("'列印日期:" + firm.session.format(firm.session.today()) + "/頁次:0'"));
    EXPECT_EQ(rows[3], "'採購單'");
    // Amount and tax have four decimals and the total two, so 588.525 is rounded up to 588.53.
    // Blanks in front bring each to fourteen characters.
    EXPECT_THAT(rows.mid(7), ElementsAre("|||||'小計:'|'      560.5000'|' '", //
                                         "|||||'稅金:'|'       28.0250'|' '", //
                                         "|||||'總計:'|'        588.53'|' '", //
                                         "", "'備註:'", "'月底前交貨'", "'分兩批'"));
    EXPECT_EQ(askSpreadsheet(file, "' '.join(sorted(str(m) for m in sheet.merged_cells.ranges))"),
              "A1:G1 A2:G2 A3:G3 A4:G4");
    EXPECT_EQ(askSpreadsheet(file, R"(*((c.font.name, c.font.b, c.font.sz, c.alignment.horizontal)
                                       for c in (sheet['A1'], sheet['A2'], sheet['A3'], sheet['A4'])))"),
              "('標楷體', True, 18.0, 'center') ('標楷體', False, 9.0, 'center') ('標楷體', False, 10.0, 'right') "
              "('標楷體', True, 14.0, 'center')");
    // The closing rows have a top edge over all seven columns, the remark rows none; both keep the sheet's font.
    EXPECT_EQ(askSpreadsheet(file, R"(''.join('t' if sheet.cell(row, column).border.top.style else '.'
                                       for row in (8, 12) for column in range(1, 8)),
                                       sheet['F8'].font.name == sheet['A12'].font.name == 'Calibri')"),
              "ttttttt....... True");
}

TEST_F(ExportHooks, PurchaseOrderWithoutAddressOrRemark) {
    // An address of blanks alone drops its whole row, telephone and fax included, and the rows
    // below move up by one.
    firm.settings.set(setting::companyAddress, "  ");
    const QStringList rows = spreadsheetRows(order("cRemark = ''"));
    EXPECT_EQ(rows[0], "'大同貿易'");
    EXPECT_TRUE(rows[1].startsWith("'列印日期:"));
    EXPECT_EQ(rows[2], "'採購單'");
    // Indexes 0 to 8 are three title rows, the captions, two goods rows and three amounts. An
    // empty remark still leaves its heading and one empty row.
    EXPECT_THAT(rows.mid(9), ElementsAre("", "'備註:'", ""));
}

} // namespace
} // namespace qnvex
