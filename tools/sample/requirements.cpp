/*
 * Picks the latest customer orders, explodes them through the bills of materials at all levels and
 * saves the results that have lines.
 */
#include "sample/requirements.h"

#include "purchasing/requirements/requirements.h"
#include "schema/tables/require.h"
#include "schema/tables/salc.h"

namespace qnvex::sample {

void planRequirement(Session& session) {
    namespace requirements = purchasing::requirements;
    // Orders of the same date are ranked by number, higher first, so the choice does not depend on
    // the order in which the store returns rows.
    const WorkTable orders = session.store.fetch(from(salc::table)
                                                     .select({salc::salcno})
                                                     .orderBy({descending(salc::datadate), descending(salc::salcno)})
                                                     .limit(3));
    const auto plan = [&](const QString& first, const QString& second) {
        trade::Document draft{Row(require::table)
                                  .set(require::datadate, session.today())
                                  .set(require::bomtype, int(requirements::Explosion::allLevels))
                                  .set(require::salcno1, first)
                                  .set(require::salcno2, second)};
        // The calculation is read from the draft's header, so the order numbers and bomtype must
        // be set before this. An explosion that yields no lines is not saved.
        draft.lines = requirements::explode(session, requirements::Calculation::of(draft.header));
        if (!draft.lines.empty())
            requirements::save(session, draft);
    };
    // The two latest together, and the one before them alone.
    if (orders.size() >= 2)
        plan(orders[0][salc::salcno], orders[1][salc::salcno]);
    // With two orders on file only the pair is planned, and with a single one nothing is.
    if (orders.size() >= 3)
        plan(orders[2][salc::salcno], QString());
}

} // namespace qnvex::sample
