#include "app/exchange/sets/repricing.h"

#include "core/lookup/currency.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "schema/tables/cgitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/hopitem.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "schema/tables/sitem.h"
#include "trade/amounts/totals.h"

namespace qnvex::app::exchange {
namespace {

/// A file of another installation may lack a column: it reads as blank, and is not written.
Value valueOf(const Row& row, const ColumnDef& column) {
    return row.has(column.name) ? row.value(column.name) : column.blank();
}

Decimal numberOf(const Row& row, const ColumnDef& column) {
    return valueOf(row, column).toDecimal();
}

QString textOf(const Row& row, const ColumnDef& column) {
    return valueOf(row, column).toText();
}

void put(Row& row, const ColumnDef& column, const Value& value) {
    if (row.has(column.name))
        row.set(column, value);
}

// Sales slips of the exchange set: 1:271 with 1:274.

/// The goods' price for the customer's dealer level: 0 `listprice`, 1 to 10 `listprice1` … `listprice10`, any other
/// level `listprice` as well.
Decimal levelPrice(const Row& goods, int level) {
    if (level >= 1 && level <= 10)
        return goods.value(goods::table.numbered("listprice", level).name).toDecimal();
    return goods[goods::listprice];
}

void priceSalesSetLine(PriceSources& sources, Row& line, const Row* header) {
    const Settings& settings = sources.session.settings;
    const QString code = textOf(line, opitem::goodno);
    const QString customerCode = textOf(line, opitem::ctmno);
    const Row& goods = sources.goods(code);
    const Row& customer = sources.customer(customerCode);
    const bool levels = settings[setting::dealerPrices];
    const Decimal base = levels ? levelPrice(goods, int(customer[ctm::outside])) : goods[goods::listprice];
    // A discount entered as goods is not discounted again.
    const bool discountItem = base.sign() < 0 && goods[goods::kindno].startsWith("折扣");
    const auto discounted = [&](const Decimal& rate) {
        const int decimals = settings[setting::priceDecimals];
        put(line, opitem::saleprice, discountItem ? base.rounded(decimals) : sources.byRate(base, rate));
        put(line, opitem::saleprice2, base);
        put(line, opitem::discrate, rate);
    };
    switch (settings[setting::salesPriceRule]) {
    case 0:
        put(line, opitem::saleprice, base);
        put(line, opitem::saleprice2, base);
        put(line, opitem::discrate, 100);
        break;
    case 1:
        put(line, opitem::saleprice,
            sources.lastPrice({{&opitem::table, opitem::ctmno.name, opitem::tradedate.name},
                               {&hopitem::table, hopitem::ctmno.name, hopitem::tradedate.name}},
                              code, customerCode));
        break;
    case 2:
        discounted(customer[ctm::discrate]);
        break;
    case 3:
        discounted(goods[goods::discrate]);
        break;
    case 4:
        // The slip's own discount, which only the header of the set can give.
        if (levels && header) {
            put(line, opitem::saleprice, sources.byRate(base, numberOf(*header, outp::discrate)));
            put(line, opitem::saleprice2, base);
            put(line, opitem::discrate, numberOf(*header, outp::discrate));
        }
        break;
    case 6:
        if (levels) {
            put(line, opitem::saleprice, base);
            put(line, opitem::saleprice2, base);
        }
        break;
    case 7: {
        const auto agreed =
            sources.session.store.first(from(cgitem::table)
                                            .select({cgitem::saleprice})
                                            .where(cgitem::goodno == code && cgitem::ctmno == customerCode));
        const Decimal price = agreed ? (*agreed)[cgitem::saleprice] : goods[goods::listprice];
        put(line, opitem::saleprice, price);
        put(line, opitem::saleprice2, price);
        break;
    }
    default:
        break;
    }
}

// Customer orders of the exchange set (1:262) and lines of the older lines file (1:271), each with 1:274: alike but
// for the setting and the lines that a last price comes from.

/// Levels 0 to 5; any other level has no price.
Decimal levelPriceUpToFive(const Row& goods, int level) {
    if (level == 0)
        return goods[goods::listprice];
    if (level >= 1 && level <= 5)
        return goods.value(goods::table.numbered("listprice", level).name).toDecimal();
    return 0;
}

void priceByLevelOrRate(PriceSources& sources, Row& line, int rule, const PriceSources::EarlierLines& earlier) {
    const QString code = textOf(line, opitem::goodno);
    const QString customerCode = textOf(line, opitem::ctmno);
    const Row& goods = sources.goods(code);
    const Row& customer = sources.customer(customerCode);
    const bool levels = sources.session.settings[setting::dealerPrices];
    const Decimal base = levels ? levelPriceUpToFive(goods, int(customer[ctm::outside])) : goods[goods::listprice];
    const auto discounted = [&](const Decimal& rate) {
        put(line, opitem::saleprice, sources.byRate(base, rate));
        put(line, opitem::saleprice2, base);
        put(line, opitem::discrate, rate);
    };
    switch (rule) {
    case 0:
    case 4:
        put(line, opitem::saleprice, base);
        break;
    case 1:
        put(line, opitem::saleprice, levels ? base : sources.lastPrice({earlier}, code, customerCode));
        break;
    case 2:
        discounted(customer[ctm::discrate]);
        break;
    case 3:
        discounted(goods[goods::discrate]);
        break;
    default:
        break;
    }
}

void priceOrderLine(PriceSources& sources, Row& line, const Row*) {
    priceByLevelOrRate(sources, line, sources.session.settings[setting::orderPriceRule],
                       {&sitem::table, sitem::ctmno.name, sitem::datadate.name});
}

void priceOlderLine(PriceSources& sources, Row& line, const Row*) {
    priceByLevelOrRate(sources, line, sources.session.settings[setting::salesPriceRule],
                       {&opitem::table, opitem::ctmno.name, opitem::tradedate.name});
}

// Receiving slips of the exchange set (2:162) and purchase-order lines of the A-pair (4:248).

/// A price of the home currency in the line's currency, in the decimals of prices.
Decimal inLineCurrency(PriceSources& sources, const Row& line, const Decimal& price) {
    const Decimal rate = numberOf(line, ipitem::exrate);
    return (rate.isZero() ? price : price / rate).rounded(sources.session.settings[setting::priceDecimals]);
}

void priceReceivingLine(PriceSources& sources, Row& line, const Row*) {
    const QString code = textOf(line, ipitem::goodno);
    switch (sources.session.settings[setting::receivingPriceRule]) {
    case 0:
        put(line, ipitem::saleprice, inLineCurrency(sources, line, sources.goods(code)[goods::cost]));
        break;
    case 1:
        put(line, ipitem::saleprice,
            sources.lastPrice({{&ipitem::table, ipitem::supno.name, ipitem::tradedate.name}}, code,
                              textOf(line, ipitem::supno)));
        break;
    case 2:
        put(line, ipitem::saleprice, inLineCurrency(sources, line, sources.goods(code)[goods::listprice]));
        break;
    default:
        break;
    }
}

void pricePurchaseOrderLine(PriceSources& sources, Row& line, const Row*) {
    const QString code = textOf(line, pitem::goodno);
    const QString supplier = textOf(line, pitem::supno);
    switch (sources.session.settings[setting::purchaseOrderPriceRule]) {
    case 0:
        put(line, pitem::saleprice, inLineCurrency(sources, line, sources.goods(code)[goods::cost]));
        break;
    case 1:
        put(line, pitem::saleprice,
            sources.lastPrice({{&pitem::table, pitem::supno.name, pitem::datadate.name}}, code, supplier));
        break;
    case 2:
        put(line, pitem::saleprice,
            sources.lastPrice({{&ipitem::table, ipitem::supno.name, ipitem::tradedate.name}}, code, supplier));
        break;
    default:
        break;
    }
}

} // namespace

const Row& PriceSources::goods(const QString& code) {
    auto [found, isNew] = goods_.try_emplace(code);
    if (isNew)
        found->second = session.store.firstOrBlank(from(goods::table).where(goods::goodno == code));
    return found->second;
}

const Row& PriceSources::customer(const QString& code) {
    auto [found, isNew] = customers_.try_emplace(code);
    if (isNew)
        found->second = session.store.firstOrBlank(from(ctm::table).where(ctm::ctmno == code));
    return found->second;
}

Decimal PriceSources::lastPrice(std::initializer_list<EarlierLines> tables, const QString& goods,
                                const QString& partner) {
    for (const EarlierLines& lines : tables) {
        const TableDef& table = *lines.table;
        const ColumnDef& price = *table.column(opitem::saleprice.name);
        const auto latest = session.store.first(
            from(table)
                .select({price})
                .where(*table.column(opitem::goodno.name) == goods && *table.column(lines.partner) == partner)
                .orderBy({*table.column(lines.date)})
                .reversed());
        if (latest)
            return latest->value(price.name).toDecimal();
    }
    return 0;
}

Decimal PriceSources::byRate(const Decimal& price, const Decimal& rate) const {
    return (price * rate * 0.01_d).rounded(session.settings[setting::priceDecimals]);
}

Decimal amountOf(Session& session, const Retotal& totals, const std::vector<Row*>& lines) {
    const bool inCurrency = totals.inCurrency && session.settings[setting::totalDecimalsRule] == 2;
    const int decimals = inCurrency ? getcurdec(session, textOf(*lines.front(), opitem::curtype))
                                    : int(session.settings[setting::amountDecimals]);
    Decimal amount;
    for (Row* line : lines) {
        const bool deduction = totals.deductions && numberOf(*line, opitem::btype) == 1;
        const Decimal part =
            (numberOf(*line, deduction ? opitem::btradeqty : opitem::tradeqty) * numberOf(*line, opitem::saleprice))
                .rounded(decimals);
        if (inCurrency)
            put(*line, opitem::gamount, part);
        amount += deduction ? -part : part;
    }
    return amount;
}

void putTotals(const Settings& settings, Row& header, const Decimal& amount) {
    const Decimal tax = numberOf(header, outp::taxmark) == 1 ? (amount * trade::taxRate).rounded(0) : Decimal();
    put(header, outp::amount, amount);
    put(header, outp::tax, tax);
    put(header, outp::tamount, amount + tax);
    const ColumnDef needs[] = {outp::amount, outp::taxmark, outp::exrate, outp::oamount, outp::otax, outp::otamount};
    // What the home-currency totals follow; a file without them has them made when it is stored.
    if (std::ranges::all_of(needs, [&](const ColumnDef& column) { return header.has(column.name); }))
        trade::setHomeTotals(settings, header);
}

void Repricing::reprice(Session& session, dbf::SetRows& rows) const {
    WorkTable& headers = rows.files.front();
    WorkTable& lines = rows.files.at(1);
    PriceSources sources(session);
    const int headerKey = headers.shape()->find(rows.key);
    const int lineKey = lines.shape()->find(rows.key);
    std::map<QString, Row*> headerOf;
    for (Row& header : headers)
        headerOf.try_emplace(header.at(headerKey).toText(), &header);
    std::map<QString, std::vector<Row*>> linesOf;
    std::vector<QString> order;
    for (Row& line : lines) {
        const QString number = line.at(lineKey).toText();
        const auto header = headerOf.find(number);
        price(sources, line, header == headerOf.end() ? nullptr : header->second);
        auto [of, isNew] = linesOf.try_emplace(number);
        if (isNew)
            order.push_back(number);
        of->second.push_back(&line);
    }
    // Every slip's lines are amounted again, also where the set lacks its header; only a header present is totalled.
    for (const QString& number : order) {
        const Decimal amount = amountOf(session, totals, linesOf[number]);
        if (const auto header = headerOf.find(number); header != headerOf.end())
            putTotals(session.settings, *header->second, amount);
    }
}

const Repricing salesSetPrices{priceSalesSetLine, {.deductions = true, .inCurrency = true}};
const Repricing orderPrices{priceOrderLine, {}};
const Repricing receivingPrices{priceReceivingLine, {}};
// The stored slips that the lines go onto are totalled again, deduction lines among their stored ones included.
const Repricing olderLinePrices{priceOlderLine, {.deductions = true}};
const Repricing purchaseOrderPrices{pricePurchaseOrderLine, {}};

} // namespace qnvex::app::exchange
