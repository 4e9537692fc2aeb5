/*
 * Builds the line grid of the sales return form and works out the price, discount and cost of its
 * lines. Leaving the goods cell runs takeGoodsDefaults(), which tries the slip that the return
 * names and then the default price rule; entering a price cell lets fillListPrice() fill a line
 * that still has no price. In the full and list price layouts, price and discount edits update
 * each other and then the subtotal. The package layout has simpler columns without a discount.
 */
#include "core/settings/cost.h"
#include "core/settings/operation.h"
#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "salesdocs/returns/return_form.h"
#include "schema/tables/goods.h"
#include "schema/tables/obitem.h"
#include "schema/tables/outback.h"
#include "trade/amounts/cost.h"
#include "trade/form/line_cells.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::salesdocs {
namespace {

using trade::storedGoods;

/// The options of setting 2:228 that print the list price and the discount.
constexpr int withDiscounts = 3;

} // namespace

Item ReturnForm::lineColumns() {
    std::vector<Field> columns = profile_.inPackages() ? packageColumns() : fullColumns();
    // The line number goes in front of either set of columns. While its cell has the cursor, F5
    // leads to the accounts month.
    columns.insert(columns.begin(),
                   lineNumber(obitem::line_no).onEnter([this] { setFocusKey(Qt::Key_F5, "monthsec"); }).onLeave([this] {
                       // Gives F5 back to the field that the constructor and onShown() assign to
                       // it; the three places have to agree.
                       setFocusKey(Qt::Key_F5, profile_.isFull() ? "ctmno" : "tradeno");
                   }));
    return trade::lineGridOf(*this, {.columns = columns});
}

// Serves the full and the list price layouts; the package layout has packageColumns().
std::vector<Field> ReturnForm::fullColumns() {
    // The goods cell's handler keeps this reference after the function has returned, so it must
    // name an object that lives on and not a temporary.
    const auto& options = profile_.atListPrice() ? trade::pricing::listPriceReturn : trade::pricing::salesReturn;
    const bool showsDiscount = profile_.atListPrice() || settings[setting::salesReturnFormat] == withDiscounts;
    // Runs on leaving the list price or the discount. In the full layout a unit price of 80 stays
    // 80 and only a zero price is worked out; in the list price layout the price is worked out
    // anew each time.
    const auto priceFromDiscount = [this](Entry& at) {
        if (!profile_.atListPrice())
            trade::defaultDiscount(settings, at.row);
        if (profile_.atListPrice() || at.row[obitem::saleprice] == 0)
            at.row.set(obitem::saleprice, trade::discountedPrice(at.row, decimals.price));
        subtotal();
    };
    // The opposite direction: a typed unit price changes the discount, but only when both prices
    // are there to compare.
    const auto follow = [this](Entry& at) {
        subtotal();
        if (at.row[obitem::saleprice] != 0 && at.row[obitem::saleprice2] != 0)
            trade::deriveDiscount(at.row);
    };
    const auto listed = [this](Entry& at) { fillListPrice(at.row); };
    Field unitPrice =
        field(obitem::saleprice, "單     價").price().shownIf(seesPrices()).onEnter(listed).onLeave(follow);
    // Here the unit price is a result of list price and discount, so it cannot be typed.
    if (profile_.atListPrice())
        unitPrice = std::move(unitPrice).readOnly();
    std::vector<Field> columns{
        trade::goodsCell(*this, "貨品代號").onLeave([this, &options](Entry& at) {
            takeGoodsDefaults(at.row, options);
        }),
        profile_.isFull() ? trade::goodsNameCell(*this, "貨品名稱", "obitemrem3")
                          : lookedUp(goods::goodname, "貨品名稱", obitem::goodno).wide(),
        trade::unitCell(),
        trade::quantityCell(*this, obitem::tradeqty, "退貨數量 ", "getobqty").tip("按滑鼠右鍵可計算數量"),
        profile_.atListPrice() ? field(obitem::saleprice2, "標準售價").price().shownIf(seesPrices())
                               : field(obitem::saleprice2, "標準售價")
                                     .price()
                                     .shownIf(showsDiscount && seesPrices())
                                     .onEnter(listed)
                                     .onLeave(priceFromDiscount),
        field(obitem::discrate, profile_.atListPrice() ? "折數%" : "折    數%")
            .decimals(settings[setting::discountDecimals])
            .width(6)
            .shownIf(showsDiscount && seesPrices())
            .onLeave(priceFromDiscount),
        std::move(unitPrice),
        trade::amountCell(*this, "總      價"),
    };
    if (profile_.atListPrice())
        columns.push_back(field(obitem::rem, "備註").width(16));
    else
        columns.push_back(field(obitem::cost, "單位成本")
                              .price()
                              .shownIf(settings[setting::salesShowsUnitCost] && session.seesCosts()));
    return columns;
}

std::vector<Field> ReturnForm::packageColumns() {
    // Takes units and cost but no price; the price cell fills that on entry. A cost already on the
    // line stays.
    const auto takeUnits = [this](Entry& at) {
        const Row record = storedGoods(store, at.row[obitem::goodno]);
        trade::takeUnits(at.row, record);
        if (at.row[obitem::cost] == 0)
            at.row.set(obitem::cost, costOf(record));
    };
    // 3 packages of 12 units set the returned quantity to 36. If either number is zero the typed
    // quantity stays, and the subtotal is renewed in both cases.
    const auto countUnits = [this](Entry& at) {
        const Row item = storedGoods(store, at.row[obitem::goodno]);
        if (at.row[obitem::pqty1] != 0 && item[goods::pquan1] != 0)
            at.row.set(obitem::tradeqty, at.row[obitem::pqty1] * item[goods::pquan1]);
        subtotal();
    };
    const QString packages = settings[setting::salesReturnPackageName];
    return {
        trade::plainGoodsCell(*this, "貨品代號").onLeave(takeUnits),
        lookedUp(goods::goodname, "貨品名稱", obitem::goodno).wide(),
        trade::quantityCell(*this, obitem::pqty1, packages.isEmpty() ? "件數" : packages, "getobqty")
            .onLeave(countUnits),
        lookedUp(goods::punit1, "@", obitem::goodno),
        trade::quantityCell(*this, obitem::tradeqty, "退貨數量 ", "getobqty"),
        trade::unitCell(),
        field(obitem::saleprice, "單    價")
            .price()
            .shownIf(seesPrices())
            .onEnter([this](Entry& at) {
                // The test for editing keeps a walk through the cells of a displayed return from
                // writing prices into it.
                if (isEditing() && at.row[obitem::saleprice] == 0)
                    at.row.set(obitem::saleprice, storedGoods(store, at.row[obitem::goodno])[goods::listprice]);
            })
            .onLeave([this] { subtotal(); }),
        trade::amountCell(*this, "總      價"),
    };
}

/// The default price rule (3:354) prices a line only while it has no price; the goods fill what the line lacks.
void ReturnForm::takeGoodsDefaults(Row& line, const trade::PriceOptions& options) {
    if (!trade::hasGoods(line))
        return;
    const Row record = storedGoods(store, line[obitem::goodno]);
    // The order of the tests matters, because takeSlipPrice() writes to the line when it succeeds.
    // It is asked only for a line without a price, and the price rule only when the slip does not
    // price the goods.
    if (line[obitem::saleprice] == 0 && !profile_.inPackages() && !takeSlipPrice(line)) {
        const trade::PriceQuestion question{get(outback::ctmno), line[obitem::goodno]};
        trade::priceOf(session, question, trade::returnPriceRule(settings), options).writeTo(line);
    }
    trade::takeUnits(line, record);
    // Callers in commands() set the cost beforehand; this fills it only where it is still zero.
    if (line[obitem::cost] == 0)
        line.set(obitem::cost, costOf(record));
    trade::defaultDiscount(settings, line);
    // Comes after defaultDiscount() so that the discount filled there counts. Whatever unit price
    // was found above gives way to the discounted list price, unless there is no list price.
    if (profile_.atListPrice() && line[obitem::saleprice2] != 0)
        line.set(obitem::saleprice, trade::discountedPrice(line, decimals.price));
}

/// A return that names its slip takes back the goods at the prices that the slip sold them at, as the slip's lines
/// that 代銷貨 brings in carry them.
bool ReturnForm::takeSlipPrice(Row& line) {
    // The empty number has to be caught here, because returnLinesOf() refuses one by throwing.
    const QString slip = get(outback::otradeno);
    if (slip.isEmpty())
        return false;
    const WorkTable sold = returnLinesOf(session, slip, profile_.isFull());
    // Deductions carry a gmark and are passed over. If the slip sold the goods on two lines, at 60
    // and then at 55, the first in the order of returnLinesOf() gives the price, 60.
    const auto same = std::ranges::find_if(sold, [&](const Row& other) {
        return other[obitem::goodno] == line[obitem::goodno] && other[obitem::gmark].isEmpty();
    });
    if (same == sold.end())
        return false;
    line.copyFrom(*same, {obitem::saleprice, obitem::saleprice2, obitem::discrate});
    return true;
}

/// A line still without a price takes the goods' list price as both its list and its unit price.
void ReturnForm::fillListPrice(Row& line) {
    if (!isEditing() || line[obitem::saleprice] != 0)
        return;
    const Decimal listed = storedGoods(store, line[obitem::goodno])[goods::listprice];
    line.set(obitem::saleprice2, listed);
    // Only the list price layout with a discount already on the line gets a discounted unit price;
    // otherwise list price and unit price are equal.
    if (!profile_.atListPrice() || line[obitem::discrate] == 0)
        line.set(obitem::saleprice, listed);
    else
        line.set(obitem::saleprice, trade::discountedPrice(line, decimals.price));
}

/// By setting 1:328 in the full layout, and the average cost in the others, in the return's currency.
Decimal ReturnForm::costOf(const Row& goodsRecord) {
    // Average cost is also the fallback that is handed to costBasisOr() for the full layout.
    const bool standard =
        profile_.isFull() && trade::costBasisOr(settings, trade::CostBasis::average) == trade::CostBasis::standard;
    return inOwnCurrency(goodsRecord[standard ? goods::scost : goods::cost]);
}

} // namespace qnvex::salesdocs
