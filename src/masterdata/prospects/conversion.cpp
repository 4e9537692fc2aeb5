/*
 * Copies a stored prospect into the customer table within one transaction: the prospect is read,
 * its code is looked for among the customers, and the new row is inserted before the commit.
 */
#include "masterdata/prospects/conversion.h"

#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "masterdata/refusals.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmp.h"

namespace qnvex::masterdata {

void turnIntoCustomer(Session& session, const QString& code) {
    Store& store = session.store;
    try {
        Transaction transaction(store);
        const auto prospect = store.first(rowsWith({{ctmp::ctmno, code}}));
        if (!prospect)
            throw Refusal(refusals::noSuchCustomer, BoxKind::stop);
        if (store.any(rowsWith({{ctm::ctmno, code}})))
            throw Refusal("此潛在客戶管理系統已轉客戶基本資料");
        // The group is set after the copy, so that it is the user's whatever the copy brought.
        store.insert(ctm::table, Row(ctm::table).copyFrom(*prospect).set(ctm::dtgno, session.user.group));
        transaction.commit();
    } catch (const StoreError& failure) {
        throw saveFailed(failure);
    }
}

} // namespace qnvex::masterdata
