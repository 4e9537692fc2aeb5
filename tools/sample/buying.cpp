/*
 * Places sample purchase orders and keeps a queue of the goods they still have to bring. place
 * saves an order, sometimes by way of a saved requisition, and files what it brings in due_ and
 * any part held back in late_; arrivals later hands those entries out by date and drops them. The
 * running count placed_ decides which variation an order gets, and the helpers read the same
 * count, so it must stay unchanged while one order is being placed.
 */
#include "sample/buying.h"

#include "core/settings/operation.h"
#include "schema/tables/goods.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/poitem.h"
#include "schema/tables/prein.h"
#include "schema/tables/prepo.h"
#include "schema/tables/sup.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/ledger.h"

namespace qnvex::sample {

// Needs at least one wanted article, because arrivals reads the due date from the first line of
// each queued delivery.
void Buyer::place(int supplier, int warehouse, const std::vector<Asked>& wanted, Date date, Date due) {
    const Row& partner = masters_.suppliers[supplier];
    // Counted up before anything else, so the first order is number 1 and the fourth is the first
    // with a late part.
    const bool late = ++placed_ % 4 == 0;
    std::vector<Row> lines;
    Delivery coming{supplier, warehouse}, owed{supplier, warehouse};
    for (const auto& [article, quantity] : wanted) {
        const Row& goods = masters_.articles[article].record;
        // The standard cost varied by a few percent: a cost of 33 and a draw of 97 give 32.01,
        // rounded to 32.0.
        const Decimal price = (goods[goods::scost] * dice_.between(96, 104) * 0.01_d).rounded(1);
        // lines is empty only on the first pass, so the extra cartons fall on the first article
        // alone and owed gets at most one line.
        const int extra = late && lines.empty() ? 2 * cartonOf(goods) : 0;
        // The order line carries the full quantity, while coming and owed split it into what
        // arrives on time and what follows.
        lines.push_back(lineFor(order_, goods, quantity + extra, price, 100).set(pitem::shipdate, due));
        coming.lines.push_back({article, quantity, {}, due, price});
        if (extra > 0)
            owed.lines.push_back({article, extra, {}, due, price});
    }
    trade::Document draft{headerFor(session_, order_, partner, date, warehouse), lines};
    draft.header.set(po::payment, "月結30天").set(po::shipdate, due);
    if (placed_ % 3 == 0) {
        // Copied as the order form's 代請購 copies it: the requisition's header and lines as they stand.
        const trade::Document requisition = requisitionFor(partner, lines, date);
        // The requisition is already saved here, so its header has its number and amounts. Its
        // project is not among the copied columns.
        draft.header.copyFrom(requisition.header, {prepo::curtype, prepo::exrate, prepo::supno, prepo::payment,
                                                   prepo::amount, prepo::tax, prepo::tamount, prepo::taxmark});
        draft.header.set(po::prepono, requisition.header[prepo::prepono]);
        draft.lines.clear();
        for (const Row& line : requisition.lines)
            draft.lines.push_back(
                Row(order_.line)
                    .copyFrom(line, {poitem::goodno, poitem::shipdate, poitem::tradeqty, poitem::saleprice,
                                     poitem::unit, poitem::punit1, poitem::pquan1, poitem::pqty1, poitem::pqty4}));
    }
    // Every fifth order buys for the first project.
    if (placed_ % 5 == 0)
        draft.header.set(po::caseno, projectCode(1));
    // The order number is read from the saved document, so the arrivals can get it only after this
    // and before they are moved into the queues.
    const trade::Document order = trade::save(session_, order_.kind, draft);
    for (Delivery* delivery : {&coming, &owed})
        for (Arrival& line : delivery->lines)
            line.order = order.header[po::pono];
    due_.push_back(std::move(coming));
    // An empty delivery must stay out of late_, since arrivals takes the front of its lines.
    if (!owed.lines.empty())
        late_.push_back(std::move(owed));
    if (placed_ % 12 == 0)
        payInAdvance(order, date);
}

// Takes the finished order lines, late cartons included, so requisition and order agree in
// quantity and price.
trade::Document Buyer::requisitionFor(const Row& supplier, const std::vector<Row>& lines, Date date) {
    trade::Document draft{Row(requisition_.header)
                              .copyFrom(supplier, {sup::supno, sup::curtype, sup::taxmark})
                              .set(prepo::datadate, date)
                              .set(prepo::exrate, 1)
                              .set(prepo::payment, "月結30天")};
    // Every other requisition asks for the second project.
    if (placed_ % 2 == 0)
        draft.header.set(prepo::caseno, projectCode(2));
    for (const Row& line : lines)
        draft.lines.push_back(
            Row(requisition_.line)
                .copyFrom(line, {pitem::goodno, pitem::shipdate, pitem::tradeqty, pitem::saleprice, pitem::unit,
                                 pitem::punit1, pitem::pquan1, pitem::pqty1, pitem::pqty4}));
    return trade::save(session_, requisition_.kind, draft);
}

void Buyer::payInAdvance(const trade::Document& order, Date date) {
    // Rounded to a whole amount: an order total of 10000 gives 3333, which goes unchanged into the
    // three amount columns below.
    const Decimal third = (order.header[po::tamount] / 3).rounded(0);
    Row advance(prein::table);
    advance.copyFrom(order.header, {po::supno, po::pono, po::curtype})
        .set(prein::datadate, date)
        .set(prein::exrate, 1)
        .set(prein::chkpay, third)
        .set(prein::preamt, third)
        .set(prein::checkno, cheques_.next())
        .set(prein::amount, third)
        .set(prein::cashdate, date.addDays(30))
        .set(prein::accno, bankAccounts[placed_ % 2].code);
    trade::save(session_, advance_, trade::Document{advance});
}

std::vector<Delivery> Buyer::arrivals(Date date) {
    std::vector<Delivery> arriving;
    // Owed parts come a week after their due date: one due on 1 March stays queued on 7 March and
    // is handed out on 8 March. They precede the deliveries now due in the result.
    std::erase_if(late_, [&](Delivery& owed) {
        if (owed.lines.front().due.addDays(7) > date)
            return false;
        arriving.push_back(std::move(owed));
        return true;
    });
    std::erase_if(due_, [&](Delivery& coming) {
        // Compares with later dates only, so a delivery whose day was skipped still comes out at
        // the next call.
        if (coming.lines.front().due > date)
            return false;
        // Moving empties the entry's lines, and returning true removes it, so each delivery is
        // handed out once.
        arriving.push_back(std::move(coming));
        return true;
    });
    return arriving;
}

} // namespace qnvex::sample
