#include "core/lookup/currency.h"

#include "core/lookup/lookup.h"
#include "schema/tables/currency.h"

namespace qnvex {

int getcurdec(const Session& session, const QString& code) {
    const auto row = session.store.first(rowsWith({{currency::curtype, code}}));
    return row ? (*row)[currency::curdec] : session.decimals().amount;
}

} // namespace qnvex
