/*
 * Stores lending lines with a lent and a returned quantity, then looks them up by slip number and
 * line id, expecting the quantity lent and what is still out, or no line.
 */
#include "schema/tables/britem.h"
#include "support/test_firm.h"
#include "support/transacted.h"
#include "trade/lending/lent_lines.h"

#include <gtest/gtest.h>

namespace qnvex::trade {
namespace {

TEST(LentLines, AreFoundBySlipAndIdAndIdZeroNamesNone) {
    TestFirm firm;
    const auto lent = [&](const QString& slip, int id, Decimal quantity, Decimal returned) {
        transacted(firm.store, [&] {
            firm.store.insert(britem::table, Row(britem::table)
                                                 .set(britem::tradeno, slip)
                                                 .set(britem::pkno, id)
                                                 .set(britem::tradeqty, quantity)
                                                 .set(britem::retqty, returned));
        });
    };
    lent("B1", 1, 10, 3);
    // Stored with 5 still out, so a lookup of id 0 comes back empty because of the id, not for
    // want of a row.
    lent("B1", 0, 5, 0);
    // Shares id 1 with B1, so the slip must match too; 4 lent less 6 returned stays -2, not cut
    // off at zero.
    lent("B2", 1, 4, 6);
    struct Case {
        QString slip;
        int id;
        std::optional<std::pair<int, int>> found;
    };
    for (const Case& test : std::vector<Case>{
             {"B1", 1, std::pair{10, 7}}, {"B2", 1, std::pair{4, -2}}, {"B1", 0, {}}, {"B1", 2, {}}, {"", 1, {}}}) {
        const auto line = lentLine(firm.store, test.slip, test.id);
        // Once both agree, a found line guarantees that the expected pair read below exists.
        ASSERT_EQ(line.has_value(), test.found.has_value()) << test.slip.toStdString() << test.id;
        if (line) {
            EXPECT_EQ(line->lent, test.found->first);
            EXPECT_EQ(line->outstanding, test.found->second);
        }
    }
    EXPECT_EQ(lentOrNothing(firm.store, "B1", 0).outstanding, 0);
}

} // namespace
} // namespace qnvex::trade
