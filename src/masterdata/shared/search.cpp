/*
 * Turns the filled boxes of a search into one query on customers or suppliers. Each search lists
 * its ways in order of preference, and only the first whose box is filled is fetched. Customers
 * start from those the user's groups admit, so no way reaches beyond them.
 */
#include "masterdata/shared/search.h"

#include "masterdata/shared/custom_fields.h"
#include "schema/tables/ctm.h"
#include "schema/tables/sup.h"

namespace qnvex::masterdata {
namespace {

/// One way to search. A blank box gives the condition that passes everything, and is passed over.
struct Way {
    Condition wanted;
    Query among;
};

// The chosen way's result stands even when it is empty; `otherwise` is only for a search with no
// box filled.
WorkTable firstFilled(Session& session, const std::vector<Way>& ways, const Query& otherwise) {
    const auto way = std::ranges::find_if(ways, [](const Way& each) { return !each.wanted.isAlways(); });
    return session.store.fetch(way == ways.end() ? otherwise : way->among.where(way->wanted));
}

/// A stored number may go on after its eight digits, as a branch's does.
Condition businessNumber(const Criteria& criteria, const ColumnDef& column) {
    // Eight characters match as a prefix, so 12345678 also finds 12345678001. Fewer must equal the
    // stored number, so 1234 does not find 12345678.
    const bool isWhole = criteria[soughtBusinessNumber].size() == soughtBusinessNumber.width;
    return isWhole ? criteria.startsWith(column) : criteria.equals(column);
}

Query asListed(const Query& customers) {
    return customers.select(
        {ctm::ctmno, ctm::ctmname, ctm::tel1, ctm::idno, ctm::addressc, ctm::addresss, ctm::addresss2, ctm::addresss3});
}

} // namespace

Query visibleCustomers(Session& session, const ViewArguments&) {
    return from(ctm::table).where(session.user.groups.admitting(ctm::dtgno));
}

// The customer code and the business number leave the custom fields out and stop at one row. The
// other ways, and the list for a search with no box filled, keep to the narrowed customers. The
// order decides between filled boxes: a code wins over a name.
WorkTable findCustomers(Session& session, const Criteria& criteria) {
    const Query visible = asListed(visibleCustomers(session));
    const Query narrowed = visible.where(CustomFields::ofCustomers(session.settings).matching(criteria));
    return firstFilled(session,
                       {
                           {criteria.equals(ctm::ctmno), visible.limit(1)},
                           {businessNumber(criteria, ctm::idno), visible.limit(1)},
                           {criteria.startsWith(ctm::tel1), narrowed.orderBy({ctm::tel1})},
                           {criteria.contains(ctm::ctmname), narrowed.orderBy({ctm::ctmname})},
                           {criteria.contains(ctm::shortname), narrowed.orderBy({ctm::shortname})},
                           {criteria.contains(ctm::addressc), narrowed.orderBy({ctm::addressc})},
                           {criteria.equals(ctm::salesno), narrowed.orderBy({ctm::ctmno})},
                       },
                       narrowed.orderBy({ctm::ctmno}));
}

WorkTable findCustomersInAnyAddress(Session& session, const Criteria& criteria) {
    const Query all = asListed(visibleCustomers(session));
    // The one address box, read under `addressc`, is held against four columns. The OR starts from
    // never, which adds nothing to it. With a blank box each term passes everything and so does
    // the whole, so `firstFilled` passes it over.
    Condition inAnAddress = Condition::never();
    for (const ColumnDef& address : {ctm::addressc, ctm::addresss, ctm::addresss2, ctm::addresss3})
        inAnAddress |= criteria.contains(ctm::addressc, address);
    return firstFilled(session,
                       {
                           {criteria.equals(ctm::ctmno), all.limit(1)},
                           {businessNumber(criteria, ctm::idno), all.limit(1)},
                           {criteria.startsWith(ctm::tel1), all.orderBy({ctm::tel1})},
                           {criteria.contains(ctm::ctmname), all.orderBy({ctm::ctmname})},
                           {inAnAddress, all.orderBy({ctm::addressc})},
                           {criteria.contains(ctm::shortname), all.orderBy({ctm::shortname})},
                       },
                       all.where(Condition::never()));
}

// The first three ways search all suppliers; the custom fields narrow only the ways below them and
// the full list. `supkname` must match whole, while `supname` may match in part.
WorkTable findSuppliers(Session& session, const Criteria& criteria) {
    const Query all = from(sup::table);
    const Query narrowed = all.where(CustomFields::ofSuppliers(session.settings).matching(criteria));
    return firstFilled(session,
                       {
                           {criteria.equals(sup::supno), all.limit(1)},
                           {businessNumber(criteria, sup::idno), all.limit(1)},
                           {criteria.equals(sup::supkname), all},
                           {criteria.startsWith(sup::tel1), narrowed.orderBy({sup::tel1})},
                           {criteria.contains(sup::supname), narrowed.orderBy({sup::supname})},
                           {criteria.contains(sup::addressc), narrowed.orderBy({sup::addressc})},
                       },
                       narrowed.orderBy({sup::supno}));
}

} // namespace qnvex::masterdata
