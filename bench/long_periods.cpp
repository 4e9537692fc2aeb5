// The reports that read a year of lines: profit per goods and per customer, each run by its form to the rows that it
// hands to its layout, against the best bare program costing and adding up the same lines in the file's order on as
// many threads as the program reads them, and against the same report in the small firm.

#include "bare_profit.h"
#include "desk.h"
#include "firms.h"
#include "measure.h"
#include "sales_form.h"

#include "framework/kinds/report_form.h"
#include "schema/tables/outp.h"

namespace qnvex::bench {
namespace {

/// The twelve months before this one.
std::pair<Date, Date> lastYear(Firm& firm) {
    const Date first = firm.session().today().firstOfMonth();
    return {first.addMonths(-12), first.addDays(-1)};
}

/// At the form, over the last year.
void setLastYear(Desk& desk, Firm& firm) {
    const auto [first, last] = lastYear(firm);
    desk.form().set(outp::tradedate, first);
    desk.form().set(rangeEnd(outp::tradedate), last);
}

/// The form over the last year, run as its preview would run it.
void running(benchmark::State& state, Firm& firm, const QString& function) {
    Desk desk(firm, function);
    setLastYear(desk, firm);
    auto& report = dynamic_cast<ReportForm&>(desk.form());
    for (auto _ : state)
        benchmark::DoNotOptimize(report.gather(ReportForm::Gathering::forLayout));
}

constexpr int few = 5;

const Measure measures[] = {
    {"work out the profit per goods of a year against a bare program costing the same lines in the file's order", 1.5,
     [](auto& state) { running(state, Firm::large(), "pprofit"); }, costGoodsLinesBarely, few},
    {"work out the profit per goods of a year in the large firm against the small", 0,
     [](auto& state) { running(state, Firm::large(), "pprofit"); },
     [](auto& state) { running(state, Firm::small(), "pprofit"); }, few},
    {"work out the profit per customer of a year against a bare program costing the same lines in the file's order",
     1.5, [](auto& state) { running(state, Firm::large(), "pctmtotc"); }, costCustomerLinesBarely, few},
    {"work out the profit per customer of a year in the large firm against the small", 0,
     [](auto& state) { running(state, Firm::large(), "pctmtotc"); },
     [](auto& state) { running(state, Firm::small(), "pctmtotc"); }, few},
};

/// While the last year of the report is gathered and shown in the previewer.
double peakPreviewing(const QString& function) {
    forgetPeakMemory();
    Desk desk(Firm::large(), function);
    setLastYear(desk, Firm::large());
    desk.press(Qt::Key_V, Qt::AltModifier);
    if (desk.previewsShown == 0)
        throw Error("the previewer did not open");
    return peakMemory();
}

} // namespace

double peakMemoryPreviewingAYearOfProfitPerGoods() {
    return peakPreviewing("pprofit");
}

double peakMemoryPreviewingAYearOfProfitPerCustomer() {
    return peakPreviewing("pctmtotc");
}

} // namespace qnvex::bench
