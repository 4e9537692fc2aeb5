#pragma once

#include "trade/document/kind.h"

/// The export documents: they describe a shipment and move no counter. The sales slip that names the invoice
/// (`outp.invono`) moves the goods.
namespace qnvex::trade::kinds {

/// A commercial invoice, numbered by day, in the currency of the sale: the goods' amount, three extra charges and three
/// deductions make its total (`chaamt`); `oamount` is the goods' amount in the home currency.
DocumentKind exportInvoice();
/// A packing list made from an invoice (`invono2`), numbered as that invoice unless another number is typed.
DocumentKind packingList();

/// The invoice's total in its currency: the goods' amount, plus the charges, less the deductions.
Decimal invoiceTotal(const Row& invoice);

/// Each line's share of an invoice's goods in the home currency (`oamount`), by the lines' amounts in their order: what
/// the lines so far come to of it, rounded to `homeDecimals`, less what those before took, so that the shares add up to
/// the invoice's own amount. Where the lines come to nothing, the shares are even.
std::vector<Decimal> homeShares(const Decimal& home, const std::vector<Decimal>& amounts, int homeDecimals);

/// What a shipment weighs and measures.
struct PackedTotals {
    Decimal cartons, net, gross, volume;
};
/// Of an invoice's lines, whose weights and measurement are per unit, as in the goods master.
PackedTotals shippedTotals(const std::vector<Row>& invoiceLines);
/// Of a packing list's lines, each a range of `pkgs` cartons whose weights and measurement are per carton.
PackedTotals packedTotals(const std::vector<Row>& packingLines);
/// The packing list's lines of an invoice's: each line's goods in full cartons of its packing quantity and, where some
/// are left, one more carton of those, the cartons numbered on from 1. Goods without a packing quantity fill one.
std::vector<Row> packedLines(const std::vector<Row>& invoiceLines);

} // namespace qnvex::trade::kinds
