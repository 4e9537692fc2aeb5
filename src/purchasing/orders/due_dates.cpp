// The customer's due date of an order line, which the documents that draw on the line name it by.

#include "core/session/refusal.h"
#include "purchasing/orders/rules.h"
#include "schema/tables/opitem.h"
#include "schema/tables/pitem.h"
#include "schema/tables/sitem.h"

namespace qnvex::purchasing {
namespace {

Condition orderLine(const QString& order, const QString& goods, const Date& due) {
    return sitem::salcno == order && sitem::goodno == goods && sitem::shipdate == due;
}

QString named(Session& session, const DueDateMove& move, const Date& due) {
    return QString("訂單 %1 貨品 %2 交期 %3").arg(move.order, move.goods, session.format(due));
}

void moveOne(Session& session, const DueDateMove& move) {
    Store& store = session.store;
    // Those that draw on the line find the first of its order, goods and date.
    const auto line = store.first(
        from(sitem::table).where(orderLine(move.order, move.goods, move.from)).orderBy({rowId(sitem::table)}));
    if (!line)
        throw Refusal(QString("客戶%1之明細不存在!").arg(named(session, move, move.from)), BoxKind::stop);
    if (store.count(from(sitem::table).where(orderLine(move.order, move.goods, move.to))) > 0)
        throw Refusal(QString("客戶%1之明細已存在,不可更新!").arg(named(session, move, move.to)), BoxKind::stop);
    store.update(sitem::table, {{sitem::shipdate, move.to}}, rowId(sitem::table) == line->id());
    store.update(opitem::table, {{opitem::shipdate, move.to}},
                 opitem::salcno == move.order && opitem::goodno == move.goods && opitem::shipdate == move.from);
    store.update(pitem::table, {{pitem::pshipdate, move.to}},
                 pitem::salcno == move.order && pitem::goodno == move.goods && pitem::pshipdate == move.from);
}

} // namespace

void moveCustomerDueDates(Session& session, const std::vector<DueDateMove>& moves) {
    Transaction transaction(session.store);
    std::vector<const DueDateMove*> done;
    for (const DueDateMove& move : moves) {
        if (move.to.isEmpty() || move.to == move.from)
            continue;
        const auto same = [&](const DueDateMove* other) {
            return other->order == move.order && other->goods == move.goods && other->from == move.from;
        };
        if (const auto it = std::ranges::find_if(done, same); it != done.end()) {
            // Two lines of a purchase order may serve one customer-order line; they must agree on its date.
            if ((*it)->to != move.to)
                throw Refusal(QString("客戶%1有兩個不同的新交期!").arg(named(session, move, move.from)), BoxKind::stop);
            continue;
        }
        moveOne(session, move);
        done.push_back(&move);
    }
    transaction.commit();
}

} // namespace qnvex::purchasing
