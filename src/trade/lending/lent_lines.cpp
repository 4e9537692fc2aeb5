#include "trade/lending/lent_lines.h"

#include "schema/tables/britem.h"

namespace qnvex::trade {

std::optional<LentLine> lentLine(Store& store, const QString& lending, int pkno) {
    if (pkno == 0 || lending.isEmpty())
        return std::nullopt;
    const auto found = store.first(from(britem::table)
                                       .select({britem::tradeqty, britem::retqty})
                                       .where(britem::tradeno == lending && britem::pkno == pkno));
    if (!found)
        return std::nullopt;
    return LentLine{(*found)[britem::tradeqty], (*found)[britem::tradeqty] - (*found)[britem::retqty]};
}

LentLine lentOrNothing(Store& store, const QString& lending, int pkno) {
    return lentLine(store, lending, pkno).value_or(LentLine{});
}

} // namespace qnvex::trade
