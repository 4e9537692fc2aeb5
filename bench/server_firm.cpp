#include "firms.h"

#include "core/server/moving.h"
#include "support/server_session.h"
#include "support/test_database.h"

namespace qnvex::bench {

Firm* Firm::onServer() {
    if (testServerFolder().isEmpty())
        return nullptr;
    static const std::unique_ptr<Firm> firm = [] {
        std::unique_ptr<Firm> made(new Firm("small"));
        made->moveToServer();
        return made;
    }();
    return firm.get();
}

void Firm::moveToServer() {
    serverLogin_ = newTestDatabase();
    pointAt(session(), serverLogin_);
    moveBooksToServer(session());
}

} // namespace qnvex::bench
