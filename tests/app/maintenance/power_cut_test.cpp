// Whenever the power fails, the store comes back with everything that was reported saved, and nothing by half.

#include "app/maintenance/backup/backup.h"
#include "firm_on_disk.h"
#include "platform/store/sqlite/upkeep.h"
#include "purchasing/slips/rules.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/monthsec.h"
#include "schema/tables/mscost.h"
#include "schema/tables/sup.h"
#include "stockdocs/costing/closing.h"
#include "support/power_cut.h"

namespace qnvex::app {
namespace {

/// Every row of the tables, so that any change shows.
QStringList rowsOf(Store& store, const QStringList& tables) {
    // Rows stay in the order the store gives them, so a comparison also shows rows that came back
    // in another order.
    QStringList lines;
    for (const QString& table : tables) {
        const auto [rows, changed] = sqlite::run(store, Sql{"SELECT * FROM \""} << table.toStdString() << "\"");
        for (const Row& row : rows) {
            // The table's name leads the line, because the filters below pick out a table's rows
            // by that prefix.
            QStringList values{table};
            for (const Value& value : row.values())
                values << value.toText();
            lines << values.join(u' ');
        }
    }
    return lines;
}

/// The numbers that a save draws are kept in a transaction of their own, which may come through without the save.
QStringList withNumbersOf(const QStringList& state, const QStringList& next) {
    // The space after the name keeps out tables whose names merely begin with the same letters.
    const auto isNumber = [](const QString& line) { return line.startsWith("seqno "); };
    QStringList mixed;
    std::ranges::copy_if(state, std::back_inserter(mixed), std::not_fn(isNumber));
    std::ranges::copy_if(next, std::back_inserter(mixed), isNumber);
    // Mixing two states loses the order of both, so rows compared with this result have to be
    // sorted as well.
    mixed.sort();
    return mixed;
}

// The date lies within the month that the test closes later. The lines come to 6 × 8 + 2 × 5 = 58.
trade::Document receivingSlip() {
    Row header(inp::table);
    header.set(inp::supno, "S1").set(inp::tradedate, Date(2025, 3, 7)).set(inp::stno, "A");
    return {header,
            {Row(ipitem::table).set(ipitem::goodno, "G1").set(ipitem::tradeqty, 6).set(ipitem::saleprice, 8),
             Row(ipitem::table).set(ipitem::goodno, "G2").set(ipitem::tradeqty, 2).set(ipitem::saleprice, 5)}};
}

// states[n] holds the rows after n reports, and states[0] those before the first. The disk and the
// states therefore have to advance together, which is why both steps sit in reported().
class PowerFailure : public testing::Test {
protected:
    PowerFailure() {
        firm.add(sup::table, {{sup::supno, "S1"}});
        firm.add(monthsec::table, {{monthsec::monthno, "11402"}});
        firm.add(mscost::table,
                 {{mscost::monthno, "11402"}, {mscost::goodno, "G0"}, {mscost::tradeqty, 5}, {mscost::saleprice, 7}});
        saveSlip(firm.session, slipOf(3));
        // Kept between the two slips, so that restoring it has to take the second slip away as
        // well as undo the work of the test.
        backup = keepPresentData(firm.session);
        saveSlip(firm.session, slipOf(5));
        // Opened anew, so that the store's files are watched from here on.
        firm.store = Store::inMemory();
        disk.settle(dataFolder(firm.session.folder));
        firm.store = Store::open(firm.path());
        states.push_back(rowsOf(firm.store, sqlite::tableNames(firm.store)));
    }

    void reported() {
        disk.reported();
        states.push_back(rowsOf(firm.store, sqlite::tableNames(firm.store)));
    }

    /// Those that the work changed: no other table has a page written, so the cuts need compare these alone.
    void keepChangedTables() {
        // The pattern is tied to the start of the line and ends in a space, so inp does not also
        // match a longer name that starts with it.
        const auto ofTable = [](const QStringList& state, const QString& table) {
            return state.filter(QRegularExpression("^" + table + " "));
        };
        // Compared over the whole run and not just at its end: a table that the restore puts back
        // as it was still counts as changed.
        for (const QString& table : sqlite::tableNames(firm.store))
            if (std::ranges::any_of(states, [&](const QStringList& state) {
                    return ofTable(state, table) != ofTable(states[0], table);
                }))
                changedTables << table;
        // The rows found after a cut come from the changed tables alone, so a state that kept
        // other tables could never equal them.
        for (QStringList& state : states)
            state = state.filter(QRegularExpression("^(" + changedTables.join('|') + ") "));
    }

    /// Reopens each store that a cut leaves, which rolls back whatever its journal holds.
    void expectEveryCutKeepsWhatWasReported(int seeds) {
        size_t cuts = 0;
        disk.everyCut(seeds, [&](size_t reports, const PowerCut::Files& files) {
            SCOPED_TRACE(QString("cut %1, after %2 reports").arg(cuts++).arg(reports).toStdString());
            const QTemporaryDir after;
            for (const auto& [name, content] : files) {
                QFile file(QDir(after.path()).filePath(name));
                // A failed assertion leaves only this call of the lambda, not the method around
                // it.
                ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
            }
            Store store = Store::open(storePath(after.path()));
            sqlite::checkIntegrity(store);
            QStringList found = rowsOf(store, changedTables);
            // Compared before the sort below, while both lists still have the store's order.
            const bool asReported = found == states[reports];
            // After the last report no work is under way. With 6 reports there are 7 states, and
            // states[7] would lie past the end.
            const bool inFlight = reports + 1 < states.size();
            const bool inFlightDone = inFlight && found == states[reports + 1];
            found.sort();
            // Here the numbers are already those of the next state, while the other rows are still
            // those last reported.
            const bool numbersDrawn = inFlight && found == withNumbersOf(states[reports], states[reports + 1]);
            EXPECT_TRUE(asReported || inFlightDone || numbersDrawn)
                << found.size() << " rows against " << states[reports].size() << " when the last save was reported";
        });
        // Guards against passing without having tried much: 3 seeds have to give more than 60
        // cuts.
        EXPECT_GT(cuts, 20 * size_t(seeds));
    }

    // Declared before the firm, so it is destroyed after the firm and its store.
    PowerCut disk;
    FirmOnDisk firm;
    QDir backup;
    std::vector<QStringList> states; // after each report
    QStringList changedTables;
};

TEST_F(PowerFailure, LosesNothingThatWasReportedSaved) {
    const QString number = saveSlip(firm.session, slipOf(1));
    reported();
    // Saves the slip under the number drawn above, so this step changes rows that were already
    // reported.
    saveSlip(firm.session, slipOf(4, *trade::load(firm.store, salesdocs::salesSlip(), number)));
    reported();
    firm.prompter.expect("確定刪除本筆資料", Answer::yes);
    trade::erase(firm.session, salesdocs::salesSlip(), number);
    reported();
    trade::save(firm.session, purchasing::receiving(), receivingSlip());
    reported();
    stockdocs::closeMonth(firm.session, {"11402", "11403", Date(2025, 3, 1), Date(2025, 3, 31)});
    reported();
    restore(firm.session, backup);
    reported();
    // Needs the store still open on its file, because it asks it for the table names. Only then
    // may the next line let the file go.
    keepChangedTables();
    firm.store = Store::inMemory();

    expectEveryCutKeepsWhatWasReported(3);
}

} // namespace
} // namespace qnvex::app
