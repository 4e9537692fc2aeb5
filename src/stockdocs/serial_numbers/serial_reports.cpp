// The serial numbers' lists: each serial number with its goods, buyer and slips; the units bought over a period, by
// customer; the warranties that end over a period; and the warranty certificates, which mark what they printed.

#include "core/session/refusals.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/pdsn.h"
#include "stockdocs/serial_numbers/serial_numbers.h"
#include "trade/serials/serials.h"

namespace qnvex::stockdocs {
namespace serials = trade::serials;
namespace {

using namespace pdsn;

// Holds a choice in the criteria and is not among the columns fetched for the reports: 1 is 未列印, 2
// is 全部, following the order of the options in certificatesReport.
constexpr auto printedToo = integerColumn("printed");

// Lets both ends of a serial number range be picked from the window that the serial number form
// registers.
const Reference serialNumber{sno, "seekpdsn"};

/// The serial numbers that the criteria choose, in the order given.
WorkTable serialsOf(Session& session, const Condition& chosen, std::vector<SortKey> order) {
    // The four reports share this one column list, so a column removed or renamed here affects
    // each of their layouts.
    return session.store.fetch(from(pdsn::table)
                                   .select({sno,      goodno, goodname, spec,    model,     lotno,  ctmno,  ctmname,
                                            tel1,     mobtel, addresss, buydate, swddate,   watype, wddate, supno,
                                            itradeno, intype, otradeno, outype,  saleprice, recpno, pmark,  prndate})
                                   .where(chosen)
                                   .orderBy(std::move(order)));
}

// The goods and customer ranges that the four reports have in common; each report adds its own
// conditions. A criteria page must therefore offer both ranges.
Condition codes(const Criteria& criteria) {
    return criteria.range(goodno) && criteria.range(ctmno);
}

Report serialDetails(Session& session, const Criteria& criteria) {
    return {.rows = serialsOf(session, criteria.range(sno) && codes(criteria), {sno})};
}

ReportKind serialDetailsReport() {
    return {.caption = "產品序號查詢明細",
            .criteria = rows({
                {range(sno, "產品序號 從", serialNumber, Prefill::nothing)},
                {range(goodno, "貨品代號 從", refer::goodsItem, Prefill::nothing)},
                {range(ctmno, "客戶代號 從", refer::customer, Prefill::nothing)},
            }),
            .layout = "rppdaysn",
            .run = serialDetails,
            .whenEmpty = {BoxKind::information, refusals::noSuchData}};
}

// A record has a single outgoing slip, so a unit returned since its sale carries the return's kind
// and drops out of this list. Sorting by customer first keeps each buyer's units together, then by
// day and slip.
Report boughtInPeriod(Session& session, const Criteria& criteria) {
    return {.rows = serialsOf(session, criteria.range(buydate) && codes(criteria) && outype == serials::sold,
                              {ctmno, buydate, otradeno, goodno, sno})};
}

ReportKind boughtInPeriodReport() {
    return {.caption = "期間產品購買明細",
            .criteria = rows({
                {range(buydate, "購買日期 從", Prefill::thisMonth)},
                {range(ctmno, "客戶代號 從", refer::customer, Prefill::nothing)},
                {range(goodno, "貨品代號 從", refer::goodsItem, Prefill::nothing)},
            }),
            .layout = "rppdaybuysn",
            .run = boughtInPeriod,
            .whenEmpty = {BoxKind::information, refusals::noSuchData}};
}

// Records without a warranty end hold an empty date and are left out whatever range is entered.
// The kind of slip is not tested, so a unit that was returned is listed as long as it still has an
// end date.
Report warrantiesEnding(Session& session, const Criteria& criteria) {
    return {.rows = serialsOf(session, criteria.range(wddate) && codes(criteria) && wddate != Date(),
                              {wddate, ctmno, sno})};
}

ReportKind warrantiesEndingReport() {
    return {.caption = "期間產品保固明細",
            .criteria = rows({
                {range(wddate, "保固到期 從", Prefill::thisMonth)},
                {range(ctmno, "客戶代號 從", refer::customer, Prefill::nothing)},
                {range(goodno, "貨品代號 從", refer::goodsItem, Prefill::nothing)},
            }),
            .layout = "rppdaywd",
            .run = warrantiesEnding,
            .whenEmpty = {BoxKind::information, refusals::noSuchData}};
}

/// One certificate for each sold serial number chosen; those not printed yet unless asked for all.
Report certificates(Session& session, const Criteria& criteria) {
    // A certificate is for a buyer, so units in stock or returned do not qualify, even when their
    // numbers fall within the ranges.
    Condition chosen = criteria.range(sno) && criteria.range(buydate) && codes(criteria) && outype == serials::sold;
    // With choice 1, a number whose pmark is 1 is left out; with choice 2 the condition is not
    // added and it prints again. Any value but 2 counts as unprinted only.
    if (criteria[printedToo] != 2)
        chosen = chosen && pmark == 0;
    return {.rows = serialsOf(session, chosen, {sno})};
}

ReportKind certificatesReport() {
    return {.caption = "保固證書列印處理",
            .criteria = rows({
                {range(sno, "產品序號 從", serialNumber, Prefill::nothing)},
                {range(buydate, "購買日期 從")},
                {range(ctmno, "客戶代號 從", refer::customer, Prefill::nothing)},
                {range(goodno, "貨品代號 從", refer::goodsItem, Prefill::nothing)},
                {options(printedToo, "列印範圍", {"未列印", "全部"}).initially(1)},
            }),
            .layout = "rpppdsn",
            .run = certificates,
            .whenEmpty = {BoxKind::information, refusals::noSuchData}};
}

/// Once printed, a certificate is marked with the day, so that the next run leaves it out.
class CertificateForm : public ReportForm {
public:
    // A class of its own rather than a plain report kind, because it must remember between
    // gathering and output which numbers the report held.
    explicit CertificateForm(FormContext context) : ReportForm(std::move(context), certificatesReport()) {}

    // Runs the ordinary report and keeps its serial numbers for afterOutput, without changing the
    // rows.
    Report gather(Gathering gathering) override {
        Report report = ReportForm::gather(gathering);
        // Gathering may happen more than once in the same window; without clearing, numbers from
        // earlier criteria would be marked along with the current ones.
        gathered_.clear();
        for (const Row& row : report.rows)
            gathered_ << row[sno];
        return report;
    }

protected:
    // Output in a mode other than the printer leaves the marks alone, so those certificates still
    // count as unprinted. The numbers gathered are marked, not the criteria run anew: by then,
    // units sold in between could match without having been on paper.
    void afterOutput(OutputMode mode) override {
        if (mode == OutputMode::printer)
            serials::markPrinted(session, gathered_, Date::today());
    }

private:
    QStringList gathered_;
};

} // namespace

// The first three are described fully by their report kinds; the certificates are registered as a
// form class for the sake of the marking after printing.
void registerSerialNumberReports(FormRegistry& forms) {
    forms.add("pdaysn", serialDetailsReport);
    forms.add("pdaybuysn", boughtInPeriodReport);
    forms.add("pdaywd", warrantiesEndingReport);
    forms.add<CertificateForm>("ppdsn");
}

} // namespace qnvex::stockdocs
