/*
 * Totals a slip and, where asked, adds the salesperson's commission to its header.
 */
#include "trade/amounts/totals.h"
#include "core/lookup/lookup.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "trade/amounts/commission.h"

namespace qnvex::salesdocs {
namespace {

Decimal commissionOf(Store& store, const Row& header, int decimals) {
    // The commission is a percentage of the net base: 1000 at a comrate of 5 gives 50.
    const Decimal net = trade::commissionBase(header, decimals);
    return (net * getfldname(store, sales::comrate, sales::salesno, header[outp::salesno]) * 0.01_d).rounded(decimals);
}

} // namespace

void totalSlip(Session& session, trade::Document& slip, int decimals, bool withCommission) {
    // Must come first, because the commission is worked out from the header's figures.
    trade::slipTotals(session, slip, decimals);
    if (withCommission)
        slip.header.set(outp::comamt,
                        commissionOf(session.store, slip.header, trade::taxDecimals(session, slip.header, decimals)));
}

} // namespace qnvex::salesdocs
