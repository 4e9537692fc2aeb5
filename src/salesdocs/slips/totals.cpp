/*
 * Totals a slip from its lines: each line gets its amount, the lines are summed as goods or
 * deductions, and the header then takes the sums, the tax and, if asked, the commission. totalSlip
 * drives this, while Subtotals collects the sums and writes them out together. The order matters,
 * since the category subtotals read the amounts stored in the lines, and the tax base can be the
 * header's amount.
 */
#include "trade/amounts/totals.h"
#include "core/lookup/currency.h"
#include "core/lookup/lookup.h"
#include "core/settings/accessories.h"
#include "core/settings/operation.h"
#include "core/settings/report_formats.h"
#include "platform/values/big5.h"
#include "salesdocs/slips/rules.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/sales.h"
#include "trade/amounts/commission.h"

namespace qnvex::salesdocs {
namespace {

using namespace trade;

/// A line of processing fees is printed with the goods line above it.
void pairProcessingFees(const QString& prefix, std::vector<Row>& lines) {
    // Holds the last goods line that has no fee yet. Deductions are skipped, so one that lies
    // between goods and fee does not part them. After a fee it is null again, so a second fee in a
    // row counts as a goods line itself. The prefix must not be empty, since any code starts with
    // an empty one; totalSlip checks that.
    Row* above = nullptr;
    for (Row& line : lines | std::views::filter(std::not_fn(isDeduction))) {
        const bool isFee = above && line[opitem::goodno].startsWith(prefix);
        line.set(opitem::wkprice, 0).set(opitem::wkqty, 0).set(opitem::wkmark, int(isFee));
        if (isFee)
            above->set(opitem::wkprice, line[opitem::saleprice]).set(opitem::wkqty, line[opitem::tradeqty]);
        above = isFee ? nullptr : &line;
    }
}

/// "A01<padded to 25>300,B02<padded to 25>1200"
QString categorySubtotals(const RowsWithKeys& items, const std::vector<Row>& lines, int decimals) {
    std::map<QString, Decimal, big5::Less> amounts;
    for (const Row& line : lines)
        if (!isDeduction(line))
            amounts[items[line[opitem::goodno]][goods::kindno]] += line[opitem::gamount];
    QStringList parts;
    for (const auto& [category, amount] : amounts)
        parts << big5::padRight(category, goods::kindno.width) + amount.toFixed(decimals);
    return parts.join(u',');
}

Decimal commissionOf(Store& store, const Row& header, int decimals) {
    const Decimal net = commissionBase(header, decimals);
    // The rate is a percentage: a base of 2000 at a rate of 5 gives 100.
    return (net * getfldname(store, sales::comrate, sales::salesno, header[outp::salesno]) * 0.01_d).rounded(decimals);
}

} // namespace

Subtotals::Subtotals(const Session& session, int decimals)
    : decimals_(decimals), quantityDecimals_(session.decimals().quantity),
      allowanceGoods_(session.settings[setting::allowanceGoods]),
      freightGoods_(session.settings[setting::freightSubsidyGoods]) {}

void Subtotals::add(const Row& goodsLine) {
    sales_ += lineAmount(goodsLine, decimals_);
    standard_ += lineAmount(goodsLine, decimals_, opitem::saleprice2);
    // Rounded line by line, so the total is the sum of the rounded quantities.
    quantity_ += goodsLine[opitem::tradeqty].rounded(quantityDecimals_);
}

void Subtotals::deduct(const Row& deductionLine) {
    const QString code = deductionLine[opitem::goodno];
    // The allowance is tested first, so it takes the line if both settings name the same goods.
    Decimal& total = code == allowanceGoods_ ? allowance_ : code == freightGoods_ ? freight_ : other_;
    total += lineAmount(deductionLine[opitem::btradeqty], deductionLine[opitem::saleprice], decimals_);
}

void Subtotals::writeTo(Row& header) const {
    header.set(outp::mamt, sales_).set(outp::sdamt, standard_).set(outp::pamt, standard_ - sales_);
    header.set(outp::disamt, allowance_).set(outp::sendamt, freight_).set(outp::othamt, other_);
    // The deductions were summed without turning their sign, hence the subtraction: sales of 1000
    // with 50, 30 and 20 deducted give 900.
    header.set(outp::totqty, quantity_).set(outp::amount, sales_ - allowance_ - freight_ - other_);
}

int taxDecimals(const Session& session, const Row& header, int amountDecimals) {
    return session.settings[setting::taxIsTyped] ? amountDecimals : getcurdec(session, header[outp::curtype]);
}

void totalSlip(Session& session, Document& slip, int decimals, bool withCommission) {
    const Settings& settings = session.settings;
    Row& header = slip.header;
    if (settings[setting::processingFees] && !settings[setting::processingGoods].isEmpty())
        pairProcessingFees(settings[setting::processingGoods], slip.lines);

    Subtotals subtotals(session, decimals);
    for (Row& line : slip.lines) {
        const Decimal amount = lineAmount(line, decimals);
        // Must be set before categorySubtotals runs, which adds up gamount.
        line.set(opitem::gamount, isDeduction(line) ? -amount : amount);
        isDeduction(line) ? subtotals.deduct(line) : subtotals.add(line);
    }
    subtotals.writeTo(header);
    setHomeTotals(settings, header);
    // Fetched once, for the category subtotals and the levy alike.
    const RowsWithKeys items = goodsOfLines(session.store, slip.lines, {goods::kindno});
    header.set(outp::kindrem, categorySubtotals(items, slip.lines, decimals));

    const int places = taxDecimals(session, header, decimals);
    const Levy levy = levyOf(items, slip.lines, places);
    const Decimal base = settings[setting::taxByGoods] ? levy.taxable : header[outp::amount];
    header.set(outp::staxamo, levy.special).set(outp::taxamount, base);
    if (settings[setting::taxByGoods])
        header.set(outp::taxamount0, levy.zeroRated);
    header.set(outp::tax, taxOn(settings, header, base, places));
    // The whole amount counts here, even where only part of it was the tax base.
    header.set(outp::tamount, header[outp::amount] + header[outp::tax]);
    if (withCommission)
        header.set(outp::comamt, commissionOf(session.store, header, places));
}

} // namespace qnvex::salesdocs
