/*
 * Lists what allowances and sales returns take off invoices, either for a period or against one
 * invoice. Both entry points describe their selection as a `Scope` and go through `deductionsIn`,
 * which puts the allowances first and the returns after them. Goods of a return that an allowance
 * certifies are taken out of the return's share, so that they are not deducted twice. Amounts are
 * kept before tax with the tax beside them, whatever the invoice's tax type.
 */
#include "trade/invoices/deductions.h"

#include "core/output/gathering.h"
#include "schema/tables/obitem.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "trade/amounts/totals.h"
#include "trade/invoices/allowance.h"

#include <map>

namespace qnvex::trade::invoices {
namespace {

/// Which allowances and returns are counted: their conditions, over an allowance's lines with their header and over a
/// return's header (as `outback`, live or carried forward), and the allowance left out.
struct Scope {
    // `returns` is used in two queries, one over the headers with their slips and one over the
    // goods lines, so it has to name columns that both of them have, as those of `outback`.
    // `filings` chooses among the returns only; allowances are read from a single table.
    Condition allowances;
    Condition returns;
    std::vector<Filed> filings = {Filed::live};
    // The allowance left out counts neither as a deduction nor as certifying any goods.
    QString except = {};
    // Pairs of return and goods number that count as certified in addition to those on the filed
    // allowance lines.
    CertifiedGoods certifying = {};
};

/// Each allowance of the scope, once for each invoice that its lines name, in the allowances' order.
std::vector<Deduction> allowances(Store& store, const Scope& scope) {
    std::vector<Deduction> found;
    std::map<std::pair<QString, QString>, size_t> placed; // by allowance and invoice
    store.forEach(
        from(obritem::table)
            .join(obrecp::table, obrecp::billno == obritem::billno)
            .select({obritem::billno, obritem::recpno, obritem::taxmark, obritem::amount, obritem::tax,
                     obrecp::datadate, obrecp::ctmno, obrecp::titleno})
            .where(scope.allowances && obritem::billno != scope.except)
            .orderBy({obritem::billno, obritem::line_no}),
        [&](const Row& line) {
            // The map keeps an index and not a pointer, because `found` may move its elements as
            // it grows. Lines of one allowance that name invoices A, B and A give two deductions,
            // the third line adding to the first of them. Date, customer and tax type come from
            // the first line met.
            const auto [at, added] = placed.try_emplace({line[obritem::billno], line[obritem::recpno]}, found.size());
            if (added)
                found.push_back({.kind = Deduction::Kind::allowance,
                                 .document = line[obritem::billno],
                                 .date = line[obrecp::datadate],
                                 .invoice = line[obritem::recpno],
                                 .customer = line[obrecp::ctmno],
                                 .title = line[obrecp::titleno],
                                 .taxmark = line[obritem::taxmark]});
            Deduction& deduction = found[at->second];
            // The tax is taken out of a duplicate invoice's amount here and added up separately
            // below, so `amount` is before tax for each tax type.
            deduction.amount += allowedBeforeTax(line);
            deduction.tax += line[obritem::tax];
        });
    return found;
}

/// The invoice of the slip that a return names, live or carried forward.
constexpr auto slipsInvoice = textColumn("sliprecpno", 10);
// Both joined slip tables have a `recpno`, so each gets a name of its own in the result.
constexpr auto carriedSlipsInvoice = textColumn("hsliprecpno", 10);

/// The returns of the scope that an invoice went out with, less the goods that an allowance certifies.
std::vector<Deduction> returns(Store& store, const Scope& scope, int decimals) {
    // Both slip tables are joined whichever table the return itself is in, since a return and its
    // slip need not be filed alike. The joins are left joins so that a return whose slip is not
    // found still comes through with its own invoice.
    const TableDef& carriedSlips = filedIn(outp::table, Filed::carriedForward);
    const auto headersOf = [&](Filed filed) {
        return from(filedIn(outback::table, filed), "outback")
            .leftJoin(outp::table, outp::tradeno == outback::otradeno)
            .leftJoin(carriedSlips, in(carriedSlips.name, outp::tradeno) == outback::otradeno)
            .select({outback::tradeno,
                     outback::tradedate,
                     outback::ctmno,
                     outback::titleno,
                     outback::recpno,
                     outback::taxmark,
                     outback::amount,
                     outback::tax,
                     outback::tamount,
                     outback::dtgno,
                     {slipsInvoice, outp::recpno},
                     {carriedSlipsInvoice, in(carriedSlips.name, outp::recpno)}})
            .where(scope.returns);
    };
    const WorkTable headers = gatherRows(store, scope.filings, headersOf, {outback::tradeno});
    // A return without an invoice of its own has that of its slip.
    std::map<QString, QString> invoiceOf; // by return
    // The return's own invoice goes first, then the live slip's, then the carried forward slip's.
    // A return that finds none is missing from `invoiceOf`, and the loops below skip it.
    for (const Row& header : headers) {
        QString invoice = header[outback::recpno];
        if (invoice.isEmpty())
            invoice = header.value(slipsInvoice.name).toText();
        if (invoice.isEmpty())
            invoice = header.value(carriedSlipsInvoice.name).toText();
        if (!invoice.isEmpty())
            invoiceOf.emplace(header[outback::tradeno], invoice);
    }
    if (invoiceOf.empty())
        return {};
    // The goods of each return that an allowance certifies: allowances are few beside the lines of returns.
    CertifiedGoods certified = scope.certifying;
    // Read without the scope's conditions: an allowance certifies goods even when it lies outside
    // the period or names another invoice. A return of March certified in April is thus already
    // reduced in a list of March alone.
    store.forEach(from(obritem::table)
                      .select({obritem::otradeno, obritem::goodno})
                      .where(obritem::otradeno != "" && obritem::billno != scope.except),
                  [&](const Row& line) { certified.emplace(line[obritem::otradeno], line[obritem::goodno]); });
    // `anyLeft` is kept apart from the sum because uncertified lines can add up to zero, and such
    // a return still has to be listed.
    struct Share {
        Decimal all, left;
        bool anyLeft = false;
    };
    std::map<QString, Share> shares;
    const auto linesOf = [&](Filed filed) {
        return from(filedIn(obitem::table, filed), "obitem")
            .join(filedIn(outback::table, filed), outback::tradeno == obitem::tradeno, "outback")
            .select({obitem::tradeno, obitem::goodno, obitem::gamount})
            .where(scope.returns);
    };
    for (const Row& line : gatherRows(store, scope.filings, linesOf, {obitem::tradeno})) {
        const auto invoice = invoiceOf.find(line[obitem::tradeno]);
        if (invoice == invoiceOf.end())
            continue;
        Share& share = shares[line[obitem::tradeno]];
        share.all += line[obitem::gamount];
        // Certification goes by goods number and not by line, so two lines of the same goods on
        // one return are certified together.
        if (!certified.contains({line[obitem::tradeno], line[obitem::goodno]})) {
            share.left += line[obitem::gamount];
            share.anyLeft = true;
        }
    }
    std::vector<Deduction> found;
    for (const Row& header : headers) {
        const auto invoice = invoiceOf.find(header[outback::tradeno]);
        if (invoice == invoiceOf.end())
            continue;
        // A return without lines counts whole.
        const auto share = shares.find(header[outback::tradeno]);
        // Each line is certified, so the allowance stands for the return in full.
        if (share != shares.end() && !share->second.anyLeft)
            continue;
        Deduction deduction{.kind = Deduction::Kind::salesReturn,
                            .document = header[outback::tradeno],
                            .date = header[outback::tradedate],
                            .invoice = invoice->second,
                            .customer = header[outback::ctmno],
                            .title = header[outback::titleno],
                            .taxmark = header[outback::taxmark],
                            .amount = header[outback::amount],
                            .tax = header[outback::tax],
                            .group = header[outback::dtgno]};
        // A duplicate invoice's return takes back an amount that holds its tax.
        if (TaxType(deduction.taxmark) == TaxType::included) {
            // The tax is worked out from the total, and the amount is the rest, so the two add up
            // to the total again. If 50 is contained in a total of 1,050, the amount is 1,000.
            // This must come before the scaling below, which works on both figures.
            deduction.tax = containedTax(header[outback::tamount], decimals);
            deduction.amount = header[outback::tamount] - deduction.tax;
        }
        // A partly certified return keeps the share of its uncertified lines. With lines of 1,000
        // in all and 400 left, the part is 0.4, and a header amount of 1,000 with tax of 50
        // becomes 400 and 20, each rounded on its own. Lines that add up to zero give no
        // proportion to divide by, so the header's figures then stay whole.
        if (share != shares.end() && share->second.left != share->second.all && !share->second.all.isZero()) {
            const Decimal part = share->second.left / share->second.all;
            deduction.amount = (deduction.amount * part).rounded(decimals);
            deduction.tax = (deduction.tax * part).rounded(decimals);
        }
        found.push_back(std::move(deduction));
    }
    return found;
}

// The result is not sorted by date across the two kinds: each kind keeps its order by document
// number.
std::vector<Deduction> deductionsIn(Store& store, const Scope& scope, int decimals) {
    std::vector<Deduction> found = allowances(store, scope);
    std::ranges::move(returns(store, scope, decimals), std::back_inserter(found));
    return found;
}

} // namespace

// Turns the amount back into the invoice's own terms: 1,000 with tax of 50 is 1,050 against a
// duplicate invoice, whose amount holds its tax, and 1,000 against the others.
Decimal Deduction::ofInvoice() const {
    return TaxType(taxmark) == TaxType::included ? amount + tax : amount;
}

std::vector<Deduction> deductionsOf(Store& store, Date first, Date last, int amountDecimals,
                                    const std::vector<Filed>& filings) {
    // Nothing is left out or certified beyond what is filed. The period applies to the allowance's
    // own date and the return's own date, not to that of the invoice.
    return deductionsIn(store,
                        {.allowances = between(obrecp::datadate, first, last),
                         .returns = between(outback::tradedate, first, last),
                         .filings = filings},
                        amountDecimals);
}

std::vector<Deduction> deductionsAgainst(Store& store, const QString& invoice, const QString& slip,
                                         const QString& except, const CertifiedGoods& certifying, int amountDecimals) {
    // A return that names an invoice counts against that one only. The slip decides just for
    // returns without an invoice of their own, the same precedence that `returns` uses. Without a
    // slip number the second condition is left off, as it would pick up returns that name neither
    // invoice nor slip.
    Condition returned = outback::recpno == invoice;
    if (!slip.isEmpty())
        returned = returned || (outback::recpno == "" && outback::otradeno == slip);
    // Returns of both filings count, because one carried forward still takes from what the invoice
    // has left.
    return deductionsIn(store,
                        {.allowances = obritem::recpno == invoice,
                         .returns = returned,
                         .filings = {Filed::live, Filed::carriedForward},
                         .except = except,
                         .certifying = certifying},
                        amountDecimals);
}

} // namespace qnvex::trade::invoices
