#include "reports/rankings/received_lines.h"

#include "core/output/gathering.h"
#include "core/settings/system.h"
#include "schema/tables/hipitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/sup.h"
#include "trade/amounts/analysis.h"

namespace qnvex::reports {

WorkTable receivedLines(Session& session, const Criteria& criteria, const ReceivedLines& query) {
    const auto linesOf = [&](const TableDef& lines) {
        Query taken = from(lines, "ipitem");
        if (query.ofKnownSuppliers)
            taken = taken.join(sup::table, sup::supno == ipitem::supno).alsoSelect({sup::supname});
        return taken.where(query.wanted && openingsLeftOut(ipitem::hmark));
    };
    return gatherRows(session.store, criteria, linesOf(ipitem::table), linesOf(hipitem::table),
                      {ipitem::tradedate, ipitem::tradeno, ipitem::line_no}, query.needs);
}

Decimal receivedAmount(const Session& session, const Row& line) {
    const trade::AnalysedLine received{
        .quantity = line[ipitem::tradeqty], .price = line[ipitem::saleprice], .rate = line[ipitem::exrate]};
    return trade::analysedAmounts(received, {}, session.settings[setting::amountDecimals]).sales;
}

} // namespace qnvex::reports
