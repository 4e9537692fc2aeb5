#include "trade/movements/movements.h"

#include "schema/tables/ctm.h"
#include "schema/tables/outp.h"
#include "schema/tables/sup.h"
#include "trade/movements/linked_systems.h"

namespace qnvex::trade {
namespace {

bool isWithin(const Value& code, const Value& first, const Value& last) {
    return code >= first && (last.isBlank() || code <= last);
}

/// The name of the line's own customer or supplier, for the kinds that have one.
Term partnerName(const MovementSource& source) {
    using enum Movement;
    const Name& lines = source.lines.name;
    if (source.kind == receiving || source.kind == purchaseReturn)
        return firstOf(from(sup::table).select({sup::supname}).where(sup::supno == in(lines, sup::supno)));
    if (std::ranges::count(std::array{transfer, stocktaking, materialIssue, stockReceipt}, source.kind))
        return "";
    return firstOf(from(ctm::table).select({ctm::ctmname}).where(ctm::ctmno == in(lines, ctm::ctmno)));
}

Term project(const MovementSource& source) {
    if (source.header.database != outp::table.database || !source.header.column(moved::caseno.name))
        return "";
    constexpr Name slip = "slip";
    return firstOf(from(source.header, slip)
                       .select({in(slip, moved::caseno)})
                       .where(in(slip, source.number) == in(source.lines.name, source.number)));
}

void appendSigned(Store& store, const Query& query, int sign, WorkTable& rows) {
    store.forEach(query, [&](const Row& row) { rows.append(row).set(moved::tradeqty, sign * row[moved::tradeqty]); });
}

} // namespace

QByteArrayView placeKey(QByteArray& key, QByteArrayView warehouse, QByteArrayView goods,
                        std::optional<QByteArrayView> lot) {
    // Made in place, and not freed: a key may be made for every row read.
    key.resize(warehouse.size() + 1 + goods.size() + (lot ? 1 + lot->size() : 0));
    char* at = key.data();
    const auto put = [&](QByteArrayView part) {
        std::copy(part.begin(), part.end(), at);
        at += part.size();
    };
    put(warehouse);
    *at++ = '\0';
    put(goods);
    if (lot) {
        *at++ = '\0';
        put(*lot);
    }
    return key;
}

Condition MovementFilter::admitting(const Term& goodsCode) const {
    // An equality lets the index on goods and date serve the period too.
    const bool isOneItem = !fromGoods.isEmpty() && fromGoods == toGoods;
    return (isOneItem ? goodsCode == fromGoods : within(goodsCode, fromGoods, toGoods)) &&
           (goods.isEmpty() ? Condition() : oneOf(goodsCode, goods));
}

Condition MovementFilter::dating(const Term& date) const {
    return (from ? date >= *from : Condition()) && (until ? date <= *until : Condition());
}

bool MovementFilter::admits(const QString& goodsCode, const QString& warehouse, Date date) const {
    return isWithin(goodsCode, fromGoods, toGoods) && (goods.isEmpty() || goods.contains(goodsCode)) &&
           isWithin(warehouse, fromWarehouse, toWarehouse) && date >= from.value_or(date) &&
           date <= until.value_or(date);
}

namespace {

/// Of the lots: every source gives its lot, and only those of `lot` are read where it is given.
struct ByLot {
    std::optional<QString> lot;
};

WorkTable movementsOf(Session& session, const MovementFilter& filter, const std::vector<ColumnDef>& lineColumns,
                      const std::optional<ByLot>& lots) {
    std::vector<ColumnDef> columns{moved::stno,    moved::goodno, moved::tradeqty, moved::tradedate,
                                   moved::tradeno, moved::gmark2, moved::remark,   moved::caseno};
    columns.insert(columns.end(), lineColumns.begin(), lineColumns.end());
    if (lots)
        columns.push_back(moved::lotno);
    WorkTable rows(columns);
    Transaction reading(session.store, Transaction::Mode::read);
    for (const MovementQuery& counted : movementQueries(session.settings, MovementProfile::movementReport, filter)) {
        const MovementSource& source = counted.source;
        std::vector<Selected> taken;
        const bool isBrief = source.kind == Movement::stockReceipt || source.kind == Movement::exchange;
        for (const ColumnDef& wanted : lineColumns)
            if (const ColumnDef* column = source.lines.column(wanted.name); column && !isBrief)
                taken.emplace_back(*column);
        Query lines = counted.lines;
        if (lots) {
            const ColumnDef* lot = source.lines.column(moved::lotno.name);
            const Term lotTerm = lot ? Term(in(source.lines.name, moved::lotno)) : Term("");
            taken.emplace_back(moved::lotno, lotTerm);
            if (lots->lot && !lot && !lots->lot->isEmpty())
                continue;
            if (lots->lot && lot)
                lines = lines.where(in(source.lines.name, moved::lotno) == *lots->lot);
        }
        const Query query = lines.select({{moved::stno, source.warehouse},
                                          {moved::goodno, source.goods()},
                                          {moved::tradeqty, source.quantity},
                                          {moved::tradedate, counted.date},
                                          {moved::tradeno, in(source.lines.name, source.number)},
                                          {moved::gmark2, source.label},
                                          {moved::remark, partnerName(source)},
                                          {moved::caseno, project(source)}});
        appendSigned(session.store, query.alsoSelect(taken), source.sign, rows);
    }
    reading.commit();
    if (!lots || !lots->lot || lots->lot->isEmpty())
        appendLinkedMovements(session, MovementProfile::movementReport, filter, rows);
    return rows;
}

} // namespace

WorkTable movementRows(Session& session, const MovementFilter& filter, const std::vector<ColumnDef>& lineColumns) {
    return movementsOf(session, filter, lineColumns, std::nullopt);
}

WorkTable lotMovementRows(Session& session, const MovementFilter& filter, const std::optional<QString>& lot) {
    return movementsOf(session, filter, {}, ByLot{lot});
}

} // namespace qnvex::trade
