#include "core/settings/system.h"
#include "sample/sample_firm.h"
#include "schema/tables/outp.h"
#include "support/test_firm.h"
#include "trade/carry_forward/carried_month.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

// The sample firm, whose documents hold one another in every way that the firm's do, carried forward up to the middle
// of its sales: the re-totals and the stock reports find what they found before.
TEST(CarryForwardSampleFirm, LeavesEveryReTotalAsItWas) {
    TestFirm firm;
    sample::fillFirm(firm.session);
    trade::retotalAll(firm.session);
    const std::vector<QString> before = trade::figuresOf(firm.session);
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
    EXPECT_GT(done.documents, 0);
    EXPECT_THAT(done.changedMeanwhile, testing::IsEmpty());
    EXPECT_THAT(trade::figuresOf(firm.session), testing::ElementsAreArray(before));
    trade::retotalAll(firm.session);
    EXPECT_THAT(trade::figuresOf(firm.session), testing::ElementsAreArray(before));
}

} // namespace
} // namespace qnvex::app
