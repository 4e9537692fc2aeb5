/*
 * Checks the readers that turn outside files into rows: workbooks of both Excel formats,
 * fixed-width Big5 text and comma-separated text. The workbook tests have Python write a file into
 * a temporary folder, sometimes alter its bytes, then read it back and compare the rows in the
 * short form that shown gives. The text tests pass their input straight from memory. Input that
 * cannot be read must end in an Error that names the file, cell or line at fault, so many tests
 * look for that name in the message.
 */
#include "platform/dbf/csv.h"
#include "platform/sheets/fixed_width.h"
#include "platform/sheets/sheet.h"
#include "platform/sheets/xls_errors.h"
#include "platform/values/big5.h"
#include "support/files.h"
#include "support/outside_readers.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace qnvex::sheets {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

/// Has Python write a file, with its path as `path`.
void writeWith(const QString& program, const QString& path) {
    // With -c the first argument after the program arrives as sys.argv[1], so the path needs no
    // quoting inside the program. UTF-8 mode lets the Chinese literals through whatever the locale
    // is.
    outputOf("/usr/bin/python3", {"-X", "utf8", "-c", "import sys\npath = sys.argv[1]\n" + program, path});
}

/// The first sheet has a heading row, a row of every kind of cell, an empty row and a row with gaps; the second sheet
/// is never read.
const char* const byOpenpyxl = R"(
import datetime, openpyxl
book = openpyxl.Workbook()
sheet = book.active
for column, heading in enumerate(['貨品代號', '品名', '單價', '日期', '數量'], 1):
    sheet.cell(1, column, heading)
for column, value in enumerate(['A01', '中文品名', 12.5, datetime.date(2024, 3, 5), 7], 1):
    sheet.cell(2, column, value)
sheet['D2'].number_format = 'yyyy/mm/dd'
sheet['A4'] = 1001
sheet['C4'] = 0.1 + 0.2
sheet['C4'].number_format = '0.00'
sheet['D4'] = datetime.datetime(2023, 12, 31, 18, 30)
sheet['D4'].number_format = 'mm-dd-yy'
sheet['F4'] = 'F6'
book.create_sheet('其他')['A1'] = '不讀'
book.save(path)
)";

// The same sheet as byOpenpyxl, so that one expectation serves both formats. xlwt counts rows and
// columns from 0 where openpyxl counts from 1: row 3 here is row 4 there.
const char* const byXlwt = R"(
import datetime, xlwt
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('貨品')
for column, heading in enumerate(['貨品代號', '品名', '單價', '日期', '數量']):
    sheet.write(0, column, heading)
day = xlwt.easyxf(num_format_str='YYYY/MM/DD')
sheet.write(1, 0, 'A01')
sheet.write(1, 1, '中文品名')
sheet.write(1, 2, 12.5)
sheet.write(1, 3, datetime.date(2024, 3, 5), day)
sheet.write(1, 4, 7)
sheet.write(3, 0, 1001)
sheet.write(3, 2, 0.1 + 0.2, xlwt.easyxf(num_format_str='0.00'))
sheet.write(3, 3, datetime.datetime(2023, 12, 31, 18, 30), xlwt.easyxf(num_format_str='MM-DD-YY'))
sheet.write(3, 5, 'F6')
book.add_sheet('其他').write(0, 0, '不讀')
book.save(path)
)";

/// "2: 'A01'|12.5|2024-03-05|" for row 2: texts in quotes, numbers and dates bare, empty cells empty.
QStringList shown(const std::vector<SheetRow>& rows) {
    QStringList lines;
    for (const SheetRow& row : rows) {
        QStringList cells;
        // The quotes tell a text from a number: '1001' would be a text cell, 1001 a numeric one.
        for (const Value& cell : row.cells)
            cells += cell.is<QString>() ? "'" + cell.toText() + "'"
                     : cell.is<Date>()  ? cell.toDate().toIso()
                                        : cell.toText();
        lines += QString("%1: %2").arg(row.number).arg(cells.join(u'|'));
    }
    return lines;
}

// A new folder for each test, deleted with the fixture, so files of the same name in different
// tests never meet.
struct Workbooks : testing::Test {
    QString path(const QString& name) const { return folder.filePath(name); }
    QTemporaryDir folder;
};

TEST_F(Workbooks, GiveTheFirstSheetWithTextsNumbersAndDatesTyped) {
    for (const auto& [program, name] :
         {std::pair<const char*, QString>{byOpenpyxl, "book.xlsx"}, {byXlwt, "book.xls"}}) {
        SCOPED_TRACE(name.toStdString());
        writeWith(program, path(name));
        // Each reader is called directly first; readWorkbook, which has to choose between them, is
        // then compared with the result.
        const auto rows = name == "book.xlsx" ? readXlsx(path(name)) : readXls(path(name));
        // Row 3 is empty and gives no row, yet the next one keeps its number 4. In that row 0.1 +
        // 0.2 reads as 0.3, the date loses its 18:30, and the gaps at B and E stay as empty cells
        // so that F6 keeps its place.
        EXPECT_THAT(shown(rows), ElementsAre("1: '貨品代號'|'品名'|'單價'|'日期'|'數量'",
                                             "2: 'A01'|'中文品名'|12.5|2024-03-05|7", "4: 1001||0.3|2023-12-31||'F6'"));
        // By what the file holds, whatever its name says.
        ASSERT_TRUE(QFile::copy(path(name), path(name + ".data")));
        EXPECT_EQ(shown(readWorkbook(path(name + ".data"))), shown(rows));
    }
}

TEST_F(Workbooks, ReadSharedStringsWithoutPhoneticGuidesAndDaysCountedFrom1904) {
    // openpyxl writes each text into its cell. Other programs keep the texts in a part of their own, a text perhaps in
    // runs and with a guide to its reading after it.
    writeWith(QString(byOpenpyxl) + R"py(
import re, zipfile
with zipfile.ZipFile(path) as source:
    parts = {name: source.read(name) for name in source.namelist()}
texts = []
def shared(cell):
    if cell.group(1) == 'A2':
        return cell.group(0)
    texts.append(cell.group(3))
    return '<c r="%s"%s t="s"><v>%d</v></c>' % (cell.group(1), cell.group(2), len(texts) - 1)
sheet = parts['xl/worksheets/sheet1.xml'].decode()
sheet = re.sub(r'<c r="(\w+)"([^>]*) t="inlineStr"><is><t>([^<]*)</t></is></c>', shared, sheet)
parts['xl/worksheets/sheet1.xml'] = sheet.replace('<t>A01</t>', '<t>行內</t>').encode()
items = ''.join('<si><t>%s</t></si>' % text for text in texts)
items = items.replace('<t>品名</t>', '<r><t>品</t></r><r><t>名</t></r><rPh sb="0" eb="1"><t>ピン</t></rPh>')
parts['xl/sharedStrings.xml'] = ('<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">%s</sst>' % items).encode()
relations = parts['xl/_rels/workbook.xml.rels'].decode()
parts['xl/_rels/workbook.xml.rels'] = relations.replace('</Relationships>', '<Relationship Id="rIdTexts" '
    'Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" '
    'Target="/xl/sharedStrings.xml"/></Relationships>').encode()
book = parts['xl/workbook.xml'].decode()
parts['xl/workbook.xml'] = book.replace('<workbookPr/>', '<workbookPr date1904="1"/>').encode()
with zipfile.ZipFile(path, 'w') as target:
    for name, content in parts.items():
        target.writestr(name, content)
)py",
              path("book.xlsx"));
    // The rewriting program leaves A2 as a text inside its cell and moves the other texts to the
    // shared part, so one sheet mixes both kinds. 品名 is split into two runs followed by a reading.
    const QStringList rows = shown(readXlsx(path("book.xlsx")));
    ASSERT_EQ(rows.size(), 3);
    // The two runs join to 品名 and the reading ピン is left out.
    EXPECT_EQ(rows[0], "1: '貨品代號'|'品名'|'單價'|'日期'|'數量'");
    // openpyxl wrote the serial day of 1900; read from 1904 it is four years and a day later.
    EXPECT_EQ(rows[1], "2: '行內'|'中文品名'|12.5|2028-03-06|7");
}

TEST_F(Workbooks, RefuseWhatIsNoWorkbookNamingTheFile) {
    writeWith(byOpenpyxl, path("book.xlsx"));
    const QByteArray whole = contentOf(path("book.xlsx"));
    // A zip archive keeps its directory at the end, so the first half of one cannot be opened.
    putFile(path("cut.xlsx"), whole.left(whole.size() / 2));
    putFile(path("text.xls"), "貨品代號,品名\n");
    // The opening bytes are right but nothing usable follows, so a check of the opening alone
    // would let this file through. text.xls is the opposite case: a plain text under a workbook's
    // name.
    putFile(path("cut.xls"), QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(100, '\0'));
    // missing.xlsx is never written; a file that cannot be opened must be named just as a damaged
    // one is.
    for (const QString name : {"missing.xlsx", "cut.xlsx", "text.xls", "cut.xls"}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THAT([&] { readWorkbook(path(name)); }, ThrowsMessage<Error>(HasSubstr(name.toStdString())));
    }
}

/// A cell whose formula failed holds no value: the reader refuses it by its cell, whether the workbook keeps it as an
/// error of its own or as the result of its formula. A ticked box is no error.
TEST_F(Workbooks, RefuseAFormulasErrorNamingItsCell) {
    const char* const errors[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"};
    // The numbers by which the older format stores the errors, in the order of the texts above:
    // errors[k] and codes[k] belong together.
    const int codes[] = {0x00, 0x07, 0x0F, 0x17, 0x1D, 0x24, 0x2A};
    for (int k = 0; k < 7; ++k) {
        // The cell moves down with each error, so a reader that always named the same cell would
        // fail. For k = 2 it is B4, which is row 3 when counted from 0 as xlwt does.
        const QString cell = QString("B%1").arg(k + 2);
        const int row = k + 1;
        writeWith(QString(R"(
import openpyxl
book = openpyxl.Workbook()
book.active.append(['貨品代號', '品名'])
for row in range(%1):
    book.active.append(['A' + str(row), '品名'])
book.active['%2'] = '%3'
book.save(path))")
                      .arg(row + 1)
                      .arg(cell, errors[k]),
                  path("error.xlsx"));
        // The error by itself, then as what a formula gave, in place of the number that it was first written with.
        writeWith(QString(R"(
import re, xlwt
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('貨品')
sheet.write(0, 0, True)
sheet.write(0, 1, False)
sheet.row(%1).set_cell_error(1, %2)
book.save(path)
formula = xlwt.Workbook(encoding='utf-8')
formula.add_sheet('貨品').write(%1, 1, xlwt.Formula('1/0'))
formula.save(path + '.formula.xls')
with open(path + '.formula.xls', 'rb') as file:
    content = bytearray(file.read())
found = re.search(rb'\x06\x00..' + bytes([%1, 0, 1, 0]), content, re.DOTALL)
content[found.start() + 10:found.start() + 18] = bytes([2, 0, %2, 0, 0, 0, 0xFF, 0xFF])
with open(path + '.formula.xls', 'wb') as file:
    file.write(content))")
                      .arg(row)
                      .arg(codes[k]),
                  path("error.xls"));
        // The third file is the formula workbook, saved under the second one's path with a suffix.
        // Its 1/0 was written with a number as result; the program finds the formula's record by
        // row and column and replaces the eight bytes of that result, which start 10 bytes into
        // the record.
        for (const QString name : {"error.xlsx", "error.xls", "error.xls.formula.xls"}) {
            SCOPED_TRACE((name + " " + errors[k]).toStdString());
            EXPECT_THAT([&] { readWorkbook(path(name)); },
                        ThrowsMessage<Error>(
                            AllOf(HasSubstr(name.toStdString()),
                                  HasSubstr(("儲存格 " + cell + " 是公式的錯誤值 ").toStdString() + errors[k]))));
        }
    }
    writeWith("import xlwt\nbook = xlwt.Workbook()\nsheet = book.add_sheet('s')\nsheet.write(0, 0, True)\n"
              "sheet.write(0, 1, False)\nbook.save(path)",
              path("ticks.xls"));
    // xlwt keeps ticked boxes and errors in the same kind of record, so the reader must tell them
    // apart; the boxes read as 1 and 0.
    EXPECT_THAT(shown(readXls(path("ticks.xls"))), ElementsAre("1: 1|0"));
}

/// The search for errors follows the file's own counts and chains: a damaged file ends it with or without errors found,
/// and never runs on.
TEST_F(Workbooks, ADamagedOlderWorkbookEndsTheSearchForErrors) {
    writeWith("import xlwt\nbook = xlwt.Workbook()\nsheet = book.add_sheet('s')\nsheet.write(0, 0, 'A01')\n"
              "sheet.row(1).set_cell_error(0, '#REF!')\nbook.save(path)",
              path("error.xls"));
    const QByteArray whole = contentOf(path("error.xls"));
    // The undamaged file comes first, to show that the search does find the error. Keys are row
    // and column counted from 0, so A2 is {1, 0}.
    ASSERT_EQ(errorCells(whole), (std::map<std::pair<int, int>, QString>{{{1, 0}, "#REF!"}}));
    // The fixed seed makes every run damage the same bytes, so a failure can be repeated.
    QRandomGenerator random(67);
    for (int run = 0; run < 5000; ++run) {
        // The copy shares its bytes with whole until the first write to it, which detaches it;
        // whole stays intact for the next round.
        QByteArray damaged = whole;
        // Between one and eight bytes are overwritten, since bounded leaves out its upper limit.
        for (int k = 1 + random.bounded(8); k > 0; --k)
            damaged[random.bounded(int(damaged.size()))] = char(random.bounded(256));
        // Every fifth file is also cut short, possibly to nothing.
        if (run % 5 == 0)
            damaged.truncate(random.bounded(int(damaged.size())));
        // The bound catches a search that keeps collecting; one that never returned would show as
        // a test that does not end.
        EXPECT_LE(errorCells(damaged).size(), 256u);
    }
}

TEST(SerialDays, CountFromTheSpreadsheetsStart) {
    // Spreadsheets count a 29 February 1900 that never was as day 60, so 59 and 61 are
    // neighbouring real days and later serials are shifted by one. A fraction is the time of day
    // and is dropped. Serials below 1 give a blank date, in the 1904 count too.
    for (const auto& [serial, from1904, day] : {std::tuple(1.0, false, Date(1900, 1, 1)),
                                                {59.0, false, Date(1900, 2, 28)},
                                                {61.0, false, Date(1900, 3, 1)},
                                                {45356.75, false, Date(2024, 3, 5)},
                                                {0.0, true, Date()},
                                                {1.0, true, Date(1904, 1, 2)},
                                                {0.5, false, Date()}})
        EXPECT_EQ(dayOfSerial(serial, from1904), day) << serial;
}

TEST(FixedWidthText, CutsBig5BytesIntoFields) {
    // The widths count Big5 bytes, two for each Chinese character: 中文品名 fills the field of eight,
    // and the two characters after the last field are ignored. The final 0x1A marks the end of the
    // text and makes no record.
    const QByteArray text = big5::encode(u"A01  中文品名12.5 20240305尾巴\r\n"
                                         u"\r\n"
                                         u"B02  短\n"
                                         u"     空白的代號") +
                            "\x1a";
    const std::vector<int> widths{5, 8, 5, 8};
    const auto records = fixedWidthRecords(text, widths);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].line, 0);
    EXPECT_THAT(records[0].fields, ElementsAre("A01  ", "中文品名", "12.5 ", "20240305"));
    EXPECT_EQ(records[1].line, 2);
    EXPECT_THAT(records[1].fields, ElementsAre("B02  ", "短", "", ""));
    // Cutting goes by position alone: 號 is the fifth character of its text and falls into the
    // third field.
    EXPECT_THAT(records[2].fields, ElementsAre("     ", "空白的代", "號", ""));
}

TEST(FixedWidthText, RefusesAnotherEncodingAControlCharacterAndACutCharacterNamingTheLine) {
    const std::vector<int> widths{4, 4};
    // In the first case A02 takes three bytes, so 中 would lie across the border between the two
    // fields of four. The messages count lines from 1, unlike the line of a record.
    for (const auto& [bytes, line] :
         {std::pair(big5::encode(u"A01 品名\nA02中文\n").toStdString(), "第 2 行"),
          {big5::encode(u"A01 品名\n").toStdString() + "A02 \xe5\x93\x81\xe5\x90\x8d\n", "第 2 行是 UTF-8"},
          {"A01\xff\xfe", "第 1 行"},
          {"A01 X\x1b[2\n", "第 1 行第 2 欄含有控制字元"},
          {"A01 X\tYZ\n", "第 1 行第 2 欄含有控制字元"}}) {
        const QByteArray text = QByteArray::fromStdString(bytes);
        EXPECT_THAT([&] { fixedWidthRecords(text, widths); }, ThrowsMessage<Error>(HasSubstr(line))) << bytes;
    }
}

TEST(CommaSeparatedText, QuotesKeepCommasQuotesAndLineBreaks) {
    const auto records = readCsv(u"代號,名稱,備註\r\n"
                                 u"A01, \"甲,乙\" ,\"他說\"\"好\"\"\"\r\n"
                                 u"\r\n"
                                 u"A02,\"兩\n行\",\n"
                                 u",,\n"
                                 u"A03\x1a");
    // Six logical lines give five records: the empty one is skipped, while the one with just two
    // commas is kept as three empty cells.
    ASSERT_EQ(records.size(), 5);
    // Blanks around a quoted cell are dropped, and a doubled quote inside it stands for one.
    EXPECT_THAT(records[1].cells, ElementsAre("A01", "甲,乙", "他說\"好\""));
    EXPECT_EQ(records[2].line, 3);
    EXPECT_THAT(records[2].cells, ElementsAre("A02", "兩\n行", ""));
    EXPECT_EQ(records[3].line, 5);
    EXPECT_THAT(records[3].cells, ElementsAre("", "", ""));
    EXPECT_THAT(records[4].cells, ElementsAre("A03"));
    // Each character of the second argument separates cells, so the tab and the comma both cut
    // here.
    EXPECT_THAT(readCsv(u"A01\t3,5", u",\t")[0].cells, ElementsAre("A01", "3", "5"));
}

TEST(CommaSeparatedText, AQuoteThatIsNeverClosedIsRefusedAtItsLine) {
    // The quote swallows the rest of the text, so its end is noticed far below; the message must
    // name the line where it was opened.
    EXPECT_THAT([] { readCsv(u"代號,名稱\nA01,甲\nA02,\"乙\nA03,丙\n"); },
                ThrowsMessage<Error>(HasSubstr("第 3 行的雙引號沒有結束")));
    // The doubled quote is a quote within the cell and does not close it.
    EXPECT_THAT([] { readCsv(u"A01,\"甲\"\"\n"); }, ThrowsMessage<Error>(HasSubstr("第 1 行")));
}

} // namespace
} // namespace qnvex::sheets
