/*
 * Builds the queries behind the numbered reminder lists: undelivered purchases and orders, unpaid
 * slips, cheques, short stock, customer contacts, tasks and notices. Each list pairs a number and
 * a caption with a function that makes its query from the session, whose date and settings fix the
 * horizon, the rounding and the stock threshold. Lists that look a set number of days ahead finish
 * in `fallingDue`, and the two order lists share `undelivered` before that. `isAllowed` decides by
 * the list's number whether the user may see it.
 */
#include "app/reminders/lists.h"

#include "core/settings/reminders.h"
#include "core/settings/system.h"
#include "schema/tables/checkout.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmrec.h"
#include "schema/tables/goods.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/sales.h"
#include "schema/tables/sitem.h"
#include "schema/tables/sup.h"
#include "schema/tables/vz_pubmsg.h"
#include "schema/tables/wkmsg.h"
#include "schema/views.h"

namespace qnvex::app {
namespace {

/// Up to the horizon and however overdue, the latest first.
Query fallingDue(const Session& session, const Query& rows, const ColumnDef& date, const Setting<int>& daysAhead) {
    // There is no lower bound, which is what keeps overdue rows in. With 5 days ahead on the 10th,
    // dates up to and including the 15th are listed.
    return rows.where(date <= session.today().addDays(session.settings[daysAhead])).orderBy({descending(date)});
}

Term rounded(const Session& session, const Term& amount) {
    return sql::round(amount, session.settings[setting::amountDecimals]);
}

/// The lines of purchase orders and of customers' orders have the same columns.
Query undelivered(const Session& session, const Query& lines, const Setting<int>& daysAhead) {
    // Takes a column of `pitem` by name and places it in the table the query starts from, so the
    // same expressions serve `sitem`.
    const auto own = [&](const auto& column) { return in(lines.table().name, column); };
    const auto ordered = own(pitem::tradeqty), delivered = own(pitem::shipqty), price = own(pitem::saleprice);
    // Adds to the columns the caller has already selected. The left join keeps a line whose goods
    // number has no match. For 10 ordered at 25 with 4 delivered, the money is 250, for the whole
    // line, while the outstanding 6 is a quantity.
    const Query open = lines.leftJoin(goods::table, goods::goodno == own(pitem::goodno))
                           .alsoSelect({own(pitem::goodno),
                                        goods::goodname,
                                        own(pitem::shipdate),
                                        ordered,
                                        price,
                                        delivered,
                                        own(pitem::datadate),
                                        {reminder::money, rounded(session, ordered * price)},
                                        {reminder::outstanding, ordered - delivered}})
                           .where(ordered > delivered);
    return fallingDue(session, open, own(pitem::shipdate), daysAhead);
}

Query purchases(const Session& session) {
    // A left join, so an order whose supplier is not found still shows, without a name.
    const Query lines = from(pitem::table).leftJoin(sup::table, sup::supno == pitem::supno);
    return undelivered(session, lines.select({pitem::pono, sup::supname}), setting::remindPurchaseOrderDays);
}

Query orders(const Session& session) {
    const Query lines = from(sitem::table).leftJoin(ctm::table, ctm::ctmno == sitem::ctmno);
    return undelivered(session, lines.select({sitem::salcno, ctm::ctmname}), setting::remindOrderDays);
}

Query receivables(const Session& session) {
    // A discount counts as settled just like a payment. A slip of 1000 with 600 paid and 50
    // discount shows 650 received and 350 outstanding. The filter compares the unrounded amounts,
    // so a remainder too small to survive rounding still lists the slip.
    const Term settled = outp::moneypay + outp::discount;
    const Query slips = from(outp::table)
                            .leftJoin(ctm::table, ctm::ctmno == outp::ctmno)
                            .select({outp::tradeno,
                                     outp::tradedate,
                                     outp::ctmno,
                                     ctm::ctmname,
                                     outp::paymdate,
                                     outp::tamount,
                                     outp::moneypay,
                                     outp::discount,
                                     {reminder::received, rounded(session, settled)},
                                     {reminder::outstanding, rounded(session, outp::tamount - settled)}})
                            .where(outp::tamount > settled);
    return fallingDue(session, slips, outp::paymdate, setting::remindReceivableDays);
}

Query cheques(const Session& session) {
    // The condition on `outchk` is set here and the date limit is added by `fallingDue`; a cheque
    // must meet both.
    const Query issued = from(checkout::table)
                             .leftJoin(sup::table, sup::supno == checkout::supno)
                             .select({checkout::checkno, checkout::cashdate, checkout::amount, checkout::supno,
                                      sup::supname, checkout::datadate, checkout::chksname, checkout::pcashdate})
                             .where(checkout::outchk == 1);
    return fallingDue(session, issued, checkout::cashdate, setting::remindChequeDays);
}

Query shortGoods(const Session& session) {
    // Positive when stock is below the safety level: a level of 50 with 45 in stock gives 5,
    // listed while the setting is 5 or less. At a setting of 0, goods exactly at their level are
    // listed too.
    const Term shortfall = goods::safeqty - goods::quantity;
    return from(goods::table)
        .select({goods::goodno,
                 goods::goodname,
                 goods::unit,
                 goods::quantity,
                 goods::safeqty,
                 goods::stocks,
                 {reminder::outstanding, shortfall}})
        .where(shortfall >= session.settings[setting::remindStockShortfall])
        .orderBy({goods::goodno});
}

/// The customers whose next contact is due within a week, or overdue, but not those no longer followed.
Query followUps(const Session& session) {
    constexpr int daysAhead = 7;
    // The horizon is the constant above, not a setting as in the other dated lists. Comparing with
    // an empty date keeps out customers without a next contact, and the customer number orders
    // those due on the same day.
    return from(ctmrec::table)
        .leftJoin(ctm::table, ctm::ctmno == ctmrec::ctmno)
        .leftJoin(sales::table, sales::salesno == ctmrec::salesno)
        .select({ctmrec::nextdate, ctmrec::ctmno, ctm::ctmname, ctmrec::mcontact, ctmrec::mtel, ctmrec::lastdate,
                 sales::salesname})
        .where(ctmrec::nextdate != Date() && ctmrec::nextdate <= session.today().addDays(daysAhead) &&
               ctmrec::stopmark != 1)
        .orderBy({descending(ctmrec::nextdate), ctmrec::ctmno});
}

/// Every item not yet done, the latest first.
Query todos(const Session&) {
    // No condition or order is added here; both are left to the view, so a change to it changes
    // this list.
    return from(views::wkmsg_tv)
        .leftJoin(sales::table, sales::salesno == wkmsg::salesno)
        .select({wkmsg::tradeno, wkmsg::tradedate, wkmsg::msgtype, wkmsg::wksub, sales::salesname, wkmsg::pshipdate,
                 wkmsg::pshiptime});
}

/// The messages that are up on the board, the latest first.
Query bulletins(const Session&) {
    // Only the mark is filtered here; the order of the rows is the view's.
    return from(views::pubmsg_v)
        .select({vz_pubmsg::pubdate, vz_pubmsg::pubrem, vz_pubmsg::pubmemo})
        .where(vz_pubmsg::pubmark == 1);
}

} // namespace

bool ReminderList::isAllowed(const Session& session) const {
    // Each character of `reminderRights` stands for one list, counted from 1: with "101", list 2
    // is refused. Only "0" refuses, so a list beyond the end of the text is allowed, as is every
    // list while user rights are switched off.
    return !session.settings[setting::userRights] || session.user.reminderRights.mid(number - 1, 1) != "0";
}

std::span<const ReminderList> reminderLists() {
    // Static, because the returned span only points at the array. The numbers pick the character
    // in `reminderRights`, so renumbering a list would give it another list's right.
    static constexpr ReminderList lists[] = {
        {1, "採購未進", purchases},  {2, "訂單未交", orders},    {3, "應收未收", receivables}, {4, "應付未兌", cheques},
        {5, "安全庫存", shortGoods}, {6, "洽談追蹤", followUps}, {7, "待辦事項", todos},       {8, "公佈欄", bulletins},
    };
    return lists;
}

} // namespace qnvex::app
