#pragma once

// The front desk's masters: the catalogue pages of the till, the goods withdrawn from sale, and the time-limited and
// quantity promotions that the till, the sales slip and the touch screens apply.

#include "core/session/session.h"
#include "masterdata/forms.h"

namespace qnvex::masterdata {

void registerFrontDesk(FormRegistry& forms);

/// Where the shop front works on the server's tables while the books are this workstation's (6:395), its screens read
/// the masters there: what a master form wrote of its record here is written there too, in the caller's transaction,
/// the rows of each table that its condition selects replacing those that the server held.
struct ShopFrontRows {
    const TableDef& table;
    Condition which;
};
void copyToShopFront(Session& session, const std::vector<ShopFrontRows>& parts);
/// The same for a record that goes: its rows go on the server too.
void removeFromShopFront(Session& session, const std::vector<ShopFrontRows>& parts);

} // namespace qnvex::masterdata
