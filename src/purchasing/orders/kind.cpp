#include "core/session/refusal.h"
#include "core/settings/numbering_purchasing.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "purchasing/orders/rules.h"
#include "schema/tables/case.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/salc.h"
#include "trade/amounts/totals.h"
#include "trade/document/kinds.h"

namespace qnvex::purchasing {
namespace {

using namespace trade;

constexpr int largestSuffix = 999;

QString numberAfter(const QString& customerOrder, int suffix) {
    return customerOrder.trimmed() + "-" + QString("%1").arg(suffix, 3, 10, QChar('0'));
}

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
    const auto found = customerOrder.isEmpty()
                           ? std::nullopt
                           : session.store.first(from(salc::table).where(salc::salcno == customerOrder));
    if (!found)
        throw Refusal("無此客戶訂單單號,請重新代訂單!", BoxKind::stop);
    const int suffix = (*found)[salc::pomaxno] + 1;
    if (suffix > largestSuffix)
        throw Refusal("此客戶訂單的採購單號已用完", BoxKind::stop);
    session.store.update(salc::table, {{salc::pomaxno, salc::pomaxno + 1}}, salc::salcno == customerOrder);
    order.header.set(po::pono, numberAfter(customerOrder, suffix));
}

void chargeProject(Session& session, Document& order, Direction direction) {
    const QString project = order.header[po::caseno];
    if (project.isEmpty())
        return;
    const Decimal charged = direction * chargedToProject(session, order.header);
    session.store.update(case_::table, {{case_::buduse2, case_::buduse2 + charged.rounded(case_::buduse2.decimals)}},
                         case_::caseno == project);
}

} // namespace

DocumentKind purchaseOrder() {
    DocumentKind kind = kinds::purchaseOrder();
    kind.savesEmpty = true;
    kind.projectFollowsNumber = &setting::receivingProjectFollowsNumber;
    kind.prepare = prepare;
    kind.complete = numberAfterCustomerOrder;
    kind.effects = chargeProject;
    return kind;
}

Decimal chargedToProject(const Session& session, const Row& header) {
    const int decimals = amountDecimals(session, AmountDecimals::system, header);
    return (header[po::tamount] * rateOf(header)).rounded(decimals);
}

bool numbersByCustomerOrder(const Settings& settings) {
    return settings[setting::purchaseOrderNumbering] == 4;
}

QString nextNumberOf(Store& store, const QString& customerOrder) {
    const auto found = store.first(from(salc::table).where(salc::salcno == customerOrder));
    return found ? numberAfter(customerOrder, (*found)[salc::pomaxno] + 1) : QString();
}

} // namespace qnvex::purchasing
