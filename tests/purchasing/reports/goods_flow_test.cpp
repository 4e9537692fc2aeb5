/*
 * Checks the goods flow report "pgflow", which sets a goods item's stock against what is still
 * open on purchase and sales orders. The fixture writes goods and order lines straight into the
 * store, and shown() previews the open form and turns its report rows into short strings. A test
 * opens the form first and then alternates between filling boxes and calling shown(), since a
 * preview works on the form as it stands.
 */
#include "masterdata/forms.h"
#include "purchasing/forms.h"
#include "schema/tables/goods.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/sitem.h"
#include "support/clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::purchasing {
namespace {

using testing::ElementsAre;

/// G1: 10 in stock, 8 and 5 still to come (the 5 on a closed order), 14 still to go; G2: nothing open; G3: only an
/// order to deliver, 3 of it due later.
struct GoodsFlow : testing::Test {
    GoodsFlow() {
        add(goods::table, {{goods::goodno, "G1"}, {goods::quantity, 10}, {goods::safeqty, 6}});
        add(goods::table, {{goods::goodno, "G2"}, {goods::quantity, 4}, {goods::safeqty, 5}});
        add(goods::table, {{goods::goodno, "G3"}});
        add(po::table, {{po::pono, "P2"}, {po::clsmark, 1}});
        // P1 has no row in po, and its lines still count as open; P2 has one to carry the closing
        // mark that keeps its 5 out.
        add(pitem::table, {{pitem::pono, "P1"},
                           {pitem::goodno, "G1"},
                           {pitem::tradeqty, 10},
                           {pitem::shipqty, 2},
                           {pitem::shipdate, Date(2024, 3, 10)}});
        add(pitem::table, {{pitem::pono, "P2"}, {pitem::goodno, "G1"}, {pitem::tradeqty, 5}});
        add(pitem::table, {{pitem::pono, "P1"}, {pitem::goodno, "G2"}, {pitem::tradeqty, 3}, {pitem::shipqty, 3}});
        add(sitem::table, {{sitem::salcno, "S1"},
                           {sitem::goodno, "G1"},
                           {sitem::tradeqty, 20},
                           {sitem::shipqty, 6},
                           {sitem::shipdate, Date(2024, 3, 5)}});
        add(sitem::table,
            {{sitem::salcno, "S1"}, {sitem::goodno, "G3"}, {sitem::tradeqty, 1}, {sitem::shipdate, Date(2024, 3, 5)}});
        add(sitem::table,
            {{sitem::salcno, "S2"}, {sitem::goodno, "G3"}, {sitem::tradeqty, 3}, {sitem::shipdate, Date(2024, 4, 1)}});
    }

    void add(const TableDef& table, const std::vector<std::pair<ColumnDef, Value>>& values) {
        Row row(table);
        for (const auto& [column, value] : values)
            row.setValue(column.name, value);
        transacted(firm.store, [&] { firm.store.insert(table, row); });
    }

    // Writes a row as goods, stock, on order, ordered, left and shortfall. Left is stock plus on
    // order minus ordered, and the shortfall is the safety stock minus left: for G1, 10 + 8 - 14 =
    // 4, then 6 - 4 = 2.
    QStringList shown() {
        // at(0) below must be this run's report, so what an earlier call recorded goes first.
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        QStringList rows;
        for (const Row& row : firm.outputs.at(0).report.rows)
            rows << QString("%1 %2 %3 %4 %5 %6")
                        .arg(row[goods::goodno], row[goods::quantity].toString(), row.value("poqty").toText(),
                             row.value("scqty").toText(), row.value("expqty").toText(), row.value("shortqty").toText());
        return rows;
    }

    // Declared before clerk, which is built from it and is therefore destroyed first.
    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    registerForms(forms);
                }};
};

TEST_F(GoodsFlow, StockAndWhatIsOpenOnOrdersGiveWhatIsLeftAgainstTheSafetyStock) {
    clerk.open("pgflow");
    EXPECT_THAT(shown(), ElementsAre("G1 10 8 14 4 2", "G2 4 0 0 4 1", "G3 0 0 4 -4 4"));
    // The date cuts off G3's 3 due on 4/1 and leaves the 1 due on 3/5.
    clerk.fill("duedate", firm.session.format(Date(2024, 3, 31)));
    EXPECT_THAT(shown(), ElementsAre("G1 10 8 14 4 2", "G2 4 0 0 4 1", "G3 0 0 1 -1 1"));
    // By 3/6 the 8 due on 3/10 no longer count for G1: 10 + 0 - 14 = -4, which is 10 under its
    // safety stock of 6. All three items have a shortfall, so all three are still listed.
    clerk.fill("duedate", firm.session.format(Date(2024, 3, 6))).form().moveTo("onlyshort");
    clerk.keys("{Right}");
    EXPECT_THAT(shown(), ElementsAre("G1 10 0 14 -4 10", "G2 4 0 0 4 1", "G3 0 0 1 -1 1"));
}

// A goods item that stands at its safety stock with nothing open prints 0 in every quantity, its shortfall too.
TEST_F(GoodsFlow, EveryQuantityPrintsItsZero) {
    add(goods::table, {{goods::goodno, "G4"}, {goods::quantity, 7}, {goods::safeqty, 7}});
    clerk.open("pgflow").fill("goodno", "G4").fill("goodno_to", "G4");
    EXPECT_THAT(shown(), ElementsAre("G4 7 0 0 7 0"));
    // On its line and in the totals: what is on order, what is ordered and the shortfall.
    EXPECT_EQ(firm.outputs.at(0).texts().count("0.00"), 6) << firm.outputs.at(0).texts().join(" ").toStdString();
}

} // namespace
} // namespace qnvex::purchasing
