/*
 * Finds how many decimals a currency's amounts take, through one query shared with callers that
 * ask it ahead, so both read the same.
 */
#include "core/lookup/currency.h"

#include "core/lookup/lookup.h"
#include "schema/tables/currency.h"

namespace qnvex {

Query curdecAsked(const QString& code) {
    return rowsWith({{currency::curtype, code}});
}

int getcurdec(const Session& session, const QString& code) {
    const auto row = session.store.first(curdecAsked(code));
    return row ? (*row)[currency::curdec] : session.decimals().amount;
}

} // namespace qnvex
