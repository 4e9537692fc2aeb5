#pragma once

#include "core/output/criteria.h"
#include "framework/controls/criteria_fields.h"
#include "framework/controls/field.h"
#include "invoices/forms.h"
#include "schema/tables/ctm.h"

namespace qnvex::invoices {

constexpr auto taxBackedOut = logicalColumn("taxback");
/// The part of a tax-included slip's total that is not taxed.
constexpr auto untaxed = numberColumn("ntxamount", 14, 4);

/// The customer's business number, read beside a slip's own `idno`.
constexpr auto customerTaxId = textColumn("ctmidno", ctm::idno.width);
/// The business number that the slip's invoice names: the slip's own, or where it has none its customer's, read beside
/// it as `customerTaxId`.
QString buyersTaxId(const Row& slip);

/// 二聯反算稅金, shown where the tax is worked out from the goods' tax settings.
Field taxBackingBox();
/// Whether the box is ticked where it is shown.
bool backsOutTaxOf(Session& session, const Criteria& criteria);
/// On a tax-included slip read with `untaxed`: the part of its total that is not taxed, and, when the tax is backed
/// out, the tax contained in its taxable amount less its zero-rated part, in place of the stored one.
void separateTax(Row& slip, bool backsOutTax, int decimals);

/// On a tax-included slip read with `untaxed`: the tax within its total, always. Where the tax is worked out from the
/// goods' tax settings it is backed out as by `separateTax`, which leaves their tax-free part out; otherwise the whole
/// total is taxed.
void separateContainedTax(Session& session, Row& slip, int decimals);

/// The sales slips that carry an invoice number, in invoice order.
void registerPeriodList(FormRegistry& forms);
/// The sales slips that have none yet.
void registerUninvoicedList(FormRegistry& forms);
/// The invoices issued over a period, with the allowances and returns against invoices that the period counts.
void registerIssuedList(FormRegistry& forms);
/// The duplicate invoices of a period with their lines.
void registerDuplicateList(FormRegistry& forms);
/// Each number of the books, as issued, voided or unused.
void registerNumberStatus(FormRegistry& forms);

} // namespace qnvex::invoices
