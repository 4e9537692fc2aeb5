#include "platform/store/row_stream.h"

#include "platform/store/sample_tables.h"
#include "platform/store/sqlite/sqlite_connection.h"

#include <QTemporaryDir>

namespace qnvex::sample {
namespace {

/// Slips of two groups on few days, so that equal days stand in either group and across the ends of parts.
struct Streams : BothStores {
    void prepare() override {
        const int days[] = {3, 1, 2, 2, 1, 3, 2, 2, 4, 1, 2, 3};
        for (int at = 0; const int day : days) {
            fill(store, slip::table,
                 {{QString("S%1").arg(at, 2, 10, QChar('0')), "", at % 3 ? "A" : "B", Date(2024, 1, day)}});
            ++at;
        }
        fill(store, line::table,
             {{"S1", "a"},
              {"S1", "b"},
              {"S1", "c"},
              {"S2", "a"},
              {"S3", "a"},
              {"S3", "b"},
              {"S4", "a"},
              {"S5", "a"},
              {"S5", "b"},
              {"S5", "c"},
              {"S5", "d"}});
    }

    const std::vector<SortKey> byDay = {slip::day};
    Query group(const QString& name) const { return from(slip::table).where(slip::group == name).orderBy(byDay); }

    /// Each part read again from where it began gives the same rows.
    static QStringList parts(RowStream& stream, const ColumnDef& column) {
        QStringList found;
        for (RowStream::Part part{.next = {}}; !part.isLast;) {
            const RowStream::Start start = part.next;
            part = stream.read(start);
            EXPECT_EQ(listed(stream.read(start).rows, column), listed(part.rows, column));
            found << listed(part.rows, column);
        }
        return found;
    }
};
ON_BOTH_STORES(Streams);

TEST_P(Streams, APartNeverEndsInsideARunAndEveryRowComesOnceInOrder) {
    const Query lines = from(line::table).orderBy({line::no, line::item});
    const auto stream = streamOf(store, lines, 2, {line::no});
    EXPECT_EQ(stream->count(), 11);
    // Whole slips, each part a block of them by its first key: the first short, for a first page soon.
    EXPECT_EQ(parts(*stream, line::item), QStringList({"a b c", "a a b", "a a b c d"}));
    EXPECT_EQ(listed(stream->all(), line::no), listed(store.fetch(lines), line::no));
}

TEST_P(Streams, ARunThatGoesOnIntoTheNextBlockIsReadWithIt) {
    // By goods: a's lines end with S5's, and b's begin with S1's; c's end with S5's, and so do d's begin.
    const auto stream = streamOf(store, from(line::table).orderBy({line::item}), 2, {line::no});
    EXPECT_EQ(parts(*stream, line::no), QStringList({"S1 S2 S3 S4 S5", "S1 S3 S5", "S1 S5 S5"}));
}

TEST_P(Streams, MergedQueriesComeInOrderWithTheFirstsRowsBeforeEqualOnes) {
    WorkTable expected = store.fetch(group("A"));
    expected.merge(store.fetch(group("B")), byDay);
    for (const int partRows : {1, 2, 3, 50}) {
        const auto stream = merged(store, group("A"), group("B"), byDay, partRows);
        EXPECT_EQ(stream->count(), 12);
        EXPECT_EQ(parts(*stream, slip::no).join(' ').simplified(), listed(expected, slip::no)) << partRows;
    }
}

TEST_P(Streams, RowsThatTheirCountLeavesToTheFirstPartComeInItWithThoseSavedSinceTheCount) {
    for (const bool byBlocks : {true, false}) {
        const std::vector<SortKey> order = byBlocks ? byDay : std::vector<SortKey>{descending(slip::day)};
        const auto stream = merged(store, group("A").orderBy(order), group("B").orderBy(order), order, 100);
        EXPECT_EQ(stream->count(), 12 + !byBlocks);
        fill(store, slip::table, {{byBlocks ? "T1" : "T2", "", "B", Date(2024, 1, 2)}});
        const RowStream::Part part = stream->read({});
        EXPECT_TRUE(part.isLast);
        WorkTable expected = store.fetch(group("A").orderBy(order));
        expected.merge(store.fetch(group("B").orderBy(order)), order);
        EXPECT_EQ(listed(part.rows, slip::no), listed(expected, slip::no)) << byBlocks;
    }
}

TEST_P(Streams, FewRowsAmongManyKeysComeOnceInOrderFromEitherQuery) {
    // Hundreds of days, of which the conditions leave a few, in runs far apart and at the ends: a server counts the
    // blocks a stretch of keys at a time, and a stretch may hold none.
    std::vector<std::vector<Value>> many;
    for (int day = 0; day < 700; ++day) {
        const bool kept = day < 2 || (day > 300 && day < 306) || day == 517 || day > 697;
        many.push_back({QString("M%1").arg(day, 3, 10, QChar('0')), kept ? "kept" : "", day % 2 ? "A" : "B",
                        Date(2020, 1, 1).addDays(day)});
    }
    fill(store, slip::table, many);
    const auto kept = [&](const QString& name) { return group(name).where(slip::name == "kept"); };
    WorkTable expected = store.fetch(kept("A"));
    expected.merge(store.fetch(kept("B")), byDay);
    for (const int partRows : {1, 3, 50}) {
        const auto stream = merged(store, kept("A"), kept("B"), byDay, partRows);
        EXPECT_EQ(stream->count(), expected.size());
        EXPECT_EQ(parts(*stream, slip::no).join(' ').simplified(), listed(expected, slip::no)) << partRows;
        const auto alone = streamOf(store, kept("A"), partRows);
        EXPECT_EQ(parts(*alone, slip::no).join(' ').simplified(), listed(store.fetch(kept("A")), slip::no));
    }
}

TEST_P(Streams, AFewDaysAmongYearsOfOthersAskNoMoreForTheirFirstPartThanAlone) {
    // A month's slips, and then years of days before and after it, as a firm's books hold them: the count and the
    // first part of the month come the same, and ask a server no more statements nor rows than with none around.
    const Date first(2025, 3, 1);
    const auto days = [&](int from, int to) {
        std::vector<Row> rows;
        for (int day = from; day < to; ++day)
            for (const char* name : {"A", "B"})
                rows.push_back(Row(slip::table)
                                   .set(slip::no, QString("%1%2").arg(day + 1000, 4, 10, QChar('0')).arg(name))
                                   .set(slip::group, name)
                                   .set(slip::day, first.addDays(day)));
        transacted(store, [&] { store.insertAll(slip::table, rows); });
    };
    const auto month = [&](const QString& name) {
        return group(name).where(between(slip::day, first, first.addDays(19)));
    };
    struct Asked {
        int count = 0;
        QString part;
        qint64 rows = 0; // brought back by a server
        size_t statements = 0;
    };
    const auto firstPart = [&] {
        Asked asked;
        auto* server = dynamic_cast<OdbcConnection*>(&store.connection());
        const qint64 before = server ? server->traffic().rows : 0;
        if (server)
            server->sending = [&](const std::string&) { ++asked.statements; };
        const auto stream = merged(store, month("A"), month("B"), byDay, 50);
        asked.count = stream->count();
        asked.part = listed(stream->read({}).rows, slip::no);
        if (server) {
            server->sending = {};
            asked.rows = server->traffic().rows - before;
        }
        return asked;
    };
    days(0, 20);
    const Asked alone = firstPart();
    EXPECT_EQ(alone.count, 40);
    EXPECT_EQ(alone.part, "1000A 1000B 1001A 1001B 1002A 1002B 1003A 1003B 1004A 1004B");
    days(-700, 0);
    days(20, 720);
    const Asked around = firstPart();
    EXPECT_EQ(around.count, alone.count);
    EXPECT_EQ(around.part, alone.part);
    EXPECT_EQ(around.statements, alone.statements);
    EXPECT_EQ(around.rows, alone.rows);
}

TEST_P(Streams, EachQuerysRowsAreCompletedByItsOwnBeforeTheyGoAmongTheOthers) {
    const auto marking = [](const QString& mark) {
        return [mark](Store&, WorkTable& rows) {
            for (Row& row : rows)
                row.set(slip::name, mark);
        };
    };
    // With parts of one row, each day has too many for a block, and the parts go by where their rows stand.
    for (const int partRows : {1, 50}) {
        const auto stream =
            merged(store, group("A"), group("B"), byDay, partRows, {}, {}, {marking("first"), marking("second")});
        for (const Row& row : stream->all())
            EXPECT_EQ(row[slip::name], row[slip::group] == "A" ? "first" : "second") << partRows;
    }
}

TEST_P(Streams, ADayTooLongForAPartAndThoseAfterItGoByWhereTheirRowsStand) {
    // With parts of one row a day of five slips is too long to be read whole: from it on the parts go by position.
    const Query slips = from(slip::table).orderBy({slip::day, slip::no});
    const auto stream = streamOf(store, slips, 1);
    EXPECT_EQ(stream->count(), 12);
    const QStringList found = parts(*stream, slip::no);
    EXPECT_EQ(found.front(), "S01 S04 S09");
    EXPECT_EQ(found.join(' ').simplified(), listed(store.fetch(slips), slip::no));
    EXPECT_GT(found.size(), 4);
}

TEST_P(Streams, RowsStoredOutOfTheirOrderComeInIt) {
    // Stored neither in the order asked nor in that of the index on the days and names, and 乙 before 丁 in Big5
    // where the characters' codes have them the other way.
    fill(store, slip::table,
         {{"丁2", "b", "A", Date(2024, 1, 5)},
          {"乙2", "a", "B", Date(2024, 1, 5)},
          {"丁1", "a", "A", Date(2024, 1, 5)},
          {"乙1", "c", "B", Date(2024, 1, 5)},
          {"Z", "a", "B", Date(2024, 1, 6)},
          {"丁3", "b", "A", Date(2024, 1, 6)},
          {"A", "a", "A", Date(2024, 1, 6)}});
    const std::vector<std::vector<SortKey>> orders = {
        {slip::day, slip::no}, {slip::day, descending(slip::group), slip::no}, {slip::day, slip::group}};
    for (const std::vector<SortKey>& order : orders) {
        const Query slips = from(slip::table).orderBy(order);
        for (const int partRows : {1, 2, 50})
            EXPECT_EQ(parts(*streamOf(store, slips, partRows), slip::no).join(' ').simplified(),
                      listed(store.fetch(slips), slip::no))
                << partRows;
    }
}

TEST_P(Streams, ASlipSavedAfterTheFirstPartWasReadStandsInALaterOne) {
    const Query slips = from(slip::table).orderBy({slip::day, slip::no});
    for (const int partRows : {1, 50}) {
        const auto stream = streamOf(store, slips, partRows);
        RowStream::Part part = stream->read({});
        QStringList found = {listed(part.rows, slip::no)};
        fill(store, slip::table, {{QString("T%1").arg(partRows), "", "A", Date(2024, 1, 4)}});
        while (!part.isLast)
            found << listed((part = stream->read(part.next)).rows, slip::no);
        EXPECT_EQ(found.join(' ').simplified(), listed(store.fetch(slips), slip::no)) << partRows;
    }
}

TEST_P(Streams, EachPartIsFinishedAsItIsRead) {
    const auto stream = finished(streamOf(store, group("B"), 2), [](WorkTable& rows) {
        for (Row& row : rows)
            row.set(slip::name, "seen");
    });
    EXPECT_EQ(listed(stream->all(), slip::name), "seen seen seen seen");
}

/// Slips in a file, whose streams are read ahead on a reader of their own: three a day over forty days.
struct ReadAhead : testing::Test {
    QTemporaryDir folder;
    Store store = withTables(Store::create(folder.filePath("firm.sqlite")));
    const Query slips = from(slip::table).orderBy({slip::day, slip::no});

    void SetUp() override {
        Transaction writing(store);
        for (int at = 0; at < 120; ++at)
            fill(store, slip::table,
                 {{QString("S%1").arg(at, 3, 10, QChar('0')), "", at % 2 ? "A" : "B",
                   Date(2024, 1, 1).addDays(at % 40)}});
        writing.commit();
    }

    /// Every part in order, and the third read again from where it began between them.
    static QStringList parts(RowStream& stream) {
        QStringList found;
        RowStream::Start third;
        for (RowStream::Part part{.next = {}}; !part.isLast;) {
            if (found.size() == 3)
                third = part.next;
            part = stream.read(part.next);
            found << listed(part.rows, slip::no);
            if (found.size() == 5) {
                EXPECT_EQ(listed(stream.read(third).rows, slip::no), found[3]);
            }
        }
        return found;
    }
};

TEST_F(ReadAhead, ThePartsReadAheadAreThoseReadInOrder) {
    // By whole days, by where the rows stand, and from a day too long for a part on.
    for (const int partRows : {1, 4, 10, 50}) {
        const QStringList inOrder = parts(*streamOf(store, slips, partRows));
        EXPECT_EQ(parts(*readAhead(streamOf(store, slips, partRows))), inOrder) << partRows;
        EXPECT_EQ(inOrder.join(' ').simplified(), listed(store.fetch(slips), slip::no));
    }
    // Each query's rows completed through the store that read them, beside the reader's thread as well.
    const auto counting = [](Store& store, WorkTable& rows) {
        const QString count = QString::number(store.count(from(slip::table)));
        for (Row& row : rows)
            row.set(slip::name, count);
    };
    const Query group = from(slip::table).where(slip::group == "A").orderBy({slip::day});
    const auto stream = readAhead(merged(store, group, from(slip::table).where(slip::group == "B").orderBy({slip::day}),
                                         {slip::day}, 10, {}, {}, {counting, counting}));
    const WorkTable all = stream->all();
    EXPECT_EQ(all.size(), 120);
    for (const Row& row : all)
        EXPECT_EQ(row[slip::name], "120");
}

TEST_F(ReadAhead, WhatATransactionWroteIsReadThoughTheReaderDoesNotSeeIt) {
    const auto stream = readAhead(streamOf(store, slips, 10));
    RowStream::Part part = stream->read({});
    QStringList found = {listed(part.rows, slip::no)};
    for (int read = 1; read < 4; ++read)
        found << listed((part = stream->read(part.next)).rows, slip::no);
    Transaction writing(store);
    fill(store, slip::table, {{"T", "", "A", Date(2024, 12, 31)}});
    while (!part.isLast)
        found << listed((part = stream->read(part.next)).rows, slip::no);
    EXPECT_EQ(found.join(' ').simplified(), listed(store.fetch(slips), slip::no));
    writing.commit();
}

TEST_F(ReadAhead, DroppedWhileItReadsAheadItEndsAndHoldsNoLock) {
    for (const int partsRead : {1, 3, 4, 6}) {
        auto stream = readAhead(streamOf(store, slips, 5), 3);
        RowStream::Part part = stream->read({});
        for (int read = 1; read < partsRead; ++read)
            part = stream->read(part.next);
        stream.reset();
        // The reader is closed: a save takes the file's lock at once.
        dynamic_cast<SqliteConnection&>(store.connection()).setLockWait(std::chrono::milliseconds(0));
        Transaction writing(store);
        fill(store, slip::table, {{QString("U%1").arg(partsRead), "", "A", Date(2024, 1, 2)}});
        writing.commit();
    }
    EXPECT_EQ(store.count(from(slip::table)), 124);
}

} // namespace
} // namespace qnvex::sample
