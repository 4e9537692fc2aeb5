// Whichever write or sync fails, the data is wholly old or wholly new, and the person is told which.

#include "app/maintenance/data/structure_update.h"
#include "core/session/activity_log.h"
#include "core/settings/system.h"
#include "firm_on_disk.h"
#include "platform/store/sqlite/upkeep.h"
#include "purchasing/slips/rules.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/checkin.h"
#include "schema/tables/cprepay.h"
#include "schema/tables/inp.h"
#include "schema/tables/monthsec.h"
#include "schema/tables/mscost.h"
#include "schema/tables/preout.h"
#include "stockdocs/costing/closing.h"
#include "support/failing_disk.h"
#include "support/transacted.h"
#include "trade/settlement/advance.h"
#include "trade/settlement/write_off.h"

namespace qnvex::app {
namespace {

using Operation = FailingDisk::Operation;

class BadDisk : public testing::Test {
protected:
    using Action = std::function<void()>;
    using State = std::function<QStringList(Store&)>;
    /// What must hold once the action has succeeded, beyond the lots that follow the lines.
    using Check = std::function<void(Store&)>;

    /// Every operation, with every kind of fault.
    void failEach(const Action& action, const State& state, const Check& check = {}) {
        prove(action, state, check, [](const std::vector<Operation>& operations) {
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
        prove(action, state, {}, [](const std::vector<Operation>& operations) {
            Trials trials;
            size_t lastButOne = 0;
            const size_t last = operations.size() - 1;
            for (size_t number = 0; number < last; ++number) {
                // A commit ends by emptying or removing the journal, whichever the store's journal mode does.
                if (operations[number] != Operation::truncate && operations[number] != Operation::remove)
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
    /// Without a journal, which would hold a copy of the whole file and only slow the sweep; then with the store's own
    /// journal mode again, which is what the sweep is about.
    void restore(Store& original) {
        QString mode;
        const auto journal = [&](const QString& to) {
            firm.store.connection().query(Sql{"PRAGMA journal_mode = "} << to.toStdString(),
                                          [&](std::span<const Value> row) { mode = row[0].toText(); });
        };
        firm.store.connection().query({"PRAGMA journal_mode"},
                                      [&](std::span<const Value> row) { mode = row[0].toText(); });
        const QString own = mode;
        journal("OFF");
        sqlite::overwrite(firm.store, original);
        journal(own);
    }

    using Trials = std::vector<std::pair<size_t, FailingDisk::Fault>>;

    void prove(const Action& action, const State& state, const Check& check,
               Trials (*choose)(const std::vector<Operation>&)) {
        Store original = Store::inMemory(), otherWorkstation = Store::open(firm.path());
        sqlite::overwrite(original, firm.store);
        const QStringList before = state(firm.store);
        disk.operations.clear();
        action();
        const Trials trials = choose(disk.operations);
        const QStringList after = state(firm.store);
        ASSERT_NE(before, after);
        expectLotsFollowTheLines(firm.store);
        if (check)
            check(firm.store);
        restore(original);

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
                restore(original);
                continue;
            }
            ++failures;
            EXPECT_TRUE(told->contains(fault == FailingDisk::Fault::full ? "磁碟空間不足" : "讀寫失敗"))
                << told->toStdString();
            QDir(firm.folder.filePath("bak")).removeRecursively();
        }
        EXPECT_GT(failures, trials.size() / 2);
        expectWholeFile(firm.store);
    }
};

/// A number once drawn stays used, so numbers differ from trial to trial.
QStringList salesOf(Store& store) {
    return countersOf(store) + linesOf(store, from(outp::table).select({outp::ctmno, outp::tamount})) +
           linesOf(store, from(opitem::table).select({opitem::goodno, opitem::lotno, opitem::tradeqty}));
}

QStringList receiptsOf(Store& store) {
    return countersOf(store) + linesOf(store, from(inp::table).select({inp::supno, inp::tamount})) +
           linesOf(store, from(ipitem::table).select({ipitem::goodno, ipitem::lotno, ipitem::tradeqty}));
}

TEST_F(BadDisk, SavesASlipWhollyOrNotAtAll) {
    const QString number = saveSlip(firm.session, slipOf(1));
    const trade::Document edited = slipOf(4, *trade::load(firm.store, salesdocs::salesSlip(), number), "edited");
    failEach([&] { saveSlip(firm.session, edited); }, salesOf,
             [&](Store& store) { EXPECT_EQ(storedSlips(store)[number], typedOf(edited.header, edited.lines)); });
    failEach([&] { saveSlip(firm.session, slipOf(2)); }, salesOf);
    expectSoundBooks(firm.session);
}

/// A receipt of two goods items into a lot of theirs, and of a third into another. A line without a lot would be given
/// a number of its own, which differs from trial to trial.
trade::Document receiptOf(int quantity, trade::Document receipt = {Row(inp::table)}) {
    receipt.header.set(inp::tradedate, Date(2025, 3, 11)).set(inp::stno, "A").set(inp::supno, "S0");
    receipt.lines.clear();
    for (const char* code : {"G0", "G1", "G2"})
        receipt.lines.push_back(Row(ipitem::table)
                                    .set(ipitem::goodno, code)
                                    .set(ipitem::lotno, code == QString("G2") ? "L3" : "L2")
                                    .set(ipitem::tradeqty, quantity)
                                    .set(ipitem::saleprice, 7));
    return receipt;
}

class BadDiskWithReceipts : public BadDisk {
protected:
    QString receive(const trade::Document& receipt) {
        return trade::save(firm.session, kind, receipt).header[inp::tradeno];
    }

    /// With the activity log, whose rows are written besides those of each save and delete.
    void receiveWithTheLogOn() {
        firm.settings.set(setting::activityLog, true);
        crtzrlog(firm.store);
        number = receive(receiptOf(2));
    }

    /// The lots of the first item, and how often the log saw work on the receipt succeed.
    QStringList lotsAndLog(Store& store) const {
        const Query committed =
            from(syszrlog::table).where(syszrlog::tradeno == number && syszrlog::okmark == "COMMIT");
        return lotsOfTheFirstItem(store) + QStringList(QString::number(store.count(committed)));
    }
    static QStringList lotsOfTheFirstItem(Store& store) {
        return linesOf(store,
                       from(bgoods::table).select({bgoods::lotno, bgoods::quantity}).where(bgoods::goodno == "G0"));
    }

    const trade::DocumentKind kind = purchasing::receiving();
    QString number;
};

TEST_F(BadDiskWithReceipts, ReceivesIntoLotsWhollyOrNotAtAll) {
    failEach([&] { receive(receiptOf(3)); }, receiptsOf,
             [](Store& store) {
                 EXPECT_EQ(lotsOfTheFirstItem(store), QStringList({"L1 0", "L2 3"}));
             });
}

TEST_F(BadDiskWithReceipts, EditsAReceiptWhollyOrNotAtAll) {
    receiveWithTheLogOn();
    failEach([&] { receive(receiptOf(5, *trade::load(firm.store, kind, number))); }, receiptsOf,
             [&](Store& store) {
                 EXPECT_EQ(lotsAndLog(store), QStringList({"L1 0", "L2 5", "2"}));
             });
}

TEST_F(BadDiskWithReceipts, DeletesAReceiptWhollyOrNotAtAll) {
    receiveWithTheLogOn();
    firm.prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    failEach([&] { trade::erase(firm.session, kind, number); }, receiptsOf,
             [&](Store& store) {
                 EXPECT_EQ(lotsAndLog(store), QStringList({"L1 0", "L2 0", "2"}));
             });
}

TEST_F(BadDisk, DeletesASlipWhollyOrNotAtAll) {
    saveSlip(firm.session, slipOf(1));
    const QString number = saveSlip(firm.session, slipOf(3));
    firm.prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    failEach([&] { trade::erase(firm.session, salesdocs::salesSlip(), number); }, salesOf,
             [&](Store& store) { EXPECT_FALSE(storedSlips(store).contains(number)); });
    expectSoundBooks(firm.session);
}

QStringList writeOffsOf(Store& store) {
    return countersOf(store) + linesOf(store, from(outp::table).select({outp::moneypay, outp::discount, outp::unpay})) +
           linesOf(store, from(cprepay::table)) +
           linesOf(store, from(cashin::table).select({cashin::ctmno, cashin::totpay, cashin::tottpay})) +
           linesOf(store, from(cashtra::table).select({cashtra::tradeno, cashtra::tpay})) +
           linesOf(store, from(checkin::table).select({checkin::checkno, checkin::amount, checkin::ctmno}));
}

/// A write-off that settles two slips with a cheque and an advance, edited to settle one of them.
TEST_F(BadDisk, SettlesSlipsWhollyOrNotAtAll) {
    const trade::DocumentKind kind = trade::writeOffKind(trade::receivables());
    // The first slip owes 30, and the clerk agrees to its 35.
    firm.prompter.answerWhenever("超過未沖金額", Answer::yes);
    // What the receipt spends of the customer's advance.
    trade::save(
        firm.session, trade::advanceKind(trade::receivables()),
        {Row(preout::table).set(preout::ctmno, "C1").set(preout::datadate, Date(2025, 3, 1)).set(preout::cashpay, 10)});
    trade::Document writeOff{Row(cashin::table)
                                 .set(cashin::ctmno, "C1")
                                 .set(cashin::datadate, Date(2025, 3, 12))
                                 .set(cashin::checkpay, 60)
                                 .set(cashin::prepay, 10)
                                 .set(cashin::totpay, 70)};
    for (const QString& slip : {saveSlip(firm.session, slipOf(1)), saveSlip(firm.session, slipOf(3))})
        writeOff.lines.push_back(Row(cashtra::table).set(cashtra::tradeno, slip).set(cashtra::tpay, 35));
    writeOff.cheques = {Row(checkin::table).set(checkin::checkno, "K1").set(checkin::amount, 60)};
    failEach([&] { trade::save(firm.session, kind, writeOff); }, writeOffsOf);

    trade::Document edited = trade::save(firm.session, kind, writeOff);
    edited.lines.pop_back();
    edited.header.set(cashin::totpay, 35).set(cashin::checkpay, 25);
    failEach([&] { trade::save(firm.session, kind, edited); }, writeOffsOf);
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
    transacted(firm.store, [&] { firm.store.execute({"DROP TABLE capn10"}); });
    failEachCommit(
        [&] {
            updateStructure(firm.session, ownBackup, {true, true}, [](int, int) {});
        },
        [](Store& store) { return booksOf(store) + sqlite::tableNames(store); });
}

} // namespace
} // namespace qnvex::app
