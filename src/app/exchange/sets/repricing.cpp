/*
 * Prices the lines of an import by this installation's settings and makes the amounts and slip
 * totals anew from those prices. `Repricing::reprice` drives it: each line goes through the set's
 * price function, lines are gathered by slip number, then `amountOf` sums each slip and
 * `putTotals` writes the header. One `PriceSources` serves the whole run and keeps the goods
 * records it has read. Rows are read and written by column name, so the columns of `opitem`,
 * `ipitem` and `outp` also serve other tables that have columns of the same names.
 */
#include "app/exchange/sets/repricing.h"

#include "core/lookup/currency.h"
#include "core/settings/prices.h"
#include "core/settings/system.h"
#include "schema/tables/goods.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/pitem.h"
#include "trade/amounts/totals.h"
#include "trade/prices/price_options.h"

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

// Setting through this keeps a file's own shape: a column that it lacks is passed over, so callers
// need not ask first.
void put(Row& row, const ColumnDef& column, const Value& value) {
    if (row.has(column.name))
        row.set(column, value);
}

/// The line's price columns by the price engine, each that the rule gives and the file has. The slip's rate comes only
/// from the set's header of the line's slip.
void priceByEngine(PriceSources& sources, Row& line, const Row* header, trade::PriceRule rule,
                   const trade::PriceOptions& options) {
    // Without a header there is no slip rate to price by; returning leaves the file's prices,
    // where going on would price at a rate of zero.
    if (rule == trade::PriceRule::slipRate && !header)
        return;
    const trade::PriceQuestion question{.customer = textOf(line, opitem::ctmno),
                                        .goods = textOf(line, opitem::goodno),
                                        .slipRate = header ? numberOf(*header, outp::discrate) : Decimal()};
    const trade::Price price = trade::priceOf(sources.session, question, rule, options);
    // A value that the engine leaves unset does not blank the column; what the file brought stays.
    for (const auto& [column, value] : {std::pair(opitem::saleprice, price.price),
                                        {opitem::saleprice2, price.standard},
                                        {opitem::discrate, price.rate}})
        if (value)
            put(line, column, *value);
}

void priceSalesSetLine(PriceSources& sources, Row& line, const Row* header) {
    priceByEngine(sources, line, header, trade::importedSalesPriceRule(sources.session.settings),
                  trade::pricing::importedSales);
}

// The header is passed by `reprice` but not used: an order's line is priced without a slip rate.
void priceOrderLine(PriceSources& sources, Row& line, const Row*) {
    priceByEngine(sources, line, nullptr,
                  trade::importedLinePriceRule(sources.session.settings[setting::orderPriceRule]),
                  trade::pricing::importedOrders);
}

void priceOlderLine(PriceSources& sources, Row& line, const Row*) {
    priceByEngine(sources, line, nullptr,
                  trade::importedLinePriceRule(sources.session.settings[setting::salesPriceRule]),
                  trade::pricing::importedOlderLines);
}

// Receiving slips of the exchange set (2:162) and purchase-order lines of the A-pair (4:248).

/// A price of the home currency in the line's currency, in the decimals of prices.
Decimal inLineCurrency(PriceSources& sources, const Row& line, const Decimal& price) {
    // The rate counts home currency for one unit of the line's: a price of 320 at a rate of 32
    // becomes 10. A rate of zero, or none in the file, leaves the price undivided and only rounds
    // it.
    const Decimal rate = numberOf(line, ipitem::exrate);
    return (rate.isZero() ? price : price / rate).rounded(sources.session.settings[setting::priceDecimals]);
}

void priceReceivingLine(PriceSources& sources, Row& line, const Row*) {
    const QString code = textOf(line, ipitem::goodno);
    // A setting outside 0 to 2 keeps the price that the file gave.
    switch (sources.session.settings[setting::receivingPriceRule]) {
    case 0:
        put(line, ipitem::saleprice, inLineCurrency(sources, line, sources.goods(code)[goods::cost]));
        break;
    // The price of an earlier line goes in as that line bears it, without `inLineCurrency`; where
    // the supplier has no earlier line of the goods, it is 0 and replaces the file's price.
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
    // Here 1 takes the supplier's last price from stored order lines and 2 from receiving lines,
    // unlike the receiving rule, where 2 is the list price.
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

// A code without a record is kept as a blank row too, so many lines of one goods item, known or
// not, cost a single query.
const Row& PriceSources::goods(const QString& code) {
    auto [found, isNew] = goods_.try_emplace(code);
    if (isNew)
        found->second = session.store.firstOrBlank(from(goods::table).where(goods::goodno == code));
    return found->second;
}

// Gives the price of the partner's latest line for the goods. Tables are tried in the order given
// and the first with a line wins, even if a later one has a newer line. Each table must have a
// price and a goods column named as in `opitem`, as well as the partner and date columns named in
// its entry, since the lookups are dereferenced at once.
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

// Needs at least one line, as the currency of the whole slip is read from the first; `reprice`
// makes a list only when it has a line to put in.
Decimal amountOf(Session& session, const Retotal& totals, const std::vector<Row*>& lines) {
    const bool inCurrency = totals.inCurrency && session.settings[setting::totalDecimalsRule] == 2;
    const int decimals = inCurrency ? getcurdec(session, textOf(*lines.front(), opitem::curtype))
                                    : int(session.settings[setting::amountDecimals]);
    Decimal amount;
    for (Row* line : lines) {
        // A deduction line counts by its own quantity column and is taken off the sum: lines of 50
        // and 30 with a deduction of 10 make 70.
        const bool deduction = totals.deductions && numberOf(*line, opitem::btype) == 1;
        const Decimal part = trade::lineAmount(numberOf(*line, deduction ? opitem::btradeqty : opitem::tradeqty),
                                               numberOf(*line, opitem::saleprice), decimals);
        // Written before the sign is applied, so a deduction line bears its amount as a positive
        // figure, and only the sum subtracts it.
        if (inCurrency)
            put(*line, opitem::gamount, part);
        amount += deduction ? -part : part;
    }
    return amount;
}

void putTotals(const Settings& settings, Row& header, const Decimal& amount) {
    // Only a tax mark of 1 adds tax, rounded to a whole number whatever decimals the amount has.
    // At a rate of 0.05, an amount of 1000 would give a tax of 50 and a total of 1050.
    const Decimal tax = numberOf(header, outp::taxmark) == 1 ? (amount * trade::taxRate).rounded(0) : Decimal();
    put(header, outp::amount, amount);
    put(header, outp::tax, tax);
    put(header, outp::tamount, amount + tax);
    const ColumnDef needs[] = {outp::amount, outp::taxmark, outp::exrate, outp::oamount, outp::otax, outp::otamount};
    // What the home-currency totals follow; a file without them has them made when it is stored.
    if (std::ranges::all_of(needs, [&](const ColumnDef& column) { return header.has(column.name); }))
        trade::setHomeTotals(settings, header);
}

// Expects the headers as the first file of the set and the lines as the second, both with the key
// column. The maps below hold pointers into these tables, so no row may be added or removed while
// they are in use.
void Repricing::reprice(Session& session, dbf::SetRows& rows) const {
    WorkTable& headers = rows.files.front();
    WorkTable& lines = rows.files.at(1);
    PriceSources sources(session);
    const int headerKey = headers.shape()->find(rows.key);
    const int lineKey = lines.shape()->find(rows.key);
    std::map<QString, Row*> headerOf;
    // Where a number comes twice among the headers, the first is the one that prices its lines and
    // receives the totals.
    for (Row& header : headers)
        headerOf.try_emplace(header.at(headerKey).toText(), &header);
    std::map<QString, std::vector<Row*>> linesOf;
    std::vector<QString> order;
    for (Row& line : lines) {
        const QString number = line.at(lineKey).toText();
        const auto header = headerOf.find(number);
        // Prices must be set before the second loop, which reads them to make the amounts. A line
        // whose slip has no header in the set gets null.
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

// Each of these pairs a price function with the way its slips are totalled. Sales sets alone ask
// here for amounts in the slip's currency, which `amountOf` then grants only under its setting.
const Repricing salesSetPrices{priceSalesSetLine, {.deductions = true, .inCurrency = true}};
const Repricing orderPrices{priceOrderLine, {}};
const Repricing receivingPrices{priceReceivingLine, {}};
// The stored slips that the lines go onto are totalled again, deduction lines among their stored ones included.
const Repricing olderLinePrices{priceOlderLine, {.deductions = true}};
// Used with the purchase-order pair, whose files stand in the order that `reprice` expects,
// headers and then lines.
const Repricing purchaseOrderPrices{pricePurchaseOrderLine, {}};

} // namespace qnvex::app::exchange
