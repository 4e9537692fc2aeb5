#include "salesdocs/order_reports/frame.h"

#include "core/session/session.h"
#include "schema/tables/tkind.h"

namespace qnvex::salesdocs {

std::map<QString, Value> orderVariables(const Session& session, const Criteria& criteria) {
    const Decimals decimals = session.decimals();
    return {{"cQtydec", decimals.quantity},
            {"cPridec", decimals.price},
            {"cAmodec", decimals.amount},
            {"cPtype", criteria.deliveryCaption()}};
}

Field kindList() {
    return combo(kindName, "單據類別", listOf(tkind::tkindname));
}

// A document's form offers the names of the kinds and keeps as much of the chosen one as fits.
Condition kindBeginsWith(const Criteria& criteria, const ColumnDef& stored) {
    const QString kind = criteria[kindName].trimmed();
    return kind.isEmpty() ? Condition() : startsWith(stored, stored.fit(kind).toText());
}

Condition kindIs(const Criteria& criteria, const ColumnDef& stored) {
    const QString kind = criteria[kindName].trimmed();
    return kind.isEmpty() ? Condition() : stored == stored.fit(kind);
}

} // namespace qnvex::salesdocs
