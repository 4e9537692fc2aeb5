#include "sample/requirements.h"

#include "purchasing/requirements/requirements.h"
#include "schema/tables/require.h"
#include "schema/tables/salc.h"

namespace qnvex::sample {

void planRequirement(Session& session) {
    namespace requirements = purchasing::requirements;
    const WorkTable orders = session.store.fetch(from(salc::table)
                                                     .select({salc::salcno})
                                                     .orderBy({descending(salc::datadate), descending(salc::salcno)})
                                                     .limit(2));
    if (orders.empty())
        return;
    trade::Document draft{Row(require::table)
                              .set(require::datadate, session.today())
                              .set(require::bomtype, int(requirements::Explosion::allLevels))
                              .set(require::salcno1, orders[0][salc::salcno])
                              .set(require::salcno2, orders.size() > 1 ? orders[1][salc::salcno] : QString())};
    draft.lines = requirements::explode(session, requirements::Calculation::of(draft.header));
    if (!draft.lines.empty())
        requirements::save(session, draft);
}

} // namespace qnvex::sample
