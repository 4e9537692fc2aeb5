/*
 * Opens the invoice number books, numbers slips from them, voids spoilt numbers and makes
 * allowances for returned goods. A book is found by a name worked out from a date, so opening and
 * use agree only because both go through bookOf. The books have to be opened before any number is
 * drawn, and slips have to be invoiced before their returns, since a return whose slip has no
 * invoice gets no allowance.
 */
#include "sample/invoicing.h"

#include "core/settings/variables.h"
#include "schema/tables/badrecp.h"
#include "schema/tables/company.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/recpseq.h"
#include "trade/invoices/allowance.h"
#include "trade/invoices/invoices.h"
#include "trade/saving/save.h"

namespace qnvex::sample {
namespace {

const QString companyCode = "QH";

/// Invoices run in periods of two months, from January.
Date periodOf(Date date) {
    // Odd months stay and even ones step back by one: 15 March and 20 April both give 1 March.
    // Going to the first of the month beforehand keeps the day out of the reckoning.
    return date.firstOfMonth().addMonths(-((date.month() - 1) % 2));
}

QString bookOf(Session& session, Date date) {
    return "Q" + trade::invoices::monthOf(periodOf(date), session.dateStyle());
}

} // namespace

// The company row carries the titleno that the books and the allowances refer to.
void openInvoiceBooks(Session& session, Date first, Date last) {
    const QString title = session.settings[setting::companyTitle];
    session.store.insert(company::table, Row(company::table)
                                             .set(company::titleno, companyCode)
                                             .set(company::datadate, first)
                                             .set(company::titlename, title)
                                             .set(company::addresss, session.settings[setting::companyAddress])
                                             .set(company::tel1, session.settings[setting::companyTelephone])
                                             .set(company::fax1, session.settings[setting::companyFax])
                                             .set(company::idno, "24536806")
                                             .set(company::chkrpno, 1)
                                             .set(company::recpform, 1));
    const DateStyle style = session.dateStyle();
    // Starts at the period that holds the first date, which may begin before it. From 10 February
    // to 5 May it opens the books of January, March and May.
    for (Date period = periodOf(first); period <= last; period = period.addMonths(2)) {
        // Year times six plus half the month, rounded down, rises by one with each period, also
        // across the new year: November 2024 gives 12149 and the letters QH, January 2025 gives
        // 12150 and QI. The letters repeat after 26 periods.
        const QString letters = QString("Q") + QChar(u'A' + (period.year() * 6 + period.month() / 2) % 26);
        session.store.insert(recpseq::table,
                             Row(recpseq::table)
                                 .set(recpseq::tradeno, bookOf(session, period))
                                 .set(recpseq::datadate, period.addDays(-10))
                                 .set(recpseq::titleno, companyCode)
                                 .set(recpseq::brecpmoth, trade::invoices::monthOf(period, style))
                                 .set(recpseq::erecpmoth, trade::invoices::monthOf(period.addMonths(1), style))
                                 .set(recpseq::rphead3, letters)
                                 .set(recpseq::init3, "10000001")
                                 .set(recpseq::final3, "10099999")
                                 .set(recpseq::rfixmark, 1));
    }
}

// Numbers are drawn in the order of the list, so slips of one period should come sorted by date if
// their numbers are to rise with it.
void invoiceSlips(Session& session, const std::vector<std::pair<QString, Date>>& slips) {
    for (const auto& [slip, date] : slips)
        trade::invoices::issue(
            session,
            {.book = bookOf(session, date), .slip = slip, .date = date, .onUsed = trade::invoices::OnUsed::passOver});
}

void spoilForms(Session& session, int forms) {
    const Date yesterday = session.today().addDays(-1);
    auto book = trade::invoices::bookOf(session.store, bookOf(session, yesterday));
    if (!book)
        return;
    // The voids and the book's counter are committed together, so the book does not pass a number
    // that the register lacks.
    Transaction transaction(session.store);
    Row spoilt(badrecp::table);
    spoilt.set(badrecp::datadate, yesterday).set(badrecp::rem, "印表機卡紙");
    for (int form = 0; form < forms; ++form) {
        // An empty result ends the run early, so fewer than the requested forms may be voided.
        const QString counter = trade::invoices::nextNumber(*book, trade::invoices::Range::triplicate);
        if (counter.isEmpty())
            break;
        session.store.insert(badrecp::table, spoilt.set(badrecp::recpno, (*book)[recpseq::rphead3] + counter));
        session.store.update(recpseq::table, {{recpseq::nowcount3, counter}},
                             recpseq::tradeno == (*book)[recpseq::tradeno]);
        // The next number is worked out from this row in memory, not from the store. Without this
        // step each pass would draw the same number again.
        book->set(recpseq::nowcount3, counter);
    }
    transaction.commit();
}

void allowReturns(Session& session, const std::vector<std::pair<QString, Date>>& returns) {
    const trade::DocumentKind kind = trade::invoices::allowanceKind();
    for (const auto& [returned, date] : returns) {
        // Goes from the return to the slip it came from, and from there to the slip's invoice
        // number.
        const QString slip =
            session.store.value(outback::otradeno, from(outback::table).where(outback::tradeno == returned));
        if (session.store.value(outp::recpno, from(outp::table).where(outp::tradeno == slip)).isEmpty())
            continue;
        const auto taken = trade::invoices::returnForAllowance(session.store, returned);
        trade::Document allowance{Row(obrecp::table)
                                      .set(obrecp::datadate, date)
                                      .set(obrecp::ctmno, taken.customer)
                                      .set(obrecp::titleno, companyCode)
                                      .set(obrecp::datatype, int(trade::invoices::AllowanceType::returned))};
        allowance.lines = {taken.lines.begin(), taken.lines.end()};
        trade::save(session, kind, allowance);
    }
}

} // namespace qnvex::sample
