// Whichever write or sync fails, the data is wholly old or wholly new, and the person is told which.

#include "app/maintenance/data/structure_update.h"
#include "firm_on_disk.h"
#include "platform/store/sqlite/upkeep.h"
#include "schema/tables/monthsec.h"
#include "schema/tables/mscost.h"
#include "stockdocs/costing/closing.h"
#include "support/failing_disk.h"

namespace qnvex::app {
namespace {

using Operation = FailingDisk::Operation;

class BadDisk : public testing::Test {
protected:
    using Action = std::function<void()>;
    using State = std::function<QStringList(Store&)>;

    /// Every operation, with every kind of fault.
    void failEach(const Action& action, const State& state) {
        prove(action, state, [](const std::vector<Operation>& operations) {
            Trials trials;
            for (size_t number = 0; number < operations.size(); ++number)
                for (const auto fault : FailingDisk::faults)
                    trials.emplace_back(number, fault);
            return trials;
        });
    }

    /// For work of thousands of like writes. Each commit, which ends by removing its journal, loses its last write or
    /// its last sync in turn; the final one meets every fault in its middle and at its end.
    void failEachCommit(const Action& action, const State& state) {
        prove(action, state, [](const std::vector<Operation>& operations) {
            Trials trials;
            size_t lastButOne = 0;
            const size_t last = operations.size() - 1;
            for (size_t number = 0; number < last; ++number) {
                if (operations[number] != Operation::remove)
                    continue;
                trials.emplace_back(number - 2, FailingDisk::Fault::full);
                trials.emplace_back(number - 1, FailingDisk::Fault::gone);
                lastButOne = number;
            }
            for (const size_t number : {(lastButOne + 3 * last) / 4, last - 2, last - 1, last})
                for (const auto fault : FailingDisk::faults)
                    trials.emplace_back(number, fault);
            return trials;
        });
    }

    FailingDisk disk;
    FirmOnDisk firm;

private:
    using Trials = std::vector<std::pair<size_t, FailingDisk::Fault>>;

    void prove(const Action& action, const State& state, Trials (*choose)(const std::vector<Operation>&)) {
        Store original = Store::inMemory(), otherWorkstation = Store::open(firm.path());
        sqlite::overwrite(original, firm.store);
        const QStringList before = state(firm.store);
        disk.operations.clear();
        action();
        const Trials trials = choose(disk.operations);
        const QStringList after = state(firm.store);
        ASSERT_NE(before, after);
        sqlite::overwrite(firm.store, original);

        size_t failures = 0;
        for (const auto& [number, fault] : trials) {
            SCOPED_TRACE(QString("operation %1, fault %2").arg(number).arg(int(fault)).toStdString());
            std::optional<QString> told;
            disk.failAt(number, fault);
            try {
                action();
            } catch (const Error& failure) {
                told = failure.message();
            }
            disk.mend();
            ASSERT_EQ(state(otherWorkstation), told ? before : after);
            ASSERT_EQ(state(firm.store), told ? before : after);
            if (!told) {
                sqlite::overwrite(firm.store, original);
                continue;
            }
            ++failures;
            EXPECT_TRUE(told->contains(fault == FailingDisk::Fault::full ? "磁碟空間不足" : "讀寫失敗"))
                << told->toStdString();
            QDir(firm.folder.filePath("bak")).removeRecursively();
        }
        EXPECT_GT(failures, trials.size() / 2);
        sqlite::checkIntegrity(firm.store);
    }
};

TEST_F(BadDisk, SavesASlipWhollyOrNotAtAll) {
    const QString number = saveSlip(firm.session, slipOf(1));
    const auto edit = [&] {
        saveSlip(firm.session, slipOf(4, *trade::load(firm.store, salesdocs::salesSlip(), number)));
    };
    // A number once drawn stays used, so numbers differ from trial to trial.
    const auto state = [](Store& store) {
        return countersOf(store) + linesOf(store, from(outp::table).select({outp::ctmno, outp::tamount})) +
               linesOf(store, from(opitem::table).select({opitem::goodno, opitem::tradeqty}));
    };
    failEach(edit, state);
    failEach([&] { saveSlip(firm.session, slipOf(2)); }, state);
    expectSoundBooks(firm.session);
}

TEST_F(BadDisk, ClosesAMonthWhollyOrNotAtAll) {
    saveSlip(firm.session, slipOf(1));
    firm.add(monthsec::table, {{monthsec::monthno, "11402"}});
    for (const char* code : {"G0", "G1"})
        firm.add(mscost::table,
                 {{mscost::monthno, "11402"}, {mscost::goodno, code}, {mscost::tradeqty, 5}, {mscost::saleprice, 7}});
    failEach(
        [&] {
            stockdocs::closeMonth(firm.session, {"11402", "11403", Date(2025, 3, 1), Date(2025, 3, 31)});
        },
        [](Store& store) {
            return countersOf(store) + linesOf(store, from(monthsec::table)) + linesOf(store, from(mscost::table));
        });
}

TEST_F(BadDisk, UpdatesTheStructureWhollyOrNotAtAll) {
    saveSlip(firm.session, slipOf(1));
    firm.add(opitem::table, {{opitem::tradeno, "ORPHAN"}});
    firm.store.execute({"DROP TABLE capn10"});
    failEachCommit(
        [&] {
            updateStructure(firm.session, ownBackup, {true, true}, [](int, int) {});
        },
        [](Store& store) { return booksOf(store) + sqlite::tableNames(store); });
}

} // namespace
} // namespace qnvex::app
