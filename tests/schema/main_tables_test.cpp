/*
 * Writes rows straight into the main tables and reads them back, to check what their definitions
 * promise: which keys are unique, how rows pass between tables of similar columns, and which
 * widths agree. Each test works in the fixture's open transaction, which is not committed.
 */
#include "platform/store/cursor.h"
#include "schema/tables/hibitem.h"
#include "schema/tables/hinpback.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/houtp.h"
#include "schema/tables/ibitem.h"
#include "schema/tables/inpback.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/prein.h"
#include "schema/views.h"
#include "support/empty_store.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace qnvex {
namespace {

class MainTables : public testing::Test {
protected:
    // Reads the row back by its new id, so the result is what the table stored and not what was
    // passed in. The row may have the shape of another table.
    Row appended(const TableDef& table, const Row& row) {
        return store.first(from(table).where(rowId(table) == store.insert(table, row))).value();
    }

    // Declared before `writing`, which is built on it and must end before the store is destroyed.
    Store store = emptyStore();
    /// The test's rows, which no other connection reads.
    Transaction writing{store};
};

TEST_F(MainTables, ASlipNumberIsTakenUntilItsSlipIsDeleted) {
    const Row slip = Row(outp::table).set(outp::tradeno, "S1");
    const RowId first = store.insert(outp::table, slip);
    EXPECT_THROW(store.insert(outp::table, slip), StoreError);
    store.remove(outp::table, first);
    EXPECT_NO_THROW(store.insert(outp::table, slip));
}

TEST_F(MainTables, OfTwoLinesWithEqualKeysOneIsChangedAlone) {
    // Both rows are equal in every column, so writing back by column values would change the two
    // together; the 5 left in the first shows that a single row was addressed.
    const Row line = Row(pitem::table).set(pitem::pono, "P1").set(pitem::tradeqty, Decimal(5));
    store.insert(pitem::table, line);
    store.insert(pitem::table, line);

    Cursor lines(store, from(views::pitem_v, {.master = line}));
    lines.requery();
    lines[1].set(pitem::tradeqty, Decimal(7));
    lines.writeBack();
    lines.requery();
    EXPECT_EQ(lines[0][pitem::tradeqty], Decimal(5));
    EXPECT_EQ(lines[1][pitem::tradeqty], Decimal(7));
}

TEST_F(MainTables, RowsPassByNameBetweenTwinsThatDiffer) {
    // `cardtype` is a number in `outp` and text in `houtp`: 3 becomes "3" and then 3 again, while
    // text that is no number arrives as 0.
    const Row past = appended(houtp::table, Row(outp::table).set(outp::tradeno, "S1").set(outp::cardtype, 3));
    EXPECT_EQ(past[houtp::cardtype], "3");
    EXPECT_EQ(appended(outp::table, past)[outp::cardtype], 3);
    EXPECT_EQ(appended(outp::table, Row(houtp::table).set(houtp::cardtype, "金卡"))[outp::cardtype], 0);

    // The price columns differ in name, `orgsalepri` and `orgsaleprice`, so the 9 is dropped while
    // `goodno` carries over.
    const Row line =
        appended(ipitem::table, Row(hipitem::table).set(hipitem::goodno, "G1").set(hipitem::orgsalepri, Decimal(9)));
    EXPECT_EQ(line[ipitem::goodno], "G1");
    EXPECT_EQ(line[ipitem::orgsaleprice], Decimal());
}

TEST_F(MainTables, AnOrdersNumberFitsWhereverItIsCarried) {
    for (const TableDef* table : {&inpback::table, &ibitem::table, &prein::table, &hinpback::table, &hibitem::table})
        EXPECT_EQ(table->column("pono")->width, pitem::pono.width) << table->name.view();
}

} // namespace
} // namespace qnvex
