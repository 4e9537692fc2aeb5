/*
 * Puts a new firm through long random series of documents, with 1000 to 3000 passed to run.
 * Settings come before the run because the documents are posted under them, and a kind left out of
 * a list is not exercised by that test. Only the lots-off test asserts in its own body; in the
 * others a failure has to come out of the run.
 */
#include "core/settings/modules.h"
#include "core/settings/operation.h"
#include "support/random_documents.h"
#include "trade/kinds/kinds.h"

namespace qnvex::trade {
namespace {

TEST(RandomRun, StockFollowsTheDocumentsOfEveryKind) {
    TestFirm firm;
    firm.settings.set(setting::receivingMaySkipStock, true);
    RandomDocuments(firm, kindsOfTheRun()).run(3000);
}

// A warehouse left blank is refused wherever the document moves stock, and nothing is kept in a warehouse without a
// code.
TEST(RandomRun, NoStockIsKeptInAWarehouseWithoutACode) {
    using namespace kinds;
    TestFirm firm;
    RandomDocuments(firm, {salesSlip(), cashierSlip(), salesReturn(), simpleSalesReturn(), receiving(),
                           purchaseReturn(), transfer(), stocktaking(), materialIssue(), stockReceipt(), lending(),
                           lendingReturn(), exchange(), customerOrder()})
        .withBlankWarehouses()
        .run(1500);
}

TEST(RandomRun, WithLotsOffNoLotIsKept) {
    using namespace kinds;
    TestFirm firm;
    firm.settings.set(setting::lotsModule, false);
    RandomDocuments(firm, {salesSlip(), cashierSlip(), salesReturn(), receiving(), purchaseReturn(), transfer(),
                           stocktaking(), materialIssue(), stockReceipt(), lending(), lendingReturn(), exchange()})
        .run(1000);
    // This looks for rows and not quantities, so even a lot left at zero fails.
    EXPECT_FALSE(firm.store.any(from(bgoods::table)));
}

} // namespace
} // namespace qnvex::trade
