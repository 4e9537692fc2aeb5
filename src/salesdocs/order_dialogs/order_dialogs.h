#pragma once

// The small windows that the order forms (`salc`, `salc1`) and the quotation form (`quot`) open from a line cell or a
// header box. Each is opened with the form's ask(); what it is given and what it answers:
//
// Quantity: `getscqty` (orders), `getqtqty` (quotations), `getiqty1` (the second order form, in pieces)
//     ask(name, {.record = &line}) with the order or quotation line. It works on a copy, and while the caller is not
//     editing it only shows the line and OK answers nothing. Its answer's rows[0] holds `tradeqty`, `pqty1`, `pqty2`,
//     `pqty4`, `pquan1` and `pquan2`: `line.copyFrom(answer->rows[0])`. Cancel answers nothing.
//     `getscqty` and `getqtqty` give `tradeqty` = pqty1 × pquan1 + pqty2 × pquan2 + pqty4; `getiqty1` gives the
//     pieces (`pqty2`) as `tradeqty`, with the small and large units that its calculation or the clerk put beside them.
//
// Discount: `getscpri` (orders), `getcqpri` (quotations)
//     ask(name, {.record = &line}); the boxes start from the line's `saleprice2`, `discrate` and `saleprice`. Its
//     answer's rows[0] holds `saleprice` (the standard price at the discount, in the caller's price decimals),
//     `discrate` and `saleprice2`: `line.copyFrom(answer->rows[0])`. Cancel answers nothing.
//
// Recent prices: `lookscpri` (stored order lines), `lookcqpri` (stored quotation lines)
//     ask(name, {.key = customer, .record = &line}) lists the customer's stored lines of the line's goods, newest
//     first, as far as the user's data groups show them. A chosen row answers with its price as the key and the row
//     as rows[0]: `line.set(sitem::saleprice, answer->rows[0][sitem::saleprice])`. Cancel answers nothing, and OK on
//     an empty list a choice without rows: in both cases the price stays as it was.
//
// Tax rate: `getsctax` (orders), `getqtax` (quotations)
//     ask(name), or trade::TotalsBlock's `.rateDialog`. The key is the rate in percent, 5 unless changed:
//     tax = Decimal::leading(answer->key) / 100 × amount, in the amount decimals. Cancel answers nothing.
//
// Footer: `getsigno`
//     ask("getsigno") offers the footer codes of `sig`. The key is the chosen code, empty when none was chosen;
//     cancel answers nothing. Either way without a code, nothing changes.

namespace qnvex {
class FormRegistry;
}

namespace qnvex::salesdocs {

void registerOrderDialogs(FormRegistry& forms);

} // namespace qnvex::salesdocs
