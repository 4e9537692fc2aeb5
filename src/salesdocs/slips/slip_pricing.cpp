#include "core/lookup/lookup.h"
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "core/settings/printing.h"
#include "platform/values/big5.h"
#include "salesdocs/front_desk/promotions.h"
#include "salesdocs/refusals.h"
#include "salesdocs/slips/slip_form.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/goods.h"
#include "schema/tables/kind.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/cost.h"
#include "trade/amounts/units.h"
#include "trade/lines/line_defaults.h"
#include "trade/prices/shop_front.h"

namespace qnvex::salesdocs {
namespace {

using trade::storedGoods;

/// The formula of whichever calculator works by multiplication, if any does.
QString formulaFor(const Session& session, const QString& category) {
    const Settings& settings = session.settings;
    const bool forQuantity = settings[setting::quantityEntryWindow] == 1;
    if (!forQuantity && !settings[setting::priceByMultiplication])
        return {};
    if (!category.isEmpty() &&
        settings[forQuantity ? setting::quantityFormulaByCategory : setting::priceFormulaByCategory])
        return getfldname(session.store, kind::calfun, kind::kindno, category);
    return settings[forQuantity ? setting::quantityFormula : setting::priceFormula];
}

struct Scan {
    QString goodno;
    QString lot = {};
    Decimal lotStock = {};
    std::optional<Decimal> price = {};
    QString remark = {};
};

/// The empty text when the code is neither a goods code nor a barcode.
QString goodsCalled(Store& store, const QString& code) {
    return code.isEmpty() || store.any(rowsWith({{goods::goodno, code}})) ? code : trade::goodsWithBarcode(store, code);
}

Scan decode(const Session& session, const QString& code) {
    const Settings& settings = session.settings;
    if (settings[setting::compositeBarcodes]) {
        const auto part = [&](const Setting<int>& start, const Setting<int>& length) {
            return big5::mid(code, std::max(settings[start] - 1, 0), settings[length]).trimmed();
        };
        const QString goodno =
            goodsCalled(session.store, part(setting::compositeCodeStart, setting::compositeCodeLength));
        if (!goodno.isEmpty())
            return {.goodno = goodno,
                    .price = Decimal::leading(part(setting::compositePriceStart, setting::compositePriceLength)),
                    .remark = part(setting::compositeSpecificationStart, setting::compositeSpecificationLength)};
    }
    if (settings[setting::scanLotNumbers])
        if (const auto lot =
                session.store.first(rowsWith({{bgoods::lotno, code}}).orderBy({descending(bgoods::quantity)})))
            return {goodsCalled(session.store, (*lot)[bgoods::goodno]), code, (*lot)[bgoods::quantity]};
    return {goodsCalled(session.store, big5::left(code, goods::gbarcode.width).trimmed())};
}

} // namespace

trade::PriceQuestion SlipForm::questionFor(const Row& line) {
    return {get(outp::ctmno), line[opitem::goodno], get(outp::discrate)};
}

/// A mistyped code must not lend its price to the right one. A unit price that the clerk has seen may be meant to stay.
void SlipForm::forgetFormerGoods(Row& line) {
    using namespace opitem;
    if (seesPrices() && line[saleprice] != 0)
        return;
    line.copyFrom(Row(table),
                  {saleprice, saleprice2, discrate, wsaleprice, cost, unit, punit1, punit2, pquan1, pquan2, calfun});
}

/// A user who sees no prices cannot have typed one, so for that user the line is always priced afresh.
void SlipForm::priceEnteredGoods(Row& line) {
    if (!trade::hasGoods(line))
        return;
    const Row item = storedGoods(store, line[opitem::goodno]);
    if (item[goods::cobmk] != line[opitem::cobmk] &&
        prompter.confirm("此貨品在銷貨單中設定組合品與產品基本資料不一致是否重帶?"))
        line.set(opitem::cobmk, item[goods::cobmk]);
    if (line[opitem::calfun].isEmpty())
        line.set(opitem::calfun, formulaFor(session, item[goods::kindno]));
    if (line[opitem::saleprice2] == 0 || !seesPrices())
        line.set(opitem::saleprice2, trade::standardPriceOf(session, questionFor(line), trade::pricing::typedGoods));
    if (line[opitem::tradeqty] != 0 && (line[opitem::discrate] == 0 || !seesPrices()))
        trade::tierPriceOf(session, questionFor(line), line[opitem::tradeqty]).writeTo(line);
    if (trade::isGift(settings, line))
        line.set(opitem::saleprice, 0);
    trade::defaultDiscount(settings, line);
}

void SlipForm::takeGoodsDefaults(Row& line, const trade::PriceOptions& options) {
    if (!trade::hasGoods(line))
        return;
    trade::fillCost(session, header(), line);
    if (line[opitem::saleprice2] == 0)
        line.set(opitem::saleprice2, trade::standardPriceOf(session, questionFor(line), options));
    trade::takeUnits(line, storedGoods(store, line[opitem::goodno]));
}

void SlipForm::takeQuantity(Row& line) {
    if (!trade::hasGoods(line))
        return;
    const Row item = storedGoods(store, line[opitem::goodno]);
    const Decimal quantity = line[opitem::tradeqty];
    trade::convertQuantity(session, line, item);
    if (line[opitem::discrate] == 0 && quantity != 0) {
        trade::Price tier = trade::tierPriceOf(session, questionFor(line), quantity);
        if (line[opitem::saleprice] != 0 || trade::isGift(settings, line))
            tier.price.reset();
        tier.writeTo(line);
    }
    followGoodsBreaks(line, item, trade::pricing::enteringQuantity);
    if (const auto agreed =
            store.first(rowsWith({{cgitem::ctmno, get(outp::ctmno)}, {cgitem::goodno, line[opitem::goodno]}}))) {
        dateReplenishment(header(), line, (*agreed)[cgitem::useday]);
        if (line[opitem::ctmgno].isEmpty() && settings[setting::salesCustomerGoodsColumn] != 0)
            line.set(opitem::ctmgno, (*agreed)[cgitem::ctmgno]);
    }
    settlePrice(line);
    if (settings[setting::warnBelowSafetyStock] && mode() == Mode::add &&
        item[goods::quantity] - quantity < item[goods::safeqty])
        prompter.inform(refusals::belowSafetyStock);
}

void SlipForm::followGoodsBreaks(Row& line, const Row& item, const trade::PriceOptions& options) {
    salesdocs::followGoodsBreaks(session, questionFor(line), line, item, options, decimals.price);
}

Decimal SlipForm::currentPrice(const Row& line) const {
    return salesdocs::currentPrice(line, decimals.price);
}

/// Goods entered on the slip are refused as the till refuses them, on the slip's day: withdrawn from sale, or sold
/// only on a time-limited promotion's other days.
void SlipForm::refuseUnsold(const Row& line) {
    const QString goodno = line[opitem::goodno];
    const Date day = get(outp::tradedate);
    trade::refuseWithdrawn(session, store, goodno, day);
    if (trade::timedPromotionOf(session, store, goodno, {}, DateTime(day, QTime::currentTime())).refused)
        throw Refusal(refusals::promotedOnOtherDays, BoxKind::information);
}

/// Once the slip holds enough of the goods, its quantity promotion offers the add-on, as at the till; the add-on's line
/// is completed as every line that was not typed.
void SlipForm::offerAddOn(const QString& goodno) {
    const int before = items.size();
    touch::sellAddOnOn(session, store, items, goodno, {}, addOnWindows_,
                       DateTime(get(outp::tradedate), QTime::currentTime()), [this]() -> Row& {
                           Decimal last;
                           for (const Row& line : items)
                               last = std::max(last, line[opitem::line_no]);
                           return items.append().set(opitem::line_no, last + 1);
                       });
    if (items.size() == before)
        return;
    completeLine(items[items.size() - 1]);
    subtotal();
}

/// A time-limited promotion in force on the slip's day, at this hour, prices goods just entered from what the line
/// has come to, as the till's promotion prices from what its rule found.
void SlipForm::promote(Row& line) {
    const DateTime now(get(outp::tradedate), QTime::currentTime());
    trade::timedPromotionOf(session, store, line[opitem::goodno], currentPrice(line), now).writeTo(line);
}

/// A user who sees no prices never passes the price cells, so their rules run here, and no rate means no discount.
void SlipForm::settlePrice(Row& line) {
    if (seesPrices())
        return subtotal();
    if (line[opitem::discrate] == 0)
        line.set(opitem::discrate, 100);
    priceFromDiscount(line);
    trade::deriveDiscount(line);
}

void SlipForm::priceFromDiscount(Row& line) {
    if (line[opitem::saleprice] == 0 && !trade::isGift(settings, line))
        line.set(opitem::saleprice, trade::discountedPrice(line, decimals.price));
    trade::convertPrice(session, line);
    subtotal();
}

/// A line that brings its own price keeps it; one that the rule prices follows the breaks of its quantity too.
void SlipForm::priceByRule(Row& line, const trade::PriceOptions& options) {
    if (line[opitem::saleprice] != 0)
        return;
    trade::priceOf(session, questionFor(line), trade::salesPriceRule(settings), options).writeTo(line);
    followGoodsBreaks(line, storedGoods(store, line[opitem::goodno]), options);
}

/// What every line that was not typed takes from its goods.
void SlipForm::completeLine(Row& line) {
    const Row item = storedGoods(store, line[opitem::goodno]);
    line.set(opitem::cobmk, item[goods::cobmk]);
    trade::takeUnits(line, item);
    trade::fillCost(session, header(), line);
}

int SlipForm::scan(const QString& code) {
    const Scan read = decode(session, code);
    if (read.goodno.isEmpty())
        throw Refusal(refusals::noSuchGoodsRetype);
    auto line = settings[setting::compositeBarcodes] ? items.end() : std::ranges::find_if(items, [&](const Row& held) {
        return held[opitem::goodno] == read.goodno && (read.lot.isEmpty() || held[opitem::lotno] == read.lot);
    });
    if (line == items.end()) {
        refuseUnsold(Row(opitem::table).set(opitem::goodno, read.goodno));
        Row& added =
            items.append().set(opitem::goodno, read.goodno).set(opitem::lotno, read.lot).set(opitem::rem, read.remark);
        trade::PriceQuestion question = questionFor(added);
        question.scannedPrice = read.price;
        trade::priceOf(session, question, trade::salesPriceRule(settings), trade::pricing::barcode).writeTo(added);
        const auto basis = trade::costBasisOr(settings, trade::CostBasis::standard);
        added.set(opitem::cost, *trade::unitCost(session, basis, added, trade::rateOf(header())));
        promote(added);
        line = items.end() - 1;
    }
    line->set(opitem::tradeqty,
              settings[setting::scannedLotTakesItsStock] ? read.lotStock : (*line)[opitem::tradeqty] + 1);
    // A price written into the code is the one on the label.
    if (!read.price)
        followGoodsBreaks(*line, storedGoods(store, read.goodno), trade::pricing::barcode);
    return int(line - items.begin());
}

} // namespace qnvex::salesdocs
