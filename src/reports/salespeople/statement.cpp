// For each salesperson of a range, the statement of one accounts month: the balance brought forward, the month's
// sales lines and its returns not yet offset, and the month's totals.

#include "masterdata/references.h"
#include "reports/salespeople/kinds.h"
#include "reports/shared/sales_lines.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "trade/amounts/totals.h"
#include "trade/refusals.h"
#include "trade/settlement/settlement.h"

namespace qnvex::reports {
namespace {

using trade::rateOf;

/// The mark that return lines carry in `clsmark`.
const QString returnMark = "a";

// The first ten characters without padding, the form in which the month is compared with
// `monthsec` in the queries. It is padded back to ten only for the printed `lcMonthsec`.
QString monthOf(const Criteria& criteria) {
    return criteria[outp::monthsec].left(10).trimmed();
}

/// The document's own columns beside each of its lines.
const std::vector<ColumnDef> headerColumns{outp::clsmark, outp::salesno,  outp::monthsec, outp::tax,   outp::taxmark,
                                           outp::tamount, outp::moneypay, outp::discount, outp::amount};

// Serves sales lines and return lines alike: the caller names the two tables and their linking
// columns, and the result has the same header names either way, so addDocumentTotals() reads both.
WorkTable linesOf(Session& session, const TableDef& lines, const TableDef& documents, const ColumnDef& lineNumber,
                  const ColumnDef& documentNumber, const ColumnDef& lineGroup, const Condition& wanted) {
    std::vector<Selected> header;
    for (ColumnDef column : headerColumns) {
        // The header columns are declared on the slips' table. Pointing each copy at the
        // documents' table makes a return bring its own tax and amount under the slips' names.
        column.table = documents.name;
        header.emplace_back(column);
    }
    return session.store.fetch(from(lines)
                                   .leftJoin(documents, Term(documentNumber) == Term(lineNumber))
                                   .alsoSelect(header)
                                   .where(wanted && inGroups(session, lineGroup)));
}

/// The month's totals over the documents of the lines, each counted once: a tax-included document split into its
/// amount and tax afresh, a return's negative.
void addDocumentTotals(const WorkTable& lines, bool returns, int decimals, Decimal& amount, Decimal& tax,
                       Decimal& paid) {
    // Every line carries its document's figures, so a slip of three lines would otherwise count
    // its amount three times.
    QSet<QString> seen;
    for (const Row& line : lines) {
        if (seen.contains(line[outp::tradeno]))
            continue;
        seen.insert(line[outp::tradeno]);
        Decimal net = line[outp::amount], levy = line[outp::tax];
        if (line[outp::taxmark] == int(trade::TaxType::included)) {
            net = trade::netOfIncluded(line[outp::tamount], 0);
            // The tax is the remainder, so the two parts add up to the document's total: if 1050
            // splits to a net of 1000, the tax is 50.
            levy = line[outp::tamount] - net;
        }
        const Decimal sign = returns ? -1 : 1;
        const Decimal rate = rateOf(line);
        // Each document is converted and rounded before it is added, so the total is a sum of
        // rounded figures and not a rounded sum.
        amount += (sign * net * rate).rounded(decimals);
        tax += (sign * levy * rate).rounded(decimals);
        // What was paid on a return counts as received, as on a slip.
        paid += ((line[outp::moneypay] + line[outp::discount]) * rate).rounded(decimals);
    }
}

// Makes the statement of the one salesperson in `step.part`. Without a sales or return line in the
// month there is no statement, even where earlier slips are still open.
std::optional<Report> statementFor(Session& session, const Criteria& criteria, const ReportSeries::Step& step) {
    const QString salesperson = step.part;
    const QString month = monthOf(criteria);
    const int decimals = session.decimals().amount;

    const Condition slipsOfSalesperson = outp::salesno == salesperson && inGroups(session, outp::dtgno);
    const std::vector<Selected> figures{outp::tamount, outp::moneypay, outp::discount, outp::exrate};
    // The balance brought forward: slips of the months before this one that are still open. The
    // months are compared as text, so they must be written in a form that sorts in time order.
    const WorkTable earlier = session.store.fetch(
        from(outp::table).select(figures).where(slipsOfSalesperson && outp::monthsec < month && stillOpen()));
    // Not limited to open slips, unlike the earlier ones; unpaidOf() takes from each what is still
    // owed.
    const WorkTable ofMonth =
        session.store.fetch(from(outp::table).select(figures).where(slipsOfSalesperson && outp::monthsec == month));
    // Shared by the returns' total and by their lines, so that both speak of the same returns.
    const Condition openReturns =
        outback::salesno == salesperson && outback::monthsec == month && outback::paymark == 1;
    const WorkTable returns = session.store.fetch(from(outback::table)
                                                      .select({outback::tamount, outback::exrate})
                                                      .where(openReturns && inGroups(session, outback::dtgno)));

    WorkTable sold = linesOf(session, opitem::table, outp::table, opitem::tradeno, outp::tradeno, opitem::dtgno,
                             outp::salesno == salesperson && outp::monthsec == month);
    WorkTable returned =
        linesOf(session, obitem::table, outback::table, obitem::tradeno, outback::tradeno, obitem::dtgno, openReturns);
    if (step.stopAsked() || (sold.empty() && returned.empty()))
        return {};

    // Both calls add to the same three sums. At a rate of 1, a slip of net 1000, tax 50 and 600
    // paid, with a return of net 200, tax 10 and nothing paid, gives 800, 40 and 600.
    Decimal amount, tax, paid;
    addDocumentTotals(sold, false, decimals, amount, tax, paid);
    addDocumentTotals(returned, true, decimals, amount, tax, paid);

    // Must come before the lines are joined: afterwards sales and returns share one table and this
    // mark tells them apart. It replaces whatever mark the return itself carried.
    for (Row& line : returned)
        line.set(outp::clsmark, returnMark);
    sold.append(returned);
    // Places the returns among the sales by date; the number then keeps the lines of one document
    // together within a day.
    sold.sort({SortKey(opitem::tradedate), SortKey(opitem::tradeno)});

    const Row person = session.store.firstOrBlank(from(sales::table).where(sales::salesno == salesperson));
    return Report{
        .rows = std::move(sold),
        .variables = {
            {"lcSalesno", salesperson},
            {"lcSalesname", person[sales::salesname]},
            {"lcMonthsec", month.leftJustified(10)},
            {"lnPredebt", homeSum(earlier, decimals, trade::unpaidOf)},
            {"lnPredent", homeSum(ofMonth, decimals, trade::unpaidOf)},
            {"lnPredent1", homeSum(returns, decimals, [](const Row& back) { return back[outback::tamount]; })},
            {"lnAmount", amount},
            {"lnTax", tax},
            {"lnTotpay", paid},
        }};
}

} // namespace

// The series takes its parts from salespeopleIn(), and statementFor() makes the report of each
// code.
ReportKind statementReport() {
    return {
        .caption = "客戶對帳單查詢列印",
        .criteria = rows({
            {monthBox(outp::monthsec, "對帳月份")},
            {range(sales::salesno, "業務代號 從", refer::salesperson)},
            {dataGroupBox()},
            {label("*此報表有含銷貨退回單資料")},
        }),
        .layout = "rpsalede",
        .series = ReportSeries{.parts = salespeopleIn, .report = statementFor},
        .whenEmpty = {BoxKind::information, refusals::nothingQueried},
    };
}

} // namespace qnvex::reports
