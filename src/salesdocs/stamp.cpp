/*
 * Fills the keyer and the data group of a header where they are blank, asking the salesperson's
 * record before the user's own group.
 */
#include "salesdocs/stamp.h"

#include "core/lookup/lookup.h"
#include "core/settings/data_groups.h"
#include "schema/tables/sales.h"
#include "trade/document/columns.h"

namespace qnvex::salesdocs {

void stampKeyer(Session& session, Row& header) {
    using namespace trade;
    if (header[common::erpuser].isEmpty())
        header.set(common::erpuser, session.user.code);
    if (header[common::dtgno].isEmpty() && session.settings[setting::groupFollowsSalesperson])
        header.set(common::dtgno, getfldname(session.store, sales::dtgno, sales::salesno, header[common::salesno]));
    // Tested again, since the lookup above may be skipped or give a blank group.
    if (header[common::dtgno].isEmpty())
        header.set(common::dtgno, session.user.group);
}

} // namespace qnvex::salesdocs
