/*
 * Round trips of a two-table set through DBF files: writeSet exports a source store, readSet loads
 * the files again, and importSet puts them into a target store that already holds a conflicting
 * document. The fixture writes a good set before each test, and the tests then import it as it is
 * or damage its files or rows first. Refusals are judged by comparing rowsOf the target before and
 * after, so a partly stored set shows up as a difference.
 */
#include "platform/dbf/table_set.h"
#include "platform/store/sample_tables.h"
#include "support/files.h"

#include <QRandomGenerator>

namespace qnvex {
namespace {

using namespace sample;
using testing::AllOf;
using testing::HasSubstr;

const dbf::TableSet slips{
    .key = "no",
    .files = {{"H.DBF", &slip::table, {"no", "name"}, {"item"}}, {"L.DBF", &line::table, {"no", "item"}, {"name"}}}};

// Flattens a store into one list, slips first and then lines, each row as its values joined by
// '|'. A missing, extra or altered row in either table therefore shows in a single comparison.
QStringList rowsOf(Store& store) {
    QStringList rows;
    for (const TableDef* table : {&slip::table, &line::table})
        for (const Row& row : store.fetch(from(*table))) {
            QStringList values;
            for (const Value& value : row.values())
                values << value.toText();
            rows << values.join('|');
        }
    return rows;
}

// S1 is in both stores with a different name and different lines, while S2 is only in the source.
// That lets a test tell a kept document from a replaced one and from a new one.
struct TableSets : testing::Test {
    TableSets() {
        Transaction fromSource(source), toTarget(target);
        for (const char* no : {"S1", "S2"}) {
            source.insert(slip::table, Row(slip::table).set(slip::no, no).set(slip::name, "新").set(slip::rem, "備註"));
            for (const char* item : {"A", "B"})
                source.insert(line::table, Row(line::table).set(line::no, no).set(line::item, item).set(line::qty, 2));
        }
        target.insert(slip::table, Row(slip::table).set(slip::no, "S1").set(slip::name, "舊"));
        target.insert(line::table, Row(line::table).set(line::no, "S1").set(line::item, "Z"));
        fromSource.commit();
        toTarget.commit();
        // One condition for each file of the set; both are empty, so every slip and line is
        // written.
        const Condition all[] = {{}, {}};
        dbf::writeSet(source, slips, prefix, all);
    }

    Store source = withTables();
    Store target = withTables();
    QTemporaryDir folder;
    // Must stay below folder, whose filePath it calls, as members are initialised in the order
    // they are declared. File names are appended directly, which gives XH.DBF and XL.DBF.
    const QString prefix = folder.filePath("X");
};

TEST_F(TableSets, StoredDocumentsAreKeptOrReplacedWhole) {
    dbf::importSet(target, slips, dbf::readSet(slips, prefix), {.stored = dbf::Stored::kept});
    EXPECT_EQ(target.value(slip::name, from(slip::table).where(slip::no == "S1")), "舊");
    // S1 keeps its single line Z and S2 brings A and B, so 1 + 2 = 3. Lines merged into the kept
    // S1 would make it 5.
    EXPECT_EQ(target.count(from(line::table)), 3);

    // With no option given, S1 is replaced: line Z, which the source lacks, has to be gone for the
    // two lists to match.
    dbf::importSet(target, slips, dbf::readSet(slips, prefix));
    EXPECT_EQ(rowsOf(target), rowsOf(source));
}

TEST_F(TableSets, AFileOfAnotherSetOrADuplicateChangesNothing) {
    const QStringList before = rowsOf(target);
    EXPECT_THROW(
        {
            try {
                // XL.DBF was filled from line rows, so reading it as slip::table must fail and
                // name the file. The rethrow hands the checked error on to EXPECT_THROW, which
                // also fails if nothing was thrown.
                dbf::readSet(dbf::TableSet{.key = "no", .files = {{"L.DBF", &slip::table, {"no", "name"}}}}, prefix);
            } catch (const Error& error) {
                EXPECT_THAT(error.message().toStdString(), HasSubstr("XL.DBF"));
                throw;
            }
        },
        Error);
    dbf::SetRows twice = dbf::readSet(slips, prefix);
    // The first slip now comes twice under one number. The store refuses that during the import,
    // and the comparison below shows that nothing imported before the failure stays.
    twice.files[0].append(twice.files[0][0]);
    EXPECT_THROW(dbf::importSet(target, slips, std::move(twice)), StoreError);
    EXPECT_EQ(rowsOf(target), before);
}

// Texts are written as Big5; a file of another program may hold bytes that are none, control bytes that a terminal
// acts on, or half a character where its field was too narrow. Tabs and line breaks are ordinary in a memo only. A
// record without its number would be a row that nothing finds.
TEST_F(TableSets, BadTextsAndRecordsWithoutANumberAreRefusedByFileRecordAndField) {
    // Swaps bytes in place in a written file. The pairs below are equally long, so lengths and
    // offsets inside the file still hold and only the text is at fault. The assertion catches a
    // pattern that the file does not contain.
    const auto replaced = [&](const QString& file, const QByteArray& from, const QByteArray& to) {
        QByteArray content = contentOf(file);
        ASSERT_GE(content.indexOf(from), 0);
        content.replace(from, to);
        QFile::remove(file);
        putFile(file, content);
    };
    transacted(source, [&] {
        // Plain ASCII marks that can be found in the file as the same bytes. They sit on S2, the
        // second slip, which is why the expected messages speak of record 2.
        source.update(slip::table, {{slip::name, "NAME1"}, {slip::rem, "MEMO"}}, slip::no == "S2");
    });
    const Condition all[] = {{}, {}};
    const QStringList before = rowsOf(target);
    const struct {
        const char* file;
        QByteArray from, to;
        const char* said; // empty: read
    } cases[] = {
        {"H.DBF", "NAME1", "\xFF\xFE\x80\xA4\xBB", "第 2 筆的 name 不是 Big5 編碼的文字"},
        {"H.DBF", "NAME1", "A\x1B[2J", "第 2 筆的 name 含有控制字元"},
        {"H.DBF", "NAME1", "A\tBCD", "第 2 筆的 name 含有控制字元"},
        {"H.FPT", "MEMO", "\xFF\xFE\x80\xA4", "第 2 筆的 rem 不是 Big5 編碼的文字"},
        {"H.FPT", "MEMO", "\x1B]0;", "第 2 筆的 rem 含有控制字元"},
        {"H.DBF", "NAME1   ", "NAME1  \xA4", "第 2 筆的 name，在欄位結尾切開了中文字"},
        {"H.DBF", "S2", "  ", "第 2 筆的 no 空白"},
        {"H.FPT", "MEMO", "\r\n\tA", ""},
    };
    for (const auto& [file, from, to, said] : cases) {
        SCOPED_TRACE(said);
        // Each case starts from freshly written files, since the one before left a damaged one.
        dbf::writeSet(source, slips, prefix, all);
        replaced(prefix + file, from, to);
        if (QString(said).isEmpty()) {
            const dbf::SetRows rows = dbf::readSet(slips, prefix);
            EXPECT_EQ(rows.files[0][1].value("rem").toText(), "\r\n\tA");
            continue;
        }
        // Reading and importing are both inside the lambda, so either may refuse. The message
        // names H.DBF even where the bad bytes are in the memo file H.FPT, because the record
        // belongs to the former.
        EXPECT_THAT([&] { dbf::importSet(target, slips, dbf::readSet(slips, prefix)); },
                    testing::ThrowsMessage<Error>(AllOf(HasSubstr((prefix + "H.DBF").toStdString()), HasSubstr(said))));
        EXPECT_EQ(rowsOf(target), before);
    }
}

// For a longer run under the sanitizers, set QNVEX_FUZZ_ROUNDS.
TEST_F(TableSets, MutatedSetsAreStoredOrRefusedByName) {
    const QStringList files{prefix + "H.DBF", prefix + "H.FPT", prefix + "L.DBF"};
    std::vector<QByteArray> sound;
    for (const QString& file : files)
        sound.push_back(contentOf(file));
    const QStringList before = rowsOf(target);
    constexpr std::string_view telling("\0\x01\x7F\x80\xA4\xFF *-.09CNIDTLM", 18);
    // An unset variable counts as 0, so 1000 rounds are the least that run.
    const int rounds = std::max(qEnvironmentVariableIntValue("QNVEX_FUZZ_ROUNDS"), 1000);
    // The fixed seed repeats the same changes on every run, so the round number in a failure is
    // enough to find the case again.
    QRandomGenerator random(7);
    for (int round = 0; round < rounds; ++round) {
        std::vector<QByteArray> mutated = sound;
        QByteArray& victim = mutated[random.bounded(int(mutated.size()))];
        // One to four bytes are changed, about half of them to a value from telling and the rest
        // to a random one.
        for (int changes = random.bounded(1, 5); changes > 0; --changes)
            victim[random.bounded(victim.size())] =
                random.bounded(2) ? telling[random.bounded(int(telling.size()))] : char(random.generate());
        // About one round in eight also cuts the file short, possibly down to nothing.
        if (random.bounded(8) == 0)
            victim.truncate(random.bounded(victim.size()));
        for (int i = 0; i < files.size(); ++i) {
            QFile::remove(files[i]);
            putFile(files[i], mutated[i]);
        }
        // A new store with the rows of the fixture's target, so that before stays the right
        // comparison even after a round whose import went through.
        Store store = withTables();
        Transaction old(store);
        store.insert(slip::table, Row(slip::table).set(slip::no, "S1").set(slip::name, "舊"));
        store.insert(line::table, Row(line::table).set(line::no, "S1").set(line::item, "Z"));
        old.commit();
        // A mutated set may still be readable, so success is accepted. A StoreError must leave the
        // rows as they were; another Error must also give the path of the folder.
        try {
            dbf::importSet(store, slips, dbf::readSet(slips, prefix));
        } catch (const StoreError&) {
            ASSERT_EQ(rowsOf(store), before) << "round " << round;
        } catch (const Error& error) {
            ASSERT_THAT(error.message().toStdString(), HasSubstr(folder.path().toStdString())) << "round " << round;
            ASSERT_EQ(rowsOf(store), before) << "round " << round;
        }
    }
}

} // namespace
} // namespace qnvex
