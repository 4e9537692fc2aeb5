/*
 * Builds lending, return and exchange documents from lots already in stock and hands each one to
 * trade::save. Both functions look for lots of at least ten in the customer's own warehouse, so
 * the stock must be there before they run. Where too few lots qualify, they write nothing for that
 * customer. They share no state but the session and take different customers by place: the first
 * for the lending, the second and third for the exchanges.
 */
#include "sample/lending.h"

#include "schema/tables/bgoods.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/change.h"
#include "schema/tables/chitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "stockdocs/lending/lending_form.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

namespace qnvex::sample {

// Needs at least one customer, because front() is called without a check.
void lendAndTakeBack(Session& session, const Masters& masters) {
    const Customer& customer = masters.customers.front();
    const QString warehouse = warehouses[customer.warehouse];
    // The largest lots of the customer's warehouse, so that a sample lent from them never runs short.
    const WorkTable lots = session.store.fetch(from(bgoods::table)
                                                   .where(bgoods::stno == warehouse && bgoods::quantity >= 10)
                                                   .orderBy({descending(bgoods::quantity), bgoods::goodno})
                                                   .limit(2));
    // The lending has two lines or is not written at all: a single suitable lot is not enough.
    if (lots.size() < 2)
        return;
    const Date today = session.today();
    // Dated three days back, with pretdate four days ahead, so the return dated yesterday falls
    // between the two.
    trade::Document lending{Row(borrow::table)
                                .set(borrow::tradedate, today.addDays(-3))
                                .set(borrow::ctmno, customer.record[ctm::ctmno])
                                .set(borrow::stno, warehouse)
                                .set(borrow::pretdate, today.addDays(4))};
    // Six from a lot of at least ten leaves four or more in it.
    for (const Row& lot : lots)
        lending.lines.push_back(Row(britem::table)
                                    .copyFrom(lot, {britem::goodno, britem::lotno})
                                    .set(britem::tradeqty, 6)
                                    .set(britem::desc2, "樣品試用"));
    // The return below takes tradeno and the line's pkno from the saved document, as neither was
    // set on the one built here.
    const trade::Document lent = trade::save(session, stockdocs::lending(), lending);

    // Half of the first line comes back.
    const Row& first = lent.lines.front();
    // otradeno ties the return to the lending and bpkno ties its line to the lent line. The copied
    // tradeqty stays at 6 beside a returqty of 3, and the second lent line has no return.
    trade::save(session, trade::kinds::lendingReturn(),
                {Row(retbor::table)
                     .set(retbor::pretdate, today.addDays(-1))
                     .set(retbor::ctmno, customer.record[ctm::ctmno])
                     .set(retbor::otradeno, lent.header[borrow::tradeno])
                     .set(retbor::stno, warehouse),
                 {Row(retitem::table)
                      .copyFrom(first, {retitem::goodno, retitem::lotno, retitem::tradeqty, retitem::saleprice})
                      .set(retitem::returqty, 3)
                      .set(retitem::bpkno, first[britem::pkno])}});
}

// Starts at place 1, since the customer at place 0 has the lending. With fewer than three
// customers it makes fewer exchanges.
void exchangeGoods(Session& session, const Masters& masters) {
    for (size_t place = 1; place <= 2 && place < masters.customers.size(); ++place) {
        const Customer& customer = masters.customers[place];
        const QString warehouse = warehouses[customer.warehouse];
        // Two lots of different goods, each well stocked: one takes the unit back, the other gives one out.
        const WorkTable lots = session.store.fetch(from(bgoods::table)
                                                       .where(bgoods::stno == warehouse && bgoods::quantity >= 10)
                                                       .orderBy({descending(bgoods::quantity), bgoods::goodno}));
        if (lots.empty())
            continue;
        // The lots come largest first, so this is the largest, and the search below finds the
        // largest of other goods. With lots of 40, 30 and 20, the first two of the same goods, it
        // takes 40 and 20. That is why the query has no limit.
        const Row& back = lots[0];
        const auto other =
            std::ranges::find_if(lots, [&](const Row& lot) { return lot[bgoods::goodno] != back[bgoods::goodno]; });
        if (other == lots.end())
            continue;
        // Exactly one of outmark and inmark is set on a line, so the flag alone decides its
        // direction.
        const auto line = [&](const Row& lot, bool out, const char* why) {
            return Row(chitem::table)
                .copyFrom(lot, {chitem::goodno, chitem::lotno, chitem::stno})
                .set(chitem::outmark, out)
                .set(chitem::inmark, !out)
                .set(chitem::tradeqty, 1)
                .set(chitem::desc2, why);
        };
        // The cast comes before the minus because place is unsigned and would wrap round. Place 1
        // is dated yesterday and place 2 the day before.
        trade::save(session, trade::kinds::exchange(),
                    {Row(change::table)
                         .set(change::chadate, session.today().addDays(-int(place)))
                         .set(change::ctmno, customer.record[ctm::ctmno]),
                     {line(back, false, "瑕疵退回"), line(*other, true, "換出")}});
    }
}

} // namespace qnvex::sample
