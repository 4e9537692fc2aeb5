// 客戶應收對帳總表: per customer, what was open before the month, the month's sales, returns, receipts and tax,
// what later months have billed, the balance, and on request the advance figures.

#include "accounts/receivable_reports/summary.h"
#include "accounts/receivable_reports/home_amounts.h"
#include "accounts/refusals.h"
#include "accounts/shared/period_criteria.h"
#include "accounts/statement_forms/shortcut_menus.h"

#include "core/calendar/accounts_month.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "masterdata/shared/choosers.h"
#include "schema/tables/cashin.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"

namespace qnvex::accounts {
namespace {

// Brought forward: the unpaid part of slips from before the month, less the open returns from
// before it.
constexpr auto punpay = numberColumn("punpay", 14, 3);
// The period's slips at their full totals, whether paid or not; what was paid of them stands apart
// in `nowpay`.
constexpr auto nowamo = numberColumn("nowamo", 14, 3);
// Only the period's open returns; those already offset go to `afback` and reduce no balance.
constexpr auto nowback = numberColumn("nowback", 14, 3);
// Received plus discount on the period's slips, so it equals `afpay` plus `afdis` apart from
// rounding.
constexpr auto nowpay = numberColumn("nowpay", 14, 3);
// This and the next two hold the same figures for months after the period, and stay untouched when
// the request leaves later months out.
constexpr auto nextamo = numberColumn("nextamo", 14, 3);
constexpr auto nextback = numberColumn("nextback", 14, 3);
constexpr auto nextpay = numberColumn("nextpay", 14, 3);
constexpr auto nowunpay = numberColumn("nowunpay", 14, 3);
// The final balance, which also decides whether a row stays in the summary.
constexpr auto subtot = numberColumn("subtot", 14, 3);
// Advances received at whatever date, later ones included, and not reduced by what write-offs
// used.
constexpr auto tprepay = numberColumn("tprepay", 14, 3);
// Advances received before the month less those used before it: 1000 received and 300 used gives
// 700.
constexpr auto bprepay = numberColumn("bprepay", 14, 3);
constexpr auto ncprepay = numberColumn("ncprepay", 14, 3);
constexpr auto tdis = numberColumn("tdis", 14, 3);
constexpr auto nprepay = numberColumn("nprepay", 14, 3);
constexpr auto nowtax = numberColumn("nowtax", 14, 3);
constexpr auto nowbtax = numberColumn("nowbtax", 14, 3);
constexpr auto afback = numberColumn("afback", 14, 3);
constexpr auto afdis = numberColumn("afdis", 14, 3);
constexpr auto afpay = numberColumn("afpay", 14, 3);

// The decimal places of the amount columns above; sums are rounded to the same scale as they are
// built.
constexpr int stored = 3;

constexpr auto leavesOutLater = logicalColumn("chkbox1");
constexpr auto keepsSettled = logicalColumn("chkbox2");
constexpr auto withAdvances = logicalColumn("chkbox3");

/// A return that no write-off has taken yet, and one that a write-off has offset.
constexpr int openReturn = 1;
// The returns query asks for these two marks alone, so the loop over returns may take whatever is
// not open as offset.
constexpr int offsetReturn = 2;

/// The rows of the summary by partner, added as their first figure comes.
class Rows {
public:
    // The column list must name each figure that is added or set later, the advance figures
    // included, since the summary's rows come from this table.
    explicit Rows(const Column<QString>& partner)
        : partner_(partner),
          table_({partner, punpay,  nowamo,   nowback, nowpay,  nextamo, nextback, nextpay, nowunpay, subtot,
                  tprepay, bprepay, ncprepay, tdis,    nprepay, nowtax,  nowbtax,  afback,  afdis,    afpay}) {}

    // Rounds after each addition, not once at the end, so tiny parts do not build up: 0.0004 added
    // twice to 0 stays 0. Even an amount of 0 creates the partner's row, which then counts for
    // `Summary::found`.
    void add(const QString& code, const Column<Decimal>& column, const Decimal& amount) {
        Row& row = of(code);
        row.set(column, (row[column] + amount).rounded(stored));
    }

    // Gives a reference so that the caller can move the table out. Positions in `index_` match the
    // rows only until then, so add nothing once rows have been taken, removed or sorted.
    WorkTable& table() { return table_; }

private:
    Row& of(const QString& code) {
        if (const auto at = index_.find(code); at != index_.end())
            return table_[at->second];
        // The size before the append is the position of the new row, so this line has to come
        // first.
        index_[code] = table_.size();
        return table_.append().set(partner_, code);
    }

    Column<QString> partner_;
    WorkTable table_;
    std::map<QString, int> index_;
};

/// The partner's documents of one table that the range, the list and the user's data groups admit.
WorkTable documentsOf(Session& session, const SummaryProfile& profile, const SummaryRequest& request,
                      const TableDef& table, const Condition& more = {}) {
    // Each column is bound to the table being read, because slips and returns pass through this
    // same function with a ledger that varies by side.
    const trade::Ledger& ledger = profile.ledger;
    const Column<QString> partner = ledger.of(table, ledger.partner);
    Condition wanted = within(partner, request.firstPartner, request.lastPartner) && more;
    if (profile.keepsToGroups)
        wanted = wanted && session.user.groups.admitting(ledger.of(table, outp::dtgno));
    // An empty list sets no condition here; otherwise a partner must be both in the list and
    // within the range.
    if (!request.partners.isEmpty())
        wanted = wanted && oneOf(partner, request.partners);
    if (!request.project.trimmed().isEmpty())
        wanted = wanted && ledger.of(table, outp::caseno) == request.project;
    if (request.perSalesperson)
        wanted = wanted && within(ledger.of(table, outp::salesno), request.firstSalesperson, request.lastSalesperson);
    // `summaryOf` itself looks at the code, the month and the return mark; the amounts, tax and
    // rate columns travel with the row to `HomeAmounts`. Both possible keys, partner and
    // salesperson, are selected.
    std::vector<Selected> columns{partner,
                                  ledger.of(table, outp::salesno),
                                  ledger.of(table, outp::monthsec),
                                  ledger.of(table, outp::tamount),
                                  ledger.of(table, outp::moneypay),
                                  ledger.of(table, outp::discount),
                                  ledger.of(table, outp::tax),
                                  ledger.of(table, outp::taxmark),
                                  ledger.of(table, outp::exrate),
                                  ledger.of(table, outp::otamount),
                                  ledger.of(table, outp::otax)};
    // Compares addresses, not names: the caller has to pass the ledger's own table object, or the
    // mark that the loop over returns reads would not be selected.
    if (&table == &ledger.returns)
        columns.push_back(ledger.of(table, outback::paymark));
    return session.store.fetch(from(table).select(columns).where(wanted));
}

/// Advances received and used by each partner of the rows, before and within the calendar month that starts on
/// `first`: all of them whatever the list and the data groups.
void addAdvances(Session& session, const SummaryProfile& profile, const HomeAmounts& conversion, Date first,
                 WorkTable& rows) {
    const trade::Ledger& ledger = profile.ledger;
    // Points into `rows`, so no row may be added, removed or moved while this function runs.
    // Partners without a row are skipped below: an advance alone never brings a partner into the
    // summary.
    std::map<QString, Row*> wanted;
    for (Row& row : rows)
        wanted[row[in({}, ledger.partner)]] = &row;
    const auto add = [](Row& row, const Column<Decimal>& column, const Decimal& amount) {
        row.set(column, (row[column] + amount).rounded(stored));
    };
    // With an empty `first` both tests fail, and only the total `tprepay` gets figures.
    const auto inMonth = [&](Date date) { return !first.isEmpty() && date.firstOfMonth() == first; };
    const auto before = [&](Date date) { return !first.isEmpty() && date < first; };
    const auto partnerOf = [&](const TableDef& table) { return ledger.of(table, ledger.partner); };

    // Has no condition, so it reads the whole table and picks the partners in memory.
    const Query advances =
        from(ledger.advances)
            .select({partnerOf(ledger.advances), ledger.of(ledger.advances, preout::datadate),
                     ledger.of(ledger.advances, preout::preamt), ledger.of(ledger.advances, preout::exrate)});
    for (const Row& advance : session.store.fetch(advances)) {
        const auto row = wanted.find(advance[partnerOf(ledger.advances)]);
        if (row == wanted.end())
            continue;
        const Decimal amount = conversion.atRate(advance, preout::preamt);
        const Date date = advance[preout::datadate];
        add(*row->second, tprepay, amount);
        if (before(date))
            add(*row->second, bprepay, amount);
        if (inMonth(date))
            add(*row->second, nprepay, amount);
    }
    const Query writeOffs =
        from(ledger.writeOffs)
            .select({partnerOf(ledger.writeOffs), ledger.of(ledger.writeOffs, cashin::datadate),
                     ledger.of(ledger.writeOffs, cashin::prepay), ledger.of(ledger.writeOffs, cashin::dispay),
                     ledger.of(ledger.writeOffs, cashin::exrate)});
    for (const Row& writeOff : session.store.fetch(writeOffs)) {
        const auto row = wanted.find(writeOff[partnerOf(ledger.writeOffs)]);
        if (row == wanted.end())
            continue;
        const Date date = writeOff[cashin::datadate];
        // Use before the month lowers the opening advance, whereas use within the month is shown
        // separately in `ncprepay`, with its discount in `tdis`.
        if (before(date))
            add(*row->second, bprepay, -conversion.atRate(writeOff, cashin::prepay));
        if (inMonth(date)) {
            add(*row->second, ncprepay, conversion.atRate(writeOff, cashin::prepay));
            add(*row->second, tdis, conversion.atRate(writeOff, cashin::dispay));
        }
    }
}

bool isZero(const Row& row, std::initializer_list<Column<Decimal>> columns) {
    return std::ranges::all_of(columns, [&](const auto& column) { return row[column].isZero(); });
}

} // namespace

// Goes through the slips, then the returns, sorting each document by its month into before, within
// or after the period and adding it to its key's row. The balances are reckoned from those sums,
// so they come after both loops; then rows are dropped, advances added and the rest sorted.
Summary summaryOf(Session& session, const SummaryProfile& profile, const SummaryRequest& request) {
    const trade::Ledger& ledger = profile.ledger;
    const HomeAmounts conversion(session, ledger);
    const QString month = request.month.trimmed();
    // A blank last month makes the period a single month.
    const QString lastMonth = request.lastMonth.trimmed().isEmpty() ? month : request.lastMonth.trimmed();
    // The key carries no table name, so the same column serves to read slips and returns and to
    // sort the finished rows.
    const Column<QString> key = request.perSalesperson ? in({}, outp::salesno) : textColumn(ledger.partner.name, 10);
    const auto codeOf = [&](const Row& document) { return document.value(key.name).toText(); };
    Rows rows(key);

    // Of the months before, only what is still open counts: the settled slips and the returns already offset of the
    // firm's whole history are left where they are.
    const auto fromTheMonth = [&](const TableDef& table) { return Term(ledger.of(table, outp::monthsec)) >= month; };
    const auto own = [&](const Column<Decimal>& column) { return ledger.of(ledger.slips, column); };
    const Condition stillOpen = own(outp::tamount) - own(outp::moneypay) - own(outp::discount) != Decimal(0);
    for (const Row& slip :
         documentsOf(session, profile, request, ledger.slips, fromTheMonth(ledger.slips) || stillOpen)) {
        const QString code = codeOf(slip);
        const QString of = slip[outp::monthsec];
        if (of < month) {
            // Without this test a slip with nothing left to pay would still create a row and make
            // `found` true.
            if (!HomeAmounts::unpaidOf(slip).isZero())
                rows.add(code, punpay, conversion.unpaid(slip));
            continue;
        }
        const Valued valued = conversion.of(slip);
        if (of <= lastMonth) {
            // A slip of 1000 with 300 received and 50 discounted adds 1000 to `nowamo`, 350 to
            // `nowpay`, 300 to `afpay` and 50 to `afdis`, which leaves 650 owed.
            rows.add(code, nowamo, valued.total);
            rows.add(code, nowpay, valued.received + valued.discount);
            rows.add(code, afpay, valued.received);
            rows.add(code, afdis, valued.discount);
            if (profile.taxAndAdvances)
                rows.add(code, nowtax, valued.tax);
        } else if (!request.leavesOutLater) {
            rows.add(code, nextamo, valued.total);
            rows.add(code, nextpay, valued.received + valued.discount);
        }
    }

    const Column<int> paymark = ledger.of(ledger.returns, outback::paymark);
    for (const Row& back : documentsOf(session, profile, request, ledger.returns,
                                       oneOf(paymark, std::vector<Value>{openReturn, offsetReturn}) &&
                                           (fromTheMonth(ledger.returns) || Term(paymark) == openReturn))) {
        const QString code = codeOf(back);
        const QString of = back[outp::monthsec];
        // An offset return from before the month is not fetched at all; one from the month onwards
        // is, and this flag tells the two kinds apart.
        const bool open = back[outback::paymark] == openReturn;
        if (of < month) {
            // As in the statements: what is brought forward is owed less the returns still to be offset.
            if (open)
                rows.add(code, punpay, -conversion.whole(back));
        } else if (of <= lastMonth) {
            const Valued valued = conversion.of(back);
            if (open) {
                rows.add(code, nowback, valued.total);
                if (profile.taxAndAdvances)
                    rows.add(code, nowbtax, valued.tax);
            } else {
                // Kept for information only: with 200 open and 80 offset, the balance falls by
                // 200. It does create the row, so `found` becomes true even if that row is dropped
                // below.
                rows.add(code, afback, valued.total);
            }
        } else if (open && !request.leavesOutLater) {
            rows.add(code, nextback, conversion.whole(back));
        }
    }

    Summary summary{.rows = std::move(rows.table())};
    // Must be read before the removal below, which can empty the table although documents counted.
    summary.found = !summary.rows.empty();
    for (Row& row : summary.rows) {
        // For example, slips 1000, open returns 100 and payments 350 give 550. With 200 brought
        // forward, `nowunpay` is 750 or 550 depending on the profile; later slips of 400 with 150
        // paid bring `subtot` to 1000.
        const Decimal ofMonth = row[nowamo] - row[nowback] - row[nowpay];
        row.set(nowunpay, profile.monthEndsWithBroughtForward ? row[punpay] + ofMonth : ofMonth);
        row.set(subtot, row[punpay] + ofMonth + row[nextamo] - row[nextback] - row[nextpay]);
    }
    // A partner billed 1000 and paid in full within the period has a `subtot` of 0 and stays only
    // with `keepsSettled`, thanks to its `nowamo`. Negative balances stay in either case. The `af`
    // figures are not tested, so an offset return alone keeps no row.
    summary.rows.removeIf([&](const Row& row) {
        return request.keepsSettled ? isZero(row, {subtot, nowamo, nowback, nowpay}) : row[subtot].isZero();
    });
    // Runs after the removal, so dropped partners get no advance figures. It needs partner codes
    // as keys, which rows per salesperson do not have. The dates are measured from the first month
    // of the period.
    if (request.withAdvances && profile.taxAndAdvances && !request.perSalesperson)
        addAdvances(session, profile, conversion, startOfAccountsMonth(month, session.dateStyle()), summary.rows);
    // Until here the rows stand in the order in which their first documents were read.
    summary.rows.sort({key});
    return summary;
}

namespace {

const QString customerTip = "按滑鼠二下可瀏覽資料,按滑鼠右鍵可查詢客戶資料";

// Leaves `lastMonth` blank and the profile at its defaults, so the report covers one month and its
// `nowunpay` is that month alone, without the amount brought forward.
Report customerSummary(Session& session, const Criteria& criteria) {
    const SummaryRequest request{.month = criteria[outp::monthsec],
                                 .firstPartner = criteria[ctm::ctmno],
                                 .lastPartner = criteria.end(ctm::ctmno),
                                 .partners = criteria.codes(ctm::ctmno),
                                 .leavesOutLater = criteria[leavesOutLater],
                                 .keepsSettled = criteria[keepsSettled],
                                 .withAdvances = criteria[withAdvances]};
    Summary summary = summaryOf(session, {.ledger = trade::receivables()}, request);
    // Asks `found` and not whether rows are left: when all customers turn out settled, the report
    // prints empty, which `printsEmpty` in the report's definition goes with.
    if (!summary.found)
        throw Refusal(refusals::noData, BoxKind::information);
    return {.rows = std::move(summary.rows),
            .variables = {{"lcMonthsec", paddedCode(request.month)},
                          {"xBeginno", paddedCode(request.firstPartner)},
                          {"xEndno", paddedCode(request.lastPartner)},
                          {"llChkbox1", request.leavesOutLater},
                          {"llChkbox2", request.keepsSettled},
                          {"llChkbox3", request.withAdvances}}};
}

// The boxes are tied to the run by their columns: `customerSummary` reads the month, the customer
// range and list and the three checks by these same columns, so change both together.
ReportKind summaryReport() {
    return {
        .caption = "客戶應收對帳總表",
        .criteria = rows({
            {monthBox(outp::monthsec, "對帳月份")},
            {range(key(ctm::ctmno, "客戶代號 從", refer::customer).tip(customerTip))},
            {dataGroupBox()},
            {check(leavesOutLater, "排除下期未收")},
            {check(keepsSettled, "加入本期已沖")},
            {check(withAdvances, "加印預收餘額")},
            {masterdata::customerList(ctm::ctmno)},
            {shortcutMenuButton("ctmpay")},
        }),
        .layout = "rptctmde1",
        .run = customerSummary,
        .printsEmpty = true,
    };
}

} // namespace

void registerSummary(FormRegistry& forms) {
    forms.add("ptctmde", summaryReport);
}

} // namespace qnvex::accounts
