/*
 * Imports goods, suppliers, customers and serial numbers from text, comma-separated and workbook
 * files and compares the stored records with what the files held. The tests write their files into
 * the firm's folder, some through Python libraries, then call importMasterFile with a path, a
 * kind, a rule for known keys and a list of fields. Refusals must name the cause and leave the
 * stored rows as they were, so many tests take a picture of the goods before and compare it
 * afterwards. One test works the same import through its window.
 */
#include "app/exchange/master_import/master_import.h"
#include "app/forms.h"
#include "core/session/refusal.h"
#include "platform/files/paths.h"
#include "platform/values/big5.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/pdsn.h"
#include "schema/tables/sup.h"
#include "support/clerk.h"
#include "support/files.h"
#include "support/outside_readers.h"
#include "support/test_firm.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

// Looks a master table up by the name of its import form. The name must be among masterTables(),
// since the search result is dereferenced at once.
const MasterTable& master(const char* form) {
    return *std::ranges::find(masterTables(), QString(form), [](const MasterTable& m) { return QString(m.form); });
}

// The order of the names is the order of the file's columns. The capitals in "GoodName" are
// deliberate test input: field names are matched without regard to case.
const QStringList listed{"goodno", "GoodName", "listprice", "lastin", "rem", "cobmk"};

// Stores one goods item, B02, that the files can overwrite. Its unit 箱 is not in `listed`, so it
// shows whether an import leaves fields alone that were not asked for.
struct MasterImports : testing::Test {
    MasterImports() {
        firm.add(goods::table, {{goods::goodno, "B02"},
                                {goods::goodname, "舊名"},
                                {goods::unit, "箱"},
                                {goods::listprice, 9},
                                {goods::lastin, Date(2020, 1, 2)},
                                {goods::rem, "舊的"}});
    }

    QString path(const QString& name) const { return firm.folder.filePath(name); }
    // The given program finds the target file in the Python variable `path`, which the line put
    // before it takes from the argument.
    void writeWith(const QString& program, const QString& name) const {
        outputOf("/usr/bin/python3", {"-X", "utf8", "-c", "import sys\npath = sys.argv[1]\n" + program, path(name)});
    }
    Imported import(const QString& name, FileKind kind, KnownKeys known = KnownKeys::replaced,
                    const QStringList& fields = listed) {
        return importMasterFile(firm.session, master("goodsin"), {path(name), kind, known, fields});
    }

    /// A line per record in key order: key, name, price, last receipt, remark, the combination flag, unit.
    QStringList goodsRows() {
        QStringList rows;
        for (const Row& row : firm.store.fetch(from(goods::table).orderBy({goods::goodno})))
            rows += QStringList{row[goods::goodno],
                                row[goods::goodname],
                                row[goods::listprice].toString(),
                                row[goods::lastin].toIso(),
                                row[goods::rem],
                                QString::number(row[goods::cobmk]),
                                row[goods::unit]}
                        .join(u'|');
        // In these lines a null price reads as 0 and a null date as empty text, so a blanked B02
        // shows as "B02|第二項|0|||0|箱".
        return rows;
    }

    TestFirm firm;
};

// Two rows: a new goods item, and one whose stored record is overwritten, with its blank cells blanking what it held.
const char* const workbookRows = R"(
rows = [['A01', '中文品名', 12.5, datetime.date(2024, 3, 5), '備註,有逗號', 1], ['B02', '第二項', None, None, None, 0]]
)";

TEST_F(MasterImports, LoadGoodsFromTextCommaSeparatedTextAndWorkbooks) {
    // Builds a fixed-width record whose fields are measured in Big5 bytes, 394 in all before the
    // line end. The price and the flag, at positions 2 and 5, are padded on the left as numbers;
    // the others are padded on the right.
    const auto line = [](const QStringList& fields) {
        const int widths[] = {20, 98, 14, 8, 250, 4};
        QString text;
        for (int k = 0; k < fields.size(); ++k)
            text += k == 2 || k == 5 ? big5::padLeft(fields[k], widths[k]) : big5::padRight(fields[k], widths[k]);
        return big5::encode(text) + "\r\n";
    };
    putFile(path("goods.txt"), line({"A01", "中文品名", "12.5", "20240305", "備註,有逗號", "1"}) +
                                   line({"B02", "第二項", "", "", "", "0"}));
    // The headings here are not field names, so the columns are matched by position. The quoted
    // remark keeps its comma, and the date is written with slashes where the text file has eight
    // digits.
    putFile(path("goods.csv"), "貨號,品名,單價,進貨日,備註,組合\r\n"
                               "A01,中文品名,12.5,2024/03/05,\"備註,有逗號\",1\r\n"
                               "B02,第二項,,,,0\r\n");
    writeWith(QString("import datetime, openpyxl\n") + workbookRows + R"(
book = openpyxl.Workbook()
for row in rows:
    book.active.append(row)
book.save(path))",
              "goods.xlsx");
    // An xls file stores a date as a number, and the cell's number format is what marks it as a
    // date. Empty cells are not written at all, so the reader meets gaps in the row.
    writeWith(QString("import datetime, xlwt\n") + workbookRows + R"(
book = xlwt.Workbook(encoding='utf-8')
sheet = book.add_sheet('goods')
for y, row in enumerate(rows):
    for x, cell in enumerate(row):
        if cell is not None:
            sheet.write(y, x, cell, xlwt.easyxf(num_format_str='YYYY-MM-DD') if x == 3 else xlwt.Style.default_style)
book.save(path))",
              "goods.xls");
    const QStringList before = goodsRows();

    for (const auto& [name, kind] : {std::pair{"goods.txt", FileKind::text},
                                     {"goods.csv", FileKind::commaSeparated},
                                     {"goods.xlsx", FileKind::workbook},
                                     {"goods.xls", FileKind::workbook}}) {
        SCOPED_TRACE(name);
        const Imported imported = import(name, kind);
        EXPECT_EQ(imported.added, 1);
        EXPECT_EQ(imported.replaced, 1);
        // All four formats must give the same two records. B02's blank cells overwrite its price,
        // date and remark, while the unit, which is not a listed field, stays 箱.
        EXPECT_THAT(goodsRows(), ElementsAre("A01|中文品名|12.5|2024-03-05|備註,有逗號|1|", "B02|第二項|0|||0|箱"));
        // Puts the data back so that the next format again finds one new and one known key. The
        // flag needs no restoring, because the file gave B02 a 0, which is what it had.
        transacted(firm.store, [&] {
            firm.store.remove(goods::table, goods::goodno == "A01");
            firm.store.update(goods::table,
                              {{goods::goodname, "舊名"},
                               {goods::listprice, Decimal(9)},
                               {goods::lastin, Date(2020, 1, 2)},
                               {goods::rem, "舊的"}},
                              goods::goodno == "B02");
        });
        // An assertion that stops the test, as a later format would otherwise be judged against
        // the wrong starting data.
        ASSERT_EQ(goodsRows(), before);
    }
}

TEST_F(MasterImports, KeepOrReplaceKnownKeysTheFirstRecordOfAKeyAndTheKeyAlone) {
    // A01 is new but stands in the file twice, and the line for B02 has a key with nothing after
    // it.
    putFile(path("twice.csv"), "goodno,goodname,listprice\n"
                               "A01,first,1\n"
                               "A01,second,2\n"
                               "B02,,\n");
    const struct {
        KnownKeys known;
        QStringList fields;
        std::vector<const char*> rows;
    } cases[] = {
        // The second A01 finds the record that the first added.
        {KnownKeys::kept, {"goodno", "goodname", "listprice"}, {"A01|first|1", "B02|舊名|9", "B02|第二筆同號|0"}},
        // Of two stored B02, the earlier is overwritten, with blanks where the file has none.
        {KnownKeys::replaced, {"goodno", "goodname", "listprice"}, {"A01|second|2", "B02||0", "B02|第二筆同號|0"}},
        // A key alone adds bare records and changes no stored one.
        {KnownKeys::replaced, {"goodno"}, {"A01||0", "B02|舊名|9", "B02|第二筆同號|0"}},
    };
    for (const auto& [known, fields, rows] : cases) {
        SCOPED_TRACE(fields.join(u',').toStdString());
        // Removes the fixture's own B02 as well, so that the two inserted next are the sole ones
        // and their order of insertion is known.
        transacted(firm.store, [&] { firm.store.remove(goods::table, Condition()); });
        for (const char* name : {"舊名", "第二筆同號"})
            firm.add(
                goods::table,
                {{goods::goodno, "B02"}, {goods::goodname, name}, {goods::listprice, name == QString("舊名") ? 9 : 0}});
        import("twice.csv", FileKind::commaSeparated, known, fields);
        QStringList found;
        // Both B02 records have the same key, so the row id decides between them and puts the
        // earlier one first.
        for (const Row& row : firm.store.fetch(from(goods::table).orderBy({goods::goodno, rowId(goods::table)})))
            found += QStringList{row[goods::goodno], row[goods::goodname], row[goods::listprice].toString()}.join(u'|');
        EXPECT_THAT(found, testing::ElementsAreArray(rows));
    }
}

TEST_F(MasterImports, CutTextsToTheirFieldsAndMemosTo250) {
    // The 30 letters of the key are cut to 20 and the 300 of the remark to 250. The unit is cut
    // between characters, leaving two whole ones. Nothing is refused here, unlike an overlong
    // serial number.
    putFile(path("long.csv"), "goodno,unit,rem\n" + QByteArray(30, 'K') + ",公斤公斤," + QByteArray(300, 'm') + "\n");
    import("long.csv", FileKind::commaSeparated, KnownKeys::replaced, {"goodno", "unit", "rem"});
    // The fixture's B02 is still stored, so the imported record is found by excluding it.
    const Row row = firm.store.firstOrBlank(from(goods::table).where(goods::goodno != "B02"));
    EXPECT_EQ(row[goods::goodno], QString(20, u'K'));
    EXPECT_EQ(row[goods::unit], "公斤");
    EXPECT_EQ(row[goods::rem], QString(250, u'm'));
}

TEST_F(MasterImports, FillTheSuppliersAndCustomersByTheirOwnKeys) {
    putFile(path("partners.csv"), "code,name,flag\nP01,甲公司,1\n");
    // The widths 10, 50 and 4 are those of the customer's key, name and flag, counted in Big5
    // bytes.
    putFile(path("partners.txt"),
            big5::encode(big5::padRight("P02", 10) + big5::padRight("乙商行", 50) + big5::padLeft("1", 4) + "\r\n"));
    writeWith("import openpyxl\nbook = openpyxl.Workbook()\nbook.active.append(['P03', '丙企業', 1])\nbook.save(path)",
              "partners.xlsx");
    // The same workbook goes into both tables, so P03 must turn up once as a supplier and once as
    // a customer.
    for (const auto& [form, name, kind] : {std::tuple{"supin", "partners.csv", FileKind::commaSeparated},
                                           {"supin", "partners.xlsx", FileKind::workbook},
                                           {"ctmin", "partners.txt", FileKind::text},
                                           {"ctmin", "partners.xlsx", FileKind::workbook}}) {
        const bool suppliers = form == QString("supin");
        const QStringList fields =
            suppliers ? QStringList{"supno", "supname", "csmark"} : QStringList{"ctmno", "ctmname", "stopmk"};
        importMasterFile(firm.session, master(form), {path(name), kind, KnownKeys::replaced, fields});
    }
    // Hides the field list of the same name inside this test. Reading each value by its column's
    // name lets one lambda serve both tables.
    const auto listed = [&](const TableDef& table, const ColumnDef& key, const ColumnDef& name, const ColumnDef& flag) {
        QStringList rows;
        for (const Row& row : firm.store.fetch(from(table).orderBy({key})))
            rows +=
                QStringList{row.value(key.name).toText(), row.value(name.name).toText(), row.value(flag.name).toText()}
                    .join(u'|');
        return rows;
    };
    EXPECT_THAT(listed(sup::table, sup::supno, sup::supname, sup::csmark), ElementsAre("P01|甲公司|1", "P03|丙企業|1"));
    EXPECT_THAT(listed(ctm::table, ctm::ctmno, ctm::ctmname, ctm::stopmk), ElementsAre("P02|乙商行|1", "P03|丙企業|1"));
}

TEST_F(MasterImports, ShowMemosAsTextOf250AndOtherFieldsAsTheyAre) {
    // Gives the field's name, type, width and decimals as one text, or "none" where mappedField
    // returns no field.
    const auto shown = [](const char* name) {
        const auto field = mappedField(goods::table, QString(name));
        return field ? QString("%1 %2 %3 %4")
                           .arg(field->column.name.toString(), field->type)
                           .arg(field->width)
                           .arg(field->decimals)
                     : QString("none");
    };
    // Blanks around the typed name and its capitals do not matter; the answer carries the column's
    // own spelling.
    EXPECT_EQ(shown(" GoodNo "), "goodno C 20 0");
    EXPECT_EQ(shown("listprice"), "listprice N 14 4");
    // A memo is offered as text of 250, the length to which the import cuts it.
    EXPECT_EQ(shown("desc1"), "desc1 C 250 0");
    EXPECT_EQ(shown("lastin"), "lastin D 8 0");
    EXPECT_EQ(shown("cobmk"), "cobmk I 4 0");
    EXPECT_EQ(shown("nosuch"), "none");
    // The name "_id" is answered like an unknown field, so it cannot be chosen as a target.
    EXPECT_EQ(shown("_id"), "none");
}

TEST_F(MasterImports, RefuseABadFileNamingItAndTheRowAndChangeNothing) {
    putFile(path("number.csv"), "goodno,goodname,listprice\nA01,甲,1\nA02,乙,12x\n");
    // A field of 14 places with four decimals and a point leaves nine digits before the point, and
    // this number has ten.
    putFile(path("wide.csv"), "goodno,goodname,listprice\nA01,甲,1234567890\n");
    // February 2024 has 29 days, so the text has the form of a date but names no day.
    putFile(path("day.csv"), "goodno,lastin\nA01,2024/02/30\n");
    // The length is passed because the content holds zero bytes, at which a plain literal would
    // end: two bytes of mark and eight of text.
    putFile(path("utf16.csv"), QByteArray("\xff\xfeg\0o\0o\0d\0", 10));
    putFile(path("utf8.txt"), "A01                 \xe4\xb8\xad\xe6\x96\x87\r\n");
    writeWith("import openpyxl\nbook = openpyxl.Workbook()\nbook.active.append(['A01', '甲', 1])\n"
              "book.active.append(['A02', '乙', '一百'])\nbook.save(path)",
              "text.xlsx");
    // Takes the first 300 bytes of the workbook written just above, so that file must exist first.
    // The cut archive can no longer be opened as a spreadsheet.
    putFile(path("cut.xlsx"), contentOf(path("text.xlsx")).left(300));
    // A code that is blank, or that holds a line break, and a quote that runs to the end of the file.
    putFile(path("blank.csv"), "goodno,goodname\nA01,甲\n  ,沒有代號\n");
    putFile(path("blank.txt"), big5::encode(big5::padRight("A01", 20) + "甲\r\n" + QString(20, u' ') + "乙\r\n"));
    writeWith("import openpyxl\nbook = openpyxl.Workbook()\nbook.active.append(['A01', '甲'])\n"
              "book.active.append([None, '乙'])\nbook.save(path)",
              "blank.xlsx");
    putFile(path("broken.csv"), "goodno,goodname\nA01,甲\n\"A\n,B\",乙\n");
    putFile(path("open.csv"), "goodno,goodname\nA01,甲\nA02,\"乙\nA03,丙\n");
    putFile(path("escape.csv"), "goodno,goodname\nA01,\"\x1b[2J\"\n");
    const QStringList before = goodsRows();
    // Text files are refused by 行 and workbooks by 列. A workbook without a heading counts its
    // first record as 1, so its second record is 第 2 列. The file missing.csv is never written.
    const struct {
        const char* name;
        FileKind kind;
        QStringList fields;
        const char* said;
    } cases[] = {
        {"number.csv",
         FileKind::commaSeparated,
         {"goodno", "goodname", "listprice"},
         "第 3 行 listprice 的數字不正確: 12x"},
        {"wide.csv",
         FileKind::commaSeparated,
         {"goodno", "goodname", "listprice"},
         "第 2 行 listprice 的數字超出欄位長度"},
        {"day.csv", FileKind::commaSeparated, {"goodno", "lastin"}, "第 2 行 lastin 的日期不正確: 2024/02/30"},
        {"utf16.csv", FileKind::commaSeparated, {"goodno"}, "不是 UTF-8 或 Big5"},
        {"utf8.txt", FileKind::text, {"goodno", "goodname"}, "第 1 行是 UTF-8"},
        {"text.xlsx", FileKind::workbook, {"goodno", "goodname", "listprice"}, "第 2 列 listprice 的數字不正確: 一百"},
        {"cut.xlsx", FileKind::workbook, {"goodno"}, "試算表"},
        {"missing.csv", FileKind::commaSeparated, {"goodno"}, "找不到匯入檔案"},
        {"blank.csv", FileKind::commaSeparated, {"goodno", "goodname"}, "第 3 行的 goodno 是空的"},
        {"blank.txt", FileKind::text, {"goodno", "goodname"}, "第 2 行的 goodno 是空的"},
        {"blank.xlsx", FileKind::workbook, {"goodno", "goodname"}, "第 2 列的 goodno 是空的"},
        {"broken.csv", FileKind::commaSeparated, {"goodno", "goodname"}, "第 3 行 goodno 含有控制字元"},
        {"open.csv", FileKind::commaSeparated, {"goodno", "goodname"}, "第 3 行的雙引號沒有結束"},
        {"escape.csv", FileKind::commaSeparated, {"goodno", "goodname"}, "第 2 行含有控制字元"},
    };
    for (const auto& [name, kind, fields, said] : cases) {
        SCOPED_TRACE(name);
        // The message must name the file as well as the cause, and the rows are compared after
        // each case, so a partial import would show.
        EXPECT_THAT([&] { import(name, kind, KnownKeys::replaced, fields); },
                    ThrowsMessage<Refusal>(AllOf(HasSubstr(name), HasSubstr(said))));
        EXPECT_EQ(goodsRows(), before);
    }
}

/// A key comes in without the blanks around it, full-width or half-width, as no typed code has them: B02 is found,
/// not made a second time. A key that holds a formula's error is refused by its cell.
TEST_F(MasterImports, TakeKeysWithoutTheirBlanksAndRefuseAnErrorAsAKey) {
    const QString key = QString::fromUtf8("\u3000B02\u3000");
    // The full-width blanks take two Big5 bytes each, so the key fills 7 of its 20 bytes before
    // the padding.
    putFile(path("goods.txt"), big5::encode(big5::padRight(key, 20) + "新名\r\n"));
    putFile(path("goods.csv"), ("goodno,goodname\r\n" + key + " ,新名\r\n").toUtf8());
    writeWith(
        "import openpyxl\nbook = openpyxl.Workbook()\nbook.active.append([' B02\u3000', '新名'])\nbook.save(path)",
        "goods.xlsx");
    writeWith("import xlwt\nbook = xlwt.Workbook(encoding='utf-8')\nbook.add_sheet('goods').write(0, 0, '\u3000B02 ')\n"
              "book.get_sheet(0).write(0, 1, '新名')\nbook.save(path)",
              "goods.xls");
    for (const auto& [name, kind] : {std::pair{"goods.txt", FileKind::text},
                                     {"goods.csv", FileKind::commaSeparated},
                                     {"goods.xlsx", FileKind::workbook},
                                     {"goods.xls", FileKind::workbook}}) {
        SCOPED_TRACE(name);
        const Imported imported = import(name, kind, KnownKeys::replaced, {"goodno", "goodname"});
        // Nothing added proves that the key was matched after its blanks were taken off; a key
        // compared as it stands would have made a second record.
        EXPECT_EQ(imported.added, 0);
        EXPECT_EQ(imported.replaced, 1);
        EXPECT_THAT(goodsRows(), ElementsAre("B02|新名|9|2020-01-02|舊的|0|箱"));
        // The name is the one field the import changed, so it alone is set back before the next
        // format.
        transacted(firm.store, [&] {
            firm.store.update(goods::table, {{goods::goodname, "舊名"}}, goods::goodno == "B02");
        });
    }

    // openpyxl stores a text that equals a formula error as an error cell. The heading takes row
    // 1, which puts the error in A2.
    writeWith("import openpyxl\nbook = openpyxl.Workbook()\nbook.active.append(['goodno', 'goodname'])\n"
              "book.active.append(['#DIV/0!', '甲'])\nbook.save(path)",
              "error.xlsx");
    const QStringList before = goodsRows();
    EXPECT_THAT(
        [&] {
            import("error.xlsx", FileKind::workbook, KnownKeys::replaced, {"goodno", "goodname"});
        },
        ThrowsMessage<Refusal>(AllOf(HasSubstr("error.xlsx"), HasSubstr("儲存格 A2 是公式的錯誤值 #DIV/0!"))));
    EXPECT_EQ(goodsRows(), before);
}

// None of these files exists in the test, yet no case is refused for a missing file: kind and
// fields are checked before anything is opened.
TEST_F(MasterImports, RefuseAKindThatThePathDoesNotSayAndAFieldNamedTwice) {
    const struct {
        const char* path;
        FileKind kind;
        QStringList fields;
        const char* said;
    } cases[] = {
        {"C:\\TEMP\\", FileKind::text, listed, "所選擇匯入的檔案,與選擇的標準型態不一致,無法匯入"},
        {"goods.csv", FileKind::text, listed, "所選擇匯入的檔案,與選擇的標準型態不一致,無法匯入"},
        {"goods.xlsx", FileKind::commaSeparated, listed, "所選擇匯入的檔案,與選擇的標準型態不一致,無法匯入"},
        {"a.txt.dir/goods.csv",
         FileKind::commaSeparated,
         {"goodno", "goodname", "GOODNAME"},
         "欄位建立已有重複，請檢查GOODNAME"},
        {"a.txt.dir/goods.csv", FileKind::text, {"goodno", "GoodNo"}, "欄位建立已有重複，請檢查GoodNo"},
        {"goods.xls", FileKind::workbook, {"goodno", "nosuch"}, "貨品基本資料無此欄位，請重新輸入"},
    };
    // A repeated field is found without regard to case, and the message quotes the later spelling.
    // The path with .txt in its folder and .csv in its file name gets this same refusal under
    // either kind.
    for (const auto& [typed, kind, fields, said] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_THAT(
            [&] {
                importMasterFile(firm.session, master("goodsin"), {typed, kind, KnownKeys::replaced, fields});
            },
            ThrowsMessage<Refusal>(HasSubstr(said)));
    }
}

TEST_F(MasterImports, LeaveTheDataAsItWasWhenTheWriteFails) {
    // B02 is overwritten and A01 added before C03 is reached, so a failure there must undo two
    // writes that had already gone through.
    putFile(path("three.csv"), "goodno,goodname\nB02,新名\nA01,甲\nC03,丙\n");
    transacted(firm.store, [&] {
        // The trigger makes the database itself fail on the third record. The user is told that
        // saving failed, and the goods must match the picture taken after the trigger was made.
        firm.store.execute({"CREATE TRIGGER refused BEFORE INSERT ON goods WHEN new.goodno = 'C03' "
                            "BEGIN SELECT RAISE(ABORT, 'disk full'); END"});
    });
    const QStringList before = goodsRows();
    EXPECT_THAT(
        [&] {
            import("three.csv", FileKind::commaSeparated, KnownKeys::replaced, {"goodno", "goodname"});
        },
        ThrowsMessage<Refusal>(HasSubstr("存檔不成功,請重存!")));
    EXPECT_EQ(goodsRows(), before);
}

TEST_F(MasterImports, AreWorkedByKeysFromTheLauncher) {
    putFile(path("goods.csv"), "代號,名稱,單價\nA01,甲,5\n");
    Clerk clerk(firm, [](FormRegistry& forms) {
        registerExchangeLauncher(forms);
        registerMasterImports(forms);
    });
    clerk.open("dataio").photograph().keys("{Alt+M}");
    ASSERT_EQ(clerk.formName(), "goodsin");
    EXPECT_EQ(clerk.form().windowTitle(), "貨品基本資料匯入");
    EXPECT_EQ(clerk.text("Stextbox1"), QDir::toNativeSeparators(firm.folder.path() + "/"));
    // The first row is preset with the key and its type and width, and it is closed to typing,
    // since records cannot be matched without a key.
    EXPECT_EQ(QStringList({clerk.text("Stextbox2"), clerk.text("Stextbox3"), clerk.text("Stextbox4")}).join(u' '),
              "goodno C 20");
    EXPECT_FALSE(clerk.canUse("Stextbox2"));

    // The boxes run in fours, name, type, width and decimals, so row n begins at box 4n - 2: row 2
    // at 6, row 3 at 10 and row 5 at 18. Typing a name fills the other three.
    clerk.fill("Stextbox6", "GoodName");
    EXPECT_EQ(QStringList({clerk.text("Stextbox7"), clerk.text("Stextbox8"), clerk.text("Stextbox9")}).join(u' '),
              "C 98 0");
    clerk.expect("貨品基本資料無此欄位，請重新輸入").fill("Stextbox10", "nosuch");
    EXPECT_EQ(clerk.cursor(), "stextbox10");
    // Rows 1, 2 and 5 are the file's three columns.
    clerk.fill("Stextbox10", "").fill("Stextbox18", "listprice").fill("Stextbox22", "rem").fill("Stextbox22", "");
    EXPECT_EQ(clerk.text("Stextbox23"), "");

    // The path is still the bare folder, which does not match the chosen kind. The same choice
    // later accepts goods.csv.
    clerk.fill("OPKEY1", "2").expect("所選擇匯入的檔案,與選擇的標準型態不一致,無法匯入").click("匯入");
    // No file stands for a cancelled choice, which empties the path box. The answer has to be set
    // before the click that asks for it.
    firm.prompter.expectFile(std::nullopt);
    clerk.click("瀏覽");
    EXPECT_EQ(clerk.text("Stextbox1"), "");
    firm.prompter.expectFile(path("goods.csv"));
    clerk.click("瀏覽").photograph();
    clerk.expect("更新完成").click("匯入");
    const Row added = firm.store.firstOrBlank(from(goods::table).where(goods::goodno == "A01"));
    EXPECT_EQ(added[goods::goodname], "甲");
    EXPECT_EQ(added[goods::listprice], 5);
    clerk.click("Scmdbtn2");
    EXPECT_EQ(clerk.formName(), "dataio");
}

// Serial numbers come in all or none: a number that the file holds twice is named with its lines, and so is the line
// whose record the serial numbers' rules refuse.
TEST_F(MasterImports, SerialNumbersComeInWholeOrNotAtAll) {
    const MasterTable& serials = master("pdsnin");
    const QStringList fields{"sno", "goodno", "ctmno", "buydate"};
    const auto import = [&](const QByteArray& content) {
        putFile(path("serials.csv"), "sno,goodno,ctmno,buydate\r\n" + content);
        return importMasterFile(firm.session, serials,
                                {path("serials.csv"), FileKind::commaSeparated, KnownKeys::replaced, fields});
    };
    // The number stands in the first and third records, and both of their lines, 2 and 4, must be
    // named.
    EXPECT_THAT([&] { import("S-1,B02,C1,20240301\r\nS-2,B02,,\r\nS-1,B02,,\r\n"); },
                ThrowsMessage<Refusal>(HasSubstr("S-1: 第 2 行、第 4 行")));
    // The first record is good, as B02 is stored, and the second names goods that are not. The
    // empty table checked next shows that the good one was not kept either.
    EXPECT_THAT([&] { import("S-1,B02,C1,20240301\r\nS-2,NONE,,\r\n"); },
                ThrowsMessage<Refusal>(AllOf(HasSubstr("第 3 行 S-2"), HasSubstr("NONE 不在檔內"))));
    EXPECT_TRUE(firm.store.fetch(from(pdsn::table)).empty());

    // S-1 and s-1 count as two serial numbers, so both are added; capitals matter here, unlike in
    // field names.
    const Imported imported = import("S-1,B02,C1,20240301\r\ns-1,B02,,\r\n");
    EXPECT_EQ(imported.added, 2);
    const Imported again = import("S-1,B02,C2,20240302\r\n");
    EXPECT_EQ(again.replaced, 1);
    QStringList stored;
    for (const Row& row : firm.store.fetch(from(pdsn::table).orderBy({pdsn::sno})))
        stored += row[pdsn::sno] + " " + row[pdsn::ctmno] + " " + row[pdsn::buydate].toIso();
    // The import of S-1 changed its customer and date and left s-1 alone, whose empty customer and
    // date leave just the two separating blanks.
    EXPECT_THAT(stored, ElementsAre("S-1 C2 2024-03-02", "s-1  "));

    // Two long serial numbers that differ past the column's 40 characters are refused, not made one record.
    const QString longer = QString("SN-%1").arg(QString(38, u'9'));
    EXPECT_THAT([&] { import((longer + "1,B02,C1,\r\n" + longer + "2,B02,C2,\r\n").toUtf8()); },
                ThrowsMessage<Refusal>(AllOf(HasSubstr("第 2 行"), HasSubstr("sno"), HasSubstr("超出欄位長度"))));
    EXPECT_EQ(firm.store.count(from(pdsn::table)), 2);
}

} // namespace
} // namespace qnvex::app
