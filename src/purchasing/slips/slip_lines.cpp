/*
 * Builds the line grid of a receipt or return and fills a line as the clerk moves through its
 * cells. lineColumns chooses the full or the package columns and adds the shared ones around them;
 * the cell handlers then change the current row from the stored goods, the settings and the
 * header. Several defaults write only where a value is still zero, so that an entered one stays. A
 * user who may not see prices never enters the price cells, so the goods and quantity cells do
 * their work.
 */
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "purchasing/refusals.h"
#include "purchasing/slips/slip_form.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/pitem.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::purchasing {

using trade::storedGoods;

Item SlipForm::lineColumns() {
    std::vector<Field> columns = profile_.inPackages ? packageColumns() : fullColumns();
    columns.push_back(priceCell());
    columns.push_back(trade::amountCell(*this, "總      價"));
    // Goods returned leave a lot, which the clerk names where several hold them.
    if (profile_.isReturn && profile_.isFull())
        columns.push_back(trade::lotCell(*this, ownLine(ipitem::lotno),
                                         [this](const Row&) { return header().value(inp::stno.name).toText(); }));
    // Both inserts below go to the front, so the later one ends up first: line number, then order
    // number, then goods.
    if (!profile_.isReturn)
        columns.insert(columns.begin(), orderCell());
    columns.insert(
        columns.begin(),
        lineNumber(ownLine(ipitem::line_no)).onEnter([this] { setFocusKey(Qt::Key_F5, "monthsec"); }).onLeave([this] {
            setFocusKey(Qt::Key_F5, "supno");
        }));
    return trade::lineGridOf(*this, {.columns = columns});
}

std::vector<Field> SlipForm::fullColumns() {
    const bool showsDiscount = settings[setting::purchaseLinesShowDiscount] && seesPrices();
    // Fills only a standard price that is zero. A return takes the list price as stored; a receipt
    // passes it through inOwnCurrency, as costOf does with the cost.
    const auto defaultStandardPrice = [this](Entry& at) {
        const Decimal listed = storedGoods(store, at.row[ipitem::goodno])[goods::listprice];
        if (at.row[ipitem::saleprice2] == 0)
            at.row.set(ipitem::saleprice2, profile_.isReturn ? listed : inOwnCurrency(listed));
    };
    const auto priceFromDiscount = [this](Entry& at) {
        if (at.row[ipitem::saleprice] == 0)
            at.row.set(ipitem::saleprice, trade::discountedPrice(at.row, decimals.price));
    };
    const bool byFormula = !profile_.isReturn && settings[setting::quantityEntryWindow] != 0;
    Field quantity =
        trade::quantityCell(*this, ipitem::tradeqty, words_.quantity, byFormula ? "getiqtyw" : words_.calculator);
    // The standard price has to be in the row before priceWithoutRight works out a price on
    // leaving, so it is filled on entering.
    if (!seesPrices())
        quantity =
            std::move(quantity).onEnter(defaultStandardPrice).onLeave([this](Entry& at) { priceWithoutRight(at.row); });
    return {
        costedWithoutRight(trade::goodsCell(*this, "貨品代號")).onLeave([this](Entry& at) {
            takeGoodsDefaults(at.row);
        }),
        trade::goodsNameCell(*this, "貨品名稱", words_.lineDetails),
        quantity,
        trade::unitCell(),
        field(ownLine(ipitem::saleprice2), "標準單價")
            .price()
            .shownIf(showsDiscount)
            .enabledIf(profile_.isReturn)
            .onEnter(defaultStandardPrice),
        field(ownLine(ipitem::discrate), "折  數 %")
            .decimals(settings[setting::discountDecimals])
            .width(6)
            .shownIf(showsDiscount)
            .onLeave(priceFromDiscount),
    };
}

std::vector<Field> SlipForm::packageColumns() {
    const auto takeUnits = [this](Entry& at) { trade::takeUnits(at.row, storedGoods(store, at.row[ipitem::goodno])); };
    // With 5 packages of 12, a zero quantity becomes 60; a quantity already there is kept. The
    // subtotal runs in both cases.
    const auto countUnits = [this](Entry& at) {
        if (at.row[ipitem::tradeqty] == 0)
            at.row.set(ipitem::tradeqty, at.row[ipitem::pqty1] * at.row[ipitem::pquan1]);
        subtotal();
    };
    const QString packages =
        settings[profile_.isReturn ? setting::purchaseReturnPackageName : setting::receivingPackageName];
    return {
        costedWithoutRight(trade::plainGoodsCell(*this, "貨品代號")).onLeave(takeUnits),
        lookedUp(goods::goodname, "貨品名稱", ipitem::goodno).wide(),
        trade::quantityCell(*this, ipitem::pqty1, packages.isEmpty() ? "件數" : packages, words_.calculator)
            .onLeave(countUnits),
        lookedUp(goods::punit1, "@", ipitem::goodno),
        trade::quantityCell(*this, ipitem::tradeqty, words_.quantity, words_.calculator)
            .onEnter(takeUnits)
            .enabledIf(profile_.isReturn),
        trade::unitCell(),
    };
}

Field SlipForm::orderCell() {
    return key(ipitem::pono, "採購單號", {pitem::pono})
        .width(12)
        // A line typed by hand starts at its goods; one of an order passes through the order on the way to them.
        .skippedWhere([](Entry& at) { return at.row[ipitem::pono].isEmpty() && !trade::hasGoods(at.row); })
        .tip("按滑鼠二下可瀏覽未交採購資料,按右鍵可輸入預交期")
        .onDoubleClick([this](Entry& at) { takeOrderLine(at.row); })
        .onRightClick([this](Entry& at) { ask("getshipdatei", {.record = &at.row}); });
}

Field SlipForm::priceCell() {
    // A full receipt is left out because takeGoodsDefaults prices it by the receiving rule when
    // the goods cell is left.
    const auto defaultToCost = [this](Entry& at) {
        if (!profile_.isFullReceipt() && at.row[ipitem::saleprice] == 0)
            at.row.set(ipitem::saleprice, costOf(at.row));
    };
    // The discount is derived only in the full layout, which has a column for it, and only while
    // it is zero, so that an entered rate is not recalculated from the price.
    const auto follow = [this](Entry& at) {
        subtotal();
        if (profile_.isFull() && at.row[ipitem::discrate] == 0)
            trade::deriveDiscount(at.row);
    };
    Field cell = field(ownLine(ipitem::saleprice), "單         價")
                     .price()
                     .shownIf(seesPrices())
                     .onEnter(defaultToCost)
                     .onLeave(follow);
    return profile_.inPackages ? cell : std::move(cell).onDoubleClick([this](Entry& at) { pickEarlierPrice(at.row); });
}

/// Where the price cell would propose the cost, a user who never sees that cell gets it with the goods.
Field SlipForm::costedWithoutRight(Field goodsCell) {
    if (seesPrices() || profile_.isFullReceipt())
        return goodsCell;
    // There is no test for zero here: when the goods change, the price of the former goods must
    // not stay. On a return, going from goods that cost 50 to goods that cost 80 sets 80.
    return std::move(goodsCell).onChange([this](Entry& at) { at.row.set(ipitem::saleprice, costOf(at.row)); });
}

Decimal SlipForm::costOf(const Row& line) {
    const Decimal cost = storedGoods(store, line[ipitem::goodno])[goods::cost];
    return profile_.isReturn ? cost : inOwnCurrency(cost);
}

// A return is priced at average cost, for which receivingPrice reads goods::cost. For a receipt
// the setting chooses the rule, and the header supplies the supplier and the rate.
Decimal SlipForm::priceOf(const Row& goodsRecord, WithoutHistory otherwise) {
    const auto rule = profile_.isReturn ? PriceRule::averageCost : PriceRule(settings[setting::receivingPriceRule]);
    return receivingPrice(store, rule, otherwise, header(), goodsRecord, decimals.price);
}

void SlipForm::takeGoodsDefaults(Row& line) {
    if (!trade::hasGoods(line))
        return;
    const Row record = storedGoods(store, line[ipitem::goodno]);
    // A user who sees prices keeps a nonzero price; for one who does not, it is worked out anew
    // whenever the goods cell is left. Returns get no price here, but from costOf.
    if (!profile_.isReturn && (line[ipitem::saleprice] == 0 || !seesPrices())) {
        // Zero, for goods without an earlier delivery, means still to be priced: priceFromDiscount
        // and priceWithoutRight fill only a zero price.
        line.set(ipitem::saleprice, priceOf(record, WithoutHistory::zero));
        const auto rule = PriceRule(settings[setting::receivingPriceRule]);
        if (rule != PriceRule::lastPrice)
            line.set(ipitem::saleprice2, rule == PriceRule::standardCost ? record[goods::listprice]
                                                                         : inOwnCurrency(record[goods::listprice]));
    }
    trade::defaultDiscount(settings, line);
    trade::takeUnits(line, record);
}

/// A user who sees no price cells never passes them, so their rules run here.
void SlipForm::priceWithoutRight(Row& line) {
    if (line[ipitem::saleprice] == 0)
        line.set(ipitem::saleprice, profile_.isReturn ? costOf(line) : trade::discountedPrice(line, decimals.price));
    // The subtotal comes after the price is set. The discount is then derived without the test for
    // zero that the price cell makes, since its column is hidden from this user and holds no typed
    // rate.
    subtotal();
    trade::deriveDiscount(line);
}

void SlipForm::takeOrderLine(Row& line) {
    if (!isEditing())
        return;
    if (profile_.isFull() && get(inp::supno).isEmpty())
        throw Refusal(refusals::supplierCodeMissing);
    const auto chosen = ask("seekpi", {.key = get(inp::supno)});
    if (!chosen || chosen->rows.empty())
        return;
    const Row& ordered = chosen->rows[0];
    // Checked before the line is touched, so a refusal leaves it as it was.
    if (!hasCurrencyOf(ordered))
        throw Refusal(profile_.inPackages ? "此採 購單幣別與進貨單幣別不同,故無法代入"
                                          : refusals::purchaseOtherCurrency);
    // Only what is outstanding comes in: a tradeqty of 100 with a shipqty of 30 gives 70.
    line.copyFrom(ordered, {pitem::pono, pitem::goodno, pitem::saleprice, pitem::shipdate})
        .set(ipitem::tradeqty, ordered[pitem::tradeqty] - ordered[pitem::shipqty]);
}

void SlipForm::pickEarlierPrice(Row& line) {
    const auto chosen =
        ask(words_.priceHistory, {.rows = store.fetch(deliveries(get(inp::supno), line[ipitem::goodno]))});
    // A list closed without a choice counts as 0, which changes nothing below.
    const Decimal price = chosen ? Decimal::leading(chosen->key) : 0;
    // A return keeps a price that was entered; the cost that its cell proposes is not one.
    const Decimal held = line[ipitem::saleprice];
    // Both sides are rounded so that a cost stored with more decimals still matches its proposal.
    // With two decimals, a cost of 12.346 equals a held 12.35, so the chosen price replaces it,
    // while an entered 11.00 stays.
    const bool isKept =
        profile_.isReturn && held != 0 && held.rounded(decimals.price) != costOf(line).rounded(decimals.price);
    if (isEditing() && price != 0 && !isKept)
        line.set(ipitem::saleprice, price.rounded(decimals.price));
}

} // namespace qnvex::purchasing
