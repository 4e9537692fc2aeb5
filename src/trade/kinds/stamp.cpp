/*
 * Fills the blanks in the header of a sales slip or return before it is saved, and leaves what is
 * already there as it is. Both go through stampSale(), which reads the customer once and hands the
 * row on, so that a new slip's due dates need no second read. stampAsks() and stampedCurrency()
 * tell beforehand what that stamping will read and which currency it will set, so they must change
 * together with it.
 */
#include "trade/kinds/stamp.h"

#include "core/calendar/accounts_month.h"
#include "core/lookup/lookup.h"
#include "core/settings/data_groups.h"
#include "core/settings/operation.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "trade/document/columns.h"
#include "trade/settlement/terms.h"

#include <QTime>

namespace qnvex::trade {
namespace {

Query customerOf(const Row& header) {
    return from(ctm::table).where(ctm::ctmno == header[outp::ctmno]);
}

/// Both tables name these columns alike. The customer's row, as it read it.
Row stampSale(Session& session, Document& sale, bool monthByClosingDay) {
    Row& header = sale.header;
    const Row customer = session.store.firstOrBlank(customerOf(header));
    // Only a new document takes the customer's defaults; a field cleared in a later edit stays
    // blank.
    if (sale.isNew() && !customer[ctm::ctmno].isEmpty()) {
        for (const ColumnDef& column : {ctm::salesno, ctm::deptno, ctm::addresss})
            if (header.value(column.name).isBlank())
                header.set(column, customer.value(column.name));
    }
    if (sale.isNew() && header[outp::tradetime].isEmpty())
        header.set(outp::tradetime, QTime::currentTime().toString("hh:mm"));
    // A new document of no currency is in the home currency, at a rate of 1, as its form starts one.
    if (const auto currency = stampedCurrency(session, sale)) {
        header.set(outp::curtype, *currency);
        // A rate that was already typed is kept.
        if (header[outp::exrate].isZero())
            header.set(outp::exrate, 1);
    }
    // Comes after the customer's `salesno` is filled in, since the keyer's group may be looked up
    // by it.
    stampKeyer(session, header);
    // A month already set stays, even where the date has changed since.
    if (header[outp::monthsec].trimmed().isEmpty())
        header.set(outp::monthsec,
                   getdebtm(session, monthByClosingDay ? int(customer[ctm::debtday]) : 0, header[outp::tradedate]));
    return customer;
}

void stampDueDates(Session& session, Row& header, const Row& customer) {
    if (customer[ctm::ctmno].isEmpty())
        return;
    const DueDates due = dueDatesOf(session, customer, header[outp::tradedate]);
    // Each date is filled on its own, so one typed by hand does not stop the other.
    if (header[outp::paymdate].isEmpty())
        header.set(outp::paymdate, due.payment);
    if (header[outp::pcashdate].trimmed().isEmpty())
        header.set(outp::pcashdate, due.cashing);
}

} // namespace

std::optional<QString> stampedCurrency(const Session& session, const Document& sale) {
    if (sale.isNew() && sale.header[outp::curtype].trimmed().isEmpty())
        return session.settings[setting::homeCurrency];
    return std::nullopt;
}

ReadsAhead::Reads stampAsks(const Document& sale) {
    return {{customerOf(sale.header), Store::Asked::first}};
}

DueDates dueDatesOf(Session& session, const Row& customer, Date delivered) {
    // Any `paytype` but 1 counts as monthly, a blank one included.
    const bool monthly = customer[ctm::paytype] != 1;
    if (delivered.isEmpty())
        delivered = session.today();
    const auto due = [&](int days) { return getprepay(customer[ctm::debtday], delivered, days, monthly); };
    return {due(int(customer[ctm::paymday].toInt())), session.format(due(customer[ctm::payday]))};
}

void stampKeyer(Session& session, Row& header) {
    if (header[common::erpuser].isEmpty())
        header.set(common::erpuser, session.user.code);
    // A typed group wins, then the salesperson's where the setting asks for it; if that lookup
    // finds none, the user's own group follows.
    if (header[common::dtgno].isEmpty() && session.settings[setting::groupFollowsSalesperson])
        header.set(common::dtgno, getfldname(session.store, sales::dtgno, sales::salesno, header[common::salesno]));
    if (header[common::dtgno].isEmpty())
        header.set(common::dtgno, session.user.group);
}

void stampSlip(Session& session, Document& slip) {
    const Row customer = stampSale(session, slip, true);
    // The customer that the slip names now, which stampSale() does not change.
    if (slip.isNew())
        stampDueDates(session, slip.header, customer);
}

void stampReturn(Session& session, Document& back) {
    stampSale(session, back, session.settings[setting::returnMonthByClosingDay]);
}

} // namespace qnvex::trade
