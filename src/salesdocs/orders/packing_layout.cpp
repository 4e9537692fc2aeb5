// The packing form of customer orders: a smaller header, and lines that count the goods in packs.

#include "core/settings/cost.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "masterdata/partners/records.h"
#include "masterdata/references.h"
#include "salesdocs/orders/order_form.h"
#include "salesdocs/refusals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/salc.h"
#include "schema/tables/sig.h"
#include "schema/tables/sitem.h"
#include "trade/amounts/totals.h"
#include "trade/form/header_fields.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"
#include "trade/prices/price_options.h"

namespace qnvex::salesdocs {
namespace {

/// What the lines call a pack, where the firm has not named it.
constexpr char usualPackName[] = "包裝數";

// Payment type 1 counts the days from delivery, and any other value gives monthly terms. The days
// are padded to three places, so type 1 with 30 days gives "貨到 30天". A customer without terms
// gives an empty text.
QString packedTermsOf(const Row& customer) {
    if (!masterdata::hasTerms(customer))
        return {};
    return customer[ctm::paytype] == 1 ? QString("貨到%1天").arg(customer[ctm::payday], 3)
                                       : QString("月結%1天").arg(customer[ctm::payday], 3);
}

Field goodsColumn(const ColumnDef& column, const QString& caption) {
    return lookedUp(column, caption, sitem::goodno);
}

} // namespace

// The totals block rounds a rated tax to 0 decimals, and retax() passes 0 as well. The two must
// stay alike, or the tax would depend on which way it was set.
Item OrderForm::packingLayout() {
    return stack({
        beside({packingHeader(), field(salc::rem, "備        註").width(36).lines(4).phrases().skipped()}),
        packingLines(),
        beside({gap(), trade::TotalsBlock{.subtotalCaption = "金額小計",
                                          .taxCaption = "",
                                          .rateDialog = "getsctax",
                                          .ratedTaxDecimals = 0,
                                          .totalCaption = "總計金額"}}),
    });
}

Item OrderForm::packingHeader() {
    // A plain click and a right click both run copyQuotation(), so the fill works whichever the
    // clerk tries, though only while the order is being edited.
    const Command fill = button("帶報價單", [this] { copyQuotation(); })
                             .named("quotadd")
                             .hotKey('Q')
                             .icon(Icon::list)
                             .tip("按右鍵由報價單抓取資料")
                             .onRightClick([this] { copyQuotation(); })
                             .whileEditing();
    const bool footerIsChosen = settings[setting::footerChosenPerDocument];
    // Only the rule that prices by the order's discount puts a percent sign behind the discount
    // box. The box is there under the other rules too, and a change in it calls
    // priceAtOrderDiscount() in any case.
    const bool pricesAtOrderRate = trade::orderPriceRule(settings) == trade::PriceRule::slipRate;
    return rows({
        {trade::numberField(*this, "訂單單號", "seeksalc"),
         beside({trade::dateField(*this, "下單日期", refusals::saleDateMissing), trade::calendarButton(*this)}),
         trade::taxTypeField(*this, "稅        別")},
        {customerField(), lookedUp(ctm::ctmname, "客戶名稱", salc::ctmno).width(30),
         trade::currencyFields(*this, trade::CurrencyShown::always)},
        {combo(salc::salesno, "業務代號", refer::salespeople).width(6).skipped(),
         field(salc::payment, "付款條件").width(30).skipped(),
         beside({field(salc::discrate, "折       數").width(6).skipped().onChange([this] { priceAtOrderDiscount(); }),
                 pricesAtOrderRate ? label("％") : gap()})},
        {beside({quotationField(), fill}), addressField(),
         combo(salc::signo, "單        尾", listOf(sig::signo)).width(4).skipped().shownIf(footerIsChosen)},
    });
}

Item OrderForm::packingLines() {
    const auto remarks = [this](Entry& at) { ask("sidesc2", {.record = &at.row}); };
    // Read from the stored goods and not kept in the line; 12.34 in stock shows as 12.3.
    const auto stock = [this](Entry& at) -> Value {
        return trade::storedGoods(store, at.row[sitem::goodno])[goods::quantity].rounded(1);
    };
    // The total shown is reckoned from pqty4, the cell captioned 計量單位, and not from tradeqty, to
    // the decimals of the order's amounts.
    const auto total = [this](Entry& at) -> Value {
        return trade::lineAmount(at.row[sitem::pqty4], at.row[sitem::saleprice], amountDecimals());
    };
    // The goods cell has no handler of this class here, unlike the full form's. A line therefore
    // takes its defaults at the packs or the quantity cell, and its price on entering the price
    // cell.
    return trade::lineGridOf(
        *this,
        {.columns = {
             trade::plainGoodsCell(*this, "貨品代號"),
             goodsColumn(goods::goodname, "貨品名稱").width(18),
             packsCell(),
             goodsColumn(goods::punit1, "@"),
             field(sitem::shipdate, "預定交期"),
             packedQuantityCell(),
             goodsColumn(goods::punit2, "單位").named("punit2"),
             field(sitem::pqty4, "計量單位").quantity().width(9),
             goodsColumn(goods::unit, "單位").named("unit"),
             computed(goods::quantity, "現有數量", stock).quantity().width(9),
             packedPriceCell(),
             computed(numberColumn("lineamount"), "總        價", total).amount().width(10).shownIf(seesPrices()),
             commandCell("備        註", "備註", remarks).named("sidesc2").width(5),
         }});
}

/// Packs times what each holds, which the line takes from its goods first where it has no pack contents yet. Passing
/// over the cell leaves a quantity that was typed.
Field OrderForm::packsCell() {
    const QString named = settings[setting::salesPackageName];
    return field(sitem::pqty1, named.isEmpty() ? usualPackName : named).quantity().width(9).onChange([this](Entry& at) {
        // The defaults must come before the product: on a fresh line pquan1 is still empty, and
        // the quantity would come out as zero. With 12 to a pack, 3 packs then give 36. Changing
        // the packs replaces a quantity that was typed.
        takePackDefaults(at.row);
        at.row.set(sitem::tradeqty, (at.row[sitem::pqty1] * at.row[sitem::pquan1]).rounded(decimals.quantity));
    });
}

Field OrderForm::packedQuantityCell() {
    // Entry takes the defaults as well, for a clerk who goes straight to the quantity without
    // touching the packs. A quantity typed here does not change the number of packs, and leaving
    // the cell renews only the subtotal, without the unit conversion of takeQuantity().
    return field(sitem::tradeqty, "數    量")
        .quantity()
        .width(9)
        .tip("按滑鼠右鍵可計算數量")
        .onEnter([this](Entry& at) { takePackDefaults(at.row); })
        .onLeave([this] { subtotal(); })
        .onRightClick([this](Entry& at) { editLineIn("getiqty1", at.row); });
}

Field OrderForm::packedPriceCell() {
    const auto priceEmpty = [this](Entry& at) {
        // Asked only while the price is zero, so a typed price survives when the cell is entered
        // again.
        if (trade::hasGoods(at.row) && at.row[sitem::saleprice] == 0)
            orderPrice(session, questionFor(at.row), trade::pricing::packedOrder).writeTo(at.row);
    };
    // The counterpart of takePrice() without its price conversion; this grid has no cells for
    // sales units. It runs whenever the cell is left, so the warning returns for as long as the
    // price stays below cost.
    const auto warnBelowCost = [this](Entry& at) {
        subtotal();
        if (settings[setting::warnPriceBelowStandardCost] && trade::hasGoods(at.row) && isBelowCost(store, at.row))
            prompter.inform(refusals::priceBelowCost);
    };
    return field(sitem::saleprice, "單        價")
        .price()
        .width(9)
        .tip("按滑鼠左鍵二下可瀏覽最近單價")
        .onEnter(priceEmpty)
        .onLeave(warnBelowCost)
        .onDoubleClick([this](Entry& at) { pickRecentPrice(at.row); });
}

// Replaces whatever payment terms the order had, and blanks them for a customer without terms.
void OrderForm::takePackedCustomerTerms(const Row& customer) {
    set(salc::payment, packedTermsOf(customer));
}

/// The base price, units and pack contents of the line's goods, where the line has none yet.
void OrderForm::takePackDefaults(Row& line) {
    if (!trade::hasGoods(line))
        return;
    // Both the packs and the quantity cell call this, so it may run several times on one line; a
    // base price already there is kept.
    if (line[sitem::saleprice2] == 0)
        line.set(sitem::saleprice2, trade::standardPriceOf(session, questionFor(line), trade::pricing::packedOrder));
    trade::takeUnits(line, trade::storedGoods(store, line[sitem::goodno]));
}

/// The packing form's tax is in whole units, and a new tax type sets it afresh, typed or not.
void OrderForm::retax() {
    // One class serves both forms, so the override has to hand the full form back to the base
    // class's way.
    if (!profile_.inPacks)
        return DocumentForm::retax();
    set(salc::tax, trade::addedTax(header(), get(salc::amount), 0));
    // Comes after the new tax is set, so that it works with that figure and not the old one.
    addTax();
}

} // namespace qnvex::salesdocs
