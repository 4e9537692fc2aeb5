// A hold is read at every delete and change of the documents that it holds, and for each document that a carry-forward
// looks at: the holders of those that it moves must be found through an index, or the read grows with the holding
// table, and a year of a firm's documents takes hours to preview.

#include "support/empty_store.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/holds/holds.h"

#include <gmock/gmock.h>

namespace qnvex::trade {
namespace {

QStringList planOf(Store& store, const Query& query) {
    QStringList steps;
    store.connection().query(Sql{"EXPLAIN QUERY PLAN "} << query.sql(Query::Output::positions),
                             [&](std::span<const Value> row) { steps << row.back().toText(); });
    return steps;
}

TEST(HoldReads, TheHoldersOfEveryDocumentThatCarriesForwardAreFoundThroughAnIndex) {
    Store store = emptyStore();
    int holds = 0;
    for (const CarriedKind& kind : carriedKinds()) {
        // A document whose every text names something, so that each hold that finds its holders from it has some.
        Row document(*kind.header);
        for (const ColumnDef& column : kind.header->columns)
            if (column.kind == Kind::text)
                document.set(column, "X");
        for (const Hold* hold : holdsOn(*kind.header)) {
            ++holds;
            const Condition holders = (hold->holdersOf ? hold->holdersOf(document) : hold->names == "X") && hold->only;
            const QStringList plan = planOf(store, from(*hold->holder).where(holders));
            EXPECT_THAT(plan.filter("SCAN "), testing::IsEmpty())
                << hold->holder->name.toString().toStdString() << " holding " << kind.caption.toStdString() << ": "
                << plan.join(" / ").toStdString();
        }
    }
    EXPECT_GT(holds, 12) << "the settlements, the returns, the serial numbers and the receipts of issues";
}

} // namespace
} // namespace qnvex::trade
