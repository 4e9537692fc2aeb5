/*
 * Stops a sale by throwing a Refusal, worded with the period's two dates, when the goods are
 * withdrawn on the given day; otherwise it simply returns.
 */
#include "core/lookup/withdrawn.h"

#include "core/session/refusal.h"
#include "core/session/refusals.h"
#include "schema/tables/endsales.h"

namespace qnvex {

void refuseWithdrawn(const Session& session, Store& store, const QString& goodno, Date today) {
    const std::optional<Row> stop =
        store.first(from(endsales::table).where(endsales::goodno == goodno).orderBy({endsales::line_no}));
    if (!stop || (*stop)[endsales::gmark] != 0)
        return;
    const Date first = (*stop)[endsales::besdate], last = (*stop)[endsales::eesdate];
    // Both ends count: a stop from the 1st to the 10th refuses on the 10th and no longer on the
    // 11th.
    if ((first.isEmpty() || first <= today) && !last.isEmpty() && today <= last)
        throw Refusal(QString(refusals::withdrawnFromSale)
                          .arg(first.toString(session.dateStyle()), last.toString(session.dateStyle())),
                      BoxKind::information);
}

} // namespace qnvex
