#include "core/numbering/numbering.h"
#include "core/session/refusal.h"
#include "core/settings/numbering_purchasing.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "purchasing/orders/rules.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "trade/kinds/kinds.h"

namespace qnvex::purchasing {
namespace {

using namespace trade;

/// With 5:374 "0" every line serves the order's customer order; with "1" each keeps its own.
void prepare(Session& session, Document& order) {
    if (session.settings[setting::purchaseOrderLinesNameOrder])
        return;
    for (Row& line : order.lines)
        line.set(pitem::salcno, order.header[po::salcno]);
}

/// Raised in the save's own transaction, so that a failed save leaves the suffix to the next order.
void numberAfterCustomerOrder(Session& session, Document& order, const Document* stored) {
    if (stored || !numbersByCustomerOrder(session.settings))
        return;
    const QString customerOrder = order.header[po::salcno];
    const QString number =
        customerOrder.isEmpty() ? QString() : Numbering(session, Numbered::purchaseOrder).takeForOrder(customerOrder);
    if (number.isEmpty())
        throw Refusal("無此客戶訂單單號,請重新代訂單!", BoxKind::stop);
    order.header.set(po::pono, number);
}

} // namespace

DocumentKind purchaseOrder() {
    DocumentKind kind = kinds::purchaseOrder();
    kind.savesEmpty = true;
    kind.projectFollowsNumber = &setting::receivingProjectFollowsNumber;
    kind.prepare = prepare;
    kind.complete = numberAfterCustomerOrder;
    return kind;
}

bool numbersByCustomerOrder(const Settings& settings) {
    return settings[setting::purchaseOrderNumbering] == 4;
}

QString nextNumberOf(Session& session, const QString& customerOrder) {
    return Numbering(session, Numbered::purchaseOrder).previewForOrder(customerOrder);
}

} // namespace qnvex::purchasing
