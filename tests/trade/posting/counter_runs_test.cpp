// The counters' documents at random, each with what the others do to the same goods: the counters, the warehouses, the
// lots and the relations stay whole, and nothing that a counter sale, a billed count or a 轉單 made outlives what made
// it or is changed by another road.

#include "schema/tables/cabinet.h"
#include "schema/tables/outp.h"
#include "schema/tables/upob.h"
#include "support/random_documents.h"
#include "trade/settlement/write_off.h"

namespace qnvex::trade {
namespace {

TEST(CounterRuns, LeaveTheCountersTheStockAndWhatTheyMadeWhole) {
    using namespace kinds;
    const struct {
        const char* what;
        std::vector<DocumentKind> kinds;
        unsigned seed;
        /// What the run must have made, and at least how many.
        std::vector<std::pair<Query, qint64>> made;
    } runs[] = {
        {"counter sales",
         {receiving(), receiving(), placement(), placement(), placement(), counterSale(), counterSale(), salesSlip(),
          writeOffKind(receivables())},
         2,
         {}},
        {"billed counts",
         {receiving(), receiving(), placement(), placement(), counterCount(), counterCount(), counterReturn(),
          salesSlip(), writeOffKind(receivables())},
         4,
         {{from(outp::table).where(outp::ctmgkno != QString()), 4}}},
        {"distributions",
         {receiving(), receiving(), placement(), placement(), placement(), counterReturn(), counterDistribution(),
          counterDistribution(), counterDistribution()},
         3,
         {{from(upob::table).where(upob::dsno != QString()), 6},
          {from(cabinet::table).where(cabinet::dsno != QString()), 6}}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        TestFirm firm;
        RandomDocuments(firm, run.kinds, run.seed).run(1000);
        for (const auto& [query, least] : run.made)
            EXPECT_GE(firm.store.count(query), least);
    }
}

} // namespace
} // namespace qnvex::trade
