// The invoices issued over a period, on slips and in the register of invoices written elsewhere, with the allowances
// and returns that lower them, by company title and invoice kind.

#include "core/output/gathering.h"
#include "core/session/refusals.h"
#include "framework/forms.h"
#include "invoices/period_list/period_list.h"
#include "masterdata/partners/boxes.h"
#include "schema/catalogue.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/outrecp.h"
#include "trade/amounts/totals.h"
#include "trade/invoices/allowance.h"
#include "trade/invoices/deductions.h"

namespace qnvex::invoices {
namespace {

using trade::invoices::Deduction;

constexpr auto leavesOutVoided = logicalColumn("novoid");
/// 1 an invoice, 2 an allowance, 3 a return.
constexpr auto rowKind = integerColumn("rowkind");
// The slip number for an invoice on a slip, the register's tradeno for one written elsewhere, and
// the deduction's own document for an allowance or return.
constexpr auto document = textColumn("docno", 10);

const Reference companies{company::titleno, "seekcompany"};

// Gathers invoices from slips and from the register into one table under the register's columns.
// The rows come back unsorted, and some may have a blank company: the caller fills that in and
// only then applies the company range.
WorkTable issuedInvoices(Session& session, const Criteria& criteria) {
    const Date first = criteria[outp::tradedate], last = criteria.end(outp::tradedate);
    // The company range is left out here on purpose, since a slip with a blank company would be
    // judged before it is given one.
    Condition wanted = criteria.between(outp::tradedate) && criteria.range(outp::ctmno) && outp::recpno != "" &&
                       session.user.groups.admitting(outp::dtgno);
    if (criteria[leavesOutVoided])
        wanted &= outp::outmark != 1;
    // Reads slip heads without their lines, as this list shows totals only. The left join keeps a
    // slip whose customer has no record; its name is then blank.
    const auto slipsOf = [&](Filed filed) {
        return from(filedIn(outp::table, filed), "outp")
            .leftJoin(ctm::table, ctm::ctmno == outp::ctmno)
            .select({outp::recpno,
                     outp::tradedate,
                     outp::tradeno,
                     outp::ctmno,
                     ctm::ctmname,
                     outp::idno,
                     {customerTaxId, ctm::idno},
                     outp::titleno,
                     outp::taxmark,
                     outp::amount,
                     outp::tax,
                     outp::tamount,
                     outp::taxamount,
                     outp::taxamount0,
                     outp::outmark})
            .where(wanted && openingsLeftOut(outp::hmark));
    };
    WorkTable slips = gatherRows(session.store, criteria, slipsOf, {outp::recpno}).widened({untaxed});
    const int decimals = session.decimals().amount;
    // These are mostly the register's own columns, so that its rows can be appended whole further
    // down, while slips are copied across field by field.
    WorkTable rows({rowKind, outrecp::recpno, outrecp::recpdate, document, outrecp::ctmno, ctm::ctmname, outrecp::idno,
                    outrecp::titleno, outrecp::taxmark, outrecp::amount, outrecp::tax, outrecp::tamount,
                    outrecp::outmark});
    for (Row& slip : slips) {
        // A duplicate invoice is listed by its amount before tax and the tax within, as its allowances are.
        if (trade::taxTypeOf(slip) == trade::TaxType::included) {
            // The tax has to be separated first, because the amount is derived from it. A total of
            // 1050 with 50 of tax within gives an amount of 1000, and the total stays 1050.
            separateContainedTax(session, slip, decimals);
            slip.set(outp::amount, slip[outp::tamount] - slip[outp::tax]);
        }
        rows.append()
            .set(rowKind, 1)
            .set(outrecp::recpno, slip[outp::recpno])
            .set(outrecp::recpdate, slip[outp::tradedate])
            .set(document, slip[outp::tradeno])
            .set(outrecp::ctmno, slip[outp::ctmno])
            .set(ctm::ctmname, slip[ctm::ctmname])
            .set(outrecp::idno, buyersTaxId(slip).left(outrecp::idno.width))
            .set(outrecp::titleno, slip[outp::titleno])
            .set(outrecp::taxmark, slip[outp::taxmark])
            .set(outrecp::amount, slip[outp::amount])
            .set(outrecp::tax, slip[outp::tax])
            .set(outrecp::tamount, slip[outp::tamount])
            .set(outrecp::outmark, slip[outp::outmark]);
    }
    // The invoices written elsewhere have no data group, and are the firm's as a whole.
    Condition registered = within(outrecp::recpdate, first, last) && criteria.range(outp::ctmno, outrecp::ctmno);
    // The register marks voided invoices in a column of its own, so the choice is applied a second
    // time.
    if (criteria[leavesOutVoided])
        registered &= outrecp::outmark != 1;
    // Appending the row carries over the columns that both tables share; the three set here are
    // those that the register lacks or holds under another column.
    for (const Row& invoice : session.store.fetch(from(outrecp::table).where(registered)))
        rows.append(invoice)
            .set(rowKind, 1)
            .set(document, invoice[outrecp::tradeno])
            .set(ctm::ctmname, invoice[outrecp::ctmname]);
    return rows;
}

/// The first day, or the last, of what the list shows: the invoices on slips, live or carried forward, and in the
/// register, and the returns and allowances that lower them, which may come after the last invoice.
Value shownBound(Session& session, bool isEnd) {
    // Stays blank until a dated row is found.
    Date bound;
    // Takes the extreme date of one table by sorting on it, descending for the last day, and
    // reading one row. Undated rows are excluded so that a blank is not taken for a bound. The
    // alias is the table name of the column, so the same column serves the carried forward table
    // too.
    const auto reach = [&](const TableDef& table, const Column<Date>& date) {
        const auto found =
            session.store.first(from(table, date.table).select({date}).where(date != Date()).orderBy({{date, isEnd}}));
        if (!found)
            return;
        const Date day = (*found)[date];
        // With the 5th held and the 3rd found, a search for the first day moves to the 3rd, and
        // one for the last day keeps the 5th.
        if (bound.isEmpty() || (isEnd ? bound < day : day < bound))
            bound = day;
    };
    // The flag tells which tables are also read as carried forward; the other two are read live
    // only.
    for (const auto& [date, carried] : {std::pair<Column<Date>, bool>{outp::tradedate, true},
                                        {outrecp::recpdate, false},
                                        {obrecp::datadate, false},
                                        {outback::tradedate, true}}) {
        const TableDef& live = tableOf(date);
        reach(live, date);
        if (carried)
            reach(filedIn(live, Filed::carriedForward), date);
    }
    // Blank when none of the tables has a dated row.
    return bound;
}

// Invoices come first, then the deductions as negative rows. After that the order of steps
// matters: blank companies are filled in, the company range is applied, missing customer names are
// looked up by row position, and the rows are sorted last.
Report issuedList(Session& session, const Criteria& criteria) {
    WorkTable rows = issuedInvoices(session, criteria);
    const Date first = criteria[outp::tradedate], last = criteria.end(outp::tradedate);
    const DataGroups& groups = session.user.groups;
    const Decimals decimals = session.decimals();
    // The range test for values already in memory: both ends count as inside and a blank end is
    // open. From "B01" with no upper end, "B01" and "C05" pass and "A99" does not. A blank code
    // passes only where the lower end is blank.
    const auto inRange = [&](const Column<QString>& column, const QString& code) {
        const QString from = criteria[column], to = criteria.end(column);
        return (from.isEmpty() || from <= code) && (to.isEmpty() || code <= to);
    };
    // Lowered by what the one rule of the period lists counts against invoices, negated.
    for (const Deduction& deduction :
         trade::invoices::deductionsOf(session.store, first, last, decimals.amount, criteria.filings())) {
        // A deduction without a data group is shown to every user, as the invoices of the register
        // are; one with a group needs the user's admission to it.
        if (!inRange(outp::ctmno, deduction.customer) ||
            (!deduction.group.isEmpty() && !groups.admits(deduction.group)))
            continue;
        // The kind is stored as its number, so the values of the enumeration must agree with those
        // of rowKind. An allowance of 200 with tax of 10 becomes -200, -10 and -210, which brings
        // an invoice of 1050 down to 840 in a sum. The customer's name is left blank for the
        // lookup below.
        rows.append()
            .set(rowKind, int(deduction.kind))
            .set(outrecp::recpno, deduction.invoice)
            .set(outrecp::recpdate, deduction.date)
            .set(document, deduction.document)
            .set(outrecp::ctmno, deduction.customer)
            .set(outrecp::titleno, deduction.title)
            .set(outrecp::taxmark, deduction.taxmark)
            .set(outrecp::amount, -deduction.amount)
            .set(outrecp::tax, -deduction.tax)
            .set(outrecp::tamount, -(deduction.amount + deduction.tax));
    }
    // Invoices and what lowers them are listed under one company by the rule that the allowances follow, and chosen
    // by it.
    const QString untitled = trade::invoices::companyOf(session.store, {});
    // Must come before the range test, which would otherwise judge these rows by a blank code.
    for (Row& row : rows)
        if (row[outrecp::titleno].trimmed().isEmpty())
            row.set(outrecp::titleno, untitled);
    // The criterion is kept under the slip's column, while the rows hold the company under the
    // register's.
    rows.removeIf([&](const Row& row) { return !inRange(outp::titleno, row[outrecp::titleno]); });
    // The customers that the rows do not name, those of the allowances and returns, are named by one question.
    std::map<QString, std::vector<int>> unnamed;
    // Notes positions in the table, so rows may be neither removed nor reordered until the names
    // are set. One customer may have several rows, and a row without a customer code is passed
    // over.
    for (int place = 0; place < rows.size(); ++place)
        if (const Row& row = rows[place]; row[ctm::ctmname].isEmpty() && !row[outrecp::ctmno].isEmpty())
            unnamed[row[outrecp::ctmno]].push_back(place);
    // Without unnamed rows the customer table is not queried at all.
    if (!unnamed.empty()) {
        QStringList codes;
        for (const auto& [code, places] : unnamed)
            codes << code;
        session.store.forEach(from(ctm::table).select({ctm::ctmno, ctm::ctmname}).where(oneOf(ctm::ctmno, codes)),
                              [&](const Row& customer) {
                                  // A code that comes back spelt differently from the one asked
                                  // for is skipped. A customer without a record leaves its rows
                                  // unnamed.
                                  if (const auto found = unnamed.find(customer[ctm::ctmno]); found != unnamed.end())
                                      for (const int place : found->second)
                                          rows[place].set(ctm::ctmname, customer[ctm::ctmname]);
                              });
    }
    // Within a company and tax mark, invoices come first, then allowances, then returns, each by
    // invoice number and document.
    rows.sort({{outrecp::titleno}, {outrecp::taxmark}, {rowKind}, {outrecp::recpno}, {document}});
    return {.rows = std::move(rows),
            .variables = {{"dBdate", first},
                          {"dEdate", last},
                          {"cBtitleno", criteria[outp::titleno]},
                          {"cEtitleno", criteria.end(outp::titleno)},
                          {"cBctmno", criteria[outp::ctmno]},
                          {"cEctmno", criteria.end(outp::ctmno)},
                          {"lHistory", criteria.historyTicked()},
                          {"lNovoid", bool(criteria[leavesOutVoided])}}};
}

// The date fields start at the earliest and latest dates in the store, worked out from the session
// by shownBound, so that the untouched form spans everything on file.
ReportKind issuedInvoiceList() {
    Range dates = range(outp::tradedate, "發票日期 從", Prefill::nothing);
    dates.from = std::move(dates.from).initially([](Session& session) { return shownBound(session, false); });
    dates.to = std::move(dates.to).initially([](Session& session) { return shownBound(session, true); });
    // From the first company on, blank included.
    Range titles = range(outp::titleno, "公司代號 從", companies);
    // A blank lower end leaves the range open below, as inRange reads it.
    titles.from = std::move(titles.from).initially(QString());
    return {
        .caption = "期間發票開立明細",
        .criteria = rows({
            {dates},
            {titles},
            {masterdata::customerRange(outp::ctmno)},
            {beside({historyBox("參考歷史銷貨"), check(leavesOutVoided, "排除發票作廢")})},
            {dataGroupBox()},
        }),
        .layout = "rpoutrecp2",
        .run = issuedList,
        .whenEmpty = {BoxKind::information, refusals::noSuchData},
    };
}

} // namespace

// The function is registered, not its result, so the form's description is made when it is called.
void registerIssuedList(FormRegistry& forms) {
    forms.add("poutrecp2", issuedInvoiceList);
}

} // namespace qnvex::invoices
