#include "reports/shared/sales_lines.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "support/first_page.h"
#include "support/server_firm.h"
#include "support/test_firm.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

/// Slips S1 of department D1 and S2 of D2, goods G1 of supplier A and G2 of B; the lines, stored out of the slips'
/// order, name the missing slip SX and the missing goods GX too.
struct LinesInAnyOrder : testing::Test {
    LinesInAnyOrder() {
        firm.add(outp::table, {{outp::tradeno, "S1"}, {outp::deptno, "D1"}});
        firm.add(outp::table, {{outp::tradeno, "S2"}, {outp::deptno, "D2"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::supno, "A"}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::supno, "B"}});
        line("S2", "G1", 1);
        line("S1", "G2", 2);
        line("SX", "G1", 3);
        line("S1", "GX", 1);
        line("S2", "G2", 2);
    }

    void line(const QString& number, const QString& goods, Decimal quantity) {
        firm.add(opitem::table, {{opitem::tradeno, number},
                                 {opitem::goodno, goods},
                                 {opitem::tradeqty, quantity},
                                 {opitem::pkno, ++lines}});
    }

    QStringList read(const Condition& wanted, bool anyOrder) { return read(firm.session, wanted, anyOrder); }

    QStringList read(Session& session, const Condition& wanted, bool anyOrder) {
        const Criteria criteria{Row(WorkTable({withHistory}).shape())};
        QStringList shown;
        forEachSoldLine(session, criteria,
                        {.wanted = wanted,
                         .slip = {{outp::deptno}},
                         .goods = {{goods::supno}},
                         .order = {opitem::tradeno},
                         .anyOrder = anyOrder},
                        [&](const Row& row) {
                            shown << QString("%1 %2 %3 %4 %5")
                                         .arg(row[opitem::tradeno], row[opitem::goodno],
                                              row[opitem::tradeqty].toString(), row[outp::deptno], row[goods::supno]);
                        });
        return shown;
    }

    TestFirm firm;
    int lines = 0;
};

TEST_F(LinesInAnyOrder, TakeTheirSlipsAndGoodsAsTheJoinDoesWhereverTheirConditionsLie) {
    const struct {
        const char* what;
        Condition wanted;
        std::vector<QString> shown;
    } cases[] = {
        {"none", {}, {"S2 G1 1 D2 A", "S1 G2 2 D1 B", "SX G1 3  A", "S1 GX 1 D1 ", "S2 G2 2 D2 B"}},
        {"on the line, a range alone", between(opitem::tradeqty, 2, 3), {"S1 G2 2 D1 B", "SX G1 3  A", "S2 G2 2 D2 B"}},
        {"on the slip", outp::deptno == "D1", {"S1 G2 2 D1 B", "S1 GX 1 D1 "}},
        // A missing slip is blank to its conditions, as an outer join makes it.
        {"on the slip, passing a blank one", outp::deptno != "D2", {"S1 G2 2 D1 B", "SX G1 3  A", "S1 GX 1 D1 "}},
        {"on the goods", goods::supno == "A", {"S2 G1 1 D2 A", "SX G1 3  A"}},
        {"on each apart", opitem::tradeqty < 3 && outp::deptno == "D2" && goods::supno == "B", {"S2 G2 2 D2 B"}},
        {"on the slip and the goods at once",
         outp::deptno == "D1" || goods::supno == "A",
         {"S1 G2 2 D1 B", "S1 GX 1 D1 ", "S2 G1 1 D2 A", "SX G1 3  A"}},
        {"mixed within a chain",
         opitem::tradeqty > 0 && Term(outp::tradeno) == Term(opitem::tradeno),
         {"S1 G2 2 D1 B", "S1 GX 1 D1 ", "S2 G1 1 D2 A", "S2 G2 2 D2 B"}},
    };
    // Where the conditions can be taken apart the lines come in the file's order, otherwise in the slips'.
    for (const auto& [what, wanted, shown] : cases) {
        const QStringList inAnyOrder = read(wanted, true), inOrder = read(wanted, false);
        EXPECT_EQ(inAnyOrder, QStringList(shown.begin(), shown.end())) << what;
        QStringList sorted = inAnyOrder;
        std::ranges::stable_sort(sorted, {}, [](const QString& row) { return row.left(2); });
        EXPECT_EQ(sorted, inOrder) << what;
    }
}

/// A whole file of lines over three days, read at once in the file's order, with the openings among them left out
/// however they are found.
TEST(LinesOfTheWholeFile, LeaveOutTheOpeningsOfEveryDay) {
    TestFirm firm;
    int number = 0;
    QStringList expected;
    for (const int day : {1, 2, 3})
        for (const int opening : {0, 1, 0, 1}) {
            const QString slip = QString("S%1").arg(++number);
            firm.add(opitem::table, {{opitem::tradeno, slip},
                                     {opitem::tradedate, Date(2024, 3, day)},
                                     {opitem::hmark, opening},
                                     {opitem::pkno, number}});
            if (opening == 0)
                expected << slip;
        }
    const Criteria criteria{Row(WorkTable({withHistory}).shape())};
    const auto read = [&] {
        std::vector<QStringList> parts(2);
        EXPECT_TRUE(forEachSoldLineInPlace(firm.session, criteria,
                                           {.needs = {opitem::tradeno}, .anyOrder = true, .wholeFile = true}, 2,
                                           [&](int part, const LineCells& line) {
                                               const QByteArrayView text = line.text(0);
                                               parts[size_t(part)] << QString::fromUtf8(text.data(), text.size());
                                           }));
        QStringList all = parts[0] + parts[1];
        all.sort();
        return all;
    };
    expected.sort();
    EXPECT_EQ(read(), expected);

    // Found through the index of the days and the marks, and not where they are more than asked for.
    const auto found = firm.session.store.idsThroughIndex(opitem::table, opitem::tradedate, opitem::hmark, 1, 6);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->size(), 6U);
    EXPECT_FALSE(firm.session.store.idsThroughIndex(opitem::table, opitem::tradedate, opitem::hmark, 1, 5));
    EXPECT_FALSE(firm.session.store.idsThroughIndex(opitem::table, opitem::goodno, opitem::hmark, 1, 6));

    // Past what is left out by id, by the mark itself.
    for (int more = 0; more < 1001; ++more)
        firm.add(opitem::table, {{opitem::tradeno, "H"},
                                 {opitem::tradedate, Date(2024, 3, 4)},
                                 {opitem::hmark, 1},
                                 {opitem::pkno, ++number}});
    EXPECT_EQ(read(), expected);
}

/// On a server a range of the slips' codes is asked as the few codes that it leaves out, a missing slip's blank among
/// them where it has a start, and not at all where it leaves none out. The file keeps the range, which it tests once a
/// slip, rather than read every slip for its codes first. The lines are those that the range takes on either route.
TEST_F(LinesInAnyOrder, ARangeOfTheSlipsCodesIsAskedOnAServerAsTheCodesThatItLeavesOut) {
    const struct {
        QString from, to;
        bool keptOnServer;
    } cases[] = {
        {"D1", "D2", true}, {"", "D2", false}, {"", "Z", false}, {"D1", "D1", true}, {"D2", "", true},
    };
    const auto check = [&](Session& session, bool onServer) {
        for (const auto& [from, to, keptOnServer] : cases) {
            Row entries(WorkTable({withHistory, outp::deptno, rangeEnd(outp::deptno)}).shape());
            entries.set(outp::deptno, from).setValue(rangeEnd(outp::deptno).name, to);
            const Criteria criteria{entries};
            const Condition asked = codeRange(session, criteria, outp::deptno, outp::deptno, true);
            const std::string where = from.toStdString() + (onServer ? " on the server" : " on the file");
            EXPECT_EQ(asked.sql().text.find("deptno") != std::string::npos, !onServer || keptOnServer) << where;
            if (onServer) {
                EXPECT_EQ(asked.sql().text.find('<'), std::string::npos) << asked.sql().text;
            }
            EXPECT_EQ(read(session, asked, true), read(firm.session, criteria.range(outp::deptno), true)) << where;
        }
    };
    check(firm.session, false);
    if (testServerFolder().isEmpty())
        return;
    moveBooksToTestServer(firm);
    check(firm.session.books(), true);
}

/// A glance at the lines on a server, which only counts and adds them up, has the server group those alike and add up
/// their quantities: what comes over the network is as much for four times the lines of four times the goods items,
/// and the figures are those of every line. So too where it tests the lines' slips and takes their columns, which the
/// server then joins, as it joins the goods that it takes: found beside by their numbers, the lines of each slip, and
/// of each goods item, had been a group of their own.
TEST(LinesAtAGlance, ComeFromAServerAsFewRowsHoweverManyTheLines) {
    NEEDS_TEST_SERVER();
    struct Seen {
        qint64 rows = 0;
        int count = 0;
        std::map<QString, Decimal> bySupplier;
        std::map<QString, Decimal> expected;
    };
    // Slips of four lines each, by salespeople E1 and E2 in turn.
    const auto glance = [](int lines, bool bySlip) {
        TestFirm firm;
        Store& server = giveServer(firm, {&opitem::table, &hopitem::table, &outp::table, &houtp::table, &goods::table});
        // As many goods items as slips, of suppliers A and B in turn.
        const int items = lines / 4;
        const auto supplierOf = [](int item) { return item % 2 == 0 ? "A" : "B"; };
        std::vector<Row> rows;
        for (int item = 0; item < items; ++item)
            rows.push_back(
                Row(goods::table).set(goods::goodno, QString("G%1").arg(item)).set(goods::supno, supplierOf(item)));
        transacted(server, [&] { server.insertAll(goods::table, rows); });
        rows.clear();
        const auto salesperson = [](int line) { return (line / 4) % 2 == 0 ? "E1" : "E2"; };
        for (int slip = 0; slip * 4 < lines; ++slip)
            rows.push_back(Row(outp::table)
                               .set(outp::tradeno, QString("S%1").arg(slip))
                               .set(outp::salesno, salesperson(slip * 4)));
        transacted(server, [&] { server.insertAll(outp::table, rows); });
        rows.clear();
        Seen seen;
        for (int line = 0; line < lines; ++line) {
            rows.push_back(Row(opitem::table)
                               .set(opitem::tradeno, QString("S%1").arg(line / 4))
                               .set(opitem::pkno, line % 4)
                               .set(opitem::goodno, QString("G%1").arg(line % items))
                               .set(opitem::tradedate, Date(2026, 3, 1 + line % 28))
                               .set(opitem::tradeqty, Decimal(1 + line % 3)));
            if (!bySlip || QString(salesperson(line)) == "E1")
                seen.expected[QString(supplierOf(line % items)) + "1"] += Decimal(1 + line % 3);
        }
        transacted(server, [&] { server.insertAll(opitem::table, rows); });

        const auto& connection = dynamic_cast<const OdbcConnection&>(server.connection());
        const qint64 before = connection.traffic().rows;
        std::vector<std::map<QString, Decimal>> parts(static_cast<size_t>(stretchesAtOnce()));
        LineQuery query{.wanted = opitem::tradedate >= Date(2026, 3, 1),
                        .goods = {{goods::supno}},
                        .needs = {opitem::tradeqty, goods::supno},
                        .adds = {opitem::tradeqty}};
        if (bySlip) {
            query.wanted &= outp::salesno != "E2";
            query.slip = {{outp::salesno}};
            query.needs.push_back(outp::salesno);
        }
        const std::optional<LinesAtAGlance> glanced = glanceAtSoldLines(
            firm.session.onServer(), Criteria{Row(WorkTable({withHistory}).shape())}, query,
            [&](int part, const LineCells& line) {
                const QByteArrayView supplier = line.text(line.shape()->find(goods::supno.name));
                // Each group of lines is of one salesperson, E1 where the glance keeps only E1's.
                const QString seller = bySlip ? line.value(line.shape()->find(outp::salesno.name)).toText() : "1";
                parts[size_t(part)][QString::fromUtf8(supplier.data(), supplier.size()) + seller.right(1)] +=
                    line.number(line.shape()->find(opitem::tradeqty.name));
            });
        seen.rows = connection.traffic().rows - before;
        seen.count = glanced ? glanced->count : -1;
        for (const auto& part : parts)
            for (const auto& [supplier, quantity] : part)
                seen.bySupplier[supplier] += quantity;
        return seen;
    };
    for (const bool bySlip : {false, true}) {
        SCOPED_TRACE(bySlip ? "testing and taking the slip" : "of the lines alone");
        const Seen few = glance(60, bySlip), many = glance(240, bySlip);
        EXPECT_EQ(few.count, bySlip ? 32 : 60);
        EXPECT_EQ(many.count, bySlip ? 120 : 240);
        EXPECT_EQ(many.bySupplier, many.expected);
        EXPECT_EQ(few.bySupplier, few.expected);
        EXPECT_EQ(many.rows, few.rows);
    }
}

} // namespace
} // namespace qnvex::reports
