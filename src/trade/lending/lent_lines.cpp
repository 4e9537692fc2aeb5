/*
 * Finds the lending lines that a return pays back, either by slip and line id or, for a line
 * without an id, by goods and lot. It only reads, and an empty slip number is answered before the
 * store is asked.
 */
#include "trade/lending/lent_lines.h"

#include "schema/tables/britem.h"
#include "schema/tables/retitem.h"

namespace qnvex::trade {

std::optional<LentLine> lentLine(Store& store, const QString& lending, int pkno) {
    if (pkno == 0 || lending.isEmpty())
        return std::nullopt;
    const auto found = store.first(from(britem::table)
                                       .select({britem::tradeqty, britem::retqty})
                                       .where(britem::tradeno == lending && britem::pkno == pkno));
    if (!found)
        return std::nullopt;
    // What is out is derived, not stored: 10 lent with 4 returned leaves 6.
    return LentLine{(*found)[britem::tradeqty], (*found)[britem::tradeqty] - (*found)[britem::retqty]};
}

LentLine lentOrNothing(Store& store, const QString& lending, int pkno) {
    return lentLine(store, lending, pkno).value_or(LentLine{});
}

Condition outstandingOf(const QString& lending) {
    return britem::tradeno == lending && britem::tradeqty > britem::retqty && britem::closemark != "Y";
}

std::optional<Row> lentLineFor(Store& store, const QString& lending, const Row& line, std::span<const Row> others) {
    if (lending.isEmpty() || line[retitem::goodno].isEmpty())
        return std::nullopt;
    // The line is told from the others by its address, so it must be an element of `others`, not a
    // copy.
    const auto isNamed = [&](const Row& lent) {
        return std::ranges::any_of(others, [&](const Row& other) {
            return &other != &line && other[retitem::bpkno] == lent[britem::pkno] && !other[retitem::returqty].isZero();
        });
    };
    // Id 0 is left out because a return line holding it would still name no lending line.
    Condition same = outstandingOf(lending) && britem::goodno == line[retitem::goodno] && britem::pkno != 0;
    if (!line[retitem::lotno].isEmpty())
        same = std::move(same) && britem::lotno == line[retitem::lotno];
    for (const Row& lent : store.fetch(from(britem::table).where(same).orderBy({britem::pkno})))
        if (!isNamed(lent))
            return lent;
    return std::nullopt;
}

} // namespace qnvex::trade
