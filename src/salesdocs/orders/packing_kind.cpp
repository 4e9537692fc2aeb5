#include "salesdocs/orders/rules.h"
#include "schema/tables/salc.h"
#include "trade/amounts/totals.h"
#include "trade/amounts/units.h"

namespace qnvex::salesdocs {

using namespace trade;

// The packing form keeps the same orders, so it saves them through the same posting: an order saved by one form and
// changed by the other then moves the goods' and the project's counters by what its lines hold.
DocumentKind packingOrder() {
    DocumentKind kind = customerOrder();
    kind.lines.keeps = hasGoodsAndQuantity;
    kind.lines.copied = {salc::datadate, salc::ctmno, salc::curtype, salc::exrate};
    kind.prepare = [](Session& session, Document& order) {
        for (Row& line : order.lines)
            mirrorUnusedUnits(session.settings, line);
    };
    kind.totals = totalsWithWholeTax;
    kind.logging = Logging::none;
    kind.eraseQuestion = "是否確定刪除?";
    return kind;
}

} // namespace qnvex::salesdocs
