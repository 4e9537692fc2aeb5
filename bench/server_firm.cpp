#include "desk.h"
#include "firms.h"

#include "core/server/moving.h"
#include "core/settings/server.h"
#include "support/server_session.h"
#include "support/test_database.h"

#include <QElapsedTimer>
#include <QRegularExpression>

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
    // QNVEX_BENCH_BOOKS=<name> keeps the moved books on the server under that name, and a later run on the same server
    // works on them without moving them again: for measuring one row over and over while mending it. The books
    // change with what each run saves, so the figures that count come from a run that moves them afresh.
    const QString kept = qEnvironmentVariable("QNVEX_BENCH_BOOKS").toLower();
    if (!kept.isEmpty()) {
        if (!QRegularExpression("^[a-z][a-z0-9_]*$").match(kept).hasMatch())
            qFatal("QNVEX_BENCH_BOOKS takes a name of letters, digits and _");
        serverLogin_ = testServerLogin();
        OdbcConnection server(serverLogin_);
        const std::string name = kept.toStdString();
        const bool there = !server.run({"SELECT 1 FROM pg_database WHERE datname = '" + name + "'"}).empty();
        if (!there)
            server.run({"CREATE DATABASE " + name});
        serverLogin_.database = kept;
        pointAt(session(), serverLogin_);
        if (!there)
            moveBooksToServer(session());
    } else {
        serverLogin_ = newTestDatabase();
        pointAt(session(), serverLogin_);
        QElapsedTimer moving;
        moving.start();
        moveBooksToServer(session());
        secondsMoving = double(moving.nsecsElapsed()) / 1e9;
    }
    // As a firm does once its books have moved: every form of a clerk who has logged in then works there.
    session().settings.set(setting::dataRoute, "SQL");
    session().awaitsLogin = false;
}

} // namespace qnvex::bench
