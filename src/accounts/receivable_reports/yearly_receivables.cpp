// 業務客戶年應收帳: what each customer of each salesperson came to owe in each month of up to a year, its slips less
// its returns in home currency, and what of it is still open.

#include "accounts/receivable_reports/home_amounts.h"
#include "accounts/receivable_reports/period_reports.h"
#include "accounts/refusals.h"
#include "core/calendar/calendar.h"
#include "core/output/gathering.h"
#include "core/session/refusal.h"
#include "framework/forms.h"
#include "masterdata/partners/boxes.h"
#include "masterdata/references.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"

namespace qnvex::accounts {
namespace {

// Both the number of month columns and the longest period in months.
constexpr int months = 12;
constexpr auto salesperson = textColumn("salesno", 10);
constexpr auto customer = textColumn("ctmno", 10);
constexpr auto customerName = textColumn("ctmname", 50);
constexpr auto yearTotal = numberColumn("total", 16, 4);
constexpr auto stillOpen = numberColumn("unpaid", 16, 4);

// The name is made from the number, m1 to m12, so add can build the same column again to reach a
// document's cell.
ColumnDef monthColumn(int month) {
    return numberColumn(QString("m%1").arg(month), 16, 4);
}

Report yearlyReceivables(Session& session, const Criteria& criteria) {
    const Date first = criteria[outp::tradedate];
    Date last = criteria.end(outp::tradedate);
    if (first.isEmpty())
        throw Refusal(refusals::startDateMissing);
    // A start alone takes twelve months: 2024-01-01 gives 2024-12-31.
    if (last.isEmpty())
        last = first.addMonths(months).addDays(-1);
    // The end may come no later than the day before the start's date twelve months on: from
    // 2024-01-01, 2024-12-31 passes and 2025-01-01 is refused. An end before the start is refused
    // with the same words.
    if (last < first || last >= first.addMonths(months))
        throw Refusal("期間不可超過十二個月");

    const trade::Ledger& ledger = trade::receivables();
    const HomeAmounts home(session, ledger);
    // The documents are narrowed by customer code only; the salesperson's range reaches them
    // through the customers map, where add looks each document up.
    const Condition ofCustomers = criteria.range(ctm::ctmno) && criteria.range(ctm::salesno);
    // Customers, slips and returns are read within one transaction, which ends once the rows are
    // held in memory.
    Transaction reading(session.store, Transaction::Mode::read);
    std::map<QString, Row> customers;
    session.store.forEach(from(ctm::table).select({ctm::ctmno, ctm::ctmname, ctm::salesno}).where(ofCustomers),
                          [&](const Row& row) { customers.emplace(row[ctm::ctmno], row); });
    // Carried forward with history ticked, as the live ones, under the live table's name; the openings that the
    // carry-forward writes among the slips are never counted.
    // Only what the figures read of them.
    const auto documents = [&](const TableDef& table, const ColumnDef& date, const ColumnDef& group,
                               const Condition& counted, const std::vector<Selected>& taken) {
        const auto of = [&](Filed filed) {
            return from(filedIn(table, filed), table.name)
                .select(taken)
                .where(Term(date) >= first && Term(date) <= last &&
                       criteria.range(ctm::ctmno, Term(in(table.name, outp::ctmno))) &&
                       session.user.groups.admitting(group) && counted);
        };
        return gatherRows(session.store, criteria, of, {});
    };
    // Openings are left out by a condition on the slips alone; the returns are given an empty one.
    const WorkTable slips = documents(outp::table, outp::tradedate, outp::dtgno, openingsLeftOut(outp::hmark),
                                      {outp::ctmno, outp::tradedate, outp::tamount, outp::otamount, outp::moneypay,
                                       outp::discount, outp::exrate, outp::tax, outp::otax, outp::taxmark});
    // Returns go through add like slips, which reads their customer and date by the outp columns,
    // so both selections must carry ctmno and tradedate. The paymark tells below whether a return
    // is still open.
    const WorkTable returns = documents(
        outback::table, outback::tradedate, outback::dtgno, {},
        {outback::ctmno, outback::tradedate, outback::tamount, outback::otamount, outback::exrate, outback::paymark});
    reading.commit();

    std::vector<ColumnDef> columns{salesperson, customer, customerName};
    for (int month = 1; month <= months; ++month)
        columns.push_back(monthColumn(month));
    columns.insert(columns.end(), {yearTotal, stillOpen});
    WorkTable rows(columns);
    // Customer code to the index of its row in rows.
    std::map<QString, int> places;
    // Puts one document into its customer's row: the amount owed into the month and the year's
    // total, the open part into the last column. Returns pass negative amounts.
    const auto add = [&](const Row& document, const Decimal& owed, const Decimal& open) {
        const auto found = customers.find(document[outp::ctmno]);
        // A customer not on file, or of another salesperson, is not listed.
        if (found == customers.end())
            return;
        // The size before the append is the index the new row will get, so a new place must be
        // followed by its append at once. Customers without documents get no row.
        const auto [place, isNew] = places.try_emplace(found->first, rows.size());
        if (isNew)
            rows.append()
                .set(salesperson, found->second[ctm::salesno])
                .set(customer, found->first)
                .set(customerName, found->second[ctm::ctmname]);
        Row& row = rows[place->second];
        const Date day = document[outp::tradedate];
        // Calendar months from the start's month, which is 1; the day does not count. With a start
        // of 2024-04-01, a slip of 2025-01-20 gives 12 + 1 - 4 + 1 = 10.
        const int month = (day.year() - first.year()) * 12 + day.month() - first.month() + 1;
        const ColumnDef column = monthColumn(month);
        row.setValue(column.name, row.value(column.name).toDecimal() + owed);
        row.set(yearTotal, row[yearTotal] + owed).set(stillOpen, row[stillOpen] + open);
    };
    for (const Row& slip : slips)
        add(slip, home.of(slip).total, home.unpaid(slip));
    // A return lowers what is owed; until a write-off offsets it, it lowers what is open too.
    for (const Row& returned : returns) {
        // A return of 300 with paymark 1 takes 300 off both owed and open; with another paymark it
        // takes 300 off owed and nothing off open.
        const Decimal whole = home.whole(returned);
        add(returned, -whole, returned[outback::paymark] == 1 ? -whole : Decimal());
    }
    // Sorting moves the rows and makes the indexes in places stale, so it must follow the last
    // add.
    rows.sort({salesperson, customer});

    std::map<QString, Value> variables;
    for (int month = 1; month <= months; ++month) {
        const Date start = first.addMonths(month - 1);
        // All twelve headings are set, those of months starting after the end as empty text: for
        // 2024-01-01 to 2024-03-31, cM4 to cM12 are empty.
        variables[QString("cM%1").arg(month)] = start > last ? QString() : monthHeading(start, session.dateStyle());
    }
    return {.rows = std::move(rows), .variables = std::move(variables)};
}

/// This year, at first.
Range yearRange() {
    Range dates = range(outp::tradedate, "應收期間 從", Prefill::nothing);
    // Gives a function of the session, so the year comes from the session's today when the box is
    // filled and not from when the form was described.
    const auto yearOf = [](int month, int day) {
        return [month, day](Session& session) { return Value(Date(session.today().year(), month, day)); };
    };
    dates.from = std::move(dates.from).initially(yearOf(1, 1));
    dates.to = std::move(dates.to).initially(yearOf(12, 31));
    return dates;
}

// The boxes must stand on the columns that yearlyReceivables reads back: outp::tradedate,
// ctm::salesno and ctm::ctmno. The one date range serves slips and returns alike.
ReportKind yearlyReport() {
    return {
        .caption = "業務客戶年應收帳",
        .criteria = rows({
            {yearRange()},
            {label("期間最長十二個月，每月一欄；只填起始日期時計算十二個月。")},
            {range(ctm::salesno, "業務代號 從", refer::salesperson)},
            {masterdata::customerRange(ctm::ctmno)},
            {beside({historyBox("參考歷史銷貨"), dataGroupBox()})},
        }),
        .layout = "rppcytot",
        .run = yearlyReceivables,
        .whenEmpty = {BoxKind::stop, refusals::noSuchData},
    };
}

} // namespace

void registerYearlyReceivables(FormRegistry& forms) {
    forms.add("pcytot", yearlyReport);
}

} // namespace qnvex::accounts
