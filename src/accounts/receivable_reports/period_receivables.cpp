// The sales slips of a period by whether they have been received: one list, a list per salesperson, or each
// customer's totals in the home currency.

#include "accounts/receivable_reports/period_reports.h"
#include "accounts/refusals.h"
#include "accounts/shared/period_criteria.h"
#include "core/output/gathering.h"
#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "trade/amounts/totals.h"

namespace qnvex::accounts {
namespace {

/// 1 by accounts month, 2 by sales date.
constexpr auto periodKind = integerColumn("lnopkey4");
enum PeriodKind { byMonth = 1, byDate };
/// 1 one list, 2 one list per salesperson, 3 the totals per customer.
constexpr auto listKind = integerColumn("lnopkey2");
enum ListKind { oneList = 1, perSalesperson, customerTotals };
/// 1 in the slip's own currency, 2 in the home currency; the list layout decides what it makes of it.
constexpr auto currency = integerColumn("lncur");

/// Each slip's amounts times its rate, rounded to the totals' decimals, added up per customer; the settled column
/// is what was received and discounted together.
WorkTable totalsPerCustomer(const WorkTable& slips, int decimals) {
    WorkTable converted = slips;
    for (Row& slip : converted) {
        const Decimal rate = trade::rateOf(slip);
        for (const Column<Decimal>& column : {outp::tamount, outp::tax, outp::amount})
            slip.set(column, (slip[column] * rate).rounded(decimals));
        slip.set(outp::moneypay, ((slip[outp::moneypay] + slip[outp::discount]) * rate).rounded(decimals));
    }
    return converted.totals({outp::ctmno}, {outp::tamount, outp::tax, outp::amount, outp::moneypay});
}

Report periodReceivables(Session& session, const Criteria& criteria) {
    // One list comes a part at a time as the pages are laid out, by a range of dates through their index, which the
    // other conditions leave alone; the others are made of every slip.
    const bool streamed = criteria[listKind] == oneList;
    const auto reached = [&](const ColumnDef& column) {
        return !streamed || column.name == outp::tradedate.name ? Term(column) : unindexed(column);
    };
    Condition wanted = criteria.between(outp::ctmno, reached(outp::ctmno)) &&
                       criteria.between(outp::salesno, reached(outp::salesno)) &&
                       inSettledState(criteria, trade::receivables()) &&
                       criteria.listed(outp::ctmno, reached(outp::ctmno)) && session.user.groups.admitting(outp::dtgno);
    wanted &= criteria[periodKind] == byDate ? criteria.between(outp::tradedate)
                                             : criteria.between(outp::monthsec, reached(outp::monthsec));
    const Query query = from(outp::table)
                            .leftJoin(ctm::table, ctm::ctmno == outp::ctmno)
                            .leftJoin(sales::table, sales::salesno == outp::salesno)
                            .alsoSelect({ctm::ctmname, sales::salesname})
                            .where(wanted);
    static const std::vector<ColumnDef> needs{outp::ctmno, outp::salesno,  outp::monthsec, outp::tamount, outp::amount,
                                              outp::tax,   outp::moneypay, outp::discount, outp::exrate};
    std::map<QString, Value> variables = decimalsOf(session);
    variables.insert({{"cPtype", settledStateCaption(criteria)},
                      {"lnOpkey4", criteria[periodKind]},
                      {"cBmonth", criteria[outp::monthsec]},
                      {"cEmonth", criteria.end(outp::monthsec)},
                      {"dBdate", criteria[outp::tradedate]},
                      {"dEdate", criteria.end(outp::tradedate)},
                      {"cBctmno", criteria[outp::ctmno]},
                      {"cEctmno", criteria.end(outp::ctmno)},
                      {"cBsalesno", criteria[outp::salesno]},
                      {"cEsalesno", criteria.end(outp::salesno)},
                      {"lnOpkey2", criteria[listKind]},
                      {"lnCur", criteria[currency]},
                      {"lcSalesno", QString()}});
    if (streamed)
        return {.variables = std::move(variables),
                .stream = streamRows(session.store, criteria, query, {outp::tradedate}, needs)};
    WorkTable slips = session.store.fetch(criteria.narrowed(query.orderBy({outp::tradedate}), needs));
    if (criteria[listKind] == customerTotals)
        slips = totalsPerCustomer(slips, session.decimals().amount);
    return {.rows = std::move(slips), .variables = std::move(variables)};
}

QString layoutOf(Session&, const Criteria& criteria) {
    return criteria[listKind] == customerTotals ? "rppaym2" : "rppaym";
}

class PeriodReceivablesForm : public ReportForm {
public:
    explicit PeriodReceivablesForm(FormContext context)
        : ReportForm(std::move(context), {.caption = "期間應收帳款明細表",
                                          .layout = layoutOf,
                                          .run = periodReceivables,
                                          .whenEmpty = {BoxKind::stop, refusals::noDataToList}}) {
        const auto shownFor = [](PeriodKind kind) {
            return [kind](Entry& at) { return at.form.get(periodKind) == kind; };
        };
        Range months = monthRange(outp::monthsec, "對帳月份 從");
        Range dates = range(outp::tradedate, "銷貨期間 從", Prefill::today);
        for (Field* box : {&months.from, &months.to})
            *box = std::move(*box).shownIf(shownFor(byMonth));
        for (Field* box : {&dates.from, &dates.to})
            *box = std::move(*box).shownIf(shownFor(byDate));
        arrange(rows({
            {masterdata::customerRange(outp::ctmno)},
            {fromBlank(range(outp::salesno, "業務代號 從", refer::salesperson))},
            {options(periodKind, "查詢類別", {"依月份", "依日期"}).initially(byMonth)},
            {months},
            {dates},
            {settledStateBox()},
            {options(listKind, "報表種類", {"一般", "依業務別", "總表"}).initially(oneList)},
            {options(currency, "幣別", {"原幣", "台幣"}).initially(1)},
            {dataGroupBox()},
            {masterdata::customerList(outp::ctmno)},
        }));
    }

private:
    /// Per salesperson, each one's slips by accounts month are an output of their own, those without one first.
    void output(const Report& report, const OutputRequest& request) override {
        if (get(listKind) != perSalesperson)
            return ReportForm::output(report, request);
        WorkTable slips = report.rows;
        slips.sort({outp::salesno, outp::monthsec});
        for (int first = 0; first < slips.size();) {
            const QString salesperson = slips[first][outp::salesno];
            Report own = report;
            own.rows = WorkTable(slips.shape());
            for (; first < slips.size() && slips[first][outp::salesno] == salesperson; ++first)
                own.rows.append(slips[first]);
            own.variables["lcSalesno"] = salesperson;
            ReportForm::output(own, request);
        }
    }
};

} // namespace

void registerPeriodReceivables(FormRegistry& forms) {
    forms.add<PeriodReceivablesForm>("ppaym");
}

} // namespace qnvex::accounts
