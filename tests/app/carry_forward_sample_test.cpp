#include "core/settings/system.h"
#include "sample/sample_firm.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/sitem.h"
#include "support/test_firm.h"
#include "trade/carry_forward/carried_month.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

/// What the orders' lines received, issued and shipped, as their re-checks count it.
std::vector<QString> ordersRechecked(Session& session) {
    for (const auto& recheck :
         {trade::recheckCustomerOrders, trade::recheckPurchaseOrders, trade::recheckPurchaseOrderIssues})
        try {
            recheck(session, {});
        } catch (const Refusal&) { // nothing of that kind to count
        }
    std::vector<QString> all;
    for (const Row& row : session.store.fetch(from(pitem::table).orderBy({pitem::pono, pitem::goodno})))
        all.push_back(row[pitem::pono] + " " + row[pitem::goodno] + " " + row[pitem::shipqty].toString() + " " +
                      row[pitem::smopqty].toString());
    for (const Row& row : session.store.fetch(from(sitem::table).orderBy({sitem::salcno, sitem::goodno})))
        all.push_back(row[sitem::salcno] + " " + row[sitem::goodno] + " " + row[sitem::shipqty].toString());
    return all;
}

// The sample firm, whose documents hold one another in every way that the firm's do, carried forward up to the middle
// of its sales: the re-totals and the stock reports find what they found before.
TEST(CarryForwardSampleFirm, LeavesEveryReTotalAsItWas) {
    TestFirm firm;
    sample::fillFirm(firm.session);
    trade::retotalAll(firm.session);
    const std::vector<QString> before = trade::figuresOf(firm.session);
    const std::vector<QString> ordersBefore = ordersRechecked(firm.session);
    Date first, last;
    for (const Row& slip : firm.store.fetch(from(outp::table).select({outp::tradedate}))) {
        first = first.isEmpty() || slip[outp::tradedate] < first ? slip[outp::tradedate] : first;
        last = std::max(last, slip[outp::tradedate]);
    }
    const Date until = first.addDays(first.daysTo(last) / 2);
    firm.settings.set(setting::closingDate, until);
    trade::CarryForwardCriteria criteria{.until = until};
    for (const trade::CarriedKind& kind : trade::carriedKinds())
        criteria.kinds.push_back(kind.header);
    const WorkTable preview = trade::previewCarryForward(firm.session, criteria);
    const trade::CarriedForward done = trade::carryForward(firm.session, criteria, preview, "outptran");
    EXPECT_GT(done.documents, 40) << "of some 240, with the slips of points and the receipts of done orders";
    EXPECT_THAT(done.changedMeanwhile, testing::IsEmpty());
    EXPECT_THAT(trade::figuresOf(firm.session), testing::ElementsAreArray(before));
    trade::retotalAll(firm.session);
    EXPECT_THAT(trade::figuresOf(firm.session), testing::ElementsAreArray(before));
    EXPECT_THAT(ordersRechecked(firm.session), testing::ElementsAreArray(ordersBefore));
}

} // namespace
} // namespace qnvex::app
