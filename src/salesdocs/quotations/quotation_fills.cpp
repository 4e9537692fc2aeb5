/*
 * Fills and reprices many lines of a quotation at once: batch fills above the grid, a discount
 * over the whole document, a copy of another quotation, an import from a file, and pricing at the
 * header's rate. Rule prices are asked for through questionFor, which joins the header's customer
 * and rate to the line's goods, so the header must be filled before the lines are priced. The
 * discount, the import and the header rate end in subtotal, which renews profits, totals and tax.
 */
#include "core/lookup/lookup.h"
#include "core/settings/cost.h"
#include "core/settings/prices.h"
#include "salesdocs/quotations/quotation_form.h"
#include "salesdocs/refusals.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem.h"
#include "schema/tables/quot.h"
#include "trade/form/fills.h"
#include "trade/form/header_fields.h"
#include "trade/lines/line_defaults.h"
#include "trade/prices/price_options.h"

namespace qnvex::salesdocs {
namespace {

using trade::storedGoods;

/// Option 1 of 1:328.
constexpr int movingAverage = 1;

/// What a copied quotation brings besides its lines.
const std::vector<ColumnDef> copiedHeader = {quot::ctmno,   quot::datadate,  quot::discrate, quot::vaidity,
                                             quot::curtype, quot::payment,   quot::exrate,   quot::rem,
                                             quot::taxmark, quot::amount,    quot::tax,      quot::tamount,
                                             quot::totcost, quot::totprofit, quot::prate};

} // namespace

/// Above the grid.
Item QuotationForm::lineTools() {
    // The three fill buttons share this step, so a line gets its cost and price the same way
    // whichever of them brought it in.
    const auto byRule = [this](Row& line) {
        takeGoodsCosts(line);
        priceByRule(line);
    };
    return beside({keyHint("F6"), trade::batchFillButton(*this, "ogoodadd", {.complete = byRule, .spareLines = true}),
                   trade::categoryFillButton(*this, byRule),
                   trade::sizeColourFillButton(*this, byRule, trade::Repriced::everyLine), gap()});
}

// The names given to needsForm are those that the handlers pass to ask, so the two have to change
// together. Neither handler tests the mode itself; whileEditing on the button does that.
std::vector<Command> QuotationForm::toolbarButtons() {
    return {button("折扣", [this] { discountAll(); }).hotKey('X').whileEditing().needsForm("alldisform"),
            button("覆製", [this] { copyQuotation(); }).hotKey('Q').whileEditing().needsForm("quotadd")};
}

/// Always afresh: these lines come without a price of their own.
void QuotationForm::priceByRule(Row& line) {
    // Cleared first, so that an earlier price cannot outlast a rule that finds none.
    line.set(qitem::saleprice, 0);
    trade::priceOf(session, questionFor(line), trade::quotationPriceRule(settings), trade::pricing::quotation)
        .writeTo(line);
    if (line[qitem::saleprice2] == 0)
        line.set(qitem::saleprice2, trade::standardPriceOf(session, questionFor(line), trade::pricing::quotation));
}

// Overwrites both figures whatever the line held, where takeGoodsDefaults fills only those that
// are 0.
void QuotationForm::takeGoodsCosts(Row& line) {
    const Row item = storedGoods(store, line[qitem::goodno]);
    line.set(qitem::limitprice, item[goods::limitprice])
        .set(qitem::cost, settings[setting::unitCostRule] == movingAverage ? item[goods::cost] : item[goods::scost]);
}

/// The rate applies to the prices as they stand, so a second discount follows the first.
void QuotationForm::discountAll() {
    const Decimal rate = Decimal::leading(ask("alldisform").value_or(Choice()).key);
    // Without this test a rate of 0 would wipe out every price.
    if (rate == 0)
        return;
    // With a rate of 85 a price of 200 becomes 170; a further 90 makes it 153. The line's discrate
    // then holds 90, the last rate and not the product of both.
    for (Row& line : items)
        line.set(qitem::saleprice, (line[qitem::saleprice] * rate * 0.01_d).rounded(decimals.price))
            .set(qitem::discrate, rate);
    subtotal();
    lineGrid().select(0);
}

/// The lines of the quotation that is named take the place of these, without their combination rows. A number that is
/// not stored, or that the user's data groups do not reach, changes nothing.
void QuotationForm::copyQuotation() {
    const auto chosen = ask("quotadd");
    if (!chosen || chosen->key.trimmed().isEmpty())
        return;
    const QString number = chosen->key;
    // The group condition is part of the query, so a quotation out of the user's reach is refused
    // exactly like one that does not exist.
    const auto source =
        store.first(from(quot::table).where(quot::quotno == number && session.user.groups.admitting(quot::dtgno)));
    if (!source)
        throw Refusal(refusals::quotationWithoutLines);
    // Asked once the source is known to exist and before anything here is replaced.
    trade::confirmReplacing(*this, "此報價單已有資料,是否刪除重新抓入");
    header().copyFrom(*source, copiedHeader);
    lineGrid().discard();
    items.removeAll();
    combinations_.removeAll();
    int last = get(quot::imaxno);
    for (const Row& stored :
         store.fetch(from(qitem::table).where(qitem::quotno == number).orderBy({qitem::quotno, qitem::goodno}))) {
        // iqty counts combination rows, and none are copied.
        items.append().copyFrom(stored).set(qitem::iqty, 0);
        last = std::max(last, stored[qitem::pkno]);
    }
    set(quot::imaxno, last);
    refresh();
    lineGrid().select(0);
}

/// Lines from a file, then every line priced, limited and numbered where it still lacks them.
void QuotationForm::importLines() {
    const auto read = ask("quotimport", {.key = get(quot::ctmno)});
    if (!read || !isEditing())
        return;
    lineGrid().discard();
    // File lines are added after those already in the form. Cost and units are taken for all of
    // them before the second loop, which goes over old and new lines alike.
    for (const Row& row : read->rows) {
        Row& line = items.append().copyFrom(row);
        const Row item = storedGoods(store, line[qitem::goodno]);
        line.set(qitem::cost, item[goods::cost]);
        trade::takeUnits(line, item);
    }
    const bool levels = settings[setting::dealerPrices];
    // Only lines with goods use up a number: goods, blank, goods are numbered 1, none, 2.
    for (int number = 0; Row & line : items) {
        if (!trade::hasGoods(line))
            continue;
        if (line[qitem::saleprice] == 0)
            trade::priceOf(session, questionFor(line), trade::quotationPriceRule(settings), trade::pricing::quotation)
                .writeTo(line);
        if (line[qitem::limitprice] == 0)
            line.set(qitem::limitprice, lowestPriceOf(store, settings, get(quot::ctmno), line[qitem::goodno]));
        if (line[qitem::saleprice2] == 0 && levels)
            line.set(qitem::saleprice2, trade::standardPriceOf(session, questionFor(line), trade::pricing::quotation));
        line.set(qitem::line_no, ++number);
    }
    subtotal();
    lineGrid().select(0);
}

/// Lines that have a price keep it.
void QuotationForm::priceAtHeaderRate() {
    if (!isEditing())
        return;
    // A line for which no price is found stays at 0, and is tried again the next time the rate is
    // left.
    for (Row& line : items)
        if (trade::hasGoods(line) && line[qitem::saleprice] == 0)
            line.set(qitem::saleprice,
                     trade::priceOf(session, questionFor(line), trade::PriceRule::slipRate, trade::pricing::quotation)
                         .price.value_or(0));
    subtotal();
}

} // namespace qnvex::salesdocs
