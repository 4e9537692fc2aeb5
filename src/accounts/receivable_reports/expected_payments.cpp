// 期間預估應收明細表 and 期間預估應付明細: the slips still open whose money is expected within a period, on the day the
// slip expects it or, where it names none, on the day that its partner's terms give, in home currency.

#include "accounts/receivable_reports/home_amounts.h"
#include "accounts/receivable_reports/period_reports.h"
#include "accounts/refusals.h"
#include "framework/forms.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/tables/sup.h"
#include "trade/settlement/terms.h"

namespace qnvex::accounts {
namespace {

constexpr auto dueDate = dateColumn("duedate");
constexpr auto partnerCode = textColumn("partno", 10);
constexpr auto partnerName = textColumn("partname", 50);
constexpr auto total = numberColumn("total", 16, 4);
constexpr auto settled = numberColumn("settled", 16, 4);
constexpr auto open = numberColumn("unpaid", 16, 4);

/// The report of a side of the money: whose payments are expected, and how they are shown.
struct ExpectedReport {
    const trade::Ledger& ledger;
    const char* caption;
    const char* partnerCaption;
    Reference partners;
    /// The slip's own expected day, where the side keeps one.
    std::optional<Column<Date>> expected;
    const char* layout;
};

/// `days` after the slip, or with monthly terms after the closing day that follows it, as the partner's terms say.
Date byTerms(const Row& partner, Date slipDate) {
    constexpr int monthly = 2;
    return trade::getprepay(partner[ctm::debtday], slipDate, partner[ctm::payday], partner[ctm::paytype] == monthly);
}

Report expectedPayments(Session& session, const Criteria& criteria, const ExpectedReport& side) {
    const trade::Ledger& ledger = side.ledger;
    const Date first = criteria[dueDate], last = criteria.end(dueDate);
    const Column<QString> partner = ledger.of(ledger.slips, ledger.partner);
    const HomeAmounts home(session, ledger);
    // A firm has a hundred thousand slips, most of them settled: only those that may be open are read.
    Condition wanted = criteria.range(ledger.partner, Term(partner)) && home.mayBeUnpaid(ledger);
    if (const ColumnDef* group = ledger.slips.column("dtgno"))
        wanted &= session.user.groups.admitting(*group);
    // Nor is a column read that the figures and the list do not take: a column far along a slip costs every row.
    std::vector<Selected> read;
    std::vector<ColumnDef> columns{outp::tradeno,  outp::tradedate, ledger.partner, outp::tamount,
                                   outp::otamount, outp::moneypay,  outp::discount, outp::exrate,
                                   outp::tax,      outp::otax,      outp::taxmark};
    if (side.expected)
        columns.push_back(*side.expected);
    for (const ColumnDef& column : columns)
        if (const ColumnDef* own = ledger.slips.column(column.name))
            read.emplace_back(*own);
    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable slips = session.store.fetch(from(ledger.slips).select(read).where(wanted));
    std::vector<Selected> terms;
    for (const ColumnDef& column : {ColumnDef(ledger.partner), ColumnDef(ledger.partnerName), ColumnDef(ctm::debtday),
                                    ColumnDef(ctm::payday), ColumnDef(ctm::paytype)})
        if (const ColumnDef* own = ledger.partners.column(column.name))
            terms.emplace_back(*own);
    std::map<QString, Row> partners;
    session.store.forEach(from(ledger.partners).select(terms).where(criteria.range(ledger.partner)),
                          [&](const Row& row) { partners.emplace(ledger.partnerOf(row), row); });
    reading.commit();

    WorkTable rows({dueDate, outp::tradeno, outp::tradedate, partnerCode, partnerName, total, settled, open});
    for (const Row& slip : slips) {
        const Decimal unpaid = home.unpaid(slip);
        if (unpaid.isZero())
            continue;
        const auto found = partners.find(ledger.partnerOf(slip));
        Date due = side.expected ? slip[*side.expected] : Date();
        if (due.isEmpty())
            due = found == partners.end() ? slip[outp::tradedate] : byTerms(found->second, slip[outp::tradedate]);
        if (due < first || (!last.isEmpty() && due > last))
            continue;
        const Valued valued = home.of(slip);
        rows.append()
            .set(dueDate, due)
            .set(outp::tradeno, slip[outp::tradeno])
            .set(outp::tradedate, slip[outp::tradedate])
            .set(partnerCode, ledger.partnerOf(slip))
            .set(partnerName,
                 found == partners.end() ? QString() : found->second.value(ledger.partnerName.name).toText())
            .set(total, valued.total)
            .set(settled, valued.received + valued.discount)
            .set(open, unpaid);
    }
    rows.sort({dueDate, partnerCode, outp::tradeno});
    return {.rows = std::move(rows), .variables = {{"cPartner", QString(side.partnerCaption)}}};
}

ReportKind expectedReport(const ExpectedReport& side) {
    return {
        .caption = side.caption,
        .criteria = rows({
            {range(dueDate, "預計日期 從", Prefill::thisMonth)},
            {range(side.ledger.partner, QString(side.partnerCaption) + "代號 從", side.partners)},
            {dataGroupBox()},
        }),
        .layout = side.layout,
        .run = [side](Session& session, const Criteria& criteria) { return expectedPayments(session, criteria, side); },
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

void registerExpectedPayments(FormRegistry& forms) {
    forms.add("preceivei", [] {
        return expectedReport(
            {trade::receivables(), "期間預估應收明細表", "客戶", refer::customer, outp::paymdate, "rppreceivei"});
    });
    forms.add("preceiveo", [] {
        return expectedReport(
            {trade::payables(), "期間預估應付明細", "廠商", refer::supplier, std::nullopt, "rppreceiveo"});
    });
}

} // namespace qnvex::accounts
