/*
 * Stores tables of three areas and lists one area through `qktable_v`, which must match the area
 * code whole and sort by place.
 */
#include "platform/store/cursor.h"
#include "schema/tables/qktable.h"
#include "schema/views.h"
#include "support/empty_store.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace qnvex {
namespace {

TEST(ShopFront, ATableMapShowsTheTablesOfItsOwnAreaInTheirOrder) {
    Store store = emptyStore();
    Transaction writing(store);
    const auto add = [&](const QString& area, const QString& table, int place) {
        store.insert(qktable::table, Row(qktable::table)
                                         .set(qktable::areano, area)
                                         .set(qktable::tableno, table)
                                         .set(qktable::line_no, Decimal(place)));
    };
    // Added out of order on purpose: area "A1" would slip in if "A" matched as a prefix, and "A10"
    // would come before "A2" if the names were sorted as text instead of by `line_no`.
    add("A", "A2", 2);
    add("A1", "X", 1);
    add("B", "B1", 1);
    add("A", "A1", 1);
    add("A", "A10", 10);

    QStringList shown;
    for (const Row& row : store.fetch(from(views::qktable_v, {.key = "A"})))
        shown << row[qktable::tableno];
    EXPECT_EQ(shown.join(u' '), "A1 A2 A10");
}

} // namespace
} // namespace qnvex
