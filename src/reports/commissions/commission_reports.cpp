// The commission reports. Those of the sharers follow each slip's own mode and the rates copied onto it when it was
// saved; the salespersons' follow the commission that the slip worked out then, on sales.

#include "masterdata/references.h"
#include "reports/commissions/commissions.h"
#include "reports/commissions/earned.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "trade/refusals.h"

namespace qnvex::reports {
namespace {

using namespace commission;

constexpr auto onSales = numberColumn("salecomm", 14, 4);
constexpr auto onCollections = numberColumn("cashcomm", 14, 4);
constexpr auto sold = numberColumn("saledcomm", 14, 4);
constexpr auto returned = numberColumn("retcomm", 14, 4);
constexpr auto collected = numberColumn("collcomm", 14, 4);
constexpr auto offset = numberColumn("offcomm", 14, 4);

constexpr char sharedNote[] =
    "*依各單存檔時之計佣方式與比例:銷貨計佣於銷貨日,收款計佣於收款日依收款比例;銷退依原銷貨單比例扣回";
constexpr char salespersonNote[] = "*依銷貨日計佣,佣金為銷貨單存檔時所計;銷退依原銷貨單之佣金比例扣回";

/// This month, as the other reports of a period open: a return after the month's last sale is in it.
Item period() {
    return range(outp::tradedate, "計佣期間 從", Prefill::thisMonth);
}
Item customers() {
    return range(outp::ctmno, "客戶代號 從", refer::customer);
}

/// Each row's commission also in the column of its mode.
WorkTable byMode(WorkTable rows) {
    rows = rows.widened({onSales, onCollections});
    for (Row& row : rows)
        row.set(row[basis] == "收款" ? onCollections : onSales, row[earned]);
    return rows;
}

Report customerDetails(Session& session, const Criteria& criteria) {
    WorkTable rows = byMode(sharedCommissions(session, criteria));
    rows.sort({outp::ctmno, outp::tradedate, outp::tradeno});
    return {.rows = std::move(rows)};
}

Report customerStatements(Session& session, const Criteria& criteria) {
    WorkTable rows = sharedCommissions(session, criteria);
    rows.sort({outp::ctmno, outp::tradedate, outp::tradeno});
    return {.rows = std::move(rows)};
}

Report sharerDetails(Session& session, const Criteria& criteria) {
    WorkTable rows = sharedCommissions(session, criteria);
    rows.sort({sharer, outp::tradedate, outp::tradeno});
    return {.rows = std::move(rows)};
}

/// What each sharer earned in the period, by what earned it, and the net.
Report sharerTotals(Session& session, const Criteria& criteria) {
    WorkTable rows = sharedCommissions(session, criteria).widened({sold, returned, collected, offset});
    for (Row& row : rows) {
        const QString what = row[kind];
        row.set(what == "銷貨" ? sold : what == "銷退" ? returned : what == "收款" ? collected : offset, row[earned]);
    }
    WorkTable totals = rows.totals({sharer, salesname}, {sold, returned, collected, offset, earned});
    totals.sort({sharer});
    return {.rows = std::move(totals)};
}

Report salespersonDetails(Session& session, const Criteria& criteria) {
    return {.rows = salespersonCommissions(session, criteria)};
}

ReportKind sharedReport(const QString& caption, const char* layout, Report (*run)(Session&, const Criteria&),
                        bool bySharer) {
    std::vector<Items> lines{{period()}, {customers()}};
    if (bySharer)
        lines.push_back({field(sharer, "分攤人員").width(20)});
    lines.push_back({label(sharedNote)});
    return {
        .caption = caption,
        .criteria = rows(lines),
        .layout = layout,
        .run = run,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

void registerCommissions(FormRegistry& forms) {
    forms.add("pctmdec", [] { return sharedReport("客戶佣金對帳單", "rpctmdec", customerStatements, false); });
    forms.add("pctmcomm", [] { return sharedReport("客戶銷收佣金明細", "rpctmcomm", customerDetails, false); });
    forms.add("psacomm", [] { return sharedReport("業務銷售佣金明細", "rpsacomm", sharerDetails, true); });
    forms.add("ptsacomm", [] { return sharedReport("業務銷售佣金統計", "rptsacomm", sharerTotals, true); });
    forms.add("pscom", [] {
        return ReportKind{
            .caption = "業務銷售佣金明細",
            .criteria = rows({
                {period()},
                {range(outp::salesno, "業務代號 從", refer::salesperson)},
                {customers()},
                {historyBox()},
                {label(salespersonNote)},
            }),
            .layout = "rpscom",
            .run = salespersonDetails,
            .whenEmpty = {BoxKind::stop, refusals::noSuchData},
        };
    });
}

} // namespace qnvex::reports
