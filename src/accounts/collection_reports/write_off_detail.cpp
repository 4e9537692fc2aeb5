// The lines of the write-offs of a period: each slip settled and each return offset, with its write-off's header, the
// returns of a write-off before its slips.

#include "accounts/collection_reports/reports.h"
#include "accounts/collection_reports/write_off_rows.h"
#include "accounts/refusals.h"
#include "accounts/shared/period_criteria.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cashtrb.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"

namespace qnvex::accounts {
namespace {

constexpr auto lineKind = textColumn("kind", 4);
constexpr auto tradeNumber = textColumn("tradeno", 10);
constexpr auto tradeDate = dateColumn("tradedate");
constexpr auto amount = numberColumn("amount", 14, 4);
constexpr auto settled = numberColumn("tpay", 14, 4);
constexpr auto discounted = numberColumn("tdis", 14, 4);

/// Enough for the first page, few enough to read in a blink.
constexpr int linesAPart = 2000;
/// By write-off: its date, then its number.
const std::vector<SortKey> order = {cashin::datadate, cashin::cashino};

/// What each line carries of its write-off.
const std::vector<ColumnDef> headerColumns = {cashin::datadate, cashin::cashpay, cashin::checkpay, cashin::dispay,
                                              cashin::prepay,   cashin::backpay, cashin::totpay,   cashin::curtype,
                                              cashin::exrate,   cashin::remark};

Report linesOf(const CollectionBook& book, const WriteOffLines& profile, Session& session, const Criteria& criteria) {
    const trade::Ledger& ledger = book.ledger;
    // A line without its write-off has no partner or date to lie within the ranges, and is never listed.
    Condition wanted = criteria.between(cashin::datadate) && criteria.chosen(book.partnerCode());
    std::vector<Selected> header = {book.partnerCode()};
    if (profile.bySalesperson) {
        wanted &= criteria.between(cashin::salesno);
        header.push_back(cashin::salesno);
    }
    header.insert(header.end(), headerColumns.begin(), headerColumns.end());

    const auto linesFrom = [&](const TableDef& lines, const TableDef& documents, const QString& kind) {
        std::vector<Selected> columns = {{cashin::cashino, cashtra::cashino},
                                         {tradeNumber, cashtra::tradeno},
                                         {tradeDate, outp::tradedate},
                                         {amount, outp::tamount},
                                         {lineKind, kind}};
        const bool slips = &lines == &ledger.slipLines;
        columns.push_back(slips ? Selected{settled, cashtra::tpay} : Selected{settled, Decimal(0)});
        columns.push_back(slips ? Selected{discounted, cashtra::tdis} : Selected{discounted, Decimal(0)});
        columns.insert(columns.end(), header.begin(), header.end());
        // From the write-offs, whose dates an index orders, so that each part is a range of their days; a write-off's
        // lines in the order in which they were entered.
        return from(ledger.writeOffs, cashin::table.name)
            .join(lines, cashtra::cashino == cashin::cashino, cashtra::table.name)
            .leftJoin(documents, outp::tradeno == cashtra::tradeno, outp::table.name)
            .select(std::move(columns))
            .where(wanted)
            .orderBy({order[0], order[1], rowId(cashtra::table.name)});
    };
    // A long period's lines come a part at a time as the pages are laid out, a write-off's returns before its slips,
    // as 退 sorts before 貨.
    return {.variables = decimalsOf(session, book),
            .stream = merged(session.store, linesFrom(ledger.returnLines, ledger.returns, profile.returnKind),
                             linesFrom(ledger.slipLines, ledger.slips, profile.slipKind), order, linesAPart)};
}

} // namespace

ReportKind writeOffDetail(const CollectionBook& book, const WriteOffLines& profile) {
    std::vector<Items> criteria = {
        {range(book.ledger.of(book.ledger.writeOffs, cashin::datadate), profile.dateCaption, Prefill::today)},
        {range(key(book.partnerCode(), book.partnerRange, book.partner).tip(book.partnerTip))},
    };
    if (profile.bySalesperson)
        criteria.push_back({fromBlank(range(cashin::salesno, "業務代號 從", refer::salesperson))});
    criteria.push_back({book.partnerList(book.partnerCode())});
    return {
        .caption = profile.caption,
        .criteria = rows(criteria),
        .layout = [layout = profile.layout](Session&, const Criteria&) { return layout; },
        .run = [&book, profile](Session& session,
                                const Criteria& criteria) { return linesOf(book, profile, session, criteria); },
        .whenEmpty = {BoxKind::information, refusals::nothingFound},
    };
}

} // namespace qnvex::accounts
