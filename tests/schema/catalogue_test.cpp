// What must hold for every table and view.

#include "schema/catalogue.h"

#include "platform/store/cursor.h"
#include "support/empty_store.h"
#include "support/printers.h"

#include <gtest/gtest.h>

namespace qnvex {
namespace {

class Catalogue : public testing::Test {
protected:
    /// A header that has every column by which a view follows one.
    static Row masterOf(const ViewDef& view) {
        std::vector<ColumnDef> columns(view.table->columns.begin(), view.table->columns.end());
        if (!view.table->column("ctmno"))
            columns.push_back(textColumn("ctmno", 10));
        return filled(Row(Shape::of(columns)));
    }

    static Row filled(Row row) {
        for (const ColumnDef& column : row.shape()->columns())
            if (column.kind == Kind::text)
                row.set(column, QString("A"));
        return row;
    }

    static Query queryOf(const ViewDef& view) {
        return from(view, {.key = "A", .groups = {true, "A"}, .master = masterOf(view)});
    }

    QStringList planOf(const Query& query) {
        QStringList steps;
        store.connection().query(Sql{"EXPLAIN QUERY PLAN "} << query.sql(Query::Output::positions),
                                 [&](std::span<const Value> row) { steps << row.back().toText(); });
        return steps;
    }

    static std::vector<const ViewDef*> allViews() {
        std::vector<const ViewDef*> views;
        for (const Database& database : databases())
            views.insert(views.end(), database.views.begin(), database.views.end());
        return views;
    }

    Store store = emptyStore();
};

TEST_F(Catalogue, EveryViewReadsItsTableAndOnlyAnEditViewWritesToIt) {
    for (const ViewDef* view : allViews()) {
        SCOPED_TRACE(view->name.view());
        const Transaction undone(store);
        Cursor cursor(store, queryOf(*view));
        cursor.append(masterOf(*view));
        cursor.writeBack();
        EXPECT_EQ(store.count(from(*view->table)), view->writesBack ? 1 : 0);
        cursor.requery();
    }
}

TEST_F(Catalogue, NoViewReadsAWholeTableToShowAFewRows) {
    for (const ViewDef* view : allViews()) {
        const QByteArray filter(view->filter.data(), std::ssize(view->filter));
        const bool isPicker = filter.contains(">= :key") && !filter.contains(":key_end");
        // These two are listed in another order than their start key's, and walk that order until a page is full.
        const bool isNarrowed = filter.contains(':') && view->name != "sender_sv" && view->name != "checkin_sv";
        const QStringList plan = planOf(queryOf(*view));
        SCOPED_TRACE((view->name.toString() + ": " + plan.join(" / ")).toStdString());

        EXPECT_LE(plan.filter("SCAN ").size(), isNarrowed ? 0 : 1);
        EXPECT_EQ(plan.filter("AUTOMATIC").size(), 0);
        // A page must come straight from an index, without sorting all that follows it.
        if (isPicker || !isNarrowed) {
            EXPECT_FALSE(plan.contains("USE TEMP B-TREE FOR ORDER BY"));
        }
    }
}

} // namespace
} // namespace qnvex
