/*
 * Checks how queries, conditions and writes behave against a real store, by storing a few rows and
 * comparing what comes back with results worked out by hand. The fixture's tests begin with four
 * slips and three lines, and many reduce a result to one string of values joined by spaces, so
 * that order and duplicates are checked along with content. Expected strings therefore rest on the
 * stored order of the rows and on Big5 order for text. Writes need a transaction, which a test
 * opens itself or gets through a helper; one left uncommitted gives the changes up at the end of
 * its scope. The plain tests for conditions and bounds look at the built SQL alone and open no
 * store.
 */
#include "platform/store/sample_tables.h"

#include "platform/store/cells.h"
#include "platform/store/repeated_query.h"
#include "platform/store/writes_together.h"

namespace qnvex::sample {
namespace {

// Belongs to no table: it names and types a figure that a query works out, so that the result can
// be read back under it. Eight decimals are enough for a quantity times a price, which needs seven
// (three and four).
constexpr auto total = numberColumn("total", 36, 8);

// Holds the rows that the tests below share. A change to them moves expected results throughout,
// since most tests spell out numbers, counts and sums taken from these rows.
struct Queries : BothStores {
    void prepare() override {
        // Stored out of number order on purpose: S2 S1 s3 S4 is what a query without an order
        // gives, and tied rows fall back on it. The small s shows whether case counts, `a_%` holds
        // characters that are wildcards in LIKE, 😀 is missing from Big5, and one day is empty.
        fill(store, slip::table,
             {{"S2", "貨運", "A1", Date(2024, 3, 5), 0.3_d},
              {"S1", "退貨", "", Date(), 20},
              {"s3", "a_%", "A10", Date(2024, 3, 5), 3},
              {"S4", "退😀", "B", Date(2024, 1, 1), -4}});
        // S2 has two lines, S1 one, s3 and S4 none, which gives joins a repeated slip and two
        // missing ones. The prices of S2 add up to 0.3, the amount of slip S2, which a condition
        // on a grouped sum relies on.
        fill(store, line::table, {{"S1", "x", 2, 0.1_d}, {"S2", "y", 1, 0.1_d}, {"S2", "x", 1, 0.2_d}});
    }

    // Gives the slip numbers in the order fetched, joined by spaces; a query that finds nothing
    // gives an empty string.
    QString numbers(const Query& query) { return listed(store.fetch(query), slip::no); }
};
ON_BOTH_STORES(Queries);

// A write alone would be stored whatever became of the work it belongs to: outside a transaction each way of writing is
// refused and writes nothing, inside one or where a statement must run unguarded it goes through.
TEST_P(Queries, AWriteOutsideATransactionIsRefused) {
    // The list is run twice, first without and then with a transaction, so each entry must work on
    // the rows that the entries before it leave behind. For instance, S1 becomes S7 and S4 is
    // removed without a later entry looking for either.
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"insert", [&] { store.insert(slip::table, Row(slip::table).set(slip::no, "S9")); }},
        {"insertAll", [&] { store.insertAll(slip::table, std::vector{Row(slip::table).set(slip::no, "S8")}); }},
        {"update of a row",
         [&] {
             // Reading needs no transaction, so in the first pass it is the update after this line
             // that must be refused. The row as read is handed over together with its changed
             // copy.
             const Row before = store.first(from(slip::table).where(slip::no == "S1")).value();
             store.update(slip::table, before, Row(before).set(slip::no, "S7"));
         }},
        {"update",
         [&] {
             store.update(slip::table, {{slip::name, "改"}}, slip::no == "S2");
         }},
        {"remove", [&] { store.remove(slip::table, slip::no == "S4"); }},
        {"execute", [&] { store.execute(Sql{"DELETE FROM "} << line::table); }},
    };
    // Names are kept besides numbers because the update of S2 changes a name alone, which the
    // numbers would not show. The count of lines further down does the same for the DELETE.
    const QString slips = numbers(from(slip::table)), names = listed(store.fetch(from(slip::table)), slip::name);
    for (const auto& [what, write] : writes)
        EXPECT_THAT(write, failsAs(StoreError::Reason::outsideTransaction)) << what;
    EXPECT_EQ(numbers(from(slip::table)), slips);
    EXPECT_EQ(listed(store.fetch(from(slip::table)), slip::name), names);
    EXPECT_EQ(store.count(from(line::table)), 3);

    // Each write gets a transaction of its own and commits it, so the next one starts from stored
    // changes.
    for (const auto& [what, write] : writes) {
        Transaction transaction(store);
        EXPECT_NO_THROW(write()) << what;
        transaction.commit();
    }
    // S7 stands where S1 stood, since an update keeps a row's place, S4 is gone, and the two new
    // slips follow in the order of their inserts.
    EXPECT_EQ(numbers(from(slip::table)), "S2 S7 s3 S9 S8");
    // The exemption is tied to this object's scope; no transaction is open here, the last one
    // having ended with its turn of the loop.
    const Store::Unguarded unguarded(store);
    EXPECT_NO_THROW(store.insert(slip::table, Row(slip::table).set(slip::no, "S6")));
}

// Reads asked together give each the rows that it gives alone, in its order, one that finds nothing among them, and
// see what the transaction has written and what it holds to write; asked again, as the server then prepares them, the
// same. One that fails fails them all, as it would alone.
TEST_P(Queries, ReadsAskedTogetherGiveEachWhatItGivesAlone) {
    // The three differ in shape as well as in rows: a sorted one, one that finds nothing and one
    // with two columns of another table. Results handed back in the wrong place would show at
    // once.
    const std::vector<Query> asked{from(slip::table).where(slip::day == Date(2024, 3, 5)).orderBy({slip::name}),
                                   from(slip::table).where(slip::no == "S9"),
                                   from(line::table).select({line::no, line::qty}).where(line::item == "x")};
    Transaction transaction(store);
    // Three rounds put the same queries again while a new slip changes the first answer each time,
    // so an answer kept from an earlier round would fail the comparison.
    for (const char* added : {"S5", "S6", "S7"}) {
        {
            // The inner block ends the grouping of writes before the reads begin, while the
            // transaction around it stays open. The reads must therefore find a row that has not
            // been committed.
            const WritesTogether together(store);
            store.insert(slip::table,
                         Row(slip::table).set(slip::no, added).set(slip::name, "丙").set(slip::day, Date(2024, 3, 5)));
        }
        // Asked before the single reads: those would otherwise have the chance to send out held
        // writes first and hide a miss here.
        const std::vector<WorkTable> together = store.fetchTogether(asked);
        ASSERT_EQ(together.size(), asked.size());
        for (size_t at = 0; at < asked.size(); ++at) {
            const WorkTable alone = store.fetch(asked[at]);
            // Must stop the test on a mismatch, as the loop below indexes both tables by the same
            // row number.
            ASSERT_EQ(together[at].size(), alone.size()) << added << " " << at;
            for (int row = 0; row < alone.size(); ++row)
                EXPECT_EQ(together[at][row].values(), alone[row].values()) << added << " " << at;
        }
    }
    // `a_%` comes first as ASCII, then the three slips named 丙 in the order stored, then 貨運.
    EXPECT_EQ(listed(store.fetchTogether(asked)[0], slip::no), "s3 S5 S6 S7 S2");

    // Division by zero fails when the query runs, not when it is built. It is put between two good
    // queries to show that neither neighbour's result is returned in its place.
    const Query failing = from(slip::table).where(slip::amount / 0 > 1);
    EXPECT_THROW(store.fetchTogether(std::vector{asked[0], failing, asked[2]}), StoreError);
}

// A table copied whole goes in statements of many rows: more than one statement holds, each row as `insert` would
// store it, in order, a column the row lacks blank and a value fitted to its column.
TEST_P(Queries, RowsStoredAllAtOnceAreStoredAsOneByOne) {
    Transaction transaction(store);
    // An empty condition holds for every row, so this clears the table and the positions checked
    // below count from the first copied row.
    store.remove(line::table, Condition());
    std::vector<Row> rows;
    // 12,345 rows here and one more below make the 12,346 expected.
    for (int index = 0; index < 12'345; ++index) {
        // The row has two columns only, and what is stored for the missing item is checked below.
        Row row(Shape::of({line::no, line::qty}));
        // Numbers are padded to five digits, and an eighth needs at most three decimals, so
        // quantities are stored exactly: row 3 holds 3 / 8 = 0.375 and row 12,344 holds 1543.
        rows.push_back(
            row.set(line::no, QString("L%1").arg(index, 5, 10, QChar('0'))).set(line::qty, Decimal(index) / 8));
    }
    // This last row has all columns of the table, unlike those before it, so one call has to cope
    // with rows of different shapes and still put each value under its own column.
    Row other(line::table);
    rows.push_back(other.set(line::no, "M").set(line::item, "只此一列"));
    store.insertAll(line::table, rows);
    // Ordering by row id gives the order of storing, which is what lets a row be checked by its
    // index.
    const WorkTable stored = store.fetch(from(line::table).orderBy({rowId(line::table)}));
    ASSERT_EQ(stored.size(), 12'346);
    EXPECT_EQ(stored[0][line::no], "L00000");
    EXPECT_EQ(stored[12'344][line::no], "L12344");
    EXPECT_EQ(stored[12'344][line::qty], 1543);
    EXPECT_EQ(stored[3][line::qty], 0.375_d);
    EXPECT_EQ(stored[3][line::item], "");
    EXPECT_EQ(stored[12'345][line::item], "只此一列");
}

// A copied table's values come back as `insert` stores each, whatever a statement or a list of values would make of
// their texts.
TEST_P(Queries, EveryKindStoredAllAtOnceComesBackAsStoredOneByOne) {
    // Pairs of a name and a memo, full of what has a meaning in SQL, in CSV or in an array
    // literal: quotes, backslashes, braces, commas, line breaks. The word NULL as text stands
    // beside a real null, and the two must not be confused.
    const std::vector<std::pair<QString, Value>> texts = {{"it's\"?", Value()}, {"a\\b", "NULL"},   {"{x,y}", ""},
                                                          {"退😀", " ,\"}\\{"},  {"", "兩行\n之間"}, {"NULL", "'); --"}};
    std::vector<Row> rows;
    // Odd and even rows differ, so neighbours in one statement do not share a day, an amount or a
    // flag. Amounts have more decimals than the column keeps: 2 / 3 must be fitted to 0.6667, just
    // as a single insert would do it.
    for (int index = 0; const auto& [name, rem] : texts) {
        Row row(slip::table);
        row.set(slip::no, QString("K%1").arg(index))
            .set(slip::name, name)
            .set(slip::day, index % 2 ? Date() : Date(2024, 2, 29))
            .set(slip::amount, index % 2 ? -99999999.99994_d : Decimal(index) / 3)
            .set(slip::stamp, DateTime(Date(2024, 3, 5), QTime(23, 59, index)))
            .set(slip::closed, index % 2 == 0)
            .set(slip::prints, -index)
            .set(slip::rem, rem);
        rows.push_back(row);
        ++index;
    }
    Transaction transaction(store);
    store.insertAll(slip::table, rows);
    // Each row is read back as the bulk call stored it, then stored again by itself under another
    // number, K3 becoming O3, and the two stored rows are compared.
    for (Row& row : rows) {
        const Row stored = store.first(from(slip::table).where(slip::no == row[slip::no])).value();
        row.set(slip::no, "O" + row[slip::no].mid(1));
        store.insert(slip::table, row);
        const Row alone = store.first(from(slip::table).where(slip::no == row[slip::no])).value();
        // The first value is the number, which differs between the two by design, so the
        // comparison begins after it.
        EXPECT_EQ(stored.values().mid(1), alone.values().mid(1)) << row[slip::name].toStdString();
        // Compared with the original text too; otherwise both ways could spoil a name alike and
        // still agree.
        EXPECT_EQ(stored[slip::name], row[slip::name]);
    }
}

TEST_P(Queries, EveryKindComesBackAsItWasStored) {
    Transaction transaction(store);
    Row row(slip::table);
    // The day and the group are left unset, so the comparison also covers what a fresh row holds
    // for them. The name 0012 would lose its zeros if it were taken for a number.
    row.set(slip::no, "it's\"?")
        .set(slip::name, "0012")
        .set(slip::amount, 999999999.9999_d)
        .set(slip::stamp, DateTime(Date(2024, 3, 5), QTime(1, 2, 3)))
        .set(slip::closed, true)
        .set(slip::prints, -7)
        .set(slip::rem, Value());
    const RowId id = store.insert(slip::table, row);

    const Row stored = store.first(from(slip::table).where(slip::no == row[slip::no])).value();
    EXPECT_EQ(stored.values(), row.values());
    EXPECT_EQ(stored.id(), id);
    ASSERT_TRUE(store.remove(slip::table, id));
    // The row just removed had the highest id, and that id must not be given out again: a
    // reference to the removed row could otherwise end up pointing at another one.
    EXPECT_GT(store.insert(slip::table, row), id);
}

// Each kind of value comes back from either store as it was stored: at the widths and scales of its column, negative,
// blank, null, and texts in and beyond Big5 as long as a memo holds them; and so do the figures that a query works
// out, whose scales the server chooses, and what an aggregate of no rows gives.
TEST_P(Queries, EveryKindAtItsLimitsComesBackAsStoredAndWorkedOut) {
    // Six UTF-16 units repeated 20,000 times and one surrogate pair make 120,002 units. The pair
    // at the end would show a text cut short, and the `\r\n` must not be turned into a plain line
    // break.
    const QString longMemo = QString("退😀a\r\n").repeated(20'000) + "𠀋";
    struct Case {
        const char* what;
        Value name, day, amount, stamp, closed, prints, rem;
    };
    // The smallest integer is written as a subtraction because 2147483648 does not fit an int, so
    // its negation would be of a wider type. Spaces around a memo are part of its text.
    const Case cases[] = {
        {"blank", "", Date(), 0, DateTime(), false, 0, ""},
        {"null memo", "a", Date(2024, 2, 29), 0.0001_d, DateTime(Date(2024, 3, 5), QTime(23, 59, 59)), true, 1,
         Value()},
        {"Big5 at the width", "退貨單號", Date(1911, 1, 1), 999999999.9999_d, DateTime(Date(2099, 12, 31), QTime()),
         true, 2147483647, "兩行\n之間"},
        {"beyond Big5", "😀𠀋们", Date(2099, 12, 31), -99999999.9999_d, DateTime(), false, -2147483647 - 1,
         " 前後有空白 "},
        {"negative fraction", "A 1", Date(2024, 1, 31), -0.0001_d, DateTime(), false, -1, longMemo},
        {"whole", "0012", Date(2000, 1, 1), 120, DateTime(), true, 10, "😀"},
    };
    Transaction transaction(store);
    // The aggregates below run over the whole table, so the shared slips must go first.
    store.remove(slip::table, Condition());
    std::vector<Row> stored;
    for (int index = 0; const Case& c : cases) {
        Row row(slip::table);
        // Numbers K0 to K5 follow the order of the cases, so sorting by number makes the index of
        // a row read back that of its case.
        row.set(slip::no, QString("K%1").arg(index++))
            .set(slip::name, c.name)
            .set(slip::day, c.day)
            .set(slip::amount, c.amount)
            .set(slip::stamp, c.stamp)
            .set(slip::closed, c.closed)
            .set(slip::prints, c.prints)
            .set(slip::rem, c.rem);
        store.insert(slip::table, row);
        stored.push_back(row);
    }
    const WorkTable read = store.fetch(from(slip::table).orderBy({slip::no}));
    ASSERT_EQ(read.size(), std::size(cases));
    for (size_t index = 0; index < std::size(cases); ++index) {
        // Goes through all columns of the table, among them the group, which no case sets. Values
        // are compared one at a time so that a failure can name its case and column.
        for (const ColumnDef& column : slip::columns)
            EXPECT_TRUE(read[index].value(column.name) == stored[index].value(column.name))
                << cases[index].what << ": " << column.name.toString().toStdString() << " read as "
                << read[index].value(column.name).toText().left(40).toStdString();
        // The same through each value's own reading, as a form looks one up.
        EXPECT_TRUE(store.value(slip::rem, from(slip::table).where(slip::no == stored[index][slip::no])) ==
                    stored[index][slip::rem])
            << cases[index].what;
    }

    // Wide enough for the sum of squares below, which has 19 digits before the point and eight
    // after it.
    constexpr auto figure = numberColumn("figure", 38, 10);
    constexpr auto many = numberColumn("many", 20, 0);
    constexpr auto most = integerColumn("most");
    // There is no grouping, so the whole table gives one row. Two of the results are put under
    // columns of the table itself and must fit those.
    const Query worked = from(slip::table)
                             .select({{figure, sql::sum(slip::amount * slip::amount)},
                                      {many, sql::count()},
                                      {most, sql::max(slip::prints)},
                                      {slip::name, sql::min(slip::name)},
                                      {slip::amount, sql::sum(slip::amount)}});
    const Row all = store.fetch(worked)[0];
    // The squares of 999999999.9999 and -99999999.9999 come to 1010000000000000000 - 220000 +
    // 0.00000002; 120 adds 14400 and the two amounts of 0.0001 either side of zero add 0.00000002.
    // A double has too few digits to hold the sum.
    EXPECT_EQ(all[figure], Decimal::parse(u"1009999999999794400.00000004").value());
    EXPECT_EQ(all[many], 6);
    EXPECT_EQ(all[most], 2147483647);
    EXPECT_EQ(all[slip::name], "");
    // The fractions cancel out: 999999999.9999 - 99999999.9999 + 0.0001 - 0.0001 + 120.
    EXPECT_EQ(all[slip::amount], 900000120);
    // An aggregate over no rows still gives one row, so taking the first is valid. SQL yields null
    // for such a sum, minimum or maximum; here it must read as zero or blank.
    const Row none = store.fetch(worked.where(slip::no == "none"))[0];
    EXPECT_EQ(none[figure], 0);
    EXPECT_EQ(none[many], 0);
    EXPECT_EQ(none[most], 0);
    EXPECT_EQ(none[slip::name], "");
    // A third has no end, so the result is cut to the ten decimals of its column whatever scale
    // the server works with.
    const Row third = store.fetch(from(slip::table).select({{figure, Term(1) / 3}}).where(slip::no == "K3"))[0];
    EXPECT_EQ(third[figure], Decimal::parse(u"0.3333333333").value());
}

TEST_P(Queries, Conditions) {
    // Refers to the slip of the query around it, so it makes sense only inside another query, as
    // in the tests for existence and for the first item below.
    const Query lines = from(line::table).where(line::no == slip::no);
    // `never` is the neutral start for a chain of ors. The 296 tests from 4 to 299 make a deeply
    // nested condition, of which only the amount 20 of S1 is met.
    Condition longChain = Condition::never();
    for (int amount = 4; amount < 300; ++amount)
        longChain |= slip::amount == amount;
    // Some results turn on one detail. 0.3 - 0.1 equals 0.2 in decimals but not in doubles. A
    // limit of 3.00000000000000000001 still lets in s3 with 3, which a rounded limit would shut
    // out. `_` is searched for as itself. The last case takes the item with the smallest quantity:
    // the two lines of S2 tie at 1 and y was stored first, so S2 drops out, while s3 and S4 have
    // no lines and pass.
    const std::pair<Condition, QString> cases[] = {
        {startsWith(slip::no, "S"), "S2 S1 S4"},
        {startsWith(slip::name, "退"), "S1 S4"},
        {contains(slip::name, "_"), "s3"},
        // Big5 lacks 😀, which comes after its characters.
        {slip::name > "退貨", "S2 S4"},
        {sql::upper(slip::name) > "退貨", "S2 S4"},
        {unindexed(slip::name) > "退貨", "S2 S4"},
        {within(unindexed(slip::no), "S1", "S2"), "S2 S1"},
        {Condition((Sql{"name"} << Sql{" GLOB ?", {"?_%*"}})), "s3"},
        {Condition((Sql{"name"} << Sql{" GLOB ?", {"*[*]"}})), ""},
        {slip::day == Date(), "S1"},
        {within(slip::day, Date(), Date(2024, 1, 1)), "S1 S4"},
        {!(slip::amount > 1 || slip::group == "B") && slip::closed == false, "S2"},
        {slip::amount - 0.1_d == 0.2_d, "S2"},
        {slip::amount / 7 < 1, "S2 s3 S4"},
        {slip::amount < 3.00000000000000000001_d, "S2 s3 S4"},
        {oneOf(slip::no, QStringList()), ""},
        {oneOf(slip::amount * 2, std::vector<Value>{6, 0.6_d}), "S2 s3"},
        {longChain, "S1"},
        {!exists(lines), "s3 S4"},
        {oneOf(slip::no, from(line::table).where(line::item == "y")), "S2"},
        {oneOf(slip::amount, from(line::table).select({{total, sql::sum(line::price)}}).groupBy({line::no})), "S2"},
        {firstOf(lines.select({line::item}).orderBy({line::qty})) != "y", "S1 s3 S4"},
    };
    // The list, the count and the test for any row must agree on each condition, as each asks the
    // store in its own way.
    for (const auto& [condition, expected] : cases) {
        SCOPED_TRACE(condition.sql().text);
        const Query query = from(slip::table).where(condition);
        EXPECT_EQ(numbers(query), expected);
        // Empty parts are skipped because splitting an empty string would otherwise give one part
        // and expect a count of 1 where nothing is found.
        EXPECT_EQ(store.count(query), expected.split(u' ', Qt::SkipEmptyParts).size());
        EXPECT_EQ(store.any(query), !expected.isEmpty());
    }
    // A column the table does not have must raise an error and not pass for a test that no row
    // meets.
    EXPECT_THROW(store.any(from(slip::table).where(textColumn("misspelt", 5) == "")), StoreError);
}

TEST(Condition, KeepsTheTestsThatItsTopJoinsWithAndAndTheTablesThatEachReads) {
    // Writes a condition as one word per part joined by and: the tables that part reads, linked by
    // `+`, or `?` where that is not known. A condition with no parts and a single part that reads
    // no table both come out empty.
    const auto described = [](const Condition& condition) {
        QStringList parts;
        for (const Condition::Conjunct& conjunct : condition.conjuncts()) {
            QStringList tables;
            for (const Name& table : conjunct.reads.tables)
                tables << table.toString();
            parts << (conjunct.reads.known ? tables.join('+') : "?");
        }
        return parts.join(' ');
    };
    const DataGroups groups{true, "A10, B"};
    // What counts is the top of the condition only. An or, or a negated and, stays one part with
    // all its tables, as in `slip+line`, while nested ands are taken apart. A range makes two
    // parts, one for each end, which is why `within` together with a list gives `slip slip line`.
    const struct {
        Condition condition;
        const char* described;
    } cases[] = {
        {{}, ""},
        {Condition::never(), ""},
        {slip::no == "S1", "slip"},
        {slip::amount - line::price > 0 && line::item == "x" && slip::no == line::no, "slip+line line slip+line"},
        {(slip::no == "S1" && line::qty > 1) && (slip::amount > 0 && !(line::item == "y")), "slip line slip line"},
        {slip::no == "S1" || line::item == "x", "slip+line"},
        {!(slip::no == "S1" && slip::amount > 0) && line::qty > 0, "slip line"},
        {within(unindexed(slip::no), "S1", "S2") && oneOf(sql::round(line::qty, 1), std::vector<Value>{1, 2}),
         "slip slip line"},
        {groups.admitting(slip::group, GroupTest::wholeItem) && contains(line::item, "x"), "slip line"},
        // What cannot be told: SQL written out whole, a subquery, a column without its table.
        {Condition(Sql{"name = ?", {"x"}}) && line::qty > 0, "? line"},
        {oneOf(slip::no, from(line::table).where(line::item == "y")) && !exists(from(line::table)), "? ?"},
        {textColumn("misspelt", 5) == "" && slip::no == "S1", "? slip"},
    };
    for (const auto& [condition, expected] : cases) {
        SCOPED_TRACE(condition.sql().text);
        EXPECT_EQ(described(condition), expected);
        // Each part, joined again, is the same test.
        Condition joined;
        // The parameters must also keep their order, since they are matched to their places in the
        // SQL by position.
        for (const Condition::Conjunct& conjunct : condition.conjuncts())
            joined &= Condition(conjunct);
        EXPECT_EQ(joined.sql().parameters, condition.sql().parameters);
    }
}

TEST(Query, TakesOfItsConditionsThoseThatBoundAColumnAloneByAValue) {
    // Not a bound that another column's test shares, a list of values, nor a comparison with another column.
    const Date first(2024, 1, 1), last(2024, 1, 31);
    // Two bounds qualify: the day from `first`, and the lower end 2023-01-01 of the range, whose
    // empty upper end sets no bound. They come from separate `where` calls, which are joined with
    // and. The bound on `last` is left out because the or lets a row pass by its name instead.
    const Query slips = from(slip::table)
                            .where(slip::day >= first && slip::no == "S1" && (slip::day <= last || slip::name == "x"))
                            .where(within(unindexed(slip::day), Date(2023, 1, 1), Date()) &&
                                   oneOf(slip::day, std::vector<Value>{last}) &&
                                   oneOf(slip::day, from(line::table).select({line::no})) && slip::day < slip::stamp);
    const Condition bounds = slips.boundsOn(slip::day);
    EXPECT_EQ(bounds.sql().parameters, (std::vector<Value>{first, Date(2023, 1, 1)}));
    // With no bound on the column the result is the condition that holds for all rows, not an
    // error.
    EXPECT_TRUE(slips.boundsOn(slip::amount).isAlways());
    // The test names the table `slip`, while the query knows its table as `twin`; a bound counts
    // only for the column under the name the query gave its table.
    EXPECT_TRUE(from(slip::table, "twin").where(slip::day >= first).boundsOn(in("twin", slip::day)).isAlways());
    // A bound taken apart and joined again is still one.
    Condition again;
    for (const Condition::Conjunct& conjunct : bounds.conjuncts())
        again &= Condition(conjunct);
    EXPECT_EQ(from(slip::table).where(again).boundsOn(slip::day).sql().text, again.sql().text);
}

/// A row without a group passes for every user, by either test.
TEST_P(Queries, DataGroupsAgreeInMemoryAndInSql) {
    // The two tests differ on S2: its group A1 occurs inside the text `A10, B` but is not one of
    // the items in that list.
    const DataGroups groups{true, "A10, B"};
    // A group of one space must count as no group, so S5 is expected by both tests.
    transacted(store, [&] { store.insert(slip::table, Row(slip::table).set(slip::no, "S5").set(slip::group, " ")); });
    for (const auto& [test, expected] :
         {std::pair(GroupTest::substring, "S2 S1 s3 S4 S5"), std::pair(GroupTest::wholeItem, "S1 s3 S4 S5")}) {
        // The same rule applied to rows already fetched; it must admit exactly the rows that the
        // SQL condition does.
        const auto admitted = [&](const Row& row) { return groups.admits(row[slip::group], test); };
        EXPECT_EQ(numbers(from(slip::table).where(groups.admitting(slip::group, test))), expected);
        EXPECT_EQ(listed(store.fetch(from(slip::table)).filtered(admitted), slip::no), expected);
    }
}

// Days and names are compared by what the shared rows hold: S2 and s3 have the same day, and S1
// has none, which sorts before any date.
TEST_P(Queries, OrdersAreBig5WithTiesInStoredOrder) {
    const Query slips = from(slip::table);
    EXPECT_EQ(numbers(slips.orderBy({slip::name})), "s3 S1 S4 S2");
    // Descending turns the key round but not the tie: S2 stays ahead of s3, as stored.
    EXPECT_EQ(numbers(slips.orderBy({descending(slip::day)})), "S2 s3 S4 S1");
    // Reversing a whole order turns ties round as well, so here s3 comes before S2, unlike in the
    // descending sort above.
    EXPECT_EQ(numbers(slips.orderBy({slip::day}).reversed()), "s3 S2 S4 S1");
    // The tag's order must work for a table under another name. It puts s3 ahead of S2 on the same
    // day, so it is not the day with ties as stored.
    EXPECT_EQ(numbers(from(slip::table, "twin").orderByTag("slipd").limit(3)), "S1 S4 s3");
    // The sort key is a computed column, known to the query by its alias alone: -4 / 3, 0.1, 1 and
    // 20 / 3 in turn.
    EXPECT_EQ(numbers(slips.alsoSelect({{total, slip::amount / 3}}).orderBy({total})), "S4 S2 s3 S1");
}

TEST_P(Queries, ChineseNamesComeInOneOrderOnBoth) {
    for (const char* name : {"張家水電行", "林記五金", "大安水電行", "永豐五金行", "黃氏企業社", "王記商行", "陳家五金",
                             "劉氏建材", "蔡記工程", "吳家五金", "林口商行", "大同"})
        fill(store, line::table, {{"N", name}});
    const Query names = from(line::table).where(line::no == "N").orderBy({line::item});
    // Big5 arranges its common characters by stroke count, so 大 with three strokes leads and 蔡
    // with fifteen ends the list. Equal first characters are decided by the next: 口 in 林口商行 has
    // fewer strokes than 記 in 林記五金.
    EXPECT_EQ(listed(store.fetch(names), line::item), "大同 大安水電行 王記商行 永豐五金行 吳家五金 林口商行 林記五金 "
                                                      "張家水電行 陳家五金 黃氏企業社 劉氏建材 蔡記工程");
    // Both ends are exclusive. 劉氏建材 is outside because a text sorts after its own beginning, here
    // 劉氏.
    EXPECT_EQ(listed(store.fetch(names.where(line::item > "林記五金" && line::item < "劉氏")), line::item),
              "張家水電行 陳家五金 黃氏企業社");
}

// Letters by their byte, capitals first; full-width punctuation, digits and Bopomofo by their Big5 codes before the
// Chinese, as a clerk sees them on the file; what Big5 lacks last, kana and a simplified character among it.
TEST_P(Queries, TextsOfEveryKindComeInTheOrderOfTheirBig5CodesOnBoth) {
    const QStringList ordered{"Ab",       "B1",   "ab",     "b1",   "（新）大同行", "／斜線", "１號倉庫",
                              "ㄅㄆ小舖", "大同", "大同行", "ぁ店", "们",           "𠀋"};
    // Stored last to first, so that an order which was never applied cannot look right by chance.
    for (qsizetype at = ordered.size(); at-- > 0;)
        fill(store, line::table, {{"N", ordered[at]}});
    const Query names = from(line::table).where(line::no == "N").orderBy({line::item});
    const auto items = [&](const Query& query) { return listed(store.fetch(query), line::item); };
    EXPECT_EQ(items(names), ordered.join(u' '));
    EXPECT_EQ(items(names.orderBy({descending(line::item)})), QStringList(ordered.rbegin(), ordered.rend()).join(u' '));
    // Both ends belong to the range: １號倉庫 itself is found, and Ab falls just short of B.
    EXPECT_EQ(items(names.where(between(line::item, "B", "１號倉庫"))), "B1 ab b1 （新）大同行 ／斜線 １號倉庫");
    EXPECT_EQ(items(names.where(within(line::item, "（", ""))), ordered.mid(4).join(u' '));
    EXPECT_EQ(items(names.where(line::item > "大同行")), "ぁ店 们 𠀋");
    EXPECT_EQ(items(names.where(startsWith(line::item, "大同"))), "大同 大同行");
    // Case counts in a prefix, so B1 is not found.
    EXPECT_EQ(items(names.where(startsWith(line::item, "b"))), "b1");
    // A list goes on after its last row by the same order.
    Position last;
    // The limit leaves the sixth text, ／斜線, as the last position; the rows after it begin with the
    // seventh.
    store.forEachPlaced(names.limit(6), [&](const Row&, const Position& position) { last = position; });
    EXPECT_EQ(items(names.after(last)), ordered.mid(6).join(u' '));
}

TEST_P(Queries, SteppedKeysAreThoseOfTheRowsEachOnceInTheirOrder) {
    // Texts of every kind, each twice, as their groups give them in either direction, within conditions and a limit.
    for (const char* item :
         {"𠀋", "b1", "大同行", "ㄅㄆ小舖", "Ab", "（新）大同行", "大同", "B1", "们", "ab", "１號倉庫"})
        fill(store, line::table, {{"N", item}, {"M", item}});
    // The condition on N leaves out the second copy of each text, stored under M, so a key must
    // not appear because of rows outside the query.
    const Query items = from(line::table).where(line::no == "N").select({line::item});
    // Asks for at most `most` different keys. The result holds key columns only, so it is read by
    // those instead of the table's.
    const auto stepped = [&](const Query& query, int most) {
        return listed(store.fetch(query.steppedKeys(most), {line::item}), line::item);
    };
    EXPECT_EQ(stepped(items.orderBy({line::item}), 100),
              "Ab B1 ab b1 （新）大同行 １號倉庫 ㄅㄆ小舖 大同 大同行 们 𠀋");
    // The plain grouped query with the same limit serves as the measure. The cases stop short of
    // all keys, go downwards, lie between two bounds and find nothing at all, as no text here
    // sorts after 𠀋.
    for (const auto& [query, most] : {std::pair(items.orderBy({line::item}), 4),
                                      {items.orderBy({descending(line::item)}), 100},
                                      {items.where(line::item > "ab" && line::item <= "大同").orderBy({line::item}), 3},
                                      {items.where(line::item > "𠀋").orderBy({line::item}), 5}}) {
        SCOPED_TRACE(query.sql(Query::Output::rows).text);
        const WorkTable groups = store.fetch(query.groupBy({line::item}).limit(most));
        EXPECT_EQ(stepped(query, most), listed(groups, line::item));
    }
    // Dates, the empty one first.
    EXPECT_EQ(listed(store.fetch(from(slip::table).orderBy({slip::day}).steppedKeys(10), {slip::day}), slip::day),
              listed(store.fetch(from(slip::table).select({slip::day}).groupBy({slip::day})), slip::day));
}

TEST_P(Queries, AMissingJoinedRowIsBlank) {
    const Query joined =
        from(slip::table).leftJoin(line::table, line::no == slip::no).select({slip::no, line::item, line::qty});
    // S2 appears once for each of its lines; s3 and S4 have none and read as zero.
    EXPECT_EQ(listed(store.fetch(joined), line::qty), "1 1 2 0 0");
    // In plain SQL a null is neither equal nor unequal to x, so the slips without a line would
    // drop out. Read as blank they differ from x and stay; S2 is there once, for its y line.
    EXPECT_EQ(numbers(joined.where(line::item != "x")), "S2 s3 S4");
}

// Asked so that a server's indexes may serve them, conditions answer as they did: a missing joined row is blank, and
// equal to no other value, also beside a subquery of the joined table's own rows; a column that no index serves,
// bounded in ASCII, puts every other character after ASCII, as Big5 does.
TEST_P(Queries, ConditionsAnswerAsTheyDidWhereverAnIndexMayServe) {
    const Query joined = from(slip::table).leftJoin(line::table, line::no == slip::no).select({slip::no, line::item});
    // Met by S2 alone, the one slip with a y line.
    const Condition numberedY = oneOf(slip::no, from(line::table).select({line::no}).where(line::item == "y"));
    // Lines by their slips' days, one of them of a slip that is missing.
    transacted(store, [&] { store.insert(line::table, Row(line::table).set(line::no, "S9")); });
    // Here the slip is the joined side, so the line numbered S9 has no day at all, while the line
    // of S1 has a slip whose day is empty. Both must behave alike.
    const Query days = from(line::table).leftJoin(slip::table, slip::no == line::no).select({line::no});
    // Hides the fixture's function of the same name, so that queries on lines are listed by the
    // line's number and those on slips go on to the original.
    const auto numbers = [&](const Query& query) {
        return query.table().name == line::table.name ? listed(store.fetch(query), line::no) : this->numbers(query);
    };
    // A negated test must bring back the rows without a joined slip: `not a day from a bound`
    // gives S1 and S9, where plain SQL would lose S9 on a null. The cases bounded in ASCII expect
    // 貨運 and 退貨 above `a` and never below `b`.
    const struct {
        const char* what;
        Query query;
        const char* numbers;
    } cases[] = {
        {"equal to a value", joined.where(line::item == "x"), "S2 S1"},
        {"blank", joined.where(line::item == ""), "s3 S4"},
        {"beside a subquery", joined.where(numberedY && line::item == "x"), "S2"},
        {"blank after a subquery",
         from(slip::table).leftJoin(line::table, line::no == slip::no).where(!numberedY && line::item == ""), "s3 S4"},
        {"a day from a bound", days.where(slip::day >= Date(2024, 3, 1)), "S2 S2"},
        {"a day beyond a bound", days.where(slip::day > Date(2024, 3, 5)), ""},
        {"a day beyond the blank", days.where(slip::day > Date()), "S2 S2"},
        {"a day from the blank", days.where(slip::day >= Date()), "S1 S2 S2 S9"},
        {"a day up to a bound", days.where(slip::day <= Date(2024, 3, 5)), "S1 S2 S2 S9"},
        {"not a day from a bound", days.where(!(slip::day >= Date(2024, 3, 1))), "S1 S9"},
        {"not equal to a value", days.where(!(slip::name == "貨運")), "S1 S9"},
        {"bounded below in ASCII", from(slip::table).where(unindexed(slip::name) >= "a"), "S2 S1 s3 S4"},
        {"bounded above in ASCII", from(slip::table).where(unindexed(slip::name) < "b"), "s3"},
        {"beyond an ASCII prefix", from(slip::table).where(unindexed(slip::name) > "a_"), "S2 S1 s3 S4"},
    };
    for (const auto& [what, query, expected] : cases)
        EXPECT_EQ(numbers(query), expected) << what;
    // A day from a bound that is not blank is asked of the joined rows that are there, which a server may then join
    // as such and expect as many as it holds.
    EXPECT_THAT(days.where(slip::day >= Date(2024, 3, 1)).sql(Query::Output::rows).text,
                testing::HasSubstr(R"(WHERE "slip"."day" >= ?)"));
}

TEST_P(Queries, AColumnSelectedAsNullIsBlankAndTheOthersStandAsTheyDo) {
    // Left out of what the store is asked, the rows' values, ids and positions are still those of the whole query.
    const Query slips =
        from(slip::table)
            .select({slip::no, {slip::name, Term(Sql{"NULL"})}, slip::amount, {slip::rem, Term(Sql{"NULL"})}})
            .orderBy({slip::amount});
    // The nulled columns keep their place in the result, and the numbers and amounts beside them
    // must not shift into it.
    const WorkTable rows = store.fetch(slips);
    EXPECT_EQ(listed(rows, slip::no), "S4 S2 s3 S1");
    EXPECT_EQ(listed(rows, slip::amount), "-4 0.3 3 20");
    for (const Row& row : rows) {
        // The name comes back as an empty text and not as null, unlike the memo below.
        EXPECT_EQ(row.value(slip::name.name), Value(QString()));
        EXPECT_TRUE(row.value(slip::rem.name).isNull()); // as null reads in a column that may hold it
        EXPECT_EQ(row.id(), store.first(from(slip::table).where(slip::no == row[slip::no]))->id());
    }
    // A position taken from the shortened query must still fit the whole one: after S4 and S2 the
    // list goes on with s3 and S1.
    std::vector<Position> positions;
    store.forEachPlaced(slips.limit(2), [&](const Row&, const Position& position) { positions.push_back(position); });
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(numbers(slips.after(positions.back())), "s3 S1");
}

TEST_P(Queries, AGroupShowsTheOtherColumnsOfOneOfItsRows) {
    const Query groups = from(line::table).leftJoin(slip::table, slip::no == line::no).groupBy({line::no});
    // Which row of a group supplies the quantity is left open. It does not matter here, as both
    // lines of S2 have 1.
    EXPECT_EQ(listed(store.fetch(groups), line::qty), "2 1");
    // The sort key is not among the selected columns and comes from the joined slip, which is the
    // same for all lines of a group: S2 with 0.3 precedes S1 with 20.
    EXPECT_EQ(listed(store.fetch(groups.select({slip::name}).orderBy({slip::amount})), slip::name), "貨運 退貨");
}

TEST_P(Queries, GroupingByBytesGivesTheSameGroupsInTheSameOrder) {
    // In Big5 退 comes before 貨, in UTF-8 after it.
    fill(store, line::table, {{"S2", "貨", 3, 1}, {"S1", "退", 4, 1}, {"S2", "退", 5, 1}, {"S1", "貨", 7, 1}});
    // Grouped by item alone, the line number shown may be that of any row in the group, so only
    // items and totals are compared.
    for (const std::vector<ColumnDef>& keys : {std::vector<ColumnDef>{line::item}, {line::item, line::no}}) {
        const Query sums = from(line::table).select({line::item, line::no, {total, sql::sum(line::qty)}});
        const WorkTable ordered = store.fetch(sums.groupBy(keys));
        const WorkTable byBytes = store.fetch(sums.groupBy(keys, Grouping::byBytes));
        EXPECT_EQ(listed(byBytes, line::item), listed(ordered, line::item));
        EXPECT_EQ(listed(byBytes, total), listed(ordered, total));
    }
    const Query items = from(line::table).select({line::item, {total, sql::sum(line::qty)}});
    // x has 2 + 1, y has 1, 退 has 4 + 5 and 貨 has 3 + 7. Groups left in UTF-8 byte order would end
    // in 10 9.
    EXPECT_EQ(listed(store.fetch(items.groupBy({line::item}, Grouping::byBytes)), total), "3 1 9 10");
}

TEST_P(Queries, ArithmeticKeepsEveryDigit) {
    // Multiplied by the price this gives 27 digits, seven of them decimals, far more than a double
    // can hold.
    const Decimal qty = 999999999.999_d;
    const Decimal price = 99999999999.9999_d;
    fill(store, line::table, {{"W", "a", qty, price}, {"W", "b", 0.001_d, 0.0001_d}, {"V", "a", qty, price}});
    const Query sums =
        from(line::table).select({line::no, {total, sql::sum(line::qty * line::price)}}).groupBy({line::no});

    // W exceeds V by 0.001 * 0.0001 = 0.0000001 only, so a single lost digit would make them tie.
    const WorkTable rows = store.fetch(sums.orderBy({descending(total)}));
    EXPECT_EQ(listed(rows, line::no), "W V S2 S1");
    EXPECT_EQ(rows[0][total], qty * price + 0.0000001_d);
    // Counting a grouped query gives the number of groups (W, V, S1, S2), not the six lines.
    EXPECT_EQ(store.count(sums), 4);

    // Works out one term over the lines and reads it from the first row of the result. A term
    // without an aggregate is therefore that of the first line, which has a quantity of 2.
    const auto overAll = [&](const Term& term, const Condition& where = {}) {
        return store.value(total, from(line::table).where(where).select({{total, term}}));
    };
    EXPECT_EQ(overAll(sql::sum(line::price)), price * 2 + 0.4001_d);
    EXPECT_EQ(overAll(sql::min(0 - line::qty * line::price)), -qty * price);
    // 2 * 0.5025 is exactly 1.005 and rounds up to 1.01; as a double it lies just below the half
    // and would give 1.00.
    EXPECT_EQ(overAll(sql::round(line::qty * 0.5025_d, 2)), 1.01_d);
    EXPECT_EQ(overAll(sql::max(line::qty), Condition::never()), 0);
    EXPECT_THROW(overAll(line::qty / 0), StoreError);
}

TEST_P(Queries, ComputedUpdatesAreFittedOrRefusedWhole) {
    EXPECT_EQ(
        transacted(
            store,
            [&] {
                // An empty condition updates all four slips. Each new value is worked out from the
                // row as it was and fitted to its column, so 20 / 3 is stored as 6.6667.
                return store.update(slip::table, {{slip::amount, slip::amount / 3}, {slip::group, slip::name}}, {});
            }),
        4);
    EXPECT_EQ(store.count(from(slip::table).where(slip::amount == 6.6667_d && slip::group == "退貨")), 1);

    {
        const Transaction transaction(store);
        // After the first update only 6.6667 * 200,000,000 passes the column's limit of
        // 999999999.9999; the other three products would fit. One such row must refuse the whole
        // statement.
        const auto overflow = [&] { store.update(slip::table, {{slip::amount, slip::amount * 200'000'000}}, {}); };
        // The message must name the table and column, since the statement sets values for many
        // rows at once.
        EXPECT_THAT(overflow, testing::ThrowsMessage<StoreError>(testing::HasSubstr("slip.amount")));
    }
    EXPECT_EQ(listed(store.fetch(from(slip::table)), slip::amount), "0.1 6.6667 1 -1.3333");
}

TEST_P(Queries, AnUpdateTakesItsValuesFromTheJoinedRows) {
    Transaction transaction(store);
    // Leaves at most one line to each slip, so the value taken is never a choice between two. S2
    // gets 0.2 * 3 and S1 gets 0.1 * 3.
    const Condition paired = line::no == slip::no && line::item == "x" && line::price * 3 != slip::amount;
    EXPECT_EQ(
        store.update(slip::table, {{slip::amount, line::price * 3}, {slip::group, line::item}}, line::table, paired),
        2);
    EXPECT_EQ(listed(store.fetch(from(slip::table)), slip::amount), "0.6 0.3 3 -4");
    EXPECT_EQ(listed(store.fetch(from(slip::table)), slip::group), "x x A10 B");
    // The last part of the condition compares with the amount now stored, so a second run finds
    // nothing left to change.
    EXPECT_EQ(store.update(slip::table, {{slip::amount, line::price * 3}}, line::table, paired), 0);
}

TEST_P(Queries, AVisitorMayRunTheSameQuery) {
    const Query slips = from(slip::table);
    int pairs = 0;
    // Each inner run needs its own place in the rows although the query is the same; sharing one
    // would end the outer run early. Four slips by four give 16.
    store.forEach(slips, [&](const Row&) { store.forEach(slips, [&](const Row&) { ++pairs; }); });
    EXPECT_EQ(pairs, 16);

    // Between two of its rows, more other queries than the store keeps prepared.
    int rows = 0;
    // Lists of 1 to 300 values make as many different statements while the outer one is still
    // being read. If the outer statement were given up to make room, fewer than four rows would be
    // counted.
    store.forEach(slips, [&](const Row&) {
        ++rows;
        for (int values = 1; values <= 300; ++values)
            store.count(from(slip::table).where(oneOf(slip::no, std::vector<Value>(size_t(values), "x"))));
    });
    EXPECT_EQ(rows, 4);
}

TEST_P(Queries, ARepeatedQueryAnswersAsTheQueryMadeOfEachOfItsValues) {
    // Used both to build the repeated query and to build the plain one it is measured against, so
    // the two cannot drift apart.
    const RepeatedQuery::Make make = [](const std::vector<Value>& values) {
        return from(slip::table)
            .select({slip::no, slip::amount})
            .where(within(slip::day, values[0], values[1]) && slip::amount >= values[2] && slip::name != values[3]);
    };
    const std::vector<Value> first{Date(2024, 1, 1), Date(2024, 3, 5), 0, "貨運"};
    const RepeatedQuery repeated(make, first);
    // The four answers differ: s3, S2, S1 s3, and s3. In the last, the limit lies just above 0.3,
    // so S2 would wrongly join if the number were shortened.
    const std::vector<Value> asked[] = {
        first,
        {Date(2024, 3, 5), Date(2024, 3, 5), -5, "a_%"},
        // A blank end leaves the range open, and a long number is compared exactly: each makes another query.
        {Date(), Date(2024, 3, 5), 1, ""},
        {Date(2024, 1, 1), Date(2024, 3, 5), 0.30000000000000000001_d, "x"},
    };
    for (const std::vector<Value>& values : asked) {
        const QString expected = numbers(make(values));
        EXPECT_EQ(listed(store.fetch(repeated, values), slip::no), expected);
        QStringList read;
        // Reads the cells of each row directly; cell 0 is the number, the first column selected.
        // The result must match that of the fetched rows.
        store.forEachCells(repeated, values,
                           [&](const Cells& cells) { read << QString::fromUtf8(cells.text(0).toByteArray()); });
        EXPECT_EQ(read.join(' '), expected);
    }

    // Each value must be bound as it stands, and the form of the query must not hang on what it is.
    const auto unbound = [](const std::vector<Value>& values) {
        // The second value is never used, so no place in the statement could be bound to it.
        return from(slip::table).where(slip::no == values[0]);
    };
    EXPECT_THROW(RepeatedQuery(unbound, {"S1", "S2"}), std::logic_error);
    // For one value the condition disappears altogether, so a statement prepared from that value
    // would not suit the others.
    const auto changing = [](const std::vector<Value>& values) {
        return values[0] == Value("every") ? from(slip::table) : from(slip::table).where(slip::no == values[0]);
    };
    EXPECT_THROW(RepeatedQuery(changing, {"every"}), std::logic_error);
}

TEST_P(Queries, RowsSortedAsTheyAreReadStandAsTheStoreSortsThem) {
    // Stored out of every order asked: equal days and names, 乙 before 丁 in Big5 where their codes have them the
    // other way, and ties that only the ids break.
    fill(store, slip::table,
         {{"T1", "丁", "", Date(2024, 3, 5), 1},
          {"T2", "乙", "", Date(2024, 3, 5), 1},
          {"T3", "丁", "", Date(2024, 1, 1), 1},
          {"T4", "乙", "", Date(2024, 3, 5), 2}});
    const std::vector<std::vector<SortKey>> orders = {{slip::day, slip::name},
                                                      {descending(slip::day), slip::name, rowId(slip::table)},
                                                      {slip::name},
                                                      {descending(slip::amount)}};
    // Lists row ids, since names, days and amounts repeat in these rows and would hide a wrong
    // order among equals.
    const auto ids = [](const WorkTable& rows) {
        QStringList found;
        for (const Row& row : rows)
            found << QString::number(row.id());
        return found.join(' ');
    };
    for (const std::vector<SortKey>& order : orders) {
        const Query sorted = from(slip::table).where(slip::amount >= 0).orderBy(order);
        // Without this check the comparison could pass with the store still doing the sorting.
        ASSERT_TRUE(sorted.sortedWhenRead().sortsWhenRead());
        const QString expected = ids(store.fetch(sorted));
        EXPECT_EQ(ids(store.fetch(sorted.sortedWhenRead())), expected);
        const RepeatedQuery repeated(
            [&](const std::vector<Value>& values) {
                return from(slip::table).where(slip::amount >= values[0]).orderBy(order).sortedWhenRead();
            },
            {0});
        EXPECT_EQ(ids(store.fetch(repeated, {0})), expected);
        // Another value for the same repeated query: the limit of 1 leaves out S2 with its 0.3,
        // and the order must hold for the rest.
        EXPECT_EQ(ids(store.fetch(repeated, {1})), ids(store.fetch(sorted.where(slip::amount >= 1))));
        // Found one by one, they stand as the query orders them where the store sorts them itself.
        const RepeatedQuery byId(
            [&](const std::vector<Value>& id) {
                return from(slip::table).where(rowId(slip::table) == id[0]).orderBy(order).sortedWhenRead();
            },
            {1});
        // Each inner list is one run of the query. No row has the id 99, which must add nothing
        // and not disturb the rows after it.
        const WorkTable found = store.fetchEach(byId, {{4}, {1}, {99}, {3}, {2}});
        const std::vector<Value> asked{4, 1, 99, 3, 2};
        // The order depends on the store: one that sorts all found rows together gives the query's
        // order, the other gives the rows in the order the ids were asked.
        EXPECT_EQ(ids(found),
                  store.sortsInQueryOrder(byId)
                      ? ids(store.fetch(from(slip::table).where(oneOf(rowId(slip::table), asked)).orderBy(order)))
                      : QString("4 1 3 2"));
        EXPECT_EQ(store.fetchEach(byId, {}).size(), 0);
    }
    // A limit needs the store's order, and so does a key that the rows do not hold.
    EXPECT_FALSE(from(slip::table).orderBy({slip::name}).limit(2).sortedWhenRead().sortsWhenRead());
    EXPECT_FALSE(from(slip::table).select({slip::no}).orderBy({slip::name}).sortedWhenRead().sortsWhenRead());
}

TEST_P(Queries, ViewsReadTheirArguments) {
    // The name is read at a width of 3, too narrow for two Big5 characters of two bytes each, so
    // 貨運 is cut to 貨 without leaving half a character. The last field is an expression in SQL,
    // shown under a column of no table.
    const ViewDef::Field fields[] = {{slip::no}, {in("slip", textColumn("name", 3))}, {total, R"("slip"."amount")"}};
    const ViewDef::Order order[] = {{slip::day, true}};
    // The filter has `:key` as an argument in two places, `:key_end` beside it, and `:key` once
    // inside quotes, where it is plain text and must be left alone.
    const ViewDef picker{.table = &slip::table,
                         .fields = fields,
                         .filter = R"("slip"."no" >= :key AND "slip"."no" < :key_end AND instr("slip"."no", :key) = 1)"
                                   R"( AND "slip"."name" <> ':key')",
                         .groupColumn = &slip::group,
                         .order = order};
    // S4 is shut out by its group B and s3 by its small letter, while the group A1 of S2 passes as
    // a part of A10.
    const WorkTable rows = store.fetch(from(picker, {.key = "S", .groups = {true, "A10"}}));
    EXPECT_EQ(listed(rows, slip::name), "貨 退");
    EXPECT_EQ(listed(rows, total), "0.3 20");
    // Spaces at the end of the key must not count, or no number would match.
    EXPECT_EQ(store.count(from(picker, {.key = "S  ", .groups = {true, "A10"}})), rows.size());

    fill(store, line::table, {{"", "orphan"}});
    // `:master.no` takes its value from the row handed over, so that row must hold the column; the
    // picker's rows do.
    const ViewDef lines{.table = &line::table, .filter = R"("line"."no" = :master.no)"};
    EXPECT_EQ(listed(store.fetch(from(lines, {.master = rows[0]})), line::item), "y x");
    // A master without a number must find nothing, although the line `orphan` has none either; the
    // same goes for no master at all.
    EXPECT_FALSE(store.any(from(lines, {.master = Row(slip::table)})));
    EXPECT_FALSE(store.any(from(lines)));
}

TEST(Stretches, ShareTheDensestIdsEvenlyAndCoverTheWholeTable) {
    Store store = withTables();
    Transaction writing(store);
    // Fills the empty table in one statement, giving ids 1 to 100,000 without gaps, on which the
    // counts below depend.
    store.execute(Sql{"WITH RECURSIVE numbers(value) AS (SELECT 1 UNION ALL SELECT value + 1 FROM numbers WHERE "
                      "value < 100000) INSERT INTO "}
                  << slip::table << " (" << slip::no.name << ") SELECT printf('S%06d', value) FROM numbers");
    // Counts the rows of each of the four parts; together they must come to 100,000, as a gap or
    // an overlap would lose or repeat rows.
    const auto counted = [&](std::optional<std::pair<qint64, qint64>> densest) {
        std::vector<qint64> counts;
        for (const Query& part : store.inStretches(from(slip::table), 4, densest))
            counts.push_back(store.count(part));
        return counts;
    };
    EXPECT_EQ(counted({}), (std::vector<qint64>{25'000, 25'000, 25'000, 25'000}));
    // The 40,000 densest ids are shared out at 10,000 to a part. What lies outside goes to the
    // parts at the ends: here the first takes the 60,000 ids below as well, in the next case the
    // first takes 20,000 more and the last 40,000 more.
    EXPECT_EQ(counted(std::pair(60'001, 100'000)), (std::vector<qint64>{70'000, 10'000, 10'000, 10'000}));
    EXPECT_EQ(counted(std::pair(20'001, 60'000)), (std::vector<qint64>{30'000, 10'000, 10'000, 50'000}));
    // Ids that the table does not have, or none between them, are no guide.
    for (const auto& wrong : {std::pair<qint64, qint64>(0, 50'000), {90'000, 200'000}, {5'000, 5'000}})
        EXPECT_EQ(counted(wrong), (std::vector<qint64>{25'000, 25'000, 25'000, 25'000}));
}

} // namespace
} // namespace qnvex::sample
