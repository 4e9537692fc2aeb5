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
    std::map<QString, Row> headers;
    store.forEach(from(obrecp::table).where(between(obrecp::datadate, first, last)),
                  [&](const Row& header) { headers.try_emplace(header[obrecp::billno], header); });
    std::vector<Deduction> found;
    if (headers.empty())
        return found;
    QStringList numbers;
    for (const auto& [number, header] : headers)
        numbers << number;
    std::map<std::pair<QString, QString>, size_t> placed; // by allowance and invoice
    store.forEach(
        from(obritem::table).where(oneOf(obritem::billno, numbers)).orderBy({obritem::billno, obritem::line_no}),
        [&](const Row& line) {
            const Row& header = headers.at(line[obritem::billno]);
            const auto [at, added] = placed.try_emplace({line[obritem::billno], line[obritem::recpno]}, found.size());
            if (added)
                found.push_back({.kind = Deduction::Kind::allowance,
                                 .document = line[obritem::billno],
                                 .date = header[obrecp::datadate],
                                 .invoice = line[obritem::recpno],
                                 .customer = header[obrecp::ctmno],
                                 .title = header[obrecp::titleno],
                                 .taxmark = line[obritem::taxmark]});
            Deduction& deduction = found[at->second];
            deduction.amount += line[obritem::amount];
            deduction.tax += line[obritem::tax];
        });
    return found;
}

/// The returns of the period that an invoice went out with, less the goods that an allowance against it stands for.
std::vector<Deduction> returns(Store& store, Date first, Date last, int decimals) {
    WorkTable headers = store.fetch(
        from(outback::table)
            .select({outback::tradeno, outback::otradeno, outback::tradedate, outback::ctmno, outback::titleno,
                     outback::recpno, outback::taxmark, outback::amount, outback::tax, outback::dtgno})
            .where(between(outback::tradedate, first, last))
            .orderBy({outback::tradeno}));
    // A return without an invoice of its own has that of its slip.
    QStringList slips;
    for (const Row& header : headers)
        if (header[outback::recpno].isEmpty() && !header[outback::otradeno].isEmpty())
            slips << header[outback::otradeno];
    std::map<QString, QString> invoiceOfSlip;
    if (!slips.isEmpty())
        store.forEach(from(outp::table)
                          .select({outp::tradeno, outp::recpno})
                          .where(oneOf(outp::tradeno, slips) && outp::recpno != ""),
                      [&](const Row& slip) { invoiceOfSlip.try_emplace(slip[outp::tradeno], slip[outp::recpno]); });
    std::map<QString, QString> invoiceOf; // by return
    for (const Row& header : headers) {
        QString invoice = header[outback::recpno];
        if (invoice.isEmpty())
            if (const auto found = invoiceOfSlip.find(header[outback::otradeno]); found != invoiceOfSlip.end())
                invoice = found->second;
        if (!invoice.isEmpty())
            invoiceOf.emplace(header[outback::tradeno], invoice);
    }
    if (invoiceOf.empty())
        return {};
    QStringList numbers, invoices;
    for (const auto& [number, invoice] : invoiceOf)
        numbers << number, invoices << invoice;
    std::set<std::pair<QString, QString>> allowed; // invoice and goods
    store.forEach(
        from(obritem::table).select({obritem::recpno, obritem::goodno}).where(oneOf(obritem::recpno, invoices)),
        [&](const Row& line) { allowed.emplace(line[obritem::recpno], line[obritem::goodno]); });
    struct Share {
        Decimal all, left;
        bool anyLeft = false;
    };
    std::map<QString, Share> shares;
    store.forEach(from(obitem::table)
                      .select({obitem::tradeno, obitem::goodno, obitem::gamount})
                      .where(oneOf(obitem::tradeno, numbers)),
                  [&](const Row& line) {
                      Share& share = shares[line[obitem::tradeno]];
                      share.all += line[obitem::gamount];
                      if (!allowed.contains({invoiceOf.at(line[obitem::tradeno]), line[obitem::goodno]})) {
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
