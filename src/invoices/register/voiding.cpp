/*
 * Refuses to void an invoice number that is not in use, and sets or clears the void mark on the
 * slips that carry it, inside a transaction that the caller opens.
 */
#include "invoices/register/voiding.h"

#include "core/session/refusal.h"
#include "schema/tables/outp.h"
#include "trade/invoices/invoices.h"

namespace qnvex::invoices {

void checkVoidable(Store& store, const QString& number) {
    if (!trade::invoices::isInUse(store, number.trimmed()))
        throw Refusal("此發票號碼未開立,不可作廢", BoxKind::stop);
}

void markVoided(Store& store, const QString& number, bool voided) {
    store.requireTransaction("發票作廢");
    store.update(outp::table, {{outp::outmark, voided ? 1 : 0}}, outp::recpno == number.trimmed());
}

} // namespace qnvex::invoices
