#include "reports/shared/sales_lines.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "support/test_firm.h"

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

    QStringList read(const Condition& wanted, bool anyOrder) {
        const Criteria criteria{Row(WorkTable({withHistory}).shape())};
        QStringList shown;
        forEachSoldLine(firm.session, criteria,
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

} // namespace
} // namespace qnvex::reports
