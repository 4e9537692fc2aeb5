/*
 * Checks that values are fitted to their columns when set in a row, and that tables of such rows
 * copy, sort, rank and total as they should. The tables are built in memory from the sample
 * columns, with no store opened, so each test stands alone. Many expectations are the
 * space-separated text that listed() makes of one column, which shows order and content at once.
 * The larger tests compare with something simpler: a standard stable sort, a map of sums, or
 * totals added in one pass. Row counts in six figures are there to bring in the work that is split
 * between threads.
 */
#include "platform/store/sample_tables.h"

#include <map>
#include <random>

namespace qnvex::sample {
namespace {

TEST(Column, FitsWhatIsAssigned) {
    // A case with {} for held must throw, while Value() is a held empty value. Text is cut at a
    // whole character and loses spaces left at its end, so "ABCDEFG H" becomes "ABCDEFG". Numbers
    // round half away from zero, and the width is checked after rounding: 999999999.99995 would
    // become 1000000000, one digit too many. A minus sign takes a digit's place, so nine digits
    // fit but -100000000 does not.
    const struct {
        ColumnDef column;
        Value given;
        std::optional<Value> held;
    } cases[] = {
        {slip::name, "A大同公司", "A大同公"},
        {slip::name, "ABCDEFG H", "ABCDEFG"},
        {slip::name, Value(), ""},
        {slip::rem, Value(), Value()},
        {slip::day, "2024-02-29", Date(2024, 2, 29)},
        {slip::amount, -1.00005_d, -1.0001_d},
        {slip::amount, 999999999.9999_d, 999999999.9999_d},
        {slip::amount, 999999999.99995_d, {}},
        {slip::amount, -99999999, -99999999},
        {slip::amount, -100000000, {}},
        {numberColumn("mark", 1, 0), 9, 9},
        {numberColumn("mark", 1, 0), -1, {}},
        {slip::prints, 2.5_d, 3},
        {slip::prints, qint64(1) << 31, {}},
    };
    for (const auto& [column, given, held] : cases) {
        SCOPED_TRACE(given.toText().toStdString());
        if (held)
            EXPECT_EQ(column.fit(given), *held);
        else
            EXPECT_THROW(column.fit(given), Error);
    }
    // Setting a value in a row goes through the same fitting, and the error must name both table
    // and column so that a user's message leads to the field.
    EXPECT_THAT([] { Row(slip::table).set(slip::amount, 1'000'000'000); },
                testing::ThrowsMessage<Error>(testing::HasSubstr("slip.amount")));
}

// Columns are matched by name whatever their kind or letter case, and each value is fitted to the
// target's column: the text "12.5" arrives as a number, and eleven characters are cut to ten. The
// hidden column stands in both rows yet stays 0, the id 7 is left behind, and a source column that
// the target lacks is not added to it.
TEST(Row, CopiesByNameButNotHiddenColumnsOrTheId) {
    constexpr auto hidden = integerColumn("_mark");
    constexpr auto amountText = textColumn("amount", 10);
    Row source(Shape::of({hidden, amountText, textColumn("NO", 20), line::item}));
    source.set(hidden, 1).set(amountText, "12.5").set(slip::no, "12345678901").setId(7);

    Row target(Shape::of({slip::no, slip::name, slip::amount, hidden}));
    target.set(slip::name, "kept").copyFrom(source);

    EXPECT_EQ(target.values(), (QList<Value>{"1234567890", "kept", 12.5_d, 0}));
    EXPECT_EQ(target.id(), 0);
    EXPECT_THROW(target[line::item], Error);
}

TEST(WorkTable, SortsStablyAndTotalsBeyondAColumnsWidth) {
    WorkTable rows({slip::name, slip::no, slip::amount});
    for (int number = 0; const char* name : {"貨", "退", "貨", "a", "B"})
        rows.append().set(slip::name, name).set(slip::no, ++number).set(slip::amount, 900'000'000);

    // A total row keeps the other columns of its group's first row, so 貨, met as numbers 1 and 3,
    // shows 1. Groups come in key order: B before a, and 退 before 貨, which plain Unicode order
    // would reverse. The sum 1,800,000,000 is wider than set() would accept for this column, so
    // totals must be stored without that check.
    const WorkTable totals = rows.totals({slip::name}, {slip::amount});
    EXPECT_EQ(listed(totals, slip::no), "5 4 2 1");
    EXPECT_EQ(totals[3][slip::amount], 1'800'000'000);

    rows.sort({descending(slip::name)});
    // The table is appended to itself, so the append must not go on reading rows that it has just
    // added, nor lose its source when the storage grows.
    rows.append(rows);
    EXPECT_EQ(listed(rows.widened({line::qty, slip::no}), slip::no), "1 3 2 4 5 1 3 2 4 5");
}

TEST(WorkTable, SortsAsTheValuesCompareWhateverTheyHold) {
    // Every kind of value in every key column, as rows that a query or a report makes may hold them, sorted against
    // the values' own comparison, ties kept in their order.
    constexpr auto first = textColumn("k1", 10);
    constexpr auto second = numberColumn("k2", 10, 2);
    constexpr auto third = dateColumn("k3");
    const std::vector<Value> values{Value(),
                                    "",
                                    "A",
                                    "A ",
                                    "AB",
                                    "A一",
                                    "a",
                                    QString(QChar(0)),
                                    "一",
                                    "退貨",
                                    "é",
                                    "们",
                                    "𠀀",
                                    Decimal(-3),
                                    Decimal::scaled(-25, 1),
                                    Decimal(0),
                                    Decimal::scaled(5, 3),
                                    Decimal::scaled(5, 1),
                                    Decimal(12),
                                    Decimal::scaled(120, 1),
                                    Date(),
                                    Date(2024, 2, 29),
                                    Date(2025, 1, 1),
                                    DateTime(Date(2024, 2, 29), QTime(9, 30)),
                                    false,
                                    true};
    // The fixed seed gives the same rows on each run, so a failure can be repeated.
    std::mt19937 random(69);
    std::uniform_int_distribution<size_t> any(0, values.size() - 1);
    // So many rows are sorted in parts at once and merged, which must keep the order of ties as one sort does.
    for (const int count : {400, 150'001}) {
        WorkTable rows({first, second, third, line::item});
        for (int number = 0; number < count; ++number) {
            Row& row = rows.append();
            // Values go in by place and unfitted; set() would convert or refuse them, and a date
            // column could then never hold text.
            for (int column = 0; column < 3; ++column)
                row.putAt(column, values[any(random)]);
            // With only 26 values to draw from, a single key has thousands of ties in the larger
            // table. This number tells tied rows apart, so a tie in the wrong order fails the
            // comparison below.
            row.set(line::item, number);
        }
        for (const std::vector<SortKey>& keys :
             std::initializer_list<std::vector<SortKey>>{{first},
                                                         {descending(first), second},
                                                         {second, descending(third), first},
                                                         {third, descending(second)}}) {
            std::vector<Row> expected(rows.begin(), rows.end());
            std::ranges::stable_sort(expected, RowOrder(*rows.shape(), keys));
            // Each set of keys sorts a fresh copy, as an already sorted table would change the
            // order in which ties start.
            WorkTable sorted = rows;
            sorted.sort(keys);
            ASSERT_TRUE(std::ranges::equal(sorted, expected,
                                           [](const Row& a, const Row& b) { return a.values() == b.values(); }))
                << count << " rows by " << keys.size() << " keys";
        }
    }
}

TEST(WorkTable, RanksByATotalKeepingTheOrderOfTiesAndKeepsAValueOnTheLastRowOfARun) {
    WorkTable rows({slip::name, slip::amount, slip::prints});
    for (const auto& [name, amount] : std::initializer_list<std::pair<const char*, int>>{
             {"A01", 300}, {"A02", 500}, {"A03", 300}, {"A04", 100}, {"A05", 500}})
        rows.append().set(slip::name, name).set(slip::amount, amount);
    // Equal totals get ranks of their own, not a shared one: A02 and A05, both 500, are 1 and 2.
    // A01 then takes the last place from A03, which has the same 300 but comes later. A limit of 0
    // means no limit.
    const WorkTable top3 = rows.ranked(slip::amount, 3, slip::prints);
    EXPECT_EQ(listed(top3, slip::name), "A02 A05 A01");
    EXPECT_EQ(listed(top3, slip::prints), "1 2 3");
    EXPECT_EQ(rows.ranked(slip::amount, 0).size(), 5);

    // Three lines of one slip and two of another, sorted apart: each slip's tax stays on its last line only.
    WorkTable lines({slip::no, slip::amount});
    for (const char* no : {"S1", "S2", "S1", "S1", "S2"})
        lines.append().set(slip::no, no).set(slip::amount, 5);
    // The last row is found over the whole table, not in each run of neighbours: S1 keeps its 5 at
    // the fourth row and S2 at the fifth, and their earlier rows become 0.
    lines.keepOnLastOf({slip::no}, {slip::amount});
    EXPECT_EQ(listed(lines, slip::amount), "0 0 0 5 5");
}

TEST(WorkTable, RunningTotalsFindTheirColumnsInRowsOfEveryShape) {
    RunningTotals totals({slip::name}, {slip::amount});
    // Each round's rows have a shape of their own, the amount elsewhere in every other one, and the shape is gone
    // before the next is made: the new one may well take the place of the old in memory.
    for (int round = 1; round <= 6; ++round) {
        WorkTable rows(round % 2 ? std::vector<ColumnDef>{slip::name, slip::amount}
                                 : std::vector<ColumnDef>{slip::no, slip::prints, slip::amount, slip::name});
        // In even rounds the 100 stands where odd rounds have the amount. Totals that remembered
        // the column's place from an earlier shape would add 100 instead of 2, and miss the
        // expected 1+2+3+4+5+6 = 21.
        Row& row = rows.append().set(slip::name, "A").set(slip::amount, round);
        if (round % 2 == 0)
            row.set(slip::prints, 100);
        totals.add(rows[0]);
    }
    const WorkTable sums = std::move(totals).result();
    ASSERT_EQ(sums.size(), 1);
    EXPECT_EQ(sums[0][slip::amount], 21);
}

TEST(WorkTable, RunningTotalsGroupEqualKeysHoweverTheyAreWrittenAndComeInKeyOrder) {
    // The prints are powers of two, so each sum tells exactly which rows went into it: 66 is 2+64,
    // the two spellings of 2.5, and 5 is 1+4. The 32 stays apart, because 1.0001 differs from 1
    // within the column's decimals.
    RunningTotals totals({slip::name, slip::amount}, {slip::prints});
    const std::tuple<const char*, Value, int> rows[] = {
        {"貨", 1, 1}, {"退", 2.5_d, 2},     {"貨", 1.00_d, 4},  {"a", 0, 8},
        {"B", 0, 16}, {"貨", 1.0001_d, 32}, {"退", 2.50_d, 64},
    };
    WorkTable table({slip::name, slip::amount, slip::prints});
    for (const auto& [name, amount, prints] : rows)
        table.append().set(slip::name, name).set(slip::amount, amount).set(slip::prints, prints);
    for (const Row& row : table)
        totals.add(row);
    const WorkTable sums = std::move(totals).result();
    EXPECT_EQ(listed(sums, slip::name), "B a 退 貨 貨");
    EXPECT_EQ(listed(sums, slip::prints), "16 8 66 5 32");
}

TEST(WorkTable, RunningTotalsKeepEveryGroupApartAsTheirTableGrows) {
    RunningTotals totals({slip::name}, {slip::amount});
    WorkTable table({slip::name, slip::amount});
    std::map<int, int> expected;
    // Groups met in a scrambled order, each again and again, far past the first size of the table.
    for (int at = 0; at < 5000; ++at) {
        // 7919 shares no factor with 1000, so every thousand steps meet each group once, and each
        // sum ends as five times group + 1.
        const int group = at * 7919 % 1000;
        table.append().set(slip::name, QString("G%1").arg(group, 4, 10, QChar('0'))).set(slip::amount, group + 1);
        expected[group] += group + 1;
    }
    for (const Row& row : table)
        totals.add(row);
    const WorkTable sums = std::move(totals).result();
    ASSERT_EQ(sums.size(), int(expected.size()));
    // The map runs by number and the totals by name; the zeros that pad the names make both orders
    // the same.
    for (int at = 0; const auto& [group, sum] : expected) {
        EXPECT_EQ(sums[at][slip::name], QString("G%1").arg(group, 4, 10, QChar('0')));
        EXPECT_EQ(sums[at++][slip::amount], sum);
    }
}

TEST(WorkTable, RunningTotalsOfLaterRowsAddUpAsIfTheRowsHadComeOneAfterAnother) {
    // Grouped by a letter; the "prints" of a group's first row stay its own.
    const std::tuple<const char*, int, int> rows[] = {{"B1", 1, 10}, {"A1", 2, 20},  {"B2", 4, 30},
                                                      {"C1", 8, 40}, {"A2", 16, 50}, {"C2", 32, 60}};
    WorkTable table({slip::name, slip::amount, slip::prints});
    for (const auto& [name, amount, prints] : rows)
        table.append().set(slip::name, QString(name).left(1)).set(slip::amount, amount).set(slip::prints, prints);
    const auto added = [&](RunningTotals& totals, int from, int to, int firstNumber) {
        for (int at = from; at < to; ++at) {
            const Row& row = table[at];
            const Decimal amount = row[slip::amount];
            // The span points at a local amount, so it is valid only during this call.
            totals.add(
                firstNumber + row[slip::name].at(0).unicode() - 'A', [&] { return row; }, std::span(&amount, 1));
        }
    };
    RunningTotals whole({slip::name}, {slip::amount});
    added(whole, 0, 6, 0);
    const WorkTable expected = std::move(whole).result();
    // In three parts, each numbered apart: the second's groups count from 10, the third's from 20.
    for (int split = 0; split <= 6; ++split)
        for (int second = split; second <= 6; ++second) {
            // Splits at either end leave some parts empty, which must change nothing. With split 1
            // and second 3, B's first row is in the first part and keeps its 10, while A is first
            // met in the second part and keeps 20.
            RunningTotals earlier({slip::name}, {slip::amount}), middle({slip::name}, {slip::amount}),
                later({slip::name}, {slip::amount});
            added(earlier, 0, split, 0);
            added(middle, split, second, 10);
            added(later, second, 6, 20);
            const QByteArray keys[] = {"A", "B", "C"};
            // The parts must be given in the order of their rows, or a group's first row would be
            // taken from the wrong one.
            RunningTotals* const parts[] = {&middle, &later};
            // The arithmetic counts the absorbing totals as part 0, the middle as 1 and the later
            // as 2: group 21 of part 2 gives keys[1], B. The key is what joins groups whose
            // numbers differ between parts.
            earlier.absorb(parts, [&](size_t part, int group) { return QByteArrayView(keys[group - 10 * int(part)]); });
            const WorkTable sums = std::move(earlier).result();
            EXPECT_EQ(listed(sums, slip::name), listed(expected, slip::name)) << split << second;
            EXPECT_EQ(listed(sums, slip::amount), "18 5 40") << split << second;
            EXPECT_EQ(listed(sums, slip::prints), listed(expected, slip::prints)) << split << second;
        }
    EXPECT_EQ(listed(expected, slip::prints), "20 10 40");
}

TEST(WorkTable, PartsAtOnceCoverEveryPlaceOnceAndWhatOneThrowsReachesTheCaller) {
    for (const size_t count : {size_t(0), size_t(7), size_t(250'003)}) {
        std::vector<int> done(count);
        // One char for each part, not vector<bool>, whose packed bits could not be written from
        // several threads at once.
        std::vector<char> parts(partsAtOnce(count));
        inPartsAtOnce(count, [&](size_t part, size_t begin, size_t end) {
            parts[part] = 1;
            for (size_t place = begin; place < end; ++place)
                ++done[place];
        });
        EXPECT_TRUE(std::ranges::all_of(done, [](int times) { return times == 1; })) << count;
        EXPECT_TRUE(std::ranges::all_of(parts, [](char met) { return met == 1; })) << count;
    }
    // The last part, on a thread of its own where there are several.
    EXPECT_THROW(inPartsAtOnce(250'003,
                               [](size_t, size_t, size_t end) {
                                   // Only the part that reaches the end throws. An exception that
                                   // left a thread's own function would end the program, so it has
                                   // to be carried over to the calling thread with its type kept.
                                   if (end == 250'003)
                                       Row(slip::table).set(slip::amount, 1'000'000'000);
                               }),
                 ColumnOverflow);
}

} // namespace
} // namespace qnvex::sample
