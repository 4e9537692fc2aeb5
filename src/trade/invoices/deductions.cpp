#include "trade/invoices/deductions.h"

#include "schema/tables/obitem.h"
#include "schema/tables/obrecp.h"
#include "schema/tables/obritem.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"

#include <map>
#include <set>

namespace qnvex::trade::invoices {
namespace {

/// Each allowance of the period, once for each invoice that its lines name, in the allowances' order.
std::vector<Deduction> allowances(Store& store, Date first, Date last) {
    const Condition inPeriod = between(obrecp::datadate, first, last);
    std::map<QString, Row> headers;
    store.forEach(from(obrecp::table).where(inPeriod),
                  [&](const Row& header) { headers.try_emplace(header[obrecp::billno], header); });
    std::vector<Deduction> found;
    if (headers.empty())
        return found;
    std::map<std::pair<QString, QString>, size_t> placed; // by allowance and invoice
    store.forEach(
        from(obritem::table)
            .join(obrecp::table, obrecp::billno == obritem::billno)
            .select({obritem::billno, obritem::recpno, obritem::taxmark, obritem::amount, obritem::tax})
            .where(inPeriod)
            .orderBy({obritem::billno, obritem::line_no}),
        [&](const Row& line) {
            const auto header = headers.find(line[obritem::billno]);
            if (header == headers.end())
                return;
            const auto [at, added] = placed.try_emplace({line[obritem::billno], line[obritem::recpno]}, found.size());
            if (added)
                found.push_back({.kind = Deduction::Kind::allowance,
                                 .document = line[obritem::billno],
                                 .date = header->second[obrecp::datadate],
                                 .invoice = line[obritem::recpno],
                                 .customer = header->second[obrecp::ctmno],
                                 .title = header->second[obrecp::titleno],
                                 .taxmark = line[obritem::taxmark]});
            Deduction& deduction = found[at->second];
            deduction.amount += line[obritem::amount];
            deduction.tax += line[obritem::tax];
        });
    return found;
}

/// The invoice of the slip that a return names.
constexpr auto slipsInvoice = textColumn("sliprecpno", 10);

/// The returns of the period that an invoice went out with, less the goods that an allowance against it stands for.
std::vector<Deduction> returns(Store& store, Date first, Date last, int decimals) {
    const Condition inPeriod = between(outback::tradedate, first, last);
    const WorkTable headers = store.fetch(from(outback::table)
                                              .leftJoin(outp::table, outp::tradeno == outback::otradeno)
                                              .select({outback::tradeno,
                                                       outback::tradedate,
                                                       outback::ctmno,
                                                       outback::titleno,
                                                       outback::recpno,
                                                       outback::taxmark,
                                                       outback::amount,
                                                       outback::tax,
                                                       outback::dtgno,
                                                       {slipsInvoice, outp::recpno}})
                                              .where(inPeriod)
                                              .orderBy({outback::tradeno}));
    // A return without an invoice of its own has that of its slip.
    std::map<QString, QString> invoiceOf; // by return
    for (const Row& header : headers) {
        const QString own = header[outback::recpno];
        const QString invoice = own.isEmpty() ? header.value(slipsInvoice.name).toText() : own;
        if (!invoice.isEmpty())
            invoiceOf.emplace(header[outback::tradeno], invoice);
    }
    if (invoiceOf.empty())
        return {};
    // Allowances are few beside the lines of returns, and each names the invoice and the goods that it allows.
    std::set<std::pair<QString, QString>> allowed;
    store.forEach(from(obritem::table).select({obritem::recpno, obritem::goodno}).where(obritem::recpno != ""),
                  [&](const Row& line) { allowed.emplace(line[obritem::recpno], line[obritem::goodno]); });
    struct Share {
        Decimal all, left;
        bool anyLeft = false;
    };
    std::map<QString, Share> shares;
    store.forEach(from(obitem::table)
                      .join(outback::table, outback::tradeno == obitem::tradeno)
                      .select({obitem::tradeno, obitem::goodno, obitem::gamount})
                      .where(inPeriod),
                  [&](const Row& line) {
                      const auto invoice = invoiceOf.find(line[obitem::tradeno]);
                      if (invoice == invoiceOf.end())
                          return;
                      Share& share = shares[line[obitem::tradeno]];
                      share.all += line[obitem::gamount];
                      if (!allowed.contains({invoice->second, line[obitem::goodno]})) {
                          share.left += line[obitem::gamount];
                          share.anyLeft = true;
                      }
                  });
    std::vector<Deduction> found;
    for (const Row& header : headers) {
        const auto invoice = invoiceOf.find(header[outback::tradeno]);
        if (invoice == invoiceOf.end())
            continue;
        // A return without lines counts whole.
        const auto share = shares.find(header[outback::tradeno]);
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
        if (share != shares.end() && share->second.left != share->second.all && !share->second.all.isZero()) {
            const Decimal part = share->second.left / share->second.all;
            deduction.amount = (deduction.amount * part).rounded(decimals);
            deduction.tax = (deduction.tax * part).rounded(decimals);
        }
        found.push_back(std::move(deduction));
    }
    return found;
}

} // namespace

std::vector<Deduction> deductionsOf(Store& store, Date first, Date last, int amountDecimals) {
    std::vector<Deduction> found = allowances(store, first, last);
    std::ranges::move(returns(store, first, last, amountDecimals), std::back_inserter(found));
    return found;
}

} // namespace qnvex::trade::invoices
