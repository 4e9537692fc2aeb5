#include "core/settings/touch_ordering.h"
#include "masterdata/front_desk/front_desk.h"

namespace qnvex::masterdata {
namespace {

/// The server's store, where the shop front keeps its own tables there; none where they are the books' own.
Store* shopFrontApart(Session& session) {
    if (!session.settings[setting::shopFrontOnServer] || session.isOnServer())
        return nullptr;
    return &session.onServer().store;
}

void replace(Session& session, const std::vector<ShopFrontRows>& parts, bool copies) {
    Store* server = shopFrontApart(session);
    if (server == nullptr)
        return;
    // Committed just before the caller's own, whose failure then leaves the server ahead: the next save puts both
    // right, where a failed server would otherwise have the screens read what the books no longer hold.
    Transaction transaction(*server);
    for (const ShopFrontRows& part : parts) {
        server->remove(part.table, part.which);
        if (copies)
            for (const Row& row : session.store.fetch(from(part.table).where(part.which).orderBy({rowId(part.table)})))
                server->insert(part.table, row);
    }
    transaction.commit();
}

} // namespace

void copyToShopFront(Session& session, const std::vector<ShopFrontRows>& parts) {
    replace(session, parts, true);
}

void removeFromShopFront(Session& session, const std::vector<ShopFrontRows>& parts) {
    replace(session, parts, false);
}

} // namespace qnvex::masterdata
