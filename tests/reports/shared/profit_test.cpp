/*
 * Checks how sold and returned lines become sales and cost amounts, how these add up by key, and
 * how totals turn into percentages and ranks. A fixture builds a small firm whose few lines cover
 * tax, currency, missing goods and zero costs, and exact amounts are tested on it. Larger totals
 * are tested by agreement instead: one query runs joined in order, in the file's order, in
 * stretches, as a stream or on a server, and the texts must match. Two tests first swap the firm's
 * store for a large file, which leaves the small firm's lines behind.
 */
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "reports/shared/profit.h"
#include "schema/tables/goods.h"
#include "schema/tables/hobitem.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtback.h"
#include "schema/tables/houtp.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "support/copied_lines.h"
#include "support/server_firm.h"
#include "support/test_firm.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

#include <QCoreApplication>

#include <mutex>
#include <set>

namespace qnvex::reports {
namespace {

using testing::ElementsAre;

/// G1 is taxed at an average cost of 8, G2 untaxed at 5, GX not on file. Slip S1 includes the tax, S2 adds it and is
/// at rate 30; return R1 adds it.
struct ProfitLines : testing::Test {
    ProfitLines() {
        // Two decimals show in results such as 50 / 1.05 = 47.62, a slip's amount with its 5% tax
        // taken off.
        firm.settings.set(setting::amountDecimals, 2);
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::cost, 8}, {goods::notaxmk, 0}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::cost, 5}, {goods::notaxmk, 1}});
        firm.add(outp::table, {{outp::tradeno, "S1"}, {outp::taxmark, 2}, {outp::amount, 50}, {outp::tax, 2.5_d}});
        firm.add(outp::table, {{outp::tradeno, "S2"}, {outp::taxmark, 1}, {outp::amount, 11}, {outp::tax, 1}});
        firm.add(outback::table, {{outback::tradeno, "R1"}, {outback::taxmark, 1}});
        // After slip and goods come quantity, price, cost and rate. G1's cost of 0 can be filled
        // from the goods' 8, while G2's own 4 differs from the goods' 5, so that a result shows
        // which of the two was taken.
        line(opitem::table, "S1", "G1", 2, 21, 0, 1);
        line(opitem::table, "S1", "G2", 1, 10.5_d, 4, 1);
        // At rate 30 a price of 1 counts as 30 in home currency.
        line(opitem::table, "S2", "G1", 1, 1, 0, 30);
        line(opitem::table, "S2", "GX", 1, 10, 0, 30);
        // A rate of 0 counts as 1, so this return comes out at 20 before tax, not at 0.
        line(obitem::table, "R1", "G1", 1, 20, 6, 0);
    }

    // Sets the columns by name, since the live and carried-forward line tables of sales and
    // returns share these names. The number counts up over all the tables, so no two lines added
    // here have the same pkno, whichever slip they are on.
    void line(const TableDef& table, const QString& number, const QString& goods, Decimal quantity, Decimal price,
              Decimal cost, Decimal rate) {
        Row row(table);
        for (const auto& [name, value] : std::vector<std::pair<Name, Value>>{{"tradeno", number},
                                                                             {"goodno", goods},
                                                                             {"tradeqty", quantity},
                                                                             {"saleprice", price},
                                                                             {"cost", cost},
                                                                             {"exrate", rate},
                                                                             {"pkno", ++lines}})
            row.setValue(name, value);
        transacted(firm.store, [&] { firm.store.insert(table, row); });
    }

    // Sales come ordered by slip and goods and the returns follow them, which lets a caller cut
    // the returns off by position. An unset fillsZeroCosts leaves the choice to the firm's
    // zeroCostTakesAverage setting.
    QStringList amounts(const ReturnCosting& costing, std::optional<bool> fillsZeroCosts = {},
                        bool salesOfSlip = false) {
        const Criteria criteria{Row(WorkTable({withHistory}).shape())};
        const WorkTable lines = profitLines(firm.session, criteria,
                                            {.sales = {.order = {opitem::tradeno, opitem::goodno}},
                                             .returns = LineQuery{.order = {obitem::tradeno}},
                                             .returnCosting = costing,
                                             .fillsZeroCosts = fillsZeroCosts,
                                             .salesOfSlip = salesOfSlip});
        return shown(lines);
    }

    /// Each line's goods item, quantity, sales amount and cost amount.
    static QStringList shown(const WorkTable& lines) {
        // saleprice and saleprice2 hold the line's whole amounts by now, not prices for one: 2 of
        // G1 at 21 with tax in it show as 40, and at a cost of 8 as 16.
        QStringList all;
        for (const Row& row : lines)
            all << QString("%1 %2 %3 %4")
                       .arg(row[opitem::goodno], row[opitem::tradeqty].toString(), row[opitem::saleprice].toString(),
                            row[opitem::saleprice2].toString());
        return all;
    }

    /// A file, which other connections can read beside the firm's own, of 120,000 lines on 60,000 slips: most
    /// customers' lines in every stretch, one customer's only in the first and one's only in the last; some goods and
    /// slips not on file.
    void onAWholeFile() {
        // The copy takes the place of the firm's store, so the goods, slips and lines of the
        // constructor are not in it, and the tests count only what is inserted below.
        const QString path = firm.folder.filePath("firm.sqlite");
        // ASSERT_TRUE returns from the function it stands in, which must therefore be void.
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/empty.sqlite", path));
        firm.store = Store::open(path);
        firm.settings.set(setting::zeroCostTakesAverage, true);
        // The moduli fix what the tests count. Goods on the sales lines run from G00 to G52 (value
        // * 7 % 53), of which G00 to G49 are on file; slips run from S00000 to S59999, of which
        // those below S59500 are. Customers are C00 to C36, with CFIRST on the first 30 lines and
        // CLAST on the last 10, and the dates move through nine months, January to September.
        const char* const rows[] = {
            "INSERT INTO goods (goodno, cost, notaxmk) SELECT printf('G%02d', value), value, value % 2 FROM numbers "
            "WHERE value < 50",
            "INSERT INTO outp (tradeno, taxmark) SELECT printf('S%05d', value), 1 + value % 3 FROM numbers "
            "WHERE value < 59500",
            "INSERT INTO opitem (tradeno, pkno, goodno, ctmno, tradeqty, saleprice, cost, exrate, tradedate) "
            "SELECT printf('S%05d', value / 2), value % 2 + 1, printf('G%02d', value * 7 % 53), "
            "CASE WHEN value < 30 THEN 'CFIRST' WHEN value >= 119990 THEN 'CLAST' "
            "ELSE printf('C%02d', value / 2 % 37) END, 1 + value % 5, value % 97 + 0.5, value % 13, 1, "
            "printf('2026-%02d-15', 1 + value * 9 / 120000) FROM numbers",
            "INSERT INTO outback (tradeno, taxmark) VALUES ('R1', 1)",
            "INSERT INTO obitem (tradeno, pkno, goodno, ctmno, tradeqty, saleprice, cost, exrate) VALUES "
            "('R1', 1, 'G01', 'CLAST', 2, 10, 0, 1), ('R1', 2, 'G99', 'C05', 1, 20, 3, 1)",
        };
        {
            Transaction writing(firm.store);
            for (const char* sql : rows)
                transacted(firm.store, [&] {
                    // SQLite takes a WITH clause ahead of an INSERT, so each statement can draw on
                    // the numbers 0 to 119999; the two that insert VALUES make no use of them.
                    firm.store.execute(
                        Sql{"WITH RECURSIVE numbers(value) AS (SELECT 0 UNION ALL SELECT value + 1 FROM numbers "
                            "WHERE value < 119999) "}
                        << sql);
                });
            writing.commit();
        }
    }

    /// Returns R2 and R3 at rate 30, each of 1 of G1 at 2, at a cost of 6 and of 0.
    void foreignReturns() {
        firm.add(outback::table, {{outback::tradeno, "R2"}});
        firm.add(outback::table, {{outback::tradeno, "R3"}});
        line(obitem::table, "R2", "G1", 1, 2, 6, 30);
        line(obitem::table, "R3", "G1", 1, 2, 0, 30);
    }

    TestFirm firm;
    int lines = 0;
};

// Totals of lines joined in order are the yardstick. The sales are then read in the file's own
// order, with the returns read that way too or still joined, so a difference in tax, costing or
// rounding between the routes shows as a different text.
TEST_F(ProfitLines, TotalsOfLinesReadInTheFilesOrderAreThoseOfLinesJoinedInOrder) {
    const Criteria criteria{Row(WorkTable({withHistory}).shape())};
    const auto totals = [&](const ColumnDef& key, bool anyOrder, bool returnsInAnyOrder, const ProfitQuery& costing) {
        ProfitQuery query = costing;
        query.sales.anyOrder = anyOrder;
        query.returns = LineQuery{.anyOrder = returnsInAnyOrder};
        const WorkTable rows = profitTotals(firm.session, criteria, query, {key},
                                            {opitem::saleprice, opitem::tradeqty, opitem::saleprice2, opitem::cost});
        QStringList shown;
        for (const Row& row : rows) {
            // Takes every value of the row, so a difference in any column fails the comparison.
            QStringList values;
            for (const Value& value : row.values())
                values << value.toText();
            shown << values.join(u',');
        }
        return shown;
    };
    const ProfitQuery costings[] = {
        {.returnCosting = {.atGoodsCost = true}, .fillsZeroCosts = true},
        {.returnCosting = {.zeroAtGoodsCost = true, .roundedToPrice = true}, .fillsZeroCosts = false},
        {.returnCosting = {}, .salesOfSlip = true},
        // Each line's amount rounded before the tax comes off or goes on, as the sales statistics count it.
        {.returnCosting = {.atGoodsCost = true}, .salesAmount = trade::SalesAmountRule::lineFirst},
    };
    for (const bool taxed : {false, true}) {
        // Both settings move together. Off, amounts come out before tax; on, they carry tax by
        // goods, so G1 has it and the untaxed G2 and the unknown GX do not.
        firm.settings.set(setting::analysesIncludeTax, taxed);
        firm.settings.set(setting::taxByGoods, taxed);
        for (const ProfitQuery& costing : costings)
            for (const ColumnDef& key : {ColumnDef(opitem::goodno), ColumnDef(opitem::tradeno)}) {
                const QStringList joined = totals(key, false, false, costing);
                // Three by either key: goods G1, G2 and GX, or slips S1, S2 and R1, a return's
                // slip being a key of its own.
                EXPECT_EQ(joined.size(), 3);
                EXPECT_EQ(totals(key, true, true, costing), joined) << key.name.view();
                EXPECT_EQ(totals(key, true, false, costing), joined) << key.name.view();
            }
    }
}

// First makes sure that a whole file asked for in 4 stretches is really read in all four, since
// the agreement of the totals alone would not show it.
TEST_F(ProfitLines, TotalsOfAWholeFileReadInStretchesAtOnceAreThoseOfLinesJoinedInOrder) {
    onAWholeFile();
    const Criteria criteria{Row(WorkTable({withHistory}).shape())};
    std::set<int> stretches;
    std::mutex noting;
    Transaction reading(firm.store, Transaction::Mode::read);
    EXPECT_TRUE(forEachSoldLineInPlace(firm.session, criteria, {.anyOrder = true, .wholeFile = true}, 4,
                                       [&](int stretch, const LineCells&) {
                                           // The stretches may be read at once, and std::set takes
                                           // no concurrent inserts, so the lock guards each one.
                                           const std::scoped_lock note(noting);
                                           stretches.insert(stretch);
                                       }));
    EXPECT_THAT(stretches, ElementsAre(0, 1, 2, 3));
    reading.commit();

    // Joined in order, in place in one reading, in place in stretches.
    const auto totals = [&](const ColumnDef& key, bool anyOrder, bool wholeFile) {
        // wholeFile goes to the sales alone; the returns change only between joined and any order.
        const ProfitQuery query{
            .sales = {.needs = {opitem::ctmno, opitem::tradeno}, .anyOrder = anyOrder, .wholeFile = wholeFile},
            .returns = LineQuery{.needs = {obitem::ctmno, obitem::tradeno}, .anyOrder = anyOrder},
            .returnCosting = {.zeroAtGoodsCost = true, .roundedToPrice = true}};
        QStringList shown;
        for (const Row& row : profitTotals(firm.session, criteria, query, {key},
                                           {opitem::saleprice, opitem::tradeqty, opitem::saleprice2, opitem::cost})) {
            QStringList values;
            for (const Value& value : row.values())
                values << value.toText();
            shown << values.join(u',');
        }
        return shown;
    };
    // By day too: the returns have none.
    for (const ColumnDef& key : {ColumnDef(opitem::ctmno), ColumnDef(opitem::goodno), ColumnDef(opitem::tradedate)}) {
        const QStringList joined = totals(key, false, false);
        // Customers: C00 to C36, CFIRST and CLAST make 39. Goods: G00 to G52 and the return's G99
        // make 54. Days: nine months and the blank day of the returns make 10.
        EXPECT_EQ(joined.size(), key.name == opitem::ctmno.name ? 39 : key.name == opitem::goodno.name ? 54 : 10);
        EXPECT_EQ(totals(key, true, false), joined) << key.name.view();
        EXPECT_EQ(totals(key, true, true), joined) << key.name.view();
    }
}

TEST_F(ProfitLines, TotalsStreamedByRunsOfTheirFirstKeyAreThoseAddedUpAtOnce) {
    onAWholeFile();
    // Stored last but dated first, at a price of its own: the first line of its group is still the one stored first.
    transacted(firm.store, [&] {
        // Slip S00050 already has a line of G11 for C13, the one of value 100: 100 * 7 % 53 = 11,
        // 100 / 2 % 37 = 13, at a price of 100 % 97 + 0.5 = 3.5. The group must go on showing 3.5,
        // not 999.5, though the new line has the earlier date.
        firm.store.execute(
            Sql{"INSERT INTO opitem (tradeno, pkno, goodno, ctmno, tradeqty, saleprice, exrate, tradedate) "
                "VALUES ('S00050', 3, 'G11', 'C13', 1, 999.5, 1, '2025-12-01')"});
    });
    const Criteria criteria{Row(WorkTable({withHistory}).shape())};
    const auto amount = numberColumn("gamount", 13, 3);
    // salesInto puts the sales amount in a column of its own, which leaves saleprice to show the
    // price of the group's first line. pkno, where it is no key, comes from that line as well.
    const ProfitQuery query{
        .sales = {.needs = {opitem::goodno, opitem::ctmno, opitem::pkno, opitem::saleprice},
                  .anyOrder = true,
                  .wholeFile = true},
        .returns =
            LineQuery{.needs = {obitem::goodno, obitem::ctmno, obitem::pkno, obitem::saleprice}, .anyOrder = true},
        .returnCosting = {.atGoodsCost = true},
        .salesInto = amount};
    const std::vector<ColumnDef> sums{opitem::tradeqty, amount};
    const auto shown = [&](const WorkTable& rows) {
        QStringList all;
        for (const Row& row : rows)
            all << QString("%1 %2 %3 %4 %5 %6")
                       .arg(row[opitem::goodno], row[opitem::ctmno], QString::number(row[opitem::pkno]),
                            row[opitem::saleprice].toString(), row[opitem::tradeqty].toString(),
                            row[amount].toString());
        return all;
    };
    const std::vector<ColumnDef> cases[] = {
        {opitem::goodno, opitem::ctmno},
        {opitem::ctmno, opitem::goodno, opitem::pkno},
        // Of more parts than those read through the index.
        {opitem::goodno, opitem::tradeno},
    };
    for (const std::vector<ColumnDef>& keys : cases) {
        const QStringList held = shown(profitTotals(firm.session, criteria, query, keys, sums));
        const std::shared_ptr<RowStream> stream =
            profitTotalStream(firm.session, criteria, query, keys, sums, query, {});
        ASSERT_TRUE(stream);
        // The count is known before any row is read. The first read must not reach the end, and
        // all() must still give every row after it.
        EXPECT_EQ(stream->count(), held.size());
        EXPECT_FALSE(stream->read({}).isLast);
        EXPECT_EQ(shown(stream->all()), held) << keys.front().name.view();
        // Checked by goods and customer, where the added line shares a group with older ones; with
        // pkno among the keys it would stand in a group of its own.
        if (keys.size() == 2 && keys.back().name == opitem::ctmno.name) {
            const QStringList group = held.filter("G11 C13 ");
            ASSERT_EQ(group.size(), 1);
            EXPECT_FALSE(group.front().contains(" 999.5 ")) << group.front().toStdString();
        }
    }
}

/// A server adds up and counts the totals itself, to the same last digit as the file, with the lines carried forward
/// beside the live ones: what comes over the network is as much for four times the lines.
TEST_F(ProfitLines, TotalsAddedUpOnAServerAreThoseOfTheFileAndComeAsFewRows) {
    NEEDS_TEST_SERVER();
    // H1 and HR are a sale and a return carried forward. S2 is given P2 below too, so one
    // salesperson's total gathers live and carried-forward lines.
    firm.add(houtp::table, {{houtp::tradeno, "H1"}, {houtp::taxmark, 2}, {houtp::salesno, "P2"}});
    firm.add(houtback::table, {{houtback::tradeno, "HR"}, {houtback::taxmark, 1}});
    line(hopitem::table, "H1", "G2", 3, 7.25_d, 0, 1);
    line(hopitem::table, "H1", "G1", 1, 2, 1.5_d, 0);
    line(hobitem::table, "HR", "G1", 2, 3, 0, 1);
    foreignReturns();
    // Their totals go beyond what a line's amount holds.
    line(hopitem::table, "H1", "G1", 9999, 60000.5_d, 0, 1);
    // With the line before, 599,944,999.5 + 599,940,000 = 1,199,884,999.5 for G1, tax included.
    line(hopitem::table, "H1", "G1", 9999, 60000, 0, 1);
    transacted(firm.store, [&] {
        // Set before the rows are copied to the server, so that it receives the salespeople too.
        firm.store.execute(Sql{"UPDATE outp SET salesno = 'P1' WHERE tradeno = 'S1'"});
        firm.store.execute(Sql{"UPDATE outp SET salesno = 'P2' WHERE tradeno = 'S2'"});
    });
    const std::vector<const TableDef*> tables{&opitem::table,  &outp::table,     &obitem::table,
                                              &outback::table, &hopitem::table,  &houtp::table,
                                              &hobitem::table, &houtback::table, &goods::table};
    // Only the lines are multiplied later; more slips or goods would add groups, and with them
    // rows.
    const std::vector<const TableDef*> lineTables{&opitem::table, &obitem::table, &hopitem::table, &hobitem::table};
    Row asked(WorkTable({withHistory}).shape());
    // Without this the lines of H1 and HR would not be asked for.
    asked.set(withHistory, true);
    const Criteria criteria{asked};
    const std::vector<ColumnDef> figures{opitem::saleprice, opitem::tradeqty, opitem::saleprice2, opitem::cost};
    const ProfitQuery costings[] = {
        {.returnCosting = {.atGoodsCost = true}, .fillsZeroCosts = true},
        {.returnCosting = {.zeroAtGoodsCost = true, .roundedToPrice = true}, .fillsZeroCosts = false},
        {.returnCosting = {}, .salesOfSlip = true},
        // Each line's amount rounded before the tax comes off or goes on, as the sales statistics count it.
        {.returnCosting = {.atGoodsCost = true}, .salesAmount = trade::SalesAmountRule::lineFirst},
    };
    const auto more = textColumn("more", 1);
    const struct {
        std::vector<ColumnDef> keys;
        std::vector<ColumnDef> sums;
    } cases[] = {
        {{opitem::goodno}, figures},
        {{opitem::tradeno}, figures},
        {{outp::salesno}, figures},
        // By what the query works out of each line.
        {{opitem::goodno, more}, figures},
        // The sales amount of each slip's first line, not added up.
        {{opitem::tradeno}, {opitem::saleprice2}},
    };
    // Gives the counts and then the totals as text, from whichever session it is handed. The query
    // comes by value because its sales and returns are filled in anew for each set of keys.
    const auto totals = [&](Session& session, ProfitQuery query, const std::vector<ColumnDef>& keys,
                            const std::vector<ColumnDef>& sums) {
        std::vector<ColumnDef> needs = keys;
        needs.push_back(opitem::saleprice);
        // Gives "1" for a line of more than one and a blank otherwise. Sales and returns each test
        // the quantity of their own table, yet share the key's name, so both fall into the same
        // groups.
        const auto moreOf = [&](const ColumnDef& quantity) {
            return std::vector<Selected>{{more, sql::choose(Term(quantity) > 1, Term("1"), Term(""))}};
        };
        query.sales = {.slip = {{outp::salesno}}, .also = moreOf(opitem::tradeqty), .needs = needs, .anyOrder = true};
        query.returns =
            LineQuery{.slip = {{outback::salesno}}, .also = moreOf(obitem::tradeqty), .needs = needs, .anyOrder = true};
        query.ownRows = true;
        QStringList shown;
        // How many there are of each first key's value, as a stream of them counts them first.
        const std::optional<GroupCount> count = countProfitTotals(session, criteria, query, keys);
        // A lambda that returns a list cannot use ASSERT_TRUE, so a missing count is noted here
        // and stepped over below.
        EXPECT_TRUE(count);
        if (count)
            for (const auto& [first, groups] : count->ofFirst)
                shown << QString("%1: %2 of %3").arg(first).arg(groups).arg(count->total);
        for (const Row& row : profitTotals(session, criteria, query, keys, sums)) {
            QStringList values;
            for (const ColumnDef& key : keys)
                values << row.value(key.name).toText();
            // The last case sums saleprice2 alone, so the other figures may be missing from its
            // rows.
            for (const ColumnDef& figure : figures)
                if (row.shape()->find(figure.name) >= 0)
                    values << row[Column<Decimal>(figure)].toString();
            shown << values.join(u',');
        }
        return shown;
    };
    // Each case's totals on the file, then on a server given the same books, and the rows that came from it.
    Store& server = giveServer(firm, tables);
    for (const TableDef* table : tables) {
        std::vector<Row> rows;
        firm.store.forEachOwned(from(*table), [&](Row& row) { rows.push_back(row); });
        transacted(server, [&] { server.insertAll(*table, rows); });
    }
    const auto compared = [&] {
        // A cast to a reference throws std::bad_cast if the connection is of another kind, so the
        // traffic is never read from a wrong one.
        const auto& connection = dynamic_cast<const OdbcConnection&>(server.connection());
        qint64 rows = 0;
        for (const bool taxed : {false, true}) {
            firm.settings.set(setting::analysesIncludeTax, taxed);
            firm.settings.set(setting::taxByGoods, taxed);
            for (const ProfitQuery& costing : costings)
                for (const auto& [keys, sums] : cases) {
                    const QStringList onFile = totals(firm.session, costing, keys, sums);
                    // Two empty lists would agree and prove nothing.
                    EXPECT_FALSE(onFile.isEmpty());
                    // Noted after the file's totals and right before the server's, so that the
                    // difference is the rows of this one run.
                    const qint64 before = connection.traffic().rows;
                    EXPECT_EQ(totals(firm.session.onServer(), costing, keys, sums), onFile)
                        << keys.back().name.view() << " taxed " << taxed << " summed " << sums.size();
                    rows += connection.traffic().rows - before;
                }
        }
        return rows;
    };
    const qint64 few = compared();
    // Every line three times more, alike in every column but its number on the slip.
    for (const TableDef* table : lineTables) {
        // The copies are made once, from the file, and go into both stores, which keeps their
        // books alike. No case has the line's number as a key and the quantities stay the same, so
        // four times the lines fall into the same groups and the server sends as many rows as
        // before.
        const std::vector<Row> copies = copiesOfEachLine(firm.store, *table, 3);
        for (Store* store : {&firm.store, &server})
            transacted(*store, [&] { store->insertAll(*table, copies); });
    }
    EXPECT_EQ(compared(), few);
}

TEST_F(ProfitLines, TheReturnsAloneAddUpToWhatNettingThemInTakesOff) {
    const Criteria criteria{Row(WorkTable({withHistory}).shape())};
    const std::vector<ColumnDef> sums{opitem::tradeqty, opitem::saleprice, opitem::saleprice2};
    for (const bool anyOrder : {false, true}) {
        const ProfitQuery query{.sales = {.anyOrder = anyOrder},
                                .returns = LineQuery{.anyOrder = anyOrder},
                                .returnCosting = {.atGoodsCost = true}};
        // R1 takes back 1 of G1 at 20, at its average cost of 8.
        EXPECT_THAT(shown(returnTotals(firm.session, criteria, query, {opitem::goodno}, sums)),
                    ElementsAre("G1 -1 -20 -8"));
        // A query without returns gives no rows at all, rather than rows of zeros.
        EXPECT_THAT(shown(returnTotals(firm.session, criteria, {.sales = query.sales}, {opitem::goodno}, sums)),
                    ElementsAre());
    }
}

// S1's prices hold the tax: 2 * 21 / 1.05 = 40 and 10.5 / 1.05 = 10. S2's do not: 1 * 1 * 30 = 30
// and 1 * 10 * 30 = 300. Zero costs become 2 * 8 = 16 and 1 * 8 = 8, the latter not multiplied by
// 30; G2 keeps its own 4, and GX, with no goods row, stays at 0.
TEST_F(ProfitLines, WithoutTaxZeroCostsTakeTheGoodsCostInHomeCurrency) {
    firm.settings.set(setting::zeroCostTakesAverage, true);
    EXPECT_THAT(amounts({.atGoodsCost = true}),
                ElementsAre("G1 2 40 16", "G2 1 10 4", "G1 1 30 8", "GX 1 300 0", "G1 -1 -20 -8"));
}

// A return's cost that costing takes from the goods item is in home currency, as the goods' costs are; its own is in
// the slip's.
TEST_F(ProfitLines, AReturnsCostFromTheGoodsIsInHomeCurrencyAndItsOwnInTheSlips) {
    firm.settings.set(setting::zeroCostTakesAverage, false);
    foreignReturns();
    // The returns are R1, R2 and R3 in turn. R2's own cost of 6 counts as 6 * 30 = 180, while the
    // 8 from the goods stays 8. R3 has no cost of its own, so it shows 8 where zeros are filled
    // and 0 where nothing is.
    const struct {
        ReturnCosting costing;
        std::vector<QString> returns;
    } cases[] = {
        {{.atGoodsCost = true}, {"G1 -1 -20 -8", "G1 -1 -60 -8", "G1 -1 -60 -8"}},
        {{.zeroAtGoodsCost = true}, {"G1 -1 -20 -6", "G1 -1 -60 -180", "G1 -1 -60 -8"}},
        {{}, {"G1 -1 -20 -6", "G1 -1 -60 -180", "G1 -1 -60 0"}},
    };
    // The first four rows are the sales lines, so mid(4) leaves the returns.
    for (const auto& [costing, returns] : cases)
        EXPECT_EQ(amounts(costing).mid(4), QStringList(returns.begin(), returns.end()))
            << costing.atGoodsCost << costing.zeroAtGoodsCost;
}

// G1 keeps its 42 on S1, which includes the tax, and gains it on S2, 30 * 1.05 = 31.5. G2 and GX
// stay at 10.5 and 300. On R1 both amounts gain it: 20 * 1.05 = 21 and 6 * 1.05 = 6.3.
TEST_F(ProfitLines, WithTaxByGoodsOnlyGoodsKnownToBeTaxedTakePart) {
    firm.settings.set(setting::zeroCostTakesAverage, false);
    firm.settings.set(setting::analysesIncludeTax, true);
    firm.settings.set(setting::taxByGoods, true);
    EXPECT_THAT(amounts({.zeroAtGoodsCost = true}),
                ElementsAre("G1 2 42 0", "G2 1 10.5 4", "G1 1 31.5 0", "GX 1 300 0", "G1 -1 -21 -6.3"));
}

// With the setting off, an unset fillsZeroCosts leaves G1's costs at 0, and true fills them all
// the same. Neither touches the return, whose costing is asked for apart. Under salesOfSlip each
// line shows its slip's whole amount, 50 / 1.05 = 47.62 or 11 * 30 = 330, whatever its own
// quantity and price.
TEST_F(ProfitLines, AReportMayFillZeroCostsItselfAndCountWholeSlips) {
    firm.settings.set(setting::zeroCostTakesAverage, false);
    const struct {
        std::optional<bool> fillsZeroCosts;
        bool salesOfSlip;
        std::vector<QString> shown;
    } cases[] = {
        {std::nullopt, false, {"G1 2 40 0", "G2 1 10 4", "G1 1 30 0", "GX 1 300 0", "G1 -1 -20 -6"}},
        {true, false, {"G1 2 40 16", "G2 1 10 4", "G1 1 30 8", "GX 1 300 0", "G1 -1 -20 -6"}},
        // Each line of S1 stands for the slip's 50 less its tax, each of S2 for its 11 at rate 30; returns as ever.
        {std::nullopt, true, {"G1 2 47.62 0", "G2 1 47.62 4", "G1 1 330 0", "GX 1 330 0", "G1 -1 -20 -6"}},
    };
    for (const auto& [fills, ofSlip, shown] : cases)
        EXPECT_EQ(amounts({}, fills, ofSlip), QStringList(shown.begin(), shown.end()))
            << fills.value_or(false) << ofSlip;
}

// C2 has negative sales and a loss, C4 a cost without sales: these settle the sign of a percentage
// and the division by zero.
TEST(ProfitPercentages, FollowThePercentRuleAndRankByProfitOrMargin) {
    WorkTable totals({opitem::ctmno, opitem::saleprice, opitem::saleprice2});
    for (const auto& [customer, sales, cost] : std::vector<std::tuple<QString, Decimal, Decimal>>{
             {"C1", 100, 80}, {"C2", -100, -80}, {"C3", 50, 10}, {"C4", 0, 5}}) {
        Row& row = totals.append();
        row.set(opitem::ctmno, customer);
        row.set(opitem::saleprice, sales);
        row.set(opitem::saleprice2, cost);
    }
    const ProfitTotals sum = putPercentages(totals, 0);
    // 100 - 100 + 50 + 0 = 50 in sales and 80 - 80 + 10 + 5 = 15 in cost, which leaves a profit of
    // 35.
    EXPECT_EQ(sum.sales, 50);
    EXPECT_EQ(sum.cost, 15);
    EXPECT_EQ(sum.profit, 35);
    const auto shown = [](const WorkTable& rows) {
        QStringList lines;
        for (const Row& row : rows)
            lines << QString("%1 %2 %3 %4")
                         .arg(row[opitem::ctmno], row.value("pqty1").toText(), row.value("pqty2").toText(),
                              row.value("pqty4").toText());
        return lines;
    };
    // For C1, with a profit of 20: 20 / 100 = 20% of its sales, 20 / 15 = 133.333% of the total
    // cost and 20 / 35 = 57.143% of the total profit. C2's -20 is set against the size of its
    // sales, so it stays a negative -20% instead of turning positive. C4 has no sales to divide by
    // and shows 0.
    EXPECT_THAT(shown(totals), ElementsAre("C1 20 133.333 57.143", "C2 -20 -133.333 -57.143", "C3 80 266.667 114.286",
                                           "C4 0 -33.333 -14.286"));
    const auto order = [&](ProfitOrder by, bool asItIs) {
        // Ranks a copy, so that each order starts from the table's own; that decides between
        // equals.
        WorkTable ranked = totals;
        rankByProfit(ranked, by, asItIs);
        QStringList codes;
        for (const Row& row : ranked)
            codes << row[opitem::ctmno];
        return codes.join(' ');
    };
    // Profits are 20, -20, 40 and -5 for C1 to C4. Ranked by size without the sign, C1 and C2 are
    // equal and keep the table's order, and C4 comes last.
    EXPECT_EQ(order(ProfitOrder::byProfit, false), "C3 C1 C2 C4");
    // With the sign kept, C4's -5 ranks above C2's -20.
    EXPECT_EQ(order(ProfitOrder::byProfit, true), "C3 C1 C4 C2");
    // Margins of 80, 20, 0 and -20 rank with their sign even where asItIs is false.
    EXPECT_EQ(order(ProfitOrder::byMargin, false), "C3 C1 C4 C2");
}

} // namespace
} // namespace qnvex::reports
