#include "reports/forms.h"
#include "support/report_clerk.h"

#include <gmock/gmock.h>

namespace qnvex::reports {
namespace {

using ReportClerk = ReportClerkOf<&registerForms>;

/// A firm at factory settings that has sold nothing: the performance and analysis reports say so, each in its own
/// words, and put out nothing.
struct FreshFirm : ReportClerk, testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(FreshFirm, SaysThereIsNothingToReport) {
    const auto& [form, words] = GetParam();
    clerk.open(form);
    firm.outputs.clear();
    clerk.expect(words).keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty());
}

INSTANTIATE_TEST_SUITE_P(PerformanceAndAnalysis, FreshFirm,
                         testing::ValuesIn(std::vector<std::pair<const char*, const char*>>{
                             {"pgktot", "無此資料"},
                             {"pctmksales", "無此資料"},
                             {"pdsalesgood", "無此資料"},
                             {"psaledob", "無此資料"},
                             {"psprofit", "無此資料"},
                             {"pyscash", "無此資料"},
                             {"pydprof", "無此資料"},
                             {"pginout", "無此資料"},
                             {"potaxtot", "無此資料"},
                             {"pprofit", "無此資料"},
                             {"pctmtotc", "無此資料"},
                             {"pdeptot", "查無資料"},
                         }));

} // namespace
} // namespace qnvex::reports
