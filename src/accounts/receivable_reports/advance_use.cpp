// 期間預收沖帳明細表: each customer's advances over a period in each currency, what was received and what the
// write-offs spent of them, one after another from what was left before the period.

#include "accounts/receivable_reports/period_reports.h"
#include "accounts/refusals.h"
#include "core/session/refusal.h"
#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "schema/tables/cashin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/preout.h"
#include "trade/settlement/ledger.h"

namespace qnvex::accounts {
namespace {

// Advances and write-offs are fetched separately and passed through one lambda, which either adds
// a document to an opening balance or appends it as a row. The balances that are not zero then
// become rows of their own, and a final sort puts everything in reading order. Both kinds of
// document must therefore be taken before the balances are written out.
constexpr auto period = dateColumn("period");
constexpr auto kind = textColumn("kind", 8);
constexpr auto received = numberColumn("inamt", 16, 4);
constexpr auto spent = numberColumn("outamt", 16, 4);
constexpr char opening[] = "上期餘額";

Report advanceUse(Session& session, const Criteria& criteria) {
    const trade::Ledger& ledger = trade::receivables();
    const Date first = criteria[period], last = criteria.end(period);
    // The first day divides the opening balance from the period, so nothing can be worked out
    // without it.
    if (first.isEmpty())
        throw Refusal(refusals::startDateMissing);
    const Condition ofCustomers = criteria.range(ctm::ctmno, Term(in(preout::table.name, preout::ctmno)));
    // Write-offs that used no advance are left out here, as they would only add rows of zero.
    const Condition ofWriteOffs =
        criteria.range(ctm::ctmno, Term(in(cashin::table.name, cashin::ctmno))) && cashin::prepay != 0;
    // An empty last day sets no upper limit. No lower limit is set either, because earlier
    // documents make up the opening balance.
    const auto until = [&](const ColumnDef& date) { return last.isEmpty() ? Condition() : Term(date) <= last; };
    // One read transaction spans both fetches, so that advances and write-offs are seen as of the
    // same moment.
    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable advances = session.store.fetch(
        from(ledger.advances)
            .select({preout::cashino, preout::ctmno, preout::datadate, preout::curtype, preout::preamt})
            .where(ofCustomers && until(preout::datadate)));
    const WorkTable writeOffs = session.store.fetch(
        from(ledger.writeOffs)
            .select({cashin::cashino, cashin::ctmno, cashin::datadate, cashin::curtype, cashin::prepay})
            .where(ofWriteOffs && until(cashin::datadate)));
    reading.commit();

    WorkTable rows({ctm::ctmno, preout::curtype, preout::datadate, preout::cashino, kind, received, spent});
    // What each customer had left in each currency before the period.
    std::map<std::pair<QString, QString>, Decimal> before;
    // Rows of both tables are read through preout's columns, so cashin's customer, currency, date
    // and number must answer to the same names.
    const auto take = [&](const Row& document, const char* label, const Decimal& in, const Decimal& out) {
        const std::pair<QString, QString> key{document[preout::ctmno], document[preout::curtype]};
        if (document[preout::datadate] < first) {
            // With a period from 1 May, an advance of 1000 and a write-off of 300 in April leave
            // 700 here. The currency is part of the key, so amounts in different currencies are
            // never added together.
            before[key] += in - out;
            return;
        }
        rows.append()
            .set(ctm::ctmno, key.first)
            .set(preout::curtype, key.second)
            .set(preout::datadate, document[preout::datadate])
            .set(preout::cashino, document[preout::cashino])
            .set(kind, label)
            .set(received, in)
            .set(spent, out);
    };
    for (const Row& advance : advances)
        take(advance, "預收", advance[preout::preamt], {});
    for (const Row& writeOff : writeOffs)
        take(writeOff, "沖帳", {}, writeOff[cashin::prepay]);
    // Dated the day before the period, 30 April for one from 1 May, so that the balance sorts
    // ahead of the period's rows. A customer with no document in the period still gets this row,
    // and an overspent balance shows as a negative receipt.
    for (const auto& [key, left] : before)
        if (!left.isZero())
            rows.append()
                .set(ctm::ctmno, key.first)
                .set(preout::curtype, key.second)
                .set(preout::datadate, first.addDays(-1))
                .set(kind, opening)
                .set(received, left);
    // Customer and currency come first, which keeps each running account together.
    rows.sort({ctm::ctmno, preout::curtype, preout::datadate, kind, preout::cashino});
    return {.rows = std::move(rows)};
}

ReportKind advanceUseReport() {
    return {
        .caption = "期間預收沖帳明細表",
        .criteria = rows({
            {range(period, "查詢期間 從", Prefill::thisMonth)},
            {masterdata::customerRange(ctm::ctmno)},
        }),
        .layout = "rpppreinout",
        .run = advanceUse,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

// Adds the function itself, not a finished `ReportKind`.
void registerAdvanceUse(FormRegistry& forms) {
    forms.add("ppreinout", advanceUseReport);
}

} // namespace qnvex::accounts
