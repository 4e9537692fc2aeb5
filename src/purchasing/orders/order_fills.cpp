/*
 * Fills a purchase order from other records: the open lines of a customer order, a requisition,
 * the sales of a period, or goods picked in batches. The three source fills share one path: find
 * out which record or period is meant, gather its lines into a WorkTable, and let trade::bringIn
 * replace the order's lines with them. The fills from customer orders and sales price their lines
 * through priceByDefault() and then set the amount with plainSubtotal(), while the requisition
 * brings its own totals. requisitionBrought_ keeps the number of the requisition last brought in,
 * for the check made when its cell is left.
 */
#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/variables.h"
#include "purchasing/orders/order_form.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/pitem.h"
#include "schema/tables/po.h"
#include "schema/tables/poitem.h"
#include "schema/tables/prepo.h"
#include "schema/tables/salc.h"
#include "schema/tables/sitem.h"
#include "schema/tables/sup.h"
#include "trade/amounts/totals.h"
#include "trade/form/fills.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::purchasing {
namespace {

constexpr char replaceQuestion[] = "已有資料,是否刪除重新抓入";

/// What the customer orders still need bought, line by line, in order-number order.
Query openCustomerOrderLines(const Condition& which = {}) {
    // A line is open while less has been bought than ordered: 100 ordered with 60 bought is open,
    // 100 with 100 is not. The sort by order number matters to copyCustomerOrder(), which tells
    // one order from the next by the change of number.
    return from(sitem::table).where(which && sitem::tradeqty > sitem::poqty).orderBy({sitem::salcno, sitem::goodno});
}

} // namespace

// headerFields() places these buttons by position, so a change of their order here must be matched
// by the indexes there.
Items PurchaseOrderForm::sourceButtons() {
    return {
        button("代訂單", [this] { copyCustomerOrder(); })
            .named("salcadd")
            .hotKey('Q')
            .tip("由客戶訂單帶明細")
            .whileEditing(),
        button("代請購", [this] { copyRequisition(); })
            .named("prepoadd")
            .hotKey('N')
            .tip("由廠商請購帶明細")
            .whileEditing(),
        button("代銷貨", [this] { copySales(); })
            .named("outpadd")
            .hotKey('V')
            .tip("依銷貨商品的主供應商做代入")
            .whileEditing(),
    };
}

/// The goods' cost in the order's currency, unless they have none, when the rule of 4:248 prices them.
Item PurchaseOrderForm::fillButtons() {
    // The cost must be set before the rule is tried, because priceByDefault() leaves a nonzero
    // price alone. Goods with a cost keep it, converted; a cost of 0 leaves the price at 0, and
    // the rule fills it.
    const auto atCost = [this](Row& line) {
        const Row item = trade::storedGoods(store, line[pitem::goodno]);
        line.set(pitem::saleprice, inOwnCurrency(item[goods::cost]));
        priceByDefault(line);
    };
    const auto repriced = [this](Row& line) { priceByDefault(line); };
    return beside({
        trade::batchFillButton(*this, "ogoodadd", {.complete = atCost}),
        trade::categoryFillButton(*this, atCost),
        trade::sizeColourFillButton(*this, repriced),
        gap(),
    });
}

/// "代訂單": the open lines of a customer order, for what is still to be bought of them.
void PurchaseOrderForm::copyCustomerOrder() {
    trade::confirmReplacing(*this, replaceQuestion);
    WorkTable orders(
        {salc::salcno, salc::datadate, salc::ctmno, ctm::ctmname, salc::tamount, salc::salesno, salc::ctmpo});
    QString last;
    // The query yields one row per open line, but the picker needs one per order. As the rows come
    // sorted by number, comparing with the previous one is enough: three open lines of one order
    // give a single entry. The left joins keep an order in the list even when its header or
    // customer is not found.
    store.forEach(openCustomerOrderLines()
                      .leftJoin(salc::table, salc::salcno == sitem::salcno)
                      .leftJoin(ctm::table, ctm::ctmno == sitem::ctmno)
                      .select({sitem::salcno, sitem::datadate, sitem::ctmno, ctm::ctmname, salc::tamount, salc::salesno,
                               salc::ctmpo}),
                  [&](const Row& line) {
                      if (line[sitem::salcno] != last)
                          orders.append(line);
                      last = line[sitem::salcno];
                  });
    // With nothing open to buy, or when the picker is closed without a choice, the order stays as
    // it was.
    if (orders.empty())
        return;
    const auto chosen = ask("looksapo", {.rows = orders});
    if (!chosen || chosen->rows.empty())
        return;
    // Only the first chosen row counts; the order is filled from one customer order at a time.
    const QString number = chosen->rows[0][salc::salcno];
    const Row order = store.firstOrBlank(rowsWith({{salc::salcno, number}}));
    // The currency first, so that the default prices are in it.
    set(po::curtype, order[salc::curtype]);
    set(po::exrate, order[salc::exrate]);
    set(po::salcno, number);
    set(po::ctmno, chosen->rows[0][salc::ctmno]);
    set(po::atten, getfldname(store, ctm::attention, ctm::ctmno, get(po::ctmno)));
    WorkTable lines = store.fetch(openCustomerOrderLines(sitem::salcno == number));
    // The quantity becomes what is still to be bought, so 100 ordered with 60 bought brings in 40.
    // The query's condition keeps the result above zero.
    for (Row& line : lines)
        line.set(sitem::tradeqty, line[sitem::tradeqty] - line[sitem::poqty]);
    const auto complete = [this](Row& line) {
        // The customer's date is copied to the column that keeps it beside the line's own delivery
        // date. The price on the customer's line is cleared first, since priceByDefault() would
        // otherwise take it for a purchase price already given.
        line.set(pitem::pshipdate, line[pitem::shipdate]).set(pitem::saleprice, 0);
        priceByDefault(line);
    };
    trade::bringIn(*this, lines, {.lines = trade::Fill::Lines::replace, .complete = complete});
    plainSubtotal();
    // Numbered after its customer order, a new order shows the number that it will get.
    if (mode() == Mode::add && numbersByCustomerOrder(settings))
        set(po::pono, nextNumberOf(session, number));
    moveTo(po::supno);
}

/// "代請購": the requisition's header and lines as they stand.
void PurchaseOrderForm::copyRequisition() {
    const QString number = get(po::prepono).trimmed();
    if (number.isEmpty())
        throw Refusal("請購單號不能為空白");
    const auto requisition = store.first(rowsWith({{prepo::prepono, number}}));
    if (!requisition)
        throw Refusal("此請購單無資料");
    const WorkTable lines = store.fetch(from(poitem::table).where(poitem::prepono == number).orderBy({poitem::goodno}));
    // No completing step is passed here, so no default price is asked for. The header is copied
    // after the lines, so that the requisition's own amount, tax and total are the ones that
    // stand.
    trade::bringIn(*this, lines, {.lines = trade::Fill::Lines::replace});
    header().copyFrom(*requisition,
                      {prepo::curtype, prepo::exrate, prepo::supno, prepo::salcno, prepo::salesno, prepo::payment,
                       prepo::amount, prepo::tax, prepo::tamount, prepo::taxmark, prepo::rem, prepo::caseno});
    set(po::addresss, settings[setting::deliverToSupplierAddress]
                          ? getfldname(store, sup::addresss, sup::supno, get(po::supno))
                          : QString(settings[setting::companyAddress]).trimmed());
    // Recorded only once the fill has succeeded; a refusal above leaves the earlier number in
    // place.
    requisitionBrought_ = number;
}

/// Enter on 請購單號 brings in the requisition, as its button does, when the number is new to the order and no goods
/// are typed yet.
void PurchaseOrderForm::bringRequisitionOnEntry() {
    if (trade::bringsOnEntry(*this, get(po::prepono).trimmed(), requisitionBrought_))
        copyRequisition();
}

/// "代銷貨": what was sold in a period of the goods whose main supplier this is, one line per goods item.
void PurchaseOrderForm::copySales() {
    // The supplier is needed before the period is asked for, because the query picks goods by
    // their main supplier.
    if (get(po::supno).isEmpty())
        throw Refusal("請先輸入廠商代號,再做銷貨單資料代入");
    const auto period = ask("pogetoutp");
    if (!period || period->rows.empty())
        return;
    const Date first = period->rows[0][dateColumn("bdate")];
    const Date last = period->rows[0][dateColumn("edate")];
    std::map<QString, Decimal> sold;
    // Quantities are added up per goods code, both end dates included: sales of 3 and 5 of one
    // item become one line of 8. The map also puts the new lines in order of goods code.
    store.forEach(from(opitem::table)
                      .join(goods::table, goods::goodno == opitem::goodno)
                      .select({opitem::goodno, opitem::tradeqty})
                      .where(goods::supno == get(po::supno) && opitem::tradedate >= first && opitem::tradedate <= last),
                  [&](const Row& line) { sold[line[opitem::goodno]] += line[opitem::tradeqty]; });
    if (sold.empty())
        throw Refusal("銷貨中無此供應商的商品可代入");
    WorkTable lines({pitem::goodno, pitem::tradeqty});
    for (const auto& [code, quantity] : sold)
        lines.append().set(pitem::goodno, code).set(pitem::tradeqty, quantity);
    trade::bringIn(*this, lines, {.lines = trade::Fill::Lines::replace, .complete = [this](Row& line) {
                                      // Zero is what numberLine() takes as not yet numbered. The
                                      // rows carry only goods and quantity, so their price comes
                                      // from the rule.
                                      line.set(pitem::line_no, 0);
                                      priceByDefault(line);
                                  }});
    plainSubtotal();
}

// Each line's amount is worked out at the order's amount decimals, and the sum gets no further
// rounding here. The amount is set before retax(), so that the tax is worked out again from the
// new figure.
void PurchaseOrderForm::plainSubtotal() {
    const int places = amountDecimals();
    Decimal amount;
    for (const Row& line : items)
        amount += trade::lineAmount(line, places);
    set(po::amount, amount);
    retax();
}

} // namespace qnvex::purchasing
