/*
 * Builds a touch order line by line, works out its figures and hands it to the sales slip's save.
 * orderGoods reads the goods' menu, category and master rows, asks the host's windows for options,
 * and adds the priced line, its promotion lines and its set-meal items to a draft copy of the
 * order. The draft replaces the order at the end, so a read that fails part way leaves no
 * half-added goods. totalsOf and saveSalesSlip then work from the kinds, names and numbers written
 * on those lines. Each touch takes its keys from counters in the order's header.
 */
#include "salesdocs/front_desk/order.h"

#include "salesdocs/front_desk/on_server.h"
#include "salesdocs/refusals.h"

#include "core/session/refusal.h"
#include "core/settings/cost.h"
#include "core/settings/touch_ordering.h"
#include "salesdocs/front_desk/selections.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qkmmgp.h"
#include "schema/tables/qkmmk.h"
#include "schema/tables/qktstgi.h"
#include "trade/amounts/totals.h"
#include "trade/prices/shop_front.h"
#include "trade/saving/save.h"

namespace qnvex::salesdocs::touch {
namespace {

// The value of unitCostRule under which a line's cost is the master row's scost; with any other
// value it is the master's cost.
constexpr int standardCost = 0; // 1:328

/// The reads of the menu-goods marks and of the category's flavours have a text of their own.

/// The items of a set meal that the choice names, in the order of its groups and their items, each with its quantity.
std::vector<Row> setMealLines(Store& store, const Keys& keys, const QString& chosen) {
    // The lines come back without keys, line numbers or menu columns; orderGoods fills those in
    // once the promotions have added theirs. They carry no price either: what the items add
    // reaches the ordered line's saleprice through setPrice.
    std::vector<Row> lines;
    const WorkTable groups = store.fetch(from(qkmmgp::table)
                                             .where(qkmmgp::tsmno == keys.menu.trimmed() &&
                                                    qkmmgp::kpkno == keys.category && qkmmgp::gpkno == keys.goodsRow));
    for (const Row& group : groups)
        for (const Row& item : store.fetch(
                 from(qktstgi::table).where(qktstgi::gtstno == group[qkmmgp::gtstno]).orderBy({qktstgi::line_no}))) {
            // The group is part of the key, so an item that stands in two groups is chosen in each
            // separately.
            const QString key = optionKey(group[qkmmgp::gtstno], item[qktstgi::pkno]);
            if (!isChosen(chosen, key))
                continue;
            // An item that is chosen with no quantity, or with 0, still gives a line of one: a
            // quantity of 3 stays 3, and 0 becomes 1.
            const int quantity = std::max(chosenQuantity(chosen, key), 1);
            // The kind "附" and the leading "-" are what totalsOf looks for to leave these lines
            // out of the goods count, and "附" also lets saveSalesSlip accept a line without a
            // goods number. Here pmemo holds the item's own key, while on the ordered line it
            // holds the whole choice.
            Row line(opitem::table);
            line.set(opitem::tradeqty, quantity)
                .set(opitem::tradeqty2, quantity)
                .set(opitem::okind, "附")
                .set(opitem::goodname2, "-" + item[qktstgi::pkgoodname].trimmed())
                .set(opitem::pmemo, key)
                .set(opitem::goodno, item[qktstgi::goodno]);
            lines.push_back(std::move(line));
        }
    return lines;
}

// orderGoods calls this after it may have put the category's flavour count into the marks, so
// goods whose flavours are only their category's need a choice too.
bool needsAChoice(const Row& marks) {
    return marks[qkmmg::sizeqty] != 0 || marks[qkmmg::tstqty] != 0 || marks[qkmmg::pakmark] != 0;
}

} // namespace

Order::Order() : header(outp::table) {}

// The counter is raised before it is read: from 3 it stores 4 and returns 4. The same holds for
// takeGroupKey.
int Order::takeLineKey() {
    header.set(outp::imaxno, header[outp::imaxno] + 1);
    return header[outp::imaxno];
}

int Order::takeGroupKey() {
    header.set(outp::bmaxno, header[outp::bmaxno] + 1);
    return header[outp::bmaxno];
}

// Takes the highest number rather than the count of lines, so gaps do no harm: lines numbered 1, 2
// and 5 give 6.
Decimal Order::nextLineNumber() const {
    Decimal highest;
    for (const Row& line : lines)
        highest = std::max(highest, line[opitem::line_no]);
    return highest + 1;
}

Ordered orderGoods(Session& session, Order& order, const Tile& goods, const QString& customer, OrderingWindows& windows,
                   const DateTime& now) {
    if (goods.goodname.trimmed().isEmpty())
        return {};
    Store& store = session.store;
    const Settings& settings = session.settings;
    const Keys keys{.menu = goods.menu, .category = goods.category, .goodsRow = goods.goodsRow};
    // No menu row is not an error: the marks are then a blank row. menuRow itself is kept, because
    // the cost further down is taken from the menu only where a row was found.
    const std::optional<Row> menuRow = readingServer(
        session,
        [&] {
            return store.first(from(qkmmg::table)
                                   .where(qkmmg::tsmno == keys.menu.trimmed() && qkmmg::kpkno == keys.category &&
                                          qkmmg::pkno == keys.goodsRow));
        },
        refusals::channelNotBuilt);
    Row marks = menuRow.value_or(Row(qkmmg::table));
    if (marks[qkmmg::stopmark] == 1)
        throw Refusal("此商品已停售", BoxKind::information);
    // Goods withdrawn from sale are refused here as at the till.
    readingServer(session, [&] {
        trade::refuseWithdrawn(session, store, goods.goodno, now.date());
        return true;
    });
    // Goods without flavours of their own take their category's.
    bool ofCategory = false;
    if (marks[qkmmg::tstqty] == 0)
        if (const auto category = readingServer(
                session,
                [&] {
                    return store.first(
                        from(qkmmk::table).where(qkmmk::tsmno == keys.menu.trimmed() && qkmmk::pkno == keys.category));
                },
                refusals::channelNotBuilt)) {
            // Only the marks are changed, in memory. ofCategory then tells the option window to
            // read the category's flavour groups instead of the goods' own.
            marks.set(qkmmg::tstqty, (*category)[qkmmk::tstqty]);
            ofCategory = true;
        }
    const Row master = readingServer(
        session, [&] { return store.firstOrBlank(from(goods::table).where(goods::goodno == goods.goodno)); });
    // The price is settled in steps, each overriding the one before: the master's list price, the
    // tile's price if above zero, then a confirmed size's price if not zero. With a list price of
    // 60, a tile at 55 and a size at 70 the goods cost 70; without the size, 55.
    Decimal price = master[goods::listprice];
    Decimal cost = settings[setting::unitCostRule] == standardCost ? master[goods::scost] : master[goods::cost];
    if (goods.price.sign() > 0)
        price = goods.price;

    Choices chosen;
    const bool setMeal = marks[qkmmg::pakmark] == 1;
    // A set meal skips this window even when it has sizes or flavours of its own.
    if ((marks[qkmmg::sizeqty] > 0 || marks[qkmmg::tstqty] > 0) && !setMeal) {
        chosen = windows.sizeAndFlavours(keys, ofCategory);
        if (chosen.confirmed && !chosen.sizePrice.isZero())
            price = chosen.sizePrice;
        if (!chosen.confirmed)
            chosen = {};
    }
    std::vector<Row> items;
    if (setMeal && marks[qkmmg::pakqty] > 0) {
        const Choices meal = windows.setMeal(keys);
        // A set-meal window left without confirming orders nothing, whatever it had ticked.
        if (!meal.confirmed)
            return {};
        // A set meal confirmed with nothing ticked is still ordered, because this flag passes the
        // check for a missing choice below.
        chosen.confirmed = true;
        chosen.setItems = meal.setItems;
        chosen.setItemNames = meal.setItemNames;
        chosen.setPrice = meal.setPrice;
        if (!chosen.setItems.isEmpty())
            items = readingServer(session, [&] { return setMealLines(store, keys, chosen.setItems); });
    }
    // Goods that need a choice and got none are not ordered.
    if (chosen.size.isEmpty() && chosen.flavours.isEmpty() && chosen.setItems.isEmpty() && needsAChoice(marks) &&
        !chosen.confirmed)
        return {};
    // A menu row's cost, where one was typed, is what the goods cost on the menu; the menu form leaves it 0.
    if (menuRow && !marks[qkmmg::cost].isZero())
        cost = marks[qkmmg::cost];
    // The goods' no-discount mark counts only when the setting is on. When it counts, it is stored
    // on the line and also keeps the customer's rate from being applied.
    const int noDiscount = settings[setting::orderingNoDiscountMarks] ? int(marks[qkmmg::notdis]) : 0;

    // The touch works on a draft, which becomes the order once every read has succeeded.
    Order draft = order;
    // One line key for this line and one group key for the whole touch; the set-meal items later
    // take the same group key but line keys of their own.
    const int lineKey = draft.takeLineKey();
    const int groupKey = draft.takeGroupKey();
    QString remark = chosen.sizeName.trimmed();
    if (!chosen.flavourNames.trimmed().isEmpty())
        remark += "/" + chosen.flavourNames.trimmed();
    Row line(opitem::table);
    // saleprice2 keeps the price before additions and discount, and saleprice is what is charged:
    // goods at 50 with flavours adding 5 are stored as 50 and 55.
    line.set(opitem::goodname2, goods.goodname.trimmed())
        .set(opitem::goodno, goods.goodno)
        .set(opitem::tradeqty, 1)
        .set(opitem::saleprice2, price)
        .set(opitem::saleprice, price + chosen.flavourPrice + chosen.setPrice)
        .set(opitem::cost, cost)
        .set(opitem::pkno, lineKey)
        .set(opitem::bpkno, groupKey)
        .set(opitem::line_no, draft.nextLineNumber())
        .set(opitem::smemo, chosen.size)
        .set(opitem::sizerem, chosen.sizeName)
        .set(opitem::omemo, chosen.flavours)
        .set(opitem::orem, chosen.flavourNames)
        .set(opitem::oaddpri, chosen.flavourPrice)
        .set(opitem::pmemo, chosen.setItems)
        .set(opitem::pgrem, chosen.setItemNames)
        .set(opitem::paddpri, chosen.setPrice)
        .set(opitem::rem, remark)
        .set(opitem::tsmno, keys.menu)
        .set(opitem::tskno, keys.category)
        .set(opitem::tsgno, keys.goodsRow)
        .set(opitem::notdis, noDiscount);
    // The rate is the percentage still to be paid, and it applies to the price with its additions:
    // 55 at a rate of 90 becomes 49.5, then rounded to the session's price decimals. A rate of 0
    // means no discount, not a price of zero.
    if (settings[setting::orderingCustomerDiscount] && noDiscount == 0)
        if (const Decimal rate =
                readingServer(session,
                              [&] {
                                  return store.firstOrBlank(from(ctm::table).where(ctm::ctmno == customer.trimmed()));
                              })[ctm::discrate];
            !rate.isZero())
            line.set(opitem::saleprice, (line[opitem::saleprice] * rate / 100).rounded(session.decimals().price));
    draft.lines.push_back(std::move(line));
    // The index is taken before the promotions add lines, since the last line may no longer be the
    // goods afterwards.
    const int ordered = int(draft.lines.size()) - 1;
    const PromotionRefusal refusal = readingServer(session, [&] {
        return promote(session, draft,
                       {.keys = keys,
                        .goodno = goods.goodno,
                        .line = ordered,
                        .groupKey = groupKey,
                        .sizeName = chosen.sizeName,
                        .addPrices = chosen.flavourPrice + chosen.setPrice},
                       windows, now);
    });
    // A refused goods leaves nothing of this touch in the order: neither its line nor its set-meal items.
    if (refusal != PromotionRefusal::none) {
        // The raised counters are kept, so the next touch does not take the keys of this refused
        // one.
        order.header = draft.header;
        throw Refusal(refusalText(refusal), BoxKind::information);
    }
    // The set-meal items follow the ordered line and its promotion lines.
    for (Row& item : items) {
        // Each item is numbered and then appended before the next is numbered; numbering them all
        // first would give them the same line number.
        item.set(opitem::bpkno, groupKey)
            .set(opitem::tsmno, keys.menu)
            .set(opitem::tskno, keys.category)
            .set(opitem::tsgno, keys.goodsRow)
            .set(opitem::line_no, draft.nextLineNumber())
            .set(opitem::pkno, draft.takeLineKey());
        draft.lines.push_back(std::move(item));
    }
    order = std::move(draft);
    return {.added = true, .line = ordered, .opensKeypad = marks[qkmmg::kbmark] == 1};
}

// Any tax type other than added counts as a duplicate invoice, and switchInvoice turns each of
// those into added.
bool isTriplicate(const Order& order) {
    return trade::taxTypeOf(order.header) == trade::TaxType::added;
}

QString invoiceText(const Order& order) {
    return isTriplicate(order) ? "三聯" : "二聯";
}

void switchInvoice(Order& order) {
    order.header.set(outp::taxmark, int(isTriplicate(order) ? trade::TaxType::included : trade::TaxType::added));
}

// Without a triplicate invoice no rate is passed on, which is how the other overload knows to keep
// the typed tax.
OrderTotals totalsOf(const Session& session, const Order& order, bool triplicate, const Decimal& typedTax) {
    if (!triplicate)
        return totalsOf(session, order, std::nullopt, typedTax);
    return totalsOf(session, order,
                    session.settings[setting::orderingTaxRateFromSlip] ? order.header[outp::taxrate] : Decimal(5),
                    typedTax);
}

OrderTotals totalsOf(const Session& session, const Order& order, std::optional<Decimal> addedRate,
                     const Decimal& typedTax) {
    const int decimals = session.decimals().amount;
    OrderTotals totals{.amount = trade::amountOf(order.lines, decimals, opitem::saleprice, trade::Counted::every),
                       .tax = typedTax,
                       .lines = int(order.lines.size())};
    // Discounts and quantity are figures beside the amount; the total is the amount plus tax and
    // does not use them. Goods of quantity 2 with one set-meal item line count as two lines but a
    // quantity of 2.
    for (const Row& line : order.lines) {
        const QString kind = line[opitem::okind];
        if (kind == "折")
            totals.discounts += trade::lineAmount(line, decimals);
        // Neither discounts, cancelled lines, the service charge nor the items of a set meal count as goods.
        const QString name = line[opitem::goodname2];
        if (kind != "折" && kind != "刪" && kind != "附" && name.trimmed() != "服務費" && !name.startsWith(u'-'))
            totals.quantity += line[opitem::tradeqty].rounded(0);
    }
    if (addedRate)
        totals.tax = trade::taxAt(totals.amount, decimals, *addedRate);
    totals.total = totals.amount + totals.tax;
    return totals;
}

QString saveSalesSlip(Session& session, const Order& order, const QString& empty) {
    if (order.lines.empty())
        throw Refusal(empty);
    // Every line is checked before anything is stored, so a refused order is not partly saved.
    for (const Row& line : order.lines)
        if (line[opitem::goodno].isEmpty() && line[opitem::okind] != "附")
            throw Refusal(QString("「%1」未設定貨品代號,無法存檔").arg(line[opitem::goodname2].trimmed()),
                          BoxKind::stop);
    // The save works on a copy, so the 100 per cent marks do not show up in the caller's order.
    trade::Document draft{.header = order.header};
    draft.lines = order.lines;
    markUndiscounted(draft.lines);
    return trade::save(session, salesSlip(), draft).header[outp::tradeno];
}

// A zero rate means none was typed; a line at 90 keeps its 90. A customer's discount does not
// count as typed here, because orderGoods works it into saleprice and leaves discrate alone.
void markUndiscounted(std::vector<Row>& lines) {
    for (Row& line : lines)
        if (line[opitem::discrate].isZero())
            line.set(opitem::discrate, 100);
}

} // namespace qnvex::salesdocs::touch
