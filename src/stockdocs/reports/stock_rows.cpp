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

    std::vector<ColumnDef> columns{dgoods::stno, goodno, quantity};
    columns.insert(columns.end(), master.begin(), master.end());
    columns.push_back(nameOrder);
    WorkTable rows(columns);
    const Shape& shape = *rows.shape();
    const int code = shape.indexOf(goodno.name), warehouse = shape.indexOf(dgoods::stno.name),
              counted = shape.indexOf(quantity.name), name = shape.indexOf(goodname.name),
              order = shape.indexOf(nameOrder.name);
    // Each item's row is made once, and copied for each warehouse that keeps it.
    QHash<QString, Row> made;
    for (const Row& count : counts) {
        const QString item = count.at(1).toText();
        const Row* master = items.find(item);
        if (!ofGoods.isAlways() && !master)
            continue;
        auto place = made.find(item);
        if (place == made.end()) {
            Row row(rows.shape());
            if (master)
                row.copyFrom(*master);
            place = made.insert(item, row.setAt(code, item));
        }
        Row& row = rows.append() = *place;
        row.setAt(warehouse, count.at(0)).setAt(counted, count.at(2));
        row.setAt(order,
                  QString(row.at(name).toText().trimmed() + item.trimmed() + row.at(warehouse).toText().trimmed()));
    }
    return rows;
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
