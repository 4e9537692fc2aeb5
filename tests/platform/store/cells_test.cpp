/*
 * Checks that stored cells read the same by each route: rows fetched from a query, cells visited
 * in place by forEachCells, and a statement's own values typed by a given column. Tables are
 * filled through the store, then some values are overwritten with plain SQL to get forms that
 * other programs may leave behind, such as trailing blanks, overlong texts or numbers in text
 * columns. Each reading must then give the value that the column can hold. The ReadInPlace tests
 * run on both stores, the ReadRows tests on a store of their own.
 */
#include "platform/store/cells.h"

#include "platform/store/sample_tables.h"

namespace qnvex::sample {
namespace {

// The three rows cover the plain case, blanks with a negative amount and no date, and a larger
// whole number; S1 is the row that the tests single out.
struct ReadInPlace : BothStores {
    void prepare() override {
        fill(store, slip::table,
             {{"S1", "貨品名", "A", Date(2024, 1, 2), 12.3456_d, {}, true, 3, {}},
              {"S2", "", "", {}, -7, {}, false, 0},
              {"S3", "x", "B", Date(2024, 12, 31), 0.5_d, {}, false, 1234567}});
    }
};
ON_BOTH_STORES(ReadInPlace);

TEST_P(ReadInPlace, CellsGiveWhatTheRowsHold) {
    const Query query = from(slip::table).orderBy({slip::no});
    const WorkTable rows = store.fetch(query);
    const ShapePtr shape = query.shape();
    int at = 0;
    // Both readings use the same ordered query, so the row at the running position belongs to the
    // cells being visited.
    store.forEachCells(query, [&](const Cells& cells) {
        const Row& row = rows[at++];
        // A query's cells hold one more than its shape, the id. A failed assertion leaves just
        // this call of the lambda, and the visit goes on.
        ASSERT_GT(cells.size(), shape->size());
        for (const ColumnDef& text : {ColumnDef(slip::no), ColumnDef(slip::name), ColumnDef(slip::group)})
            EXPECT_EQ(cells.text(shape->indexOf(text.name)).toByteArray(), row.value(text.name).toText().toUtf8());
        for (const ColumnDef& number : {ColumnDef(slip::amount), ColumnDef(slip::prints)})
            EXPECT_EQ(cells.number(shape->indexOf(number.name)), row.value(number.name).toDecimal());
        // Converted to their columns, the cells are the row's values; the id follows them.
        for (int place = 0; place < shape->size(); ++place)
            EXPECT_EQ(shape->columns()[size_t(place)].convert(cells.value(place)), row.at(place));
        EXPECT_EQ(cells.number(shape->size()).toInt(), row.id());
    });
    // Without this count a visit that never called the lambda would pass.
    EXPECT_EQ(at, 3);
}

TEST_P(ReadInPlace, ATextStoredWithBlanksAtItsEndReadsWithoutThemAndNullIsBlank) {
    // As another program may have written it.
    transacted(store,
               [&] { store.execute(Sql{"UPDATE "} << slip::table << " SET " << slip::name.name << " = 'ab  '"); });
    store.forEachCells(from(slip::table).select({slip::name, slip::rem, slip::amount}).where(slip::no == "S1"),
                       [&](const Cells& cells) {
                           // The blanks go although the bytes are taken in place, without a
                           // conversion to the column.
                           EXPECT_EQ(cells.text(0), "ab");
                           EXPECT_TRUE(cells.isNull(1));
                           EXPECT_TRUE(cells.text(1).isEmpty());
                           EXPECT_EQ(cells.number(1), 0);
                           EXPECT_EQ(cells.number(2), 12.3456_d);
                       });
}

TEST(ReadRows, WhatAnotherProgramStoredReadsAsItsColumnHoldsIt) {
    Store store = withTables();
    // What a column makes of one stored literal; held is compared both as a value and as text.
    struct Case {
        ColumnDef column;
        const char* stored; // an SQL literal
        Value held;
    };
    // The name holds eight places, with two for a Chinese character or an emoji: '貨品名稱五' needs ten
    // and loses its last, and in 'abcdefg 貨' the cut falls after the blank, which then goes too.
    // The amount rounds to four decimals, 1.23456 to 1.2346. The remark keeps its trailing blanks
    // and, unlike the name, keeps NULL apart from an empty text.
    const Case cases[] = {
        {slip::name, "'ab  '", "ab"},
        {slip::name, "''", ""},
        {slip::name, "'   '", ""},
        {slip::name, "'貨品'", "貨品"},
        {slip::name, "'abcdefgh  '", "abcdefgh"},
        {slip::name, "'貨 '", "貨"},
        {slip::name, "'貨品名稱五'", "貨品名稱"},
        {slip::name, "'abcdefghij'", "abcdefgh"},
        {slip::name, "'abcdefg 貨'", "abcdefg"},
        {slip::name, "'ab😀cdefg'", "ab😀cdef"},
        {slip::name, "12", "12"},
        {slip::name, "NULL", ""},
        {slip::amount, "1.23456", 1.2346_d},
        {slip::amount, "'12.5abc'", 12.5_d},
        {slip::amount, "NULL", 0},
        {slip::prints, "3.6", 4},
        {slip::prints, "'7'", 7},
        {slip::day, "'2024-03-05'", Date(2024, 3, 5)},
        {slip::day, "'20240305'", Date(2024, 3, 5)},
        {slip::day, "'2024-03-05 10:11:12'", Date(2024, 3, 5)},
        {slip::day, "'soon'", Date()},
        {slip::day, "NULL", Date()},
        {slip::stamp, "'2024-03-05 01:02:03'", DateTime(Date(2024, 3, 5), QTime(1, 2, 3))},
        {slip::stamp, "'2024-03-05'", DateTime(Date(2024, 3, 5), QTime(0, 0))},
        {slip::closed, "'T'", true},
        {slip::closed, "'Y'", true},
        {slip::closed, "'F'", false},
        {slip::closed, "1", true},
        {slip::closed, "0", false},
        {slip::rem, "'a  '", "a  "},
        {slip::rem, "NULL", Value()},
    };
    fill(store, slip::table, {{"S1"}});
    // Never committed: the reads below go through the same store and see the updates from inside
    // the transaction.
    Transaction writing(store);
    for (const Case& one : cases) {
        // The string_view makes the test for NULL compare characters; two plain pointers would
        // compare addresses.
        SCOPED_TRACE(one.column.name.view().data() + std::string(" = ") + one.stored);
        // As a query of the column reads it, where the column may hold it, and as a statement's own value.
        if (one.column.nullable || one.stored != std::string_view("NULL")) {
            // No condition is needed, as the table has one row, which each case overwrites.
            store.execute(Sql{"UPDATE "} << slip::table << " SET " << one.column.name << " = " << one.stored);
            const Row row = store.first(from(slip::table).select({one.column})).value();
            EXPECT_EQ(row.at(0), one.held);
            EXPECT_EQ(row.at(0).toText(), one.held.toText());
            // And as a reading in place takes its bytes.
            store.forEachCells(from(slip::table).select({one.column}), [&](const Cells& cells) {
                QByteArray made;
                EXPECT_EQ(cells.textBytesAs(one.column, 0, made).toByteArray(), one.held.toText().toUtf8());
            });
        }
        // No table is involved here, so NULL can be tried even for columns that do not allow it.
        const WorkTable rows = store.fetch(Sql{"SELECT "} << one.stored, {one.column});
        EXPECT_EQ(rows[0].at(0), one.held);
        EXPECT_EQ(rows[0].at(0).toText(), one.held.toText());
    }
}

TEST(ReadRows, ATextThatRepeatsTheRowBeforeReadsAsItsOwn) {
    Store store = withTables();
    fill(store, slip::table, {{"S1", "ab"}, {"S2", "ab"}, {"S3", "ab"}, {"S4", "abc"}, {"S5", "貨品名稱"}});
    // S3 gets other bytes that read as the same text, and S4 a number in place of a text, so a
    // reader that reuses the row before must notice both the likeness and the difference.
    Transaction writing(store);
    store.execute(Sql{"UPDATE "} << slip::table << " SET " << slip::name.name << " = 'ab  ' WHERE " << slip::no.name
                                 << " = 'S3'");
    store.execute(Sql{"UPDATE "} << slip::table << " SET " << slip::name.name << " = 12 WHERE " << slip::no.name
                                 << " = 'S4'");
    WorkTable rows = store.fetch(from(slip::table).orderBy({slip::no}));
    EXPECT_EQ(listed(rows, slip::name), "ab ab ab 12 貨品名稱");
    // If equal texts are shared between rows, changing one must leave its neighbours alone.
    rows[1].set(slip::name, "x");
    EXPECT_EQ(listed(rows, slip::name), "ab x ab 12 貨品名稱");
}

TEST(ReadRows, TextsThatComeBackAmongOthersReadAsTheirOwn) {
    // A few names that come back, groups that never do, and days that no plain date reads from.
    Store store = withTables();
    std::vector<std::vector<Value>> rows;
    QStringList names, groups;
    const QString few[] = {"箱", "瓶", "ab", "箱子"};
    for (int at = 0; at < 80; ++at) {
        // Whole-number division makes the order uneven: the first five places are 0, 2, 0, 3 and
        // 1, so names return at changing distances. The groups never repeat.
        names << few[(at * 7 / 3) % 4];
        groups << QString("g%1").arg(at, 2, 10, QChar('0'));
        // The padding with zeros makes the order of the texts S00 to S79 that of the numbers,
        // which the comparison with the lists relies on.
        rows.push_back({QString("S%1").arg(at, 2, 10, QChar('0')), names.back(), groups.back()});
    }
    fill(store, slip::table, rows);
    Transaction writing(store);
    store.execute(Sql{"UPDATE "} << slip::table << " SET " << slip::day.name << " = '二〇二四年'");
    const WorkTable read = store.fetch(from(slip::table).orderBy({slip::no}));
    EXPECT_EQ(listed(read, slip::name), names.join(u' '));
    EXPECT_EQ(listed(read, slip::group), groups.join(u' '));
    for (const Row& row : read)
        EXPECT_EQ(row[slip::day], Date());
}

TEST_P(ReadInPlace, TextsBoundAsConstantsReadBackWhole) {
    // Blank, plain, and in the file with a zero byte inside, which binding up to the terminator would cut: a server's
    // texts hold none.
    QStringList constants{QString(), QString("箱")};
    if (!onServer())
        constants << QString("A") + QChar(0) + "B";
    for (const QString& constant : constants) {
        const Query query =
            from(slip::table).select({slip::no}).alsoSelect({{slip::name, Term(constant)}}).orderBy({slip::no});
        // The constant is a column of the query, so it comes back once for each of the three
        // slips.
        QStringList read;
        store.forEachCells(query, [&](const Cells& cells) { read << QString::fromUtf8(cells.text(1).toByteArray()); });
        // The size is printed because a zero byte or an empty text would not show in the message.
        EXPECT_EQ(read, QStringList(3, constant)) << constant.size();
    }
}

} // namespace
} // namespace qnvex::sample
