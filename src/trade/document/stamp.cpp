/*
 * Fills the blanks in the header of a slip or return and leaves typed values alone. Both go
 * through stampSale(), differing only in whether the customer's closing day decides the accounts
 * month.
 */
#include "trade/document/stamp.h"

#include "core/calendar/accounts_month.h"
#include "core/lookup/lookup.h"
#include "core/settings/data_groups.h"
#include "core/settings/operation.h"
#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "trade/document/columns.h"

#include <QTime>

namespace qnvex::trade {
namespace {

/// Both tables name these columns alike.
void stampSale(Session& session, Document& sale, bool monthByClosingDay) {
    Row& header = sale.header;
    const Row customer = session.store.firstOrBlank(from(ctm::table).where(ctm::ctmno == header[outp::ctmno]));
    // The customer's defaults are for new documents only, so a field emptied on a stored one stays
    // empty.
    if (sale.isNew() && !customer[ctm::ctmno].isEmpty()) {
        for (const ColumnDef& column : {ctm::salesno, ctm::deptno, ctm::addresss})
            if (header.value(column.name).isBlank())
                header.set(column, customer.value(column.name));
    }
    if (sale.isNew() && header[outp::tradetime].isEmpty())
        header.set(outp::tradetime, QTime::currentTime().toString("hh:mm"));
    // Comes after the customer's defaults, because the group may be looked up from the `salesno`
    // they fill in.
    stampKeyer(session, header);
    // A month already present stays even if the date changes; only a blank one is worked out.
    if (header[outp::monthsec].trimmed().isEmpty())
        header.set(outp::monthsec,
                   getdebtm(session, monthByClosingDay ? int(customer[ctm::debtday]) : 0, header[outp::tradedate]));
}

} // namespace

void stampKeyer(Session& session, Row& header) {
    if (header[common::erpuser].isEmpty())
        header.set(common::erpuser, session.user.code);
    if (header[common::dtgno].isEmpty() && session.settings[setting::groupFollowsSalesperson])
        header.set(common::dtgno, getfldname(session.store, sales::dtgno, sales::salesno, header[common::salesno]));
    // Last resort, reached also when the salesperson's lookup gave no group.
    if (header[common::dtgno].isEmpty())
        header.set(common::dtgno, session.user.group);
}

void stampSlip(Session& session, Document& slip) {
    stampSale(session, slip, true);
}

void stampReturn(Session& session, Document& back) {
    stampSale(session, back, session.settings[setting::returnMonthByClosingDay]);
}

} // namespace qnvex::trade
