#include "stockdocs/transfers/rules.h"

#include "core/lookup/lookup.h"
#include "core/settings/prices.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "trade/amounts/totals.h"
#include "trade/lines/line_defaults.h"

namespace qnvex::stockdocs {
namespace {

/// The options of setting 1:271 that a transfer knows.
enum class TransferPrice { listPrice, lastPrice, customerRate, goodsRate, slipRate, customerPrice = 7 };

Decimal percentOf(const Decimal& price, const Decimal& listed) {
    return listed.isZero() ? Decimal(100) : (price / listed).rounded(2) * 100;
}

} // namespace

std::optional<Decimal> lotStock(Store& store, const QString& goods, const QString& lot, const QString& warehouse) {
    const auto row =
        store.first(from(bgoods::table)
                        .select({bgoods::quantity})
                        .where(bgoods::lotno == lot && bgoods::goodno == goods && bgoods::stno == warehouse));
    return row ? std::optional((*row)[bgoods::quantity]) : std::nullopt;
}

trade::Price transferPrice(Session& session, const Row& slip, const Row& line) {
    const QString customer = slip[tran::ctmno];
    const QString code = line[tritem::goodno];
    const Row buyer = customer.isEmpty() ? Row(ctm::table)
                                         : session.store.firstOrBlank(from(ctm::table).where(ctm::ctmno == customer));
    const Row goods = trade::storedGoods(session.store, code);
    const int decimals = session.decimals().price;
    const Decimal listed = goods[goods::listprice];
    const Decimal net = buyer[ctm::tax3in] == 1 ? (listed / trade::withTax).rounded(decimals) : listed;
    const Decimal price = line[tritem::salepricea];
    const Decimal standard = line[tritem::saleprice2];

    // Fills the price and the standard price where they are 0, and then a discount of 0 from the two.
    const auto ifEmpty = [&](const Decimal& proposed, const Decimal& standardProposed) {
        trade::Price result{.price = price.isZero() ? proposed : price,
                            .standard = standard.isZero() ? standardProposed : standard};
        if (line[tritem::discrate].isZero())
            result.rate = percentOf(*result.price, *result.standard);
        return result;
    };
    const auto atRate = [&](const Decimal& rate) -> trade::Price {
        if (!price.isZero())
            return {};
        return {.price = (net * rate * 0.01_d).rounded(decimals), .standard = net, .rate = rate};
    };
    switch (TransferPrice(session.settings[setting::salesPriceRule])) {
    case TransferPrice::listPrice:
        return ifEmpty(net, net);
    case TransferPrice::lastPrice: {
        const auto last =
            session.store.first(from(tritem::table)
                                    .select({tritem::salepricea})
                                    .where(tritem::goodno == code && tritem::ctmno == customer)
                                    .orderBy({descending(tritem::tradedate), descending(rowId(tritem::table))}));
        return ifEmpty(last ? (*last)[tritem::salepricea] : Decimal(), listed);
    }
    case TransferPrice::customerRate:
        return atRate(buyer[ctm::discrate]);
    case TransferPrice::goodsRate:
        return atRate(goods[goods::discrate]);
    case TransferPrice::slipRate:
        return atRate(slip[tran::discrate]);
    case TransferPrice::customerPrice: {
        if (!price.isZero())
            return {};
        const auto own = session.store.first(
            from(cgitem::table).select({cgitem::saleprice}).where(cgitem::goodno == code && cgitem::ctmno == customer));
        const Decimal chosen = own ? (*own)[cgitem::saleprice] : listed;
        return {.price = chosen, .standard = listed, .rate = percentOf(chosen, listed)};
    }
    }
    return {};
}

void discountAllLines(Session& session, const Row& slip, std::vector<Row*> lines) {
    const QString customer = slip[tran::ctmno];
    const int level = customer.isEmpty() ? 0 : getfldname(session.store, ctm::outside, ctm::ctmno, customer);
    const Decimal rate = slip[tran::discrate];
    for (Row* line : lines) {
        const Row goods = trade::storedGoods(session.store, (*line)[tritem::goodno]);
        Decimal base;
        if (!session.settings[setting::dealerPrices] || level == 0)
            base = goods[goods::listprice];
        else if (level >= 1 && level <= 10)
            base = goods.value("listprice" + QString::number(level)).toDecimal();
        line->set(tritem::salepricea, base * rate * 0.01_d);
    }
}

} // namespace qnvex::stockdocs
