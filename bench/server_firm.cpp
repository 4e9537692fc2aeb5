#include "desk.h"
#include "firms.h"

#include "core/server/moving.h"
#include "core/settings/server.h"
#include "support/server_session.h"
#include "support/test_database.h"

#include <QElapsedTimer>

namespace qnvex::bench {
namespace {

std::optional<double> secondsMoving;

} // namespace

Firm* Firm::onServer() {
    if (testServerFolder().isEmpty())
        return nullptr;
    static const std::unique_ptr<Firm> firm = [] {
        std::unique_ptr<Firm> made(new Firm("large"));
        made->moveToServer();
        return made;
    }();
    return firm.get();
}

std::optional<double> Firm::secondsMovingToServer() {
    return secondsMoving;
}

Firm* firmOnServer(benchmark::State& state) {
    Firm* firm = Firm::onServer();
    if (!firm)
        state.SkipWithError("there is no server: run it with scripts/bench");
    return firm;
}

void Firm::moveToServer() {
    serverLogin_ = newTestDatabase();
    pointAt(session(), serverLogin_);
    QElapsedTimer moving;
    moving.start();
    moveBooksToServer(session());
    secondsMoving = double(moving.nsecsElapsed()) / 1e9;
    // As a firm does once its books have moved: every form of a clerk who has logged in then works there.
    session().settings.set(setting::dataRoute, "SQL");
    session().awaitsLogin = false;
}

} // namespace qnvex::bench
