/*
 * Describes the export invoice and the packing list as document kinds, and does the arithmetic
 * around them: invoice totals, the sharing of a home amount, and the packing of invoice lines into
 * numbered cartons. Invoice lines hold weight and volume per unit of goods; packedLines turns
 * these into figures per carton, so shippedTotals multiplies by quantity where packedTotals
 * multiplies by cartons. The functions keep no state between calls and work only on what they are
 * given.
 */
#include "trade/kinds/exports.h"

#include "core/session/refusal.h"
#include "core/settings/operation.h"
#include "schema/tables/iitem.h"
#include "schema/tables/invoice.h"
#include "schema/tables/packing.h"
#include "schema/tables/paitem.h"
#include "trade/amounts/totals.h"

namespace qnvex::trade::kinds {
namespace {

// invoiceTotals rounds the columns of both arrays and invoiceTotal sums them, so a column listed
// here takes part in both.
constexpr std::array charges{invoice::amt1, invoice::amt2, invoice::amt3};
constexpr std::array deductions{invoice::pamt1, invoice::pamt2, invoice::pamt3};

/// A shipment goes to someone: without a customer its papers would name no buyer.
void refuseWithoutCustomer(const Row& header) {
    // Read through the common column, so that one check serves the headers of both kinds.
    if (header[common::ctmno].isEmpty())
        throw blankBox({.column = common::ctmno.name.toString(), .naming = "未輸入%1,故不可存檔"}, "客戶代號");
}

void invoiceTotals(Session& session, Document& draft, int decimals) {
    Row& header = draft.header;
    // Charges and deductions are rounded before they are summed, so the stored total agrees with
    // the stored parts: at two decimals, two charges of 10.004 add 20.00, not 20.01.
    for (const auto& column : charges)
        header.set(column, header[column].rounded(decimals));
    for (const auto& column : deductions)
        header.set(column, header[column].rounded(decimals));
    const Decimal goods = amountOf(draft.lines, decimals);
    header.set(invoice::amount, goods);
    // invoiceTotal reads the goods amount from the header, so that must be set first.
    header.set(invoice::chaamt, invoiceTotal(header));
    // Covers the goods alone, without charges or deductions, and rounds to the home currency's
    // decimals instead of the invoice's.
    header.set(invoice::oamount, (goods * rateOf(header)).rounded(session.settings[setting::homeCurrencyDecimals]));
}

QString cartonRange(int first, int last) {
    return first == last ? QString::number(first) : QString("%1-%2").arg(first).arg(last);
}

} // namespace

// Rounds the running total and gives each entry the difference from the one before, so the shares
// add up to `home` exactly. 100 over three equal amounts at no decimals runs 33, 67, 100 and gives
// 33, 34, 33. No amounts give no shares.
std::vector<Decimal> homeShares(const Decimal& home, const std::vector<Decimal>& amounts, int homeDecimals) {
    Decimal all;
    for (const Decimal& amount : amounts)
        all += amount;
    std::vector<Decimal> shares;
    Decimal sofar, taken;
    for (size_t at = 0; at < amounts.size(); ++at) {
        sofar += all.isZero() ? Decimal(1) : amounts[at];
        // Amounts that sum to zero offer no proportion and would divide by zero; each entry then
        // weighs 1 and the whole is their count.
        const Decimal whole = all.isZero() ? Decimal(int(amounts.size())) : all;
        const Decimal upTo = at + 1 == amounts.size() ? home : (home * sofar / whole).rounded(homeDecimals);
        shares.push_back(upTo - taken);
        taken = upTo;
    }
    return shares;
}

PackedTotals shippedTotals(const std::vector<Row>& invoiceLines) {
    PackedTotals totals;
    for (const Row& line : invoiceLines) {
        totals.cartons += line[iitem::pkgs];
        totals.net += line[iitem::nw] * line[iitem::tradeqty];
        totals.gross += line[iitem::gw] * line[iitem::tradeqty];
        totals.volume += line[iitem::meas] * line[iitem::tradeqty];
    }
    return totals;
}

PackedTotals packedTotals(const std::vector<Row>& packingLines) {
    PackedTotals totals;
    for (const Row& line : packingLines) {
        totals.cartons += line[paitem::pkgs];
        totals.net += line[paitem::nw] * line[paitem::pkgs];
        totals.gross += line[paitem::gw] * line[paitem::pkgs];
        totals.volume += line[paitem::meas] * line[paitem::pkgs];
    }
    return totals;
}

// Carton numbers run on from line to line. With 10 to a carton, 25 pieces become cartons 1-2
// holding 20 and carton 3 holding 5; the next line starts at carton 4.
std::vector<Row> packedLines(const std::vector<Row>& invoiceLines) {
    std::vector<Row> packed;
    int carton = 0;
    const auto pack = [&](const Row& line, const Decimal& perCarton, int cartons) {
        Row range(paitem::table);
        range.copyFrom(line);
        // One invoice line can yield two packing lines, so neither may keep the invoice line's id.
        range.set(paitem::invono, QString()).set(paitem::pkno, 0);
        // `pquan` takes only the whole part of the carton's content, while quantity, weights and
        // volume are worked out from the unrounded figure.
        range.set(paitem::line_no, int(packed.size()) + 1)
            .set(paitem::ctnno, cartonRange(carton + 1, carton + cartons))
            .set(paitem::pkgs, cartons)
            .set(paitem::pquan, perCarton.truncated(0).toInt())
            .set(paitem::tradeqty, perCarton * cartons)
            .set(paitem::nw, line[iitem::nw] * perCarton)
            .set(paitem::gw, line[iitem::gw] * perCarton)
            .set(paitem::meas, line[iitem::meas] * perCarton);
        carton += cartons;
        packed.push_back(std::move(range));
    };
    for (const Row& line : invoiceLines) {
        const Decimal quantity = line[iitem::tradeqty];
        const Decimal perCarton = line[iitem::pquan];
        // A skipped line uses up no carton number.
        if (!hasGoods(line) || quantity <= 0)
            continue;
        // Without a carton size the whole quantity goes into one carton; this also keeps zero out
        // of the division below.
        if (perCarton <= 0) {
            pack(line, quantity, 1);
            continue;
        }
        // Truncated, so only full cartons count: 7 pieces at 10 to a carton give 0 here and one
        // carton of 7 below.
        const int full = (quantity / perCarton).truncated(0).toInt();
        if (full > 0)
            pack(line, perCarton, full);
        if (const Decimal left = quantity - perCarton * full; left > 0)
            pack(line, left, 1);
    }
    return packed;
}

// Does no rounding of its own and takes the header's figures as they stand.
Decimal invoiceTotal(const Row& invoice) {
    Decimal total = invoice[invoice::amount];
    for (const auto& column : charges)
        total += invoice[column];
    for (const auto& column : deductions)
        total -= invoice[column];
    return total;
}

DocumentKind exportInvoice() {
    DocumentKind kind{.caption = "INVOICE 管理系統",
                      .documentName = "INVOICE",
                      .table = &invoice::table,
                      .number = invoice::invono,
                      .date = invoice::datadate,
                      .partner = customerIn(invoice::ctmno),
                      .numbering = Numbered::exportInvoice,
                      .obeysClosingDate = false,
                      .lines = {.table = &iitem::table,
                                .keeps = hasGoods,
                                .copied = {invoice::datadate, invoice::ctmno, invoice::curtype, invoice::exrate},
                                .identity = {iitem::pkno},
                                .lastId = invoice::imaxno},
                      .decimals = AmountDecimals::ofCurrency,
                      .logging = Logging::standard,
                      .totals = invoiceTotals};
    kind.checks = [](Session&, const Document& draft, const Document*) { refuseWithoutCustomer(draft.header); };
    return kind;
}

DocumentKind packingList() {
    DocumentKind kind{.caption = "PACKING管理系統",
                      .documentName = "PACKING",
                      .table = &packing::table,
                      .number = packing::invono,
                      .date = packing::datadate,
                      .partner = customerIn(packing::ctmno),
                      .obeysClosingDate = false,
                      .lines = {.table = &paitem::table,
                                .keeps = hasGoods,
                                .copied = {packing::datadate,
                                           packing::ctmno,
                                           packing::curtype,
                                           packing::exrate,
                                           {packing::invono2, paitem::invono2}},
                                .identity = {paitem::pkno},
                                .lastId = packing::imaxno},
                      .decimals = AmountDecimals::ofCurrency,
                      .logging = Logging::standard};
    kind.prepare = [](Session&, Document& draft) {
        // A typed number is kept; a blank one is taken from the first ten characters of `invono2`,
        // trimmed. If that is blank too, the number stays blank.
        if (draft.header[packing::invono].trimmed().isEmpty())
            draft.header.set(packing::invono, draft.header[packing::invono2].trimmed().left(10));
    };
    kind.checks = [](Session&, const Document& draft, const Document*) { refuseWithoutCustomer(draft.header); };
    return kind;
}

} // namespace qnvex::trade::kinds
