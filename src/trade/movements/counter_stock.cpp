#include "trade/movements/counter_stock.h"

#include "schema/tables/cgkitem.h"
#include "schema/tables/cgoods.h"

namespace qnvex::trade {
namespace {

constexpr auto summed = numberColumn("summed");

} // namespace

std::vector<CounterLines> counterLines() {
    std::vector<CounterLines> found;
    for (const MovementSource& source : movementSources()) {
        if (source.lines.database != cgoods::table.database)
            continue;
        // An accessory line names its own customer; every other line its header's.
        const Name& booked = source.kind == Movement::placementAccessory ? source.lines.name : source.header.name;
        const Query lines =
            from(source.lines).leftJoin(source.header, source.number == in(source.lines.name, source.number));
        found.push_back({source, lines.where(source.only), in(booked, cgoods::ctmno)});
    }
    return found;
}

Decimal counterStockAsOf(Session& session, const QString& customer, const QString& goods, Date until,
                         const QString& withoutCount) {
    Decimal stands;
    for (const auto& [source, lines, ofCustomer] : counterLines()) {
        Condition wanted = ofCustomer == customer && source.goods() == goods && source.date <= until;
        if (source.kind == Movement::counterCheck && !withoutCount.isEmpty())
            wanted = wanted && in(source.lines.name, cgkitem::ctmgkno) != withoutCount;
        stands -= source.sign *
                  session.store.value(summed, lines.select({{summed, sql::sum(source.quantity)}}).where(wanted));
    }
    return stands;
}

} // namespace qnvex::trade
