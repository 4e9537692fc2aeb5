// 配貨: goods shared out among customers. The goods lines say how much of each is to go out, the allotments how much of
// it each customer gets, and the customers who are in the distribution. Lines name one another by their ids: an
// allotment its goods line by `gpkno`, and is itself `gpkno2`; a customer is `cpkno`.

#include "core/session/refusal.h"
#include "schema/tables/doitem.h"
#include "schema/tables/doitemc.h"
#include "schema/tables/doitemg.h"
#include "schema/tables/dorder.h"
#include "trade/kinds/kinds.h"

#include <map>

namespace qnvex::trade::kinds {
namespace {

bool hasCustomer(const Row& line) {
    return !line[doitemc::ctmno].isEmpty();
}

/// An allotment of nothing is no allotment; one without a customer is refused, as the clerk meant someone.
bool allots(const Row& line) {
    return hasGoods(line) && !line[doitemg::tradeqty].isZero();
}

/// Gives each line without an id the next one of its counter, which keeps the highest given.
void giveIds(Row& header, const Column<int>& counter, std::vector<Row>& lines, const Column<int>& id) {
    int last = header[counter];
    for (const Row& line : lines)
        last = std::max(last, line[id]);
    std::set<int> taken{0};
    for (Row& line : lines)
        if (!taken.insert(line[id]).second)
            line.set(id, ++last);
    header.set(counter, last);
}

/// Each allotment takes its goods line's id and, where it has none of its own, the line's price and discount; a
/// customer allotted something is in the distribution.
void link(Document& draft) {
    std::map<QString, const Row*> goodsLines;
    for (const Row& line : draft.lines)
        goodsLines.emplace(line[doitem::goodno], &line);
    std::set<QString> customers;
    for (const Row& customer : draft.cheques)
        customers.insert(customer[doitemc::ctmno]);
    for (Row& allotment : draft.extraLines) {
        if (const auto found = goodsLines.find(allotment[doitemg::goodno]); found != goodsLines.end()) {
            const Row& goods = *found->second;
            allotment.set(doitemg::gpkno, goods[doitem::gpkno]);
            if (allotment[doitemg::saleprice2].isZero())
                allotment.set(doitemg::saleprice2, goods[doitem::saleprice2]);
            if (allotment[doitemg::discrate].isZero())
                allotment.set(doitemg::discrate, goods[doitem::discrate]);
        }
        const QString customer = allotment[doitemg::ctmno];
        if (!customer.isEmpty() && customers.insert(customer).second)
            draft.cheques.push_back(Row(doitemc::table).set(doitemc::ctmno, customer));
    }
}

QString goodsNamed(const QString& goods) {
    return "貨品代號:" + goods.trimmed();
}

/// One line a goods, one allotment a customer and goods, each of goods that the distribution has, and no goods
/// allotted beyond what is to be distributed of it.
void checkAllotments(const Document& draft) {
    std::map<QString, Decimal> toDistribute;
    for (const Row& line : draft.lines)
        if (!toDistribute.emplace(line[doitem::goodno], line[doitem::doqty]).second)
            throw Refusal(goodsNamed(line[doitem::goodno]) + " 重複,每項貨品只能輸入一次", BoxKind::stop);
    std::set<QString> customers;
    for (const Row& customer : draft.cheques)
        if (!customers.insert(customer[doitemc::ctmno]).second)
            throw Refusal("客戶代號:" + customer[doitemc::ctmno] + " 重複", BoxKind::stop);
    std::map<QString, Decimal> allotted;
    std::set<std::pair<QString, QString>> cells;
    for (int index = 0; const Row& allotment : draft.extraLines) {
        const QString goods = allotment[doitemg::goodno], customer = allotment[doitemg::ctmno];
        if (customer.isEmpty())
            throw blankBox({.column = doitemg::ctmno.name.toString(), .line = index, .naming = "配貨明細未輸入%1"},
                           "客戶代號");
        if (!toDistribute.contains(goods))
            throw Refusal(QString("配貨明細的%1 不在配貨貨品中").arg(goodsNamed(goods)), BoxKind::stop);
        if (!cells.insert({customer, goods}).second)
            throw Refusal(QString("客戶代號:%1 %2 重複配貨").arg(customer, goodsNamed(goods)), BoxKind::stop);
        allotted[goods] += allotment[doitemg::tradeqty];
        ++index;
    }
    for (const auto& [goods, quantity] : allotted)
        if (quantity > toDistribute[goods])
            throw Refusal(QString("%1 配貨數量%2超過配貨總量%3")
                              .arg(goodsNamed(goods), quantity.toString(), toDistribute[goods].toString()),
                          BoxKind::stop);
}

} // namespace

DocumentKind distribution() {
    DocumentKind kind{
        .caption = "配貨資料處理系統",
        .documentName = "配貨單",
        .table = &dorder::table,
        .number = dorder::dono,
        .date = dorder::datadate,
        .numbering = Numbered::distribution,
        .obeysClosingDate = false,
        .lines = {.table = &doitem::table,
                  .keeps = hasGoods,
                  .copied = {dorder::datadate, dorder::salesno},
                  // Shipped on the orders made from the allotments.
                  .foreign = {{doitem::doshipqty}},
                  .identity = {doitem::gpkno}},
        // The order that an allotment was made into is written by the conversion alone, and blanked by the order's
        // delete.
        .extraLines = {.table = &doitemg::table,
                       .keeps = allots,
                       .copied = {dorder::datadate},
                       .foreign = {{doitemg::salcno}},
                       .identity = {doitemg::gpkno2}},
        .cheques = {.table = &doitemc::table, .keeps = hasCustomer, .identity = {doitemc::cpkno}},
        .logging = Logging::standard,
    };
    kind.prepare = [](Session&, Document& draft) { link(draft); };
    kind.checks = [](Session&, const Document& draft, const Document*) { checkAllotments(draft); };
    // The ids are given inside the transaction, once each line has found its stored row: a new line whose id another
    // workstation gave meanwhile would take that row's order.
    kind.complete = [](Session&, Document& draft, const Document* stored) {
        Row& header = draft.header;
        if (stored)
            for (const auto& counter : {dorder::gmaxno, dorder::tmaxno, dorder::imaxno})
                header.set(counter, std::max(header[counter], stored->header[counter]));
        giveIds(header, dorder::gmaxno, draft.lines, doitem::gpkno);
        giveIds(header, dorder::tmaxno, draft.cheques, doitemc::cpkno);
        giveIds(header, dorder::imaxno, draft.extraLines, doitemg::gpkno2);
        link(draft);
    };
    return kind;
}

} // namespace qnvex::trade::kinds
