/*
 * Turns the lines of a document into the figures of its header: amounts, tax, home currency totals
 * and, for a sales slip, subtotals by kind. Line amounts are rounded one by one and then added,
 * and the tax is worked out from the sum or from the part of it that the goods' marks make
 * taxable. The steps hand values on through the rows themselves, so their order matters: home
 * totals read the amount already on the header, and category subtotals read the `gamount` already
 * on the lines. A typed tax, where the settings allow it, takes the place of the computed one, but
 * not in the home totals.
 */
#include "trade/amounts/totals.h"

#include "core/lookup/currency.h"
#include "core/settings/accessories.h"
#include "core/settings/operation.h"
#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "platform/values/big5.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "trade/amounts/values_or_terms.h"

#include <map>
#include <ranges>

namespace qnvex::trade {
namespace {

// The value of `totalDecimalsRule` under which totals follow the decimals of the document's
// currency.
constexpr int totalsInCurrencyDecimals = 2;

void setAmountAndTax(Row& header, const Decimal& amount, const Decimal& tax) {
    header.set(common::amount, amount).set(common::tax, tax).set(common::tamount, amount + tax);
}

/// A line of processing fees is printed with the goods line above it.
void pairProcessingFees(const QString& prefix, std::vector<Row>& lines) {
    // Points into `lines`, so the vector must not grow or shrink during the loop.
    Row* above = nullptr;
    for (Row& line : lines | std::views::filter(std::not_fn(isDeduction))) {
        const bool isFee = above && line[opitem::goodno].startsWith(prefix);
        // Clears what an earlier run left, so totalling the same slip again keeps no stale pair.
        // The goods line was cleared in its own turn, before its fee fills it.
        line.set(opitem::wkprice, 0).set(opitem::wkqty, 0).set(opitem::wkmark, int(isFee));
        if (isFee)
            above->set(opitem::wkprice, line[opitem::saleprice]).set(opitem::wkqty, line[opitem::tradeqty]);
        // A goods line takes one fee at most: after a fee there is no line to pair with, so a
        // second fee right below it is not written over the first.
        above = isFee ? nullptr : &line;
    }
}

/// "A01<padded to 25>300,B02<padded to 25>1200"
QString categorySubtotals(const RowsWithKeys& items, const std::vector<Row>& lines, int decimals) {
    // Keyed in Big5 order, which sets the order of the categories in the stored text.
    std::map<QString, Decimal, big5::Less> amounts;
    for (const Row& line : lines)
        if (!isDeduction(line))
            amounts[items[line[opitem::goodno]][goods::kindno]] += line[opitem::gamount];
    QStringList parts;
    for (const auto& [category, amount] : amounts)
        parts << big5::padRight(category, goods::kindno.width) + amount.toFixed(decimals);
    return parts.join(u',');
}

} // namespace

QString taxChargeText(int taxmark) {
    // The cast takes any number, so a mark outside the enum reaches the default just as `none`
    // does.
    switch (TaxType(taxmark)) {
    case TaxType::added:
        return "外加";
    case TaxType::included:
        return "內含";
    case TaxType::zeroRated:
        return "零稅";
    default:
        return {};
    }
}

QString invoiceKindText(int taxmark) {
    switch (TaxType(taxmark)) {
    case TaxType::added:
        return "三聯";
    case TaxType::included:
        return "二聯";
    case TaxType::zeroRated:
        return "零稅";
    default:
        return {};
    }
}

// Gives 0 for included tax, which the price already holds, and for zero-rated or untaxed
// documents.
Decimal addedTax(const Row& header, const Decimal& base, int decimals) {
    return taxTypeOf(header) == TaxType::added ? taxAt(base, decimals) : Decimal();
}

// A rate left at 0 would otherwise wipe out the home totals and make `unitCost` divide by 0.
Decimal rateOf(const Row& row) {
    const Decimal rate = row[common::exrate];
    return rate.isZero() ? 1 : rate;
}

int amountDecimals(const Session& session, AmountDecimals rule, const Row& header) {
    if (rule == AmountDecimals::system)
        return session.settings[setting::amountDecimals];
    // The currency counts only if both the document's rule and the setting ask for it; otherwise
    // the session's amount decimals apply.
    if (rule == AmountDecimals::ofCurrency && session.settings[setting::totalDecimalsRule] == totalsInCurrencyDecimals)
        return getcurdec(session, header[common::curtype]);
    return session.decimals().amount;
}

std::function<int(Session&, const Row&)> documentAmountDecimals(AmountDecimals rule) {
    // Held by a shared pointer, so copies of the returned function share one cache. Decimals once
    // found stay for the life of the function, even if a setting changes.
    auto known = std::make_shared<std::map<QString, int>>();
    return [rule, known](Session& session, const Row& document) {
        // Documents without a currency column share the entry of the empty code.
        const QString currency = document.has(common::curtype.name) ? document[common::curtype] : QString();
        if (const auto found = known->find(currency); found != known->end())
            return found->second;
        return known->emplace(currency, amountDecimals(session, rule, document)).first->second;
    };
}

Decimal lineAmount(const Decimal& quantity, const Decimal& price, int decimals, const Decimal& rate) {
    // Rounding waits for the whole product: 3 × 0.335 is 1.005 and gives 1.01 at two decimals,
    // while rounding the price first would give 1.02.
    return (quantity * price * rate).rounded(decimals);
}

Decimal lineAmount(const Row& line, int decimals, const Column<Decimal>& price, const Decimal& rate) {
    return lineAmount(line[common::tradeqty], line[price], decimals, rate);
}

// Two lines of 0.005 at two decimals come to 0.02, not 0.01, so the total agrees with the line
// amounts as shown.
Decimal amountOf(const std::vector<Row>& lines, int decimals, const Column<Decimal>& price, Counted counted) {
    Decimal amount;
    for (const Row& line : lines)
        if (counted == Counted::every || !line[common::goodno].isEmpty())
            amount += lineAmount(line, decimals, price);
    return amount;
}

namespace {

// Once over either arithmetic (values_or_terms.h).
template <class Number>
Number netOf(const Number& taxed, int decimals) {
    return roundedTo(taxed / withTax, decimals);
}

template <class Number>
Number taxWithin(const Number& taxed, int decimals) {
    // Subtracts instead of rounding the tax by itself, so net and tax add up to `taxed` exactly:
    // 100 at no decimals splits into 95 and 5.
    return taxed - netOf(taxed, decimals);
}

} // namespace

Decimal netOfIncluded(const Decimal& taxed, int decimals) {
    return netOf(taxed, decimals);
}

Term netOfIncluded(const Term& taxed, int decimals) {
    return netOf(taxed, decimals);
}

Decimal containedTax(const Decimal& taxed, int decimals) {
    return taxWithin(taxed, decimals);
}

Term containedTax(const Term& taxed, int decimals) {
    return taxWithin(taxed, decimals);
}

Decimal taxAt(const Decimal& base, int decimals, const Decimal& percent) {
    return (base * percent * 0.01_d).rounded(decimals);
}

Decimal taxOn(const Settings& settings, const Row& header, const Decimal& base, int decimals) {
    // A typed 0 cannot be told from no entry, so the tax is then computed. A typed tax other than
    // 0 stands whatever the tax type.
    const Decimal typed = settings[setting::taxIsTyped] ? header[common::tax] : Decimal();
    return typed.isZero() ? addedTax(header, base, decimals) : typed;
}

void setTotals(const Settings& settings, Row& header, const Decimal& amount, int decimals) {
    setAmountAndTax(header, amount, taxOn(settings, header, amount, decimals));
}

// The header's amount must be set before this. The tax is taken from the rounded home amount, not
// converted: 100.50 at rate 30 is 3015, and 5% of it at no decimals is 151.
void setHomeTotals(const Settings& settings, Row& header) {
    const int decimals = settings[setting::homeCurrencyDecimals];
    const Decimal amount = (header[common::amount] * rateOf(header)).rounded(decimals);
    const Decimal tax = addedTax(header, amount, decimals);
    header.set(outp::oamount, amount).set(outp::otax, tax).set(outp::otamount, amount + tax);
}

namespace {

QStringList goodsCodesOf(const std::vector<Row>& lines) {
    QStringList codes;
    for (const Row& line : lines)
        codes << line[common::goodno];
    return codes;
}

// Shared by `goodsOfLines` and `slipTotalsAsk`, so that the read asked ahead names the same tax
// columns as the later one.
std::vector<Selected> withTaxColumns(std::vector<Selected> more) {
    more.insert(more.end(), {goods::stax, goods::staxmk, goods::notaxmk, goods::shmark, goods::zmark});
    return more;
}

} // namespace

RowsWithKeys goodsOfLines(Store& store, const std::vector<Row>& lines, std::vector<Selected> more) {
    return RowsWithKeys(store, goods::goodno, withTaxColumns(std::move(more)), goodsCodesOf(lines));
}

Levy levyOf(const RowsWithKeys& items, std::vector<Row>& lines, int decimals) {
    Levy levy;
    for (Row& line : lines) {
        const Row& item = items[line[common::goodno]];
        // Must come before the special tax is worked out below, which reads the tax per unit from
        // the line.
        line.set(opitem::stax, item[goods::stax]);
        const Decimal amount = lineAmount(line, decimals);
        const Decimal special = lineAmount(line, decimals, opitem::stax);
        levy.special += special;
        if (item[goods::notaxmk] == 0)
            levy.taxable += amount;
        // The special tax inside the price bears no tax itself: 10 units at 105 with 5 special tax
        // each add 1050 and take off 50, leaving 1000 taxable.
        if (item[goods::staxmk] == 1 && item[goods::shmark] == 0)
            levy.taxable -= special;
        if (item[goods::zmark] == 1 && !isDeduction(line))
            levy.zeroRated += amount;
    }
    return levy;
}

Levy levyOf(Store& store, std::vector<Row>& lines, int decimals) {
    return levyOf(goodsOfLines(store, lines), lines, decimals);
}

void plainTotals(Session& session, Document& draft, int decimals) {
    setTotals(session.settings, draft.header, amountOf(draft.lines, decimals), decimals);
}

void totalsWithWholeTax(Session& session, Document& draft, int decimals) {
    const Decimal amount = amountOf(draft.lines, decimals);
    // Only a computed tax is brought to whole units; the amount keeps `decimals`, and a typed tax
    // stays as typed.
    setAmountAndTax(draft.header, amount, taxOn(session.settings, draft.header, amount, 0));
}

void totalsWithHomeCurrency(Session& session, Document& draft, int decimals) {
    plainTotals(session, draft, decimals);
    setHomeTotals(session.settings, draft.header);
}

void totalsWithLevy(Session& session, Document& draft, int decimals) {
    Row& header = draft.header;
    const Levy levy = levyOf(session.store, draft.lines, decimals);
    const Decimal amount = amountOf(draft.lines, decimals);
    // Narrows only what the tax is worked out from; the header's amount still counts the untaxed
    // goods.
    const Decimal base = session.settings[setting::taxByGoods] ? levy.taxable : amount;
    setAmountAndTax(header, amount, taxOn(session.settings, header, base, decimals));
    header.set(outp::staxamo, levy.special).set(outp::taxamount, base);
    setHomeTotals(session.settings, header);
}

Subtotals::Subtotals(const Session& session, int decimals)
    : decimals_(decimals), quantityDecimals_(session.decimals().quantity),
      allowanceGoods_(session.settings[setting::allowanceGoods]),
      freightGoods_(session.settings[setting::freightSubsidyGoods]) {}

void Subtotals::add(const Row& goodsLine) {
    sales_ += lineAmount(goodsLine, decimals_);
    standard_ += lineAmount(goodsLine, decimals_, opitem::saleprice2);
    quantity_ += goodsLine[opitem::tradeqty].rounded(quantityDecimals_);
}

void Subtotals::deduct(const Row& deductionLine) {
    const QString code = deductionLine[opitem::goodno];
    // A reference, so the sum lands in the chosen member. The allowance is tested first and wins
    // if both settings name the same goods.
    Decimal& total = code == allowanceGoods_ ? allowance_ : code == freightGoods_ ? freight_ : other_;
    total += lineAmount(deductionLine[opitem::btradeqty], deductionLine[opitem::saleprice], decimals_);
}

// The deductions are held as positive sums and taken off here: sales of 900 against a standard
// 1000 give `pamt` 100, and with an allowance of 50 and freight of 20 the amount is 830.
void Subtotals::writeTo(Row& header) const {
    header.set(outp::mamt, sales_).set(outp::sdamt, standard_).set(outp::pamt, standard_ - sales_);
    header.set(outp::disamt, allowance_).set(outp::sendamt, freight_).set(outp::othamt, other_);
    header.set(outp::totqty, quantity_).set(outp::amount, sales_ - allowance_ - freight_ - other_);
}

int taxDecimals(const Session& session, const Row& header, int amountDecimals) {
    return session.settings[setting::taxIsTyped] ? amountDecimals : getcurdec(session, header[outp::curtype]);
}

ReadsAhead::Reads slipTotalsAsk(const Session& session, const std::vector<Row>& lines, const QString& currency) {
    ReadsAhead::Reads reads{
        {RowsWithKeys::asked(goods::goodno, withTaxColumns({goods::kindno}), goodsCodesOf(lines)), Store::Asked::each}};
    // Matches `taxDecimals`, which looks the currency up only when the tax is not typed. A change
    // to what `slipTotals` reads belongs here too.
    if (!session.settings[setting::taxIsTyped])
        reads.emplace_back(curdecAsked(currency), Store::Asked::first);
    return reads;
}

void slipTotals(Session& session, Document& slip, int decimals) {
    const Settings& settings = session.settings;
    Row& header = slip.header;
    // An empty prefix would match every goods code and turn goods lines into fees, hence the
    // second test.
    if (settings[setting::processingFees] && !settings[setting::processingGoods].isEmpty())
        pairProcessingFees(settings[setting::processingGoods], slip.lines);

    Subtotals subtotals(session, decimals);
    for (Row& line : slip.lines) {
        const Decimal amount = lineAmount(line, decimals);
        // Stored with its sign before the category subtotals below add it up.
        line.set(opitem::gamount, isDeduction(line) ? -amount : amount);
        isDeduction(line) ? subtotals.deduct(line) : subtotals.add(line);
    }
    subtotals.writeTo(header);
    // Needs the amount that `writeTo` has just put on the header.
    setHomeTotals(settings, header);
    const RowsWithKeys items = goodsOfLines(session.store, slip.lines, {goods::kindno});
    header.set(outp::kindrem, categorySubtotals(items, slip.lines, decimals));

    const int places = taxDecimals(session, header, decimals);
    // Weighed at the decimals of the tax, which can differ from those of the line amounts.
    const Levy levy = levyOf(items, slip.lines, places);
    const Decimal base = settings[setting::taxByGoods] ? levy.taxable : header[outp::amount];
    header.set(outp::staxamo, levy.special).set(outp::taxamount, base);
    if (settings[setting::taxByGoods])
        header.set(outp::taxamount0, levy.zeroRated);
    // Reads a typed tax from the header before writing the field, so the typed figure survives.
    header.set(outp::tax, taxOn(settings, header, base, places));
    header.set(outp::tamount, header[outp::amount] + header[outp::tax]);
}

} // namespace qnvex::trade
