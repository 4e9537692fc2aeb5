/*
 * Fills tables with a few rows and lists them through views, to pin down which rows each view lets
 * through for a given key, group list or master row. `fill` and `listed` cover the tests that need
 * just one text column; the lending slip goes through a cursor to check writing as well.
 */
#include "schema/views.h"

#include "platform/store/cursor.h"
#include "schema/tables/borrow.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"
#include "schema/tables/phrase.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "support/empty_store.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace qnvex {
namespace {

class MainViews : public testing::Test {
protected:
    void fill(const Column<QString>& column, const QStringList& values) {
        for (const QString& value : values)
            store.insert(tableOf(column), Row(tableOf(column)).set(column, value));
    }

    // Keeps the view's order, so the expected texts check sorting too. No rows and a single row
    // with an empty value both give "".
    QString listed(const ViewDef& view, const Column<QString>& column, const ViewArguments& arguments = {}) {
        QStringList values;
        for (const Row& row : store.fetch(from(view, arguments)))
            values << row[column];
        return values.join(u' ');
    }

    Store store = emptyStore();
    /// The test's rows, which no other connection reads.
    Transaction writing{store};
};

TEST_F(MainViews, SlipsWantAWholeGroupCodeAndOrdersAnyPartOfTheList) {
    // "A1" is no whole entry of "A10,DBUSER" but is a part of its text, so the slip stays hidden
    // and the order is shown.
    store.insert(outp::table, Row(outp::table).set(outp::dtgno, "A1"));
    store.insert(salc::table, Row(salc::table).set(salc::dtgno, "A1"));
    EXPECT_EQ(listed(views::outp_v, outp::dtgno, {.groups = {true, "A10,DBUSER"}}), "");
    EXPECT_EQ(listed(views::salc_v, salc::dtgno, {.groups = {true, "A10,DBUSER"}}), "A1");
}

TEST_F(MainViews, LinksAreExactAndPrefixesAreAskedFor) {
    fill(phrase::phmstno, {"A1", "A10", "B"});
    // The same "A1" selects one row as a master's value but also finds "A10" as a key; without a
    // key, all three rows are listed.
    const Row group = Row(phrase::table).set(phrase::phmstno, "A1");
    EXPECT_EQ(listed(views::phrase_v, phrase::phmstno, {.master = group}), "A1");
    EXPECT_EQ(listed(views::phrase_sv, phrase::phmstno, {.key = "A1"}), "A1 A10");
    EXPECT_EQ(listed(views::phrase_sv, phrase::phmstno), "A1 A10 B");

    // Only codes that begin with "!" may appear. "A!" has it in a later place, and the quotation
    // mark is the very next character after "!", so it tests the upper end of the range.
    fill(goods::goodno, {"", "!貨", "!", "A!", "\""});
    EXPECT_EQ(listed(views::goods1_lv, goods::goodno), "! !貨");
}

TEST_F(MainViews, AnOrderLineIsOpenUntilItIsFullyDelivered) {
    // Of 10 ordered, 4 delivered leaves the line open, while 10 closes it and so does the excess
    // of 12. Each `salcno` repeats its delivered quantity, so the listing tells which line is
    // left.
    for (const int delivered : {4, 10, 12})
        store.insert(sitem::table, Row(sitem::table)
                                       .set(sitem::salcno, QString::number(delivered))
                                       .set(sitem::ctmno, "C1")
                                       .set(sitem::tradeqty, Decimal(10))
                                       .set(sitem::shipqty, Decimal(delivered)));
    EXPECT_EQ(listed(views::sitem_sv, sitem::salcno, {.key = "C1"}), "4");
    // This key must match the whole customer code, unlike the prefix key of `phrase_sv`.
    EXPECT_EQ(listed(views::sitem_sv, sitem::salcno, {.key = "C"}), "");
}

TEST_F(MainViews, ALendingSlipsEndDateIsTextInTheViewAndADateInTheTable) {
    const Date end = Date::fromIso(u"2026-03-31");
    // The date is set through the table's typed column, then read again after `requery`, so the
    // text comes from the view and not from the row still held by the cursor.
    Cursor slips(store, from(views::borrow_v));
    slips.append().set(borrow::benddate, end);
    slips.writeBack();
    slips.requery();
    EXPECT_EQ(slips[0].value("benddate"), Value(QString("2026-03-31")));
    EXPECT_EQ(store.fetch(from(borrow::table))[0][borrow::benddate], end);
}

} // namespace
} // namespace qnvex
