#include "core/server/presence.h"
#include "core/server/server.h"
#include "core/server/server_copy.h"
#include "schema/tables/ctm.h"
#include "support/server_session.h"
#include "support/test_firm.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

#include <thread>

namespace qnvex {
namespace {

/// Two workstations of other folders in the same books on the server: one open, one about to do maintenance.
struct Presence : testing::Test {
    void SetUp() override {
        NEEDS_TEST_SERVER();
        const ServerLogin login = newTestDatabase();
        for (Session* session : {&open.session, &maintenance.session}) {
            keepBooksIn(*session, login);
            session->awaitsLogin = false;
        }
        open.session.booksReplaced = [this](const QString& words) { told << words; };
        stayInTheBooks(open.session);
        stayInTheBooks(maintenance.session);
    }

    Store& books(TestFirm& firm) { return firm.session.onServer().store; }
    OdbcConnection& connectionOf(TestFirm& firm) { return dynamic_cast<OdbcConnection&>(books(firm).connection()); }

    /// The open workstation's connection is lost, as when the server restarts or the network drops an idle one.
    void dropOpen() {
        const std::string pid = runOnServer(books(open), "SELECT pg_backend_pid()")[0].at(0).toText().toStdString();
        runOnServer(books(maintenance), "SELECT pg_terminate_backend(" + pid + ")");
        // The server lets the connection go a moment after it is told to.
        for (int wait = 0; wait < 100; ++wait) {
            if (runOnServer(books(maintenance), "SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + pid)[0]
                    .at(0)
                    .toDecimal()
                    .isZero())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    void addCustomer(Store& store, const QString& code) {
        transacted(store, [&] { store.insert(ctm::table, Row(ctm::table).set(ctm::ctmno, code)); });
    }

    TestFirm open, maintenance;
    QStringList told;
};

TEST_F(Presence, MaintenanceKeepsOutWhileAWorkstationIsOpenThoughItsConnectionIsLost) {
    dropOpen();
    EXPECT_THAT([&] { AloneOnServer alone(maintenance.session); },
                testing::Throws<StoreError>(testing::Field(&StoreError::reason, StoreError::Reason::locked)));
    // Once the open workstation has been silent for longer than a workstation counts as present, it is gone.
    connectionOf(maintenance).presenceLasts = std::chrono::seconds(-1);
    EXPECT_NO_THROW(AloneOnServer alone(maintenance.session));
}

TEST_F(Presence, AWorkstationBackToBooksPutBackMeanwhileSaysSoAndWritesNothing) {
    QTemporaryDir folder;
    const QString backup = folder.filePath("books.sqlite");
    copyServer(books(maintenance), backup);
    addCustomer(books(open), "C1");
    dropOpen();
    putServerBack(books(maintenance), backup);
    ASSERT_FALSE(books(maintenance).any(from(ctm::table)));

    // Each attempt comes back to other books, and is refused.
    for (int attempt = 0; attempt < 2; ++attempt)
        EXPECT_THAT([&] { addCustomer(books(open), "C2"); },
                    testing::Throws<StoreError>(testing::Field(&StoreError::reason, StoreError::Reason::replaced)));
    EXPECT_FALSE(books(maintenance).any(from(ctm::table)));
    EXPECT_EQ(told.size(), 1);
}

TEST_F(Presence, AWorkstationComesBackToTheBooksItEnteredAndIsPresentAgain) {
    dropOpen();
    addCustomer(books(open), "C1");
    EXPECT_TRUE(books(maintenance).any(from(ctm::table).where(ctm::ctmno == "C1")));
    EXPECT_TRUE(told.isEmpty());
    EXPECT_THROW(AloneOnServer alone(maintenance.session), StoreError);
}

} // namespace
} // namespace qnvex
