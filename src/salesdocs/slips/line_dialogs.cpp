// The small windows of one goods line.

#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "platform/report/expression/scope.h"
#include "salesdocs/slips/slip_form.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "trade/dialogs/dialogs.h"

namespace qnvex::salesdocs {
namespace {

Command trialButton(Handler calculate) {
    return button("試算", std::move(calculate)).hotKey('T').icon(Icon::calculator);
}

// Converts a quantity and price in sales units into the line's own: 5 units of 12 at 24 each
// become 60 at 2. The results are read-only here, so they change only through the three inputs
// that run the calculation.
Prompt salesUnits() {
    const auto calculate = [](Entry& at) {
        // A content of 0 counts as 1, which leaves the figures unconverted and keeps the price
        // division from meeting a zero.
        const Decimal content = at.row[opitem::wqtyscale] == 0 ? 1 : at.row[opitem::wqtyscale];
        at.row.set(opitem::tradeqty, (at.row[opitem::wtradeqty] * content).rounded(at.form.decimals.quantity));
        // Without a sales unit price, the line keeps the price it has instead of having it
        // overwritten with 0.
        if (at.row[opitem::wsaleprice] != 0)
            at.row.set(opitem::saleprice, (at.row[opitem::wsaleprice] / content).rounded(at.form.decimals.price));
    };
    // Asked through the entry, because this prompt is built without a form or session at hand.
    const auto seesPrices = [](Entry& at) { return at.form.seesPrices(); };
    return {"銷售單位換算",
            rows({{field(opitem::wunit, "銷售單位"), field(opitem::wqtyscale, "換算值").onChange(calculate)},
                  {field(opitem::wtradeqty, "銷售數量").quantity().onChange(calculate),
                   field(opitem::tradeqty, "銷貨數量").quantity().readOnly()},
                  {field(opitem::wsaleprice, "銷售單價").price().shownIf(seesPrices).onChange(calculate),
                   field(opitem::saleprice, "單價").price().shownIf(seesPrices).readOnly()}})};
}

// Divides the line's quantity by the scale, so 60 at a scale of 12 gives 5. The result stays
// editable for goods that don't convert evenly, but changing the scale calculates it anew.
Prompt subQuantity() {
    const auto calculate = [](Entry& at) {
        // A scale of 0 leaves the sub-quantity as it was entered.
        if (at.row[opitem::sqtyscale] != 0)
            at.row.set(opitem::subqty,
                       (at.row[opitem::tradeqty] / at.row[opitem::sqtyscale]).rounded(at.form.decimals.quantity));
    };
    return {"子數量換算", flow(1, {field(opitem::tradeqty, "銷貨數量").quantity().readOnly(),
                                   field(opitem::sqtyscale, "換算值").onChange(calculate),
                                   field(opitem::subqty, "子數量").quantity()})};
}

// Works out the quantity from a typed sum and the number of packages from that: 12*3+5 gives 41,
// and at 10 to a package pqty1 becomes 4.1.
Prompt quantityByExpression() {
    const auto calculate = [](Entry& at) {
        // A blank expression is refused before anything is evaluated, so the quantity and the
        // package count keep their values.
        if (at.row[opitem::rem1].trimmed().isEmpty())
            throw Refusal("請輸入運算式");
        // Evaluated in an empty environment, so the expression gets no values from the line or the
        // slip.
        report::Environment none;
        const Decimal quantity =
            report::evaluate(at.row[opitem::rem1], none).toDecimal().rounded(at.form.decimals.quantity);
        const Decimal content = at.row[opitem::pquan1];
        // The package count is divided from the rounded quantity and is not rounded itself. A
        // package size of 0 gives 0 packages.
        at.row.set(opitem::tradeqty, quantity).set(opitem::pqty1, content == 0 ? Decimal() : quantity / content);
    };
    // The text column is declared here with its own length, and its name has to stay the one that
    // the calculation reads. The calculation is passed twice, to the trial button and to the
    // prompt itself, so the quantity doesn't depend on the button having been pressed.
    return {"數量運算式",
            flow(1, {field(textColumn("rem1", 250), "運算式").width(44).tip("如 12*3+5"),
                     field(opitem::pquan1, "每件數量").skipped(), field(opitem::pqty1, "件數").quantity().readOnly(),
                     beside({field(opitem::tradeqty, "銷貨數量").quantity().readOnly(), trialButton(calculate)})}),
            calculate};
}

// The columns fit the rows that recentSales gives; the customer's name and the delivery address
// are looked up from the customer and slip numbers. Choosing a row returns its price alone.
Picker recentPrices(Session& session) {
    // Read when the picker is built, and it shows or hides the standard price and the discount
    // together.
    const bool showsDiscount = session.settings[setting::priceHistoryShowsDiscount];
    return {.caption = "最近銷貨售價",
            .columns = {field(opitem::tradedate, "銷貨日期"), field(opitem::tradeno, "銷貨單號"),
                        field(opitem::ctmno, "客戶代號"), lookedUp(ctm::ctmname, "客戶名稱", opitem::ctmno).width(18),
                        field(opitem::saleprice2, "標準售價").price().shownIf(showsDiscount),
                        field(opitem::discrate, "折數%").shownIf(showsDiscount),
                        field(opitem::saleprice, "售    價").price(),
                        field(opitem::tradeqty, "數        量").quantity(), field(opitem::rem, "備註").width(14),
                        lookedUp(outp::addresss, "送 貨 地 址", opitem::tradeno).width(24)},
            .returns = opitem::saleprice};
}

// A tier's price is its standard price at its corate, as progressiveAmount reckons it, so the two
// columns have to be read together. No column is named to be returned.
Picker quantityTiers() {
    return {.caption = "客戶批量價格",
            .columns = {field(cgitem::goodno, "貨品代號"),
                        lookedUp(goods::goodname, "貨品名稱", cgitem::goodno).width(24),
                        field(cgitem::maxqty, "批量").quantity(), field(cgitem::saleprice2, "標準售價").price(),
                        field(cgitem::corate, "折數%")}};
}

// Shows one goods' stock by warehouse from the rows it is given, with the warehouse name looked up
// from its code.
Listing warehouseStock() {
    return {.caption = "分倉庫存查詢",
            .columns = {field(dgoods::stno, "庫別代號"), lookedUp(stock::stname, "庫別名稱", dgoods::stno),
                        field(dgoods::quantity, "分倉庫存").quantity()}};
}

} // namespace

// The names are the keys by which windows are asked for, so renaming one here breaks its callers.
// What is registered is a function that builds the window, not a finished window.
void registerLineDialogs(FormRegistry& forms) {
    using trade::QuantityCalculator;
    // The three calculators are one type; the method chosen decides whether a quantity or a price
    // is worked out, and the first takes the default.
    forms.add("getoqty", [] { return QuantityCalculator{"出貨數量計算"}; });
    forms.add("getoqtyw", [] { return QuantityCalculator{"出貨數量計算", QuantityCalculator::Method::formula}; });
    forms.add("getpricew", [] { return QuantityCalculator{"單價計算", QuantityCalculator::Method::priceFormula}; });
    forms.add("getoqtyf", quantityByExpression);
    forms.add("getosqty", salesUnits);
    forms.add("getsubqty", subQuantity);
    forms.add("getprice", [] { return trade::discountDialog("輸入折數", "單位售價"); });
    forms.add("lookprice", recentPrices);
    forms.add("lookcgprice", quantityTiers);
    forms.add("lookgsqty", warehouseStock);
    forms.add("getshipdate", [] { return trade::dueDateDialog("預交期輸入視窗", "預交期"); });
    // Both names open the same details window.
    for (const char* name : {"opitemrem", "opitemrem3"})
        forms.add(name, [] { return trade::LineDetails{"銷貨明細備註欄位輸入視窗"}; });
}

} // namespace qnvex::salesdocs
