#include "stockdocs/reports/stock_rows.h"

#include "core/output/waiting.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "stockdocs/goods_rows.h"

#include <QHash>

namespace qnvex::stockdocs {
namespace {

namespace moved = trade::moved;

constexpr char adding[] = "庫存計算中,請稍候..";

/// `counts` has the warehouse, the goods code and the quantity, in that order.
WorkTable described(Store& store, const WorkTable& counts, const ColumnDef& quantity,
                    const trade::MovementFilter& filter, const Condition& ofGoods) {
    using namespace goods;
    const std::vector<ColumnDef> master{goodno, goodname, kindno, unit,   gwunit, punit1,   model,     size1,
                                        stocks, supno,    punit2, pquan1, pquan2, stopmark, listprice, gbarcode};
    const GoodsRows items(
        store.fetch(from(table).select({master.begin(), master.end()}).where(filter.admitting(goodno) && ofGoods)));

    // The warehouse, the code and the quantity, then the goods item's own columns in the order read, then the order.
    std::vector<ColumnDef> columns{dgoods::stno, goodno, quantity};
    columns.insert(columns.end(), master.begin() + 1, master.end());
    columns.push_back(nameOrder);
    const ShapePtr shape = Shape::of(columns);
    const ColumnDef &warehouse = shape->columns()[0], &code = shape->columns()[1], &counted = shape->columns()[2];
    // Of a goods row as read.
    const int name = 1;

    /// What the rows of one goods item share, made once.
    struct Item {
        bool isWanted = true;
        Value code;
        /// As read, or blank.
        const Row* goods = nullptr;
        /// Its name and code, the start of its place in the order by name.
        QString named;
    };
    QHash<QString, Item> made;
    made.reserve(counts.size());
    std::vector<Row> rows;
    rows.reserve(size_t(counts.size()));
    for (const Row& count : counts) {
        const QString itemCode = count.at(1).toText();
        auto place = made.find(itemCode);
        if (place == made.end()) {
            const Row* found = items.find(itemCode);
            const Row& goods = found ? *found : items[itemCode];
            place = made.emplace(itemCode, Item{.isWanted = ofGoods.isAlways() || found,
                                                .code = code.fit(itemCode),
                                                .goods = &goods,
                                                .named = goods.at(name).toText().trimmed() + itemCode.trimmed()});
        }
        const Item& item = *place;
        if (!item.isWanted)
            continue;
        // Each row's values are put together in one list, not copied from the item's and changed.
        QList<Value> values;
        values.reserve(shape->size());
        values.append(warehouse.fit(count.at(0)));
        values.append(item.code);
        values.append(counted.fit(count.at(2)));
        for (qsizetype index = 1; index < item.goods->values().size(); ++index)
            values.append(item.goods->at(int(index)));
        values.append(nameOrder.fit(QString(item.named + values.front().toText().trimmed())));
        rows.emplace_back(shape, std::move(values), 0);
    }
    return {shape, std::move(rows)};
}

} // namespace

WorkTable storedStock(Session& session, const trade::MovementFilter& filter, const Condition& ofGoods) {
    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable counts = session.store.fetch(
        from(dgoods::table)
            .select({dgoods::stno, dgoods::goodno, dgoods::quantity})
            .where(filter.admitting(dgoods::goodno) && within(dgoods::stno, filter.fromWarehouse, filter.toWarehouse)));
    WorkTable rows = described(session.store, counts, dgoods::quantity, filter, ofGoods);
    reading.commit();
    return rows;
}

WorkTable recomputedStock(Session& session, const trade::MovementFilter& filter, const Condition& ofGoods) {
    const Waiting waiting(session.prompter, adding);
    Transaction reading(session.store, Transaction::Mode::read);
    const WorkTable counts = trade::stockTotals(session, trade::MovementProfile::stockReport, filter);
    WorkTable rows = described(session.store, counts, numberColumn("quantity"), filter, ofGoods);
    reading.commit();
    return rows;
}

WorkTable movementsWithOpenings(Session& session, const trade::MovementFilter& filter) {
    std::vector<ColumnDef> lineColumns;
    std::ranges::remove_copy_if(opitem::table.columns, std::back_inserter(lineColumns), &ColumnDef::isHidden);
    trade::MovementFilter earlier = filter;
    earlier.from.reset();
    earlier.until = filter.from.value_or(Date()).addDays(-1);

    const Waiting waiting(session.prompter, adding);
    Transaction reading(session.store, Transaction::Mode::read);
    WorkTable rows = trade::movementRows(session, filter, lineColumns).widened({ctm::ctmname});
    const WorkTable openings = trade::stockTotals(session, trade::MovementProfile::movementReport, earlier);
    reading.commit();

    // Lines without a date are in the openings, even of a period without a start.
    rows.removeIf([](const Row& row) { return row[moved::tradedate].isEmpty(); });
    for (Row& row : rows)
        if (!row[opitem::ctmno].isEmpty())
            row.set(ctm::ctmname, row[moved::remark]);
    for (const Row& opening : openings)
        rows.append(opening).set(moved::gmark2, "上期庫存").set(moved::tradedate, *earlier.until);
    rows.sort({moved::goodno, moved::tradedate, moved::tradeno});
    return rows;
}

} // namespace qnvex::stockdocs
