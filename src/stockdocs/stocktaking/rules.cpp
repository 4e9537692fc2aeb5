#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/sgitem.h"
#include "stockdocs/stocktaking/stocktaking.h"
#include "trade/amounts/cost.h"
#include "trade/kinds/kinds.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::stockdocs {

trade::DocumentKind stocktaking() {
    trade::DocumentKind kind = trade::kinds::stocktaking();
    // The switch that the settings offer for sales returns serves the count as well.
    kind.projectFollowsNumber = &setting::salesReturnProjectFollowsNumber;
    // A line saved straight from its count, without the clerk leaving the cell, is valued all the same.
    kind.prepare = [difference = kind.prepare](Session& session, trade::Document& draft) {
        difference(session, draft);
        for (Row& line : draft.lines)
            if (line[sgitem::cost].isZero())
                line.set(sgitem::cost, countCost(session, line[sgitem::goodno]));
    };
    return kind;
}

Decimal bookQuantity(Store& store, const QString& goods, const QString& warehouse, const QString& lot,
                     const QString& slip) {
    Condition counted = sgitem::tradeno == slip && sgitem::goodno == goods && sgitem::stno == warehouse;
    Decimal held;
    if (!lot.isEmpty()) {
        counted = counted && sgitem::lotno == lot;
        held = store.value(
            bgoods::quantity,
            from(bgoods::table).where(bgoods::lotno == lot && bgoods::goodno == goods && bgoods::stno == warehouse));
    } else {
        held = store.value(dgoods::quantity,
                           from(dgoods::table).where(dgoods::stno == warehouse && dgoods::goodno == goods));
    }
    if (slip.isEmpty())
        return held;
    // The save takes back what the slip had posted before it posts the count again.
    Decimal posted;
    for (const Row& line : store.fetch(from(sgitem::table).select({sgitem::tradeqty}).where(counted)))
        posted += line[sgitem::tradeqty];
    return held - posted;
}

Decimal countCost(Session& session, const QString& goods) {
    const Row record = trade::storedGoods(session.store, goods);
    const bool average = trade::costBasis(session.settings) == trade::CostBasis::average;
    // Goods that were never given a standard cost are valued at what they cost on average, not at nothing.
    return average || record[goods::scost].isZero() ? record[goods::cost] : record[goods::scost];
}

void retakeBook(Store& store, Row& line, const QString& slip) {
    const Decimal before = line[sgitem::baseqty];
    const Decimal book = bookQuantity(store, line[sgitem::goodno], line[sgitem::stno], line[sgitem::lotno], slip);
    if (line[sgitem::factqty] == before)
        line.set(sgitem::factqty, book);
    line.set(sgitem::baseqty, book).set(sgitem::tradeqty, line[sgitem::factqty] - book);
}

void countAtBook(Store& store, Row& line, const QString& warehouse, const QString& slip) {
    const Decimal book = bookQuantity(store, line[sgitem::goodno], warehouse, line[sgitem::lotno], slip);
    line.set(sgitem::stno, warehouse).set(sgitem::baseqty, book).set(sgitem::factqty, book).set(sgitem::tradeqty, 0);
}

} // namespace qnvex::stockdocs
