#include "framework/grid/keyed_rows.h"
#include "platform/store/sample_tables.h"
#include "platform/store/sqlite/sqlite_connection.h"
#include "support/engine_steps.h"
#include "support/transacted.h"

namespace qnvex::sample {
namespace {

constexpr int slips = 137;
constexpr int pageSize = 10;

/// Most rows share their sort value with others, so that ties are ordered across pages.
struct Keyed : BothStores {
    void prepare() override {
        const QStringList names{"乙", "甲", "A", "丙", "", "b"};
        for (int row = 0; row < slips; ++row)
            fill(store, slip::table,
                 {{QString("S%1").arg(row * 7 % slips, 3, 10, QChar('0')), names[row % names.size()], "",
                   row % 5 ? Date(2024, 1, row % 9 + 1) : Date()}});
    }

    std::vector<RowId> expectedIds(const ColumnDef& column) {
        std::vector<RowId> ids;
        for (const Row& row : store.fetch(from(slip::table).orderBy({column})))
            ids.push_back(row.id());
        return ids;
    }
};
ON_BOTH_STORES(Keyed);

const ColumnDef sortColumns[] = {slip::no, slip::name, slip::day};

TEST_P(Keyed, ReadsEveryPlaceAsOneSortedFetchDoesWhereverTheClerkJumps) {
    for (const ColumnDef& column : sortColumns) {
        SCOPED_TRACE(column.name.toString().toStdString());
        const std::vector<RowId> expected = expectedIds(column);
        KeyedRows rows(store, from(slip::table), pageSize);
        rows.sortBy(column);
        ASSERT_EQ(rows.size(), slips);
        // Into the middle, to both ends, back next to a page that is known, then every place from the end.
        std::vector<int> places{70, 136, 0, 65, 81, 40, 100, 99, 121};
        for (int place = slips; place-- > 0;)
            places.push_back(place);
        for (const int place : places)
            ASSERT_EQ(rows.at(place).id(), expected[place]) << "place " << place;
    }
}

TEST_P(Keyed, FindsARowsPlaceAndSeeksTheFirstThatDoesNotSortBeforeAValue) {
    for (const ColumnDef& column : sortColumns) {
        SCOPED_TRACE(column.name.toString().toStdString());
        const WorkTable sorted = store.fetch(from(slip::table).orderBy({column}));
        for (int place = 0; place < slips; place += 9) {
            KeyedRows rows(store, from(slip::table), pageSize);
            rows.sortBy(column);
            EXPECT_EQ(rows.indexOf(sorted[place].id()), place);
            EXPECT_EQ(rows.at(place + 1).id(), place + 1 < slips ? sorted[place + 1].id() : 0);
            const Value value = sorted[place].value(column.name);
            const int first =
                int(std::ranges::find(sorted, value, [&](const Row& row) { return row.value(column.name); }) -
                    sorted.begin());
            EXPECT_EQ(rows.seek(value), first);
        }
    }
    KeyedRows rows(store, from(slip::table), pageSize);
    rows.sortBy(slip::no);
    EXPECT_EQ(rows.seek("T"), slips);
    EXPECT_EQ(rows.seek(""), 0);
    EXPECT_EQ(rows.indexOf(9999), 0);
}

TEST_P(Keyed, FindsAPlaceNearEitherEndAndAroundTheMiddleOfManyRows) {
    // Enough rows that both ends are first looked at a little way, and the middle is passed.
    constexpr int many = 2100;
    for (int row = slips; row < many; ++row)
        fill(store, slip::table, {{QString("T%1").arg(row * 11 % many, 4, 10, QChar('0')), row % 3 ? "甲" : "乙"}});
    for (const ColumnDef& column : {slip::no, slip::name}) {
        SCOPED_TRACE(column.name.toString().toStdString());
        const std::vector<RowId> expected = expectedIds(column);
        ASSERT_EQ(std::ssize(expected), many);
        for (const int place : {0, 1, 63, 64, 65, 700, 1048, 1049, 1050, 1051, 1700, 2035, 2036, 2098, 2099}) {
            KeyedRows rows(store, from(slip::table), pageSize);
            rows.sortBy(column);
            EXPECT_EQ(rows.indexOf(expected[place]), place);
        }
    }
    KeyedRows rows(store, from(slip::table), pageSize);
    rows.sortBy(slip::name);
    const std::vector<RowId> byName = expectedIds(slip::name);
    const auto firstOf = [&](const QString& name) {
        return int(std::ranges::find(
                       byName, store.first(from(slip::table).where(slip::name == name).orderBy({slip::name}))->id()) -
                   byName.begin());
    };
    for (const char* name : {"甲", "乙", "丙"})
        EXPECT_EQ(rows.seek(name), firstOf(name)) << name;
}

TEST_P(Keyed, SortsSeeksAndFindsByWhatEachRowLooksUp) {
    // Lines of the slips, some of a slip that is not there, in the order of their slip's name.
    for (int row = 0; row < 60; ++row)
        fill(store, line::table,
             {{row % 7 ? QString("S%1").arg(row * 3 % slips, 3, 10, QChar('0')) : QString("X"),
               QString("I%1").arg(row, 2, 10, QChar('0'))}});
    const Query lines =
        from(line::table).leftJoin(slip::table, slip::no == line::no).alsoSelect({slip::name, slip::day});
    const WorkTable sorted = store.fetch(lines.orderBy({slip::name}));
    KeyedRows rows(store, lines, pageSize);
    rows.sortBy(slip::name);
    ASSERT_EQ(rows.size(), 60);
    for (int place = 60; place-- > 0;)
        ASSERT_EQ(rows.at(place).id(), sorted[place].id()) << "place " << place;
    EXPECT_EQ(rows.indexOf(sorted[33].id()), 33);
    // The first row of each name, whichever order the store gives texts: Big5 here, Unicode on the server.
    const auto firstOf = [&](const QString& name) {
        return int(std::ranges::find_if(sorted, [&](const Row& row) { return row.value("name") == Value(name); }) -
                   sorted.begin());
    };
    for (const char* name : {"A", "丙", "乙"})
        EXPECT_EQ(rows.seek(name), firstOf(name)) << name;
}

TEST_P(Keyed, ShowsBlankRowsPastTheEndAndWhereRowsWentAwaySinceTheyWereCounted) {
    KeyedRows rows(store, from(slip::table), pageSize);
    rows.sortBy(slip::no);
    transacted(store, [&] { store.remove(slip::table, slip::no >= "S130"); });
    QStringList shown;
    for (int place = -1; place <= slips; ++place)
        shown << rows.at(place).value("no").toText();
    EXPECT_EQ(shown.mid(0, 3), QStringList({"", "S000", "S001"}));
    EXPECT_EQ(shown.mid(130, 9), QStringList({"S129", "", "", "", "", "", "", "", ""}));
}

// A place far from both ends is found by counting the rows on one side of it once, each passed as one count passes
// the rows of the whole table: never a count held to a limit, which passes each row through a subquery of its own,
// and never both sides. Near the ends the rounds count no further than a few screens, however long the list.
TEST(KeyedRowsOnFile, FindAPlaceFarFromEitherEndByOneCountOfTheRowsOnOneSide) {
    auto connection = SqliteConnection::inMemory();
    sqlite3* engine = connection->handle();
    Store store = withTables(Store(std::move(connection)));
    constexpr int many = 40000;
    transacted(store, [&] {
        for (int row = 0; row < many; ++row)
            store.insert(slip::table,
                         Row(slip::table).set(slip::no, QString("S%1").arg(row * 7 % many, 5, 10, QChar('0'))));
    });
    const qint64 wholeCount =
        engineSteps(engine, [&] { EXPECT_EQ(store.count(from(slip::table).where(slip::no >= "")), many); });
    const WorkTable sorted = store.fetch(from(slip::table).orderBy({slip::no}));
    for (const int place : {3, 16000, 20000, 25000, 39996}) {
        SCOPED_TRACE(place);
        KeyedRows rows(store, from(slip::table));
        rows.sortBy(slip::no);
        int found = -1;
        const qint64 steps = engineSteps(engine, [&] { found = rows.indexOf(sorted[place].id()); });
        EXPECT_EQ(found, place);
        // The rows after it, counted once, and little besides.
        const qint64 rowsAfter = wholeCount * (many - place) / many;
        EXPECT_LT(steps, place < 100 || place > many - 100 ? wholeCount / 10 : rowsAfter + wholeCount / 10);
    }
}

} // namespace
} // namespace qnvex::sample
