// What a stock receipt keeps, from its form or from another that writes receipts.

#include "core/output/gathering.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/smpitemg.h"
#include "schema/tables/smpitemp.h"
#include "stockdocs/receipts/receipt_form.h"
#include "trade/kinds/kinds.h"

namespace qnvex::stockdocs {
namespace {

/// A line entered without passing its number's cell comes after those that have one, rather than being lost.
void numberLines(trade::Document& draft) {
    Decimal last;
    for (const Row& line : draft.lines)
        last = std::max(last, line[insitem::line_no]);
    for (Row& line : draft.lines)
        if (line[insitem::line_no] == 0)
            line.set(insitem::line_no, last += 1);
}

} // namespace

trade::DocumentKind stockReceipt() {
    trade::DocumentKind kind = trade::kinds::stockReceipt();
    kind.prepare = [copySupplier = kind.prepare](Session& session, trade::Document& draft) {
        numberLines(draft);
        copySupplier(session, draft);
    };
    return kind;
}

Decimal goodsCost(Store& store, const QString& goods) {
    return goods.isEmpty() ? Decimal() : store.value(goods::cost, from(goods::table).where(goods::goodno == goods));
}

WorkTable issueLinesFor(Store& store, const QString& issue, int way) {
    WorkTable lines(Row(insitem::table).shape());
    const auto add = [&](const Row& source, const ColumnDef& remark, bool withWarehouse) {
        Row& line = lines.append();
        line.copyFrom(source, {insitem::smopno, insitem::line_no, insitem::goodno, insitem::tradeqty})
            .set(insitem::grem, source.value(remark.name))
            .set(insitem::cost, goodsCost(store, source[insitem::goodno]));
        if (withWarehouse)
            line.set(insitem::stno, source[insitem::stno]);
    };
    // The issue may have been carried forward since.
    const auto ofIssue = [&](const TableDef& table, const Column<QString>& number, const ColumnDef& order) {
        return liveAndCarried(store, table, [&](Query query) { return query.where(number == issue); }, {order});
    };
    if (way == 2) {
        for (const Row& product : ofIssue(smpitemg::table, smpitemg::smopno, smpitemg::line_no))
            add(product, smpitemg::rem1, false);
        return lines;
    }
    for (const Row& material : ofIssue(smpitemp::table, smpitemp::smopno, smpitemp::line_no)) {
        if (way == 3) {
            // Every column of the same name, its own cost among them; a material that the bill of materials exploded
            // has none, and comes back at the goods' cost.
            Row& line = lines.append(material);
            if (line[insitem::cost].isZero())
                line.set(insitem::cost, goodsCost(store, line[insitem::goodno]));
        } else
            add(material, smpitemp::rem1, true);
    }
    return lines;
}

} // namespace qnvex::stockdocs
