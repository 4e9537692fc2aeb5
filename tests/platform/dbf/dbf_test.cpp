/*
 * Writes a small goods table and its memo file, then reads them back with the program's own reader
 * and with two Python libraries, and also reads files that one of those libraries wrote. The tests
 * share one column list and two expected rows, one filled and one blank, and the fixture gives
 * each test its own temporary folder. The damage tests start from a sound sample, change its bytes
 * on disk and check that the reader blanks the value or throws an error naming the file. The last
 * test covers the CSV writer.
 */
#include "platform/dbf/csv.h"
#include "platform/dbf/names.h"
#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "support/files.h"
#include "support/printers.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

// The nullable column is the first: python3-dbf numbers the null bits by field, the format by nullable field.
const std::vector<ColumnDef> columns{
    {{}, "rate", Kind::number, 5, 1, true},
    textColumn("name", 10),
    numberColumn("price", 8, 2),
    integerColumn("count"),
    dateColumn("day"),
    {{}, "moment", Kind::dateTime},
    logicalColumn("flag"),
    memoColumn("long_remark"),
};

// The character repeated here is in cp950 but not in plain Big5, so a codec for the narrower set
// would fail on it.
const QString remark = "第一行\r\n" + QString(100, u'碁');
const DateTime moment(Date(2024, 3, 5), QTime(14, 30, 9));
// In cp950 the second byte of 許, 功 and 蓋 is 0x5C, the backslash, which code working by bytes could
// take for an escape. The name fills 8 of its 10 bytes, and -1234.50 fills all 8 places of the
// price.
const std::vector<Value> filled{1.5_d, "許功蓋_A", -1234.5_d, -7, Date(2024, 2, 29), moment, true, remark};
// Only the rate is nullable, so its blank is an empty Value, while the other numbers come back as
// 0 and the dates as null dates.
const std::vector<Value> blanks{Value(), "", 0, 0, Date(), DateTime(), false, ""};

std::vector<Value> valuesOf(const Row& row) {
    std::vector<Value> values;
    for (int i = 0; i < row.shape()->size(); ++i)
        values.push_back(row.at(i));
    return values;
}

// Fewer values than columns are allowed: the remaining columns keep what a new Row holds, as in
// the deleted sample record.
Row rowOf(const std::vector<Value>& values) {
    Row row(Shape::of(columns));
    for (int i = 0; i < int(values.size()); ++i)
        row.setAt(i, values[i]);
    return row;
}

void replaceFile(const QString& path, const QByteArray& bytes) {
    QFile::remove(path);
    putFile(path, bytes);
}

// Scripts name their files relative to the temporary folder, which is their working directory.
class Dbf : public testing::Test {
protected:
    /// A filled row, a deleted one and a blank one.
    void writeSample() const {
        dbf::Writer writer(table, columns);
        writer.append(rowOf(filled));
        writer.append(rowOf({0, "已刪除"}), true);
        writer.append(rowOf(blanks));
        writer.commit();
    }

    // A failed Python assert ends the process with a nonzero code, and its traceback becomes the
    // failure message. ASSERT leaves only this helper, so the calling test goes on after a
    // failure.
    void runPython(const QString& script) const {
        QProcess python;
        python.setWorkingDirectory(folder.path());
        python.start("/usr/bin/python3", {"-c", "from datetime import *\nimport dbf, dbfread\n" + script});
        ASSERT_TRUE(python.waitForFinished());
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    }

    // Must be declared before the two paths, whose initializers use it.
    QTemporaryDir folder;
    const QString table = folder.filePath("goods.dbf");
    const QString memos = folder.filePath("goods.fpt");
};

TEST_F(Dbf, ReadsBackWhatItWrote) {
    writeSample();
    dbf::Reader reader(table, columns);
    // The count includes the deleted record, and next() hands that record out with its mark.
    EXPECT_EQ(reader.recordCount(), 3);
    EXPECT_TRUE(reader.shape()->find("long_remark") >= 0);
    EXPECT_EQ(valuesOf(reader.next()->row), filled);
    EXPECT_TRUE(reader.next()->deleted);
    EXPECT_EQ(valuesOf(reader.next()->row), blanks);
    EXPECT_FALSE(reader.next());

    // The memo file has to be found whatever the case of its name.
    ASSERT_TRUE(QFile::rename(memos, folder.filePath("GOODS.FPT")));
    // Without a column list the fields go by their names in the file, so long_remark is found
    // under its first ten characters. The deleted record is left out, hence two rows.
    const WorkTable rows = dbf::read(table);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value("long_remar"), remark);
}

TEST_F(Dbf, IndependentReadersUnderstandOurFiles) {
    writeSample();
    // The first eight values are compared because the null bits add a field of their own after the
    // memo. The blank rate is left to the second library, which can tell null from empty.
    runPython(R"(
filled = [1.5, "許功蓋_A", -1234.5, -7, date(2024, 2, 29), datetime(2024, 3, 5, 14, 30, 9), True, "第一行\r\n" + "碁" * 100]
table = dbfread.DBF("goods.dbf", load=True)
assert table.encoding == "cp950" and table.field_names[7] == "LONG_REMAR"
assert list(table.records[0].values())[:8] == filled, table.records[0]
assert list(table.records[1].values())[1:8] == ["", 0, 0, None, None, False, None], table.records[1]
assert [record["NAME"] for record in table.deleted] == ["已刪除"]

table = dbf.Table("goods.dbf").open()
assert table.last_update == date.today(), table.last_update
assert [table[0].rate, table[0].name.rstrip()] + [table[0][i] for i in range(2, 8)] == filled, table[0]
assert [dbf.is_deleted(record) for record in table] == [False, True, False]
assert table[2].rate is dbf.Null
)");
}

TEST_F(Dbf, ReadsTheFilesOfAnIndependentWriter) {
    runPython(R"(
memo = "第一行\r\n" + "碁" * 100
with_most_kinds = max(dbf.table_types, key=lambda name: len(dbf.table_types[name]._field_types))
table = dbf.Table("goods.dbf", "rate N(5,1) null; name C(10); price N(8,2); count I; day D; moment T; flag L; "
                  "long_remar M", dbf_type=with_most_kinds, codepage="cp950").open(dbf.READ_WRITE)
table.append((1.5, "許功蓋_A", -1234.5, -7, date(2024, 2, 29), datetime(2024, 3, 5, 14, 30, 9), True, memo))
table.append({"name": "已刪除"})
table.append({"rate": dbf.Null})
dbf.delete(table[1])
table.close()

older = dbf.Table("older.dbf", "remark M", dbf_type="fp", codepage="cp950").open(dbf.READ_WRITE)
older.append((memo,))
older.append()
older.close()
)");
    // The column list ties the file's long_remar to long_remark and gives its columns in the
    // list's order.
    const WorkTable rows = dbf::read(table, columns);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(valuesOf(rows[0]), filled);
    EXPECT_EQ(valuesOf(rows[1]), blanks);

    const WorkTable older = dbf::read(folder.filePath("older.dbf"));
    ASSERT_EQ(older.size(), 2);
    EXPECT_EQ(older[0].at(0), remark);
    EXPECT_EQ(older[1].at(0), "");
}

TEST_F(Dbf, LongNamesNeverCollide) {
    const std::vector<ColumnDef> named{dateColumn("customer_contact"), dateColumn("customer_city"),
                                       dateColumn("customer_2"), dateColumn("deliverydate"), dateColumn("deliveryda")};
    // Names that already fit are kept first, even when they come later. So customer_city, cut to
    // the taken customer_c, skips customer_2 and becomes customer_3, and deliverydate yields
    // deliveryda to the last column and becomes deliveryd2.
    EXPECT_THAT(dbf::fieldNames(named),
                ElementsAre("customer_c", "customer_3", "customer_2", "deliveryd2", "deliveryda"));
}

// Linked systems name fields in Chinese too; the ten places of a field name are bytes of the code page.
TEST_F(Dbf, ChineseNamesAreCutInWholeCharacters) {
    const std::vector<ColumnDef> named{textColumn("客戶名稱", 8), textColumn("客戶名稱備註", 8),
                                       textColumn("客戶名稱備忘", 8), textColumn("a客戶名稱備", 8)};
    // Each Chinese character takes two bytes. The second name is cut from 12 bytes to 10; the
    // third would be cut to the same, and a digit after those 10 bytes would make 11, so it drops
    // another character and ends at 9. The last would be 11 bytes and also stops at 9 rather than
    // split a character.
    EXPECT_THAT(dbf::fieldNames(named), ElementsAre("客戶名稱", "客戶名稱備", "客戶名稱2", "a客戶名稱"));

    WorkTable rows(named);
    rows.append().setAt(0, "甲").setAt(1, "乙").setAt(2, "丙").setAt(3, "丁");
    dbf::write(table, rows);
    const WorkTable back = dbf::read(table, named);
    EXPECT_THAT(valuesOf(back[0]), ElementsAre("甲", "乙", "丙", "丁"));
    // Given the original columns, the reader restores the full name that the file holds as 客戶名稱2.
    EXPECT_EQ(back.shape()->find("客戶名稱備忘"), 2);
    runPython(R"(assert dbfread.DBF("goods.dbf").field_names == ["客戶名稱", "客戶名稱備", "客戶名稱2", "A客戶名稱"])");
}

TEST_F(Dbf, HiddenColumnsStayBehindAndWideTextsBecomeMemos) {
    WorkTable rows({textColumn("note", 300), integerColumn("_mark")});
    // These 150 characters are 300 bytes, more than the 254 a character field can hold.
    rows.append().setAt(0, QString(150, u'中'));
    dbf::write(table, rows);
    EXPECT_THAT(valuesOf(dbf::read(table)[0]), ElementsAre(QString(150, u'中')));
}

TEST_F(Dbf, AnUnfinishedWriteLeavesTheOldFiles) {
    writeSample();
    const QByteArray before = contentOf(table) + contentOf(memos);
    // The temporary writer is destroyed at the end of the statement without a commit, so neither
    // file may change.
    dbf::Writer(table, columns).append(rowOf(filled));
    EXPECT_EQ(contentOf(table) + contentOf(memos), before);
    EXPECT_THAT([&] { dbf::Writer(folder.filePath("absent/a.dbf"), columns); },
                ThrowsMessage<Error>(HasSubstr("a.dbf")));
}

TEST_F(Dbf, CutCharactersAndOverfullNumbersDoNotStopAnOldFile) {
    writeSample();
    // Both texts are 12 bytes, so no field moves. The name now ends in the first half of a
    // two-byte character, which is dropped, and the asterisks of an overfull number read as 0.
    replaceFile(table, contentOf(table).replace("_A  -1234.50", "_A\xA4 ********"));
    const Row row = dbf::read(table)[0];
    EXPECT_EQ(row.value("name"), "許功蓋_A");
    EXPECT_EQ(row.value("price"), 0);

    // Eight digits without a point are taken as they stand, though the field is declared with two
    // decimals.
    replaceFile(table, contentOf(table).replace("********", "12345678"));
    EXPECT_EQ(dbf::read(table)[0].value("price"), 12345678);
}

TEST_F(Dbf, DamageIsReportedWithTheFileName) {
    // Overwrites as many bytes as it is given, so the file keeps its length. In the table, the
    // record count is at 4, the header length at 8, the record length at 10, and the first field's
    // name at 32 and type at 43. In the memo file, 516 is the length of the first memo, after the
    // 512-byte header and a four-byte type.
    const auto put = [](int at, const QByteArray& bytes) {
        return [=](QByteArray& file) { file.replace(at, bytes.size(), bytes); };
    };
    const std::tuple<const char*, QString, std::function<void(QByteArray&)>> cases[] = {
        {"empty", table, [](QByteArray& file) { file.clear(); }},
        {"last record cut", table, [](QByteArray& file) { file.chop(2); }},
        {"four billion records", table, put(4, "\xFF\xFF\xFF\xFF")},
        {"no header length", table, put(8, {2, '\0'})},
        {"no record length", table, put(10, {2, '\0'})},
        {"unknown field type", table, put(43, "X")},
        {"two fields of one name", table, put(32, "PRICE")},
        {"letters in a number", table, [](QByteArray& file) { file.replace("1234.5", "12x4.5"); }},
        {"impossible date", table, [](QByteArray& file) { file.replace("20240229", "20240230"); }},
        {"empty memo file", memos, [](QByteArray& file) { file.clear(); }},
        {"memo of four gigabytes", memos, put(516, "\xFF\xFF\xFF\xFF")},
    };
    for (const auto& [name, path, damage] : cases) {
        // Both files are written afresh, so that no case inherits the damage of the one before.
        writeSample();
        QByteArray bytes = contentOf(path);
        damage(bytes);
        replaceFile(path, bytes);
        // The error must name the damaged file, which for the memo cases is not the one passed to
        // read().
        EXPECT_THAT([&] { dbf::read(table); }, ThrowsMessage<Error>(HasSubstr(path.toStdString()))) << name;
    }
    QFile::remove(memos);
    EXPECT_THAT([&] { dbf::read(table); }, ThrowsMessage<Error>(HasSubstr("goods.fpt")));
}

TEST_F(Dbf, BadValuesCanBeReadAsBlanksAndAreTold) {
    writeSample();
    replaceFile(table, contentOf(table).replace("1234.5", "12x4.5").replace("20240229", "20241340"));
    dbf::Reader reader(table, columns);
    QStringList told;
    reader.readBadValuesAsBlank([&](qint64 record, const ColumnDef& field, const QString& held) {
        told << QString("%1 %2 %3").arg(record).arg(field.name.toString(), held);
    });
    const Row row = *reader.nextRow();
    // Records are counted from 1, and the text is told as the file holds it.
    EXPECT_EQ(told, QStringList({"1 price -12x4.50", "1 day 20241340"}));
    EXPECT_EQ(valuesOf(row), std::vector<Value>({1.5_d, "許功蓋_A", 0, -7, Date(), moment, true, remark}));
    // Unlike next(), nextRow() passes over the deleted record, so the second row is the blank one.
    EXPECT_EQ(valuesOf(*reader.nextRow()), blanks);
}

// For a longer run under the sanitizers, set QNVEX_FUZZ_ROUNDS.
TEST_F(Dbf, MutatedFilesAreReadOrRefusedByName) {
    writeSample();
    const QByteArray sound[] = {contentOf(table), contentOf(memos)};
    // The length is given because the text begins with a zero byte, which would otherwise end it
    // at once.
    constexpr std::string_view telling("\0\x01\x02\x04\x08\x0A\x0D\x7F\x80\xA4\xFF *-.09CNIDTLM", 24);
    // An unset variable or a smaller number still gives 3000 rounds.
    const int rounds = std::max(qEnvironmentVariableIntValue("QNVEX_FUZZ_ROUNDS"), 3000);
    // The fixed seed makes each run repeat the same changes, so a failing round can be found again
    // by its number.
    QRandomGenerator random(1);
    for (int round = 0; round < rounds; ++round) {
        QByteArray files[] = {sound[0], sound[1]};
        // The comparison serves as the index: one time in five the memo file is changed, otherwise
        // the table.
        QByteArray& victim = files[random.bounded(5) == 0];
        for (int changes = random.bounded(1, 6); changes > 0; --changes)
            victim[random.bounded(victim.size())] =
                random.bounded(2) ? telling[random.bounded(int(telling.size()))] : char(random.generate());
        // The new length is below the old one, so at least one byte goes, and the file may become
        // empty.
        if (random.bounded(10) == 0)
            victim.truncate(random.bounded(victim.size()));
        replaceFile(table, files[0]);
        replaceFile(memos, files[1]);
        try {
            // The reader is built inside the try because a damaged header may already be refused
            // there.
            for (dbf::Reader reader(table, columns); reader.next();) {
            }
        } catch (const Error& error) {
            // The name stops at the dot because damage in one file may come to light in the other.
            // Any other exception type escapes and fails the test.
            ASSERT_THAT(error.what(), HasSubstr("goods.")) << "round " << round;
        }
    }
}

TEST_F(Dbf, CsvQuotesTextsAndDisarmsFormulas) {
    WorkTable rows({memoColumn("name"), numberColumn("price", 8, 2), dateColumn("day"), integerColumn("_mark")});
    rows.append().setAt(0, "甲,\"乙\"\n丙").setAt(1, -1.5_d).setAt(2, Date(2024, 3, 5));
    // A text gets an apostrophe even when a space precedes its formula sign, while the negative
    // price above is a number and stays bare.
    for (const char* formula : {"=1+1", " @A1", "-2+3"})
        rows.append().setAt(0, formula);
    writeCsv(table, rows);
    EXPECT_EQ(contentOf(table).toStdString(), "\uFEFF\"name\",\"price\",\"day\"\r\n"
                                              "\"甲,\"\"乙\"\"\n丙\",-1.50,2024-03-05\r\n"
                                              "\"'=1+1\",0.00,\r\n\"' @A1\",0.00,\r\n\"'-2+3\",0.00,\r\n");
}

} // namespace
} // namespace qnvex
