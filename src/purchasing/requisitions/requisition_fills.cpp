#include "core/lookup/lookup.h"
#include "core/settings/modules.h"
#include "purchasing/requisitions/requisition_form.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/poitem.h"
#include "schema/tables/prepo.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "trade/form/fills.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::purchasing {
namespace {

/// One row for each customer order that still has lines not covered by purchase orders, with its first such line.
WorkTable ordersWithOpenLines(Store& store) {
    const WorkTable lines =
        store.fetch(from(sitem::table)
                        .leftJoin(salc::table, salc::salcno == sitem::salcno)
                        .leftJoin(ctm::table, ctm::ctmno == salc::ctmno)
                        .select({sitem::salcno, salc::datadate, salc::ctmno, ctm::ctmname, salc::tamount, salc::salesno,
                                 salc::ctmpo, sitem::tradeqty, sitem::saleprice})
                        .where(sitem::tradeqty > sitem::poqty)
                        .orderBy({sitem::salcno, sitem::goodno}));
    WorkTable orders(lines.shape());
    for (const Row& line : lines)
        if (orders.empty() || orders[orders.size() - 1][sitem::salcno] != line[sitem::salcno])
            orders.append(line);
    return orders;
}

/// Its lines that purchase orders do not cover yet, each for what is left to buy. The order keeps them as they are.
WorkTable openLinesOf(Store& store, const QString& order) {
    WorkTable lines = store.fetch(
        from(sitem::table).where(sitem::salcno == order && sitem::tradeqty > sitem::poqty).orderBy({sitem::goodno}));
    for (Row& line : lines)
        line.add(sitem::tradeqty, -line[sitem::poqty]);
    return trade::only({poitem::goodno, poitem::shipdate, poitem::tradeqty, poitem::saleprice, poitem::unit,
                        poitem::punit1, poitem::punit2,   poitem::pquan1,   poitem::pquan2,    poitem::pqty1,
                        poitem::pqty2,  poitem::pqty4,    poitem::desc2,    poitem::packing,   poitem::gnote1,
                        poitem::gnote2, poitem::gnote3,   poitem::gnote4,   poitem::gnote5,    poitem::gnote15,
                        poitem::rem,    poitem::rem1,     poitem::line_no},
                       lines);
}

} // namespace

/// Above the grid: what brings many lines at once.
Item RequisitionForm::lineTools() {
    const auto atListPrice = [this](Row& line) {
        line.set(poitem::saleprice, getfldname(store, goods::listprice, goods::goodno, line[poitem::goodno]));
    };
    // The batch picker's own price, where one was typed there.
    const auto pickedPrice = [this, atListPrice](Row& line) {
        if (line[poitem::saleprice] == 0)
            atListPrice(line);
        takeUserFields(line);
    };
    const auto atCostIfUnpriced = [this](Row& line) {
        if (line[poitem::saleprice] == 0)
            priceAtCost(line);
    };
    return beside({
        keyHint("F6"),
        trade::batchFillButton(*this, "pegoodadd", {.complete = pickedPrice, .alsoTaken = {poitem::saleprice}}),
        trade::categoryFillButton(*this,
                                  [this, atListPrice](Row& line) {
                                      atListPrice(line);
                                      takeUserFields(line);
                                  }),
        std::move(trade::sizeColourFillButton(*this, atCostIfUnpriced)).shownIf([this] {
            return bool(settings[setting::sizesAndColoursModule]);
        }),
    });
}

/// The goods' own user fields and descriptions, which a line picked from the goods list starts with.
void RequisitionForm::takeUserFields(Row& line) {
    const Row item = trade::storedGoods(store, line[poitem::goodno]);
    for (const Name& column : {goods::udcname1.name, goods::udcname2.name, goods::udcname3.name, goods::udcname4.name,
                               goods::udcname5.name, goods::udcname6.name, goods::packing.name, goods::desc2.name})
        if (item.has(column) && line.has(column))
            line.setValue(column, item.value(column));
}

/// "...": the open lines of a customer order in place of the requisition's, in that order's currency.
void RequisitionForm::copyOrder() {
    if (!isEditing())
        return;
    trade::confirmReplacing(*this, "已有資料,是否刪除重新抓入");
    const WorkTable orders = ordersWithOpenLines(store);
    if (orders.empty())
        return;
    const auto chosen = ask("looksapo", {.rows = orders});
    const QString order = !chosen                  ? QString()
                          : !chosen->key.isEmpty() ? chosen->key
                          : !chosen->rows.empty()  ? chosen->rows[0][sitem::salcno]
                                                   : QString();
    if (order.isEmpty())
        return;
    const Row header = store.firstOrBlank(rowsWith({{salc::salcno, order}}));
    trade::bringIn(*this, openLinesOf(store, order), {.lines = trade::Fill::Lines::replace});
    set(prepo::salcno, order);
    set(prepo::curtype, header[salc::curtype]);
    set(prepo::exrate, header[salc::exrate]);
    subtotal();
    moveTo(prepo::supno);
}

} // namespace qnvex::purchasing
