// 每日銷貨日報報表, 每日交班日報報表, 刷卡銷售明細報表 and 每日銷售收款明細: what the front desk took, by business
// day, shift and terminal, as the one tally of the desk adds it up (trade/settlement/shift_tally.h). A shift that runs
// past midnight is one shift on the day it began.

#include "core/session/refusals.h"
#include "framework/controls/criteria_fields.h"
#include "framework/kinds/report_form.h"
#include "reports/front_desk/front_desk.h"
#include "schema/catalogue.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/settlement/shift_tally.h"

namespace qnvex::reports {
namespace {

constexpr auto omitVoided = logicalColumn("omitvoided");

/// The tally that the criteria ask for. A terminal asked for takes the till's returns of its terminals and leaves out
/// the advances, which carry none; a shift asked for takes every document that counts in it.
trade::TallyRequest requested(const Criteria& criteria) {
    const bool narrowed = criteria.isFilled(outp::machno) || !criteria.end(outp::machno).isEmpty();
    const Condition noneWhenNarrowed = narrowed ? Condition::never() : Condition();
    return {.first = criteria[outp::tradedate],
            .last = criteria.end(outp::tradedate),
            .firstShift = criteria[outp::schno],
            .lastShift = criteria.end(outp::schno),
            .history = criteria.tables(outp::table, *historyTwin(outp::table)).size() > 1,
            .groups = GroupTest::wholeItem,
            .slips = criteria.range(outp::machno) && (criteria[omitVoided] ? outp::outmark != 1 : Condition()),
            .advances = noneWhenNarrowed,
            .returns = narrowed ? criteria.range(outback::machno) : Condition()};
}

/// Each day's slips in the order they were made, then its advances, then its returns.
const std::vector<SortKey> inTheirTime{trade::tally::day, trade::tally::kind, outp::tradedate, outp::tradetime,
                                       outp::tradeno};

Report shifts(Session& session, const Criteria& criteria) {
    return {.rows = trade::talliedShifts(trade::talliedDocuments(session, requested(criteria)))};
}

Report shiftsByShift(Session& session, const Criteria& criteria) {
    WorkTable rows = trade::talliedShifts(trade::talliedDocuments(session, requested(criteria)));
    rows.sort({trade::tally::day, outp::schno, outp::machno});
    return {.rows = std::move(rows)};
}

Report cardPayments(Session& session, const Criteria& criteria) {
    trade::TallyRequest request = requested(criteria);
    request.slips &= outp::crdpay != 0 || outp::crdno != "";
    request.advances = request.returns = Condition::never();
    WorkTable rows = trade::talliedDocuments(session, request);
    rows.sort(inTheirTime);
    return {.rows = std::move(rows)};
}

Report documents(Session& session, const Criteria& criteria) {
    WorkTable rows = trade::talliedDocuments(session, requested(criteria));
    rows.sort(inTheirTime);
    return {.rows = std::move(rows)};
}

Item criteriaPanel() {
    return rows({
        {range(outp::tradedate, "營業日期 從", Prefill::today)},
        {range(outp::machno, "機台代號 從", Prefill::nothing)},
        {range(outp::schno, "班別代號 從", Prefill::nothing)},
        {beside({check(omitVoided, "排除作廢").initially(true), historyBox("參考歷史銷貨"), dataGroupBox()})},
    });
}

ReportKind frontDeskReport(const QString& caption, const char* layout,
                           std::function<Report(Session&, const Criteria&)> run) {
    return {
        .caption = caption,
        .criteria = criteriaPanel(),
        .layout = layout,
        .run = std::move(run),
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

void registerFrontDeskReports(FormRegistry& forms) {
    forms.add("pdatesales", [] { return frontDeskReport("每日銷貨日報報表", "rpdatesales", shifts); });
    forms.add("pdateclass", [] { return frontDeskReport("每日交班日報報表", "rpdateclass", shiftsByShift); });
    forms.add("pcard", [] { return frontDeskReport("刷卡銷售明細報表", "rpcard", cardPayments); });
    forms.add("psdatesales", [] { return frontDeskReport("每日銷售收款明細", "rpsdatesales", documents); });
}

} // namespace qnvex::reports
