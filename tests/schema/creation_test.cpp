/*
 * Opens data folders with `openDataFolder` and checks which files, tables and rows are there
 * afterwards: after a full creation, a failure midway, a race between two stores, and with links
 * to other folders. The step callback runs while creation is under way, so a test can throw from
 * it or open a second store on the same folder at a chosen step.
 */
#include "schema/creation.h"
#include "support/transacted.h"

#include "schema/tables/dept.h"
#include "schema/tables/stock.h"
#include "schema/tables/waker.h"
#include "schema/views.h"
#include "support/printers.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace qnvex {
namespace {

class Creation : public testing::Test {
protected:
    static void add(Store& store, const Column<QString>& column, const QString& value) {
        transacted(store, [&] { store.insert(tableOf(column), Row(tableOf(column)).set(column, value)); });
    }

    // A folder that doesn't exist gives an empty list too, just like one with nothing in it.
    QStringList files() const { return data.entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    // Must be declared before `data` and `other`, whose paths are taken from it. Just the root is
    // made here; the two folders below it don't exist until a test has them created.
    QTemporaryDir root;
    QDir data{root.filePath("data")};
    QDir other{root.filePath("other")};
};

TEST_F(Creation, AnEmptyFolderGetsEveryDatabaseStepByStep) {
    QStringList steps;
    Store store = openDataFolder(data, {}, [&](const QString& step) { steps << step; });

    EXPECT_EQ(steps.mid(0, 2), (QStringList{"Creating database...", "Creating table SALES..."}));
    // The positions count the steps of the first database: one more table there moves this group
    // and the next, one more view moves the next.
    EXPECT_EQ(steps.mid(208, 3),
              (QStringList{"Creating table CAPN10...", "Creating table PDSNIO...", "Creating view SALES_V..."}));
    EXPECT_EQ(steps.mid(486, 3), (QStringList{"Finished.", "Creating database...", "Creating table BANKIO..."}));
    EXPECT_EQ(steps.count("Finished."), std::ssize(databases()));
    EXPECT_EQ(files(), QStringList{"qnvex.sqlite"});
    for (const Database& database : databases()) {
        for (const TableDef* table : database.tables) {
            const Column<QString> name = textColumn("name", 30);
            // The table has one column more than its definition, after the declared ones. The size
            // is asserted first, so that the loop can't index past the rows fetched.
            const WorkTable stored =
                store.fetch(Sql{"SELECT name FROM pragma_table_info("}.bind(table->name.toString()) << ")", {name});
            ASSERT_EQ(stored.size(), std::ssize(table->columns) + 1);
            for (int index = 0; const ColumnDef& column : table->columns)
                EXPECT_EQ(stored[index++][name], column.name.toString());
        }
    }
}

TEST_F(Creation, ItIsAllOrNothing) {
    // Fails when tables such as SALES have already been announced, so an empty folder afterwards
    // shows that the part already made was removed.
    const auto failLate = [](const QString& step) {
        if (step == "Creating table WAKER...")
            throw Error("磁碟已滿");
    };
    EXPECT_THROW(openDataFolder(data, {}, failLate), Error);
    EXPECT_EQ(files(), QStringList());

    // Here the collision comes from a `waker` table that exists beforehand. `sales`, created
    // earlier in the same run, must be gone again, while the old table keeps its row.
    Store store = Store::inMemory();
    store.createTable(waker::table);
    add(store, waker::wakerno, "A");
    EXPECT_THROW(createDatabases(store), StoreError);
    EXPECT_FALSE(store.hasTable("sales"));
    EXPECT_EQ(store.count(from(waker::table)), 1);
}

TEST_F(Creation, AWorkstationThatIsOvertakenKeepsWhatTheOtherStored) {
    // In the middle of the slower creation a second store completes the same folder, stores a row
    // and closes. The slower one must then end up on that finished file, which the count of 1 read
    // through it shows.
    Store slower = openDataFolder(data, {}, [&](const QString& step) {
        if (step == "Creating table WAKER...") {
            Store quicker = openDataFolder(data);
            add(quicker, stock::stno, "A");
        }
    });
    EXPECT_EQ(slower.count(from(stock::table)), 1);
    // The journal stays, emptied at each commit; the slower one's file and its journal are gone.
    EXPECT_EQ(files(), (QStringList{"qnvex.sqlite", "qnvex.sqlite-journal"}));
    EXPECT_EQ(QFileInfo(data.filePath("qnvex.sqlite-journal")).size(), 0);
}

TEST_F(Creation, LinkedDatabasesAreReadAndWrittenWhereTheyAre) {
    Store theirs = openDataFolder(other);
    add(theirs, dept::deptno, "01");

    // `kw` and `tax` name one folder in two spellings, and `vj` names the data folder itself. The
    // `waker` row must arrive in the other folder's file and the `stock` row must not, though both
    // are written in one transaction.
    Store ours = openDataFolder(data, {{"kw", other.path()}, {"tax", other.path() + "/."}, {"vj", data.path()}});
    Transaction transaction(ours);
    add(ours, waker::wakerno, "A");
    add(ours, stock::stno, "A");
    transaction.commit();

    EXPECT_EQ(ours.count(from(views::dept_sv)), 1);
    EXPECT_EQ(theirs.count(from(waker::table)), 1);
    EXPECT_EQ(theirs.count(from(stock::table)), 0);
}

TEST_F(Creation, ALinkThatLeadsNowhereNamesTheDatabaseAndTheFolder) {
    // Returns an empty text if nothing is thrown, which then fails the match on the message.
    const auto refusal = [&] {
        try {
            openDataFolder(data, {{"kw", other.path()}});
        } catch (const StoreError& error) {
            return error.message().toStdString();
        }
        return std::string();
    };
    EXPECT_THAT(refusal(), testing::HasSubstr("other 找不到連結的資料庫 KW"));
    EXPECT_FALSE(other.exists());

    // Now the folder and its store file exist, but nothing has created the databases in it, and
    // the link must still be refused.
    other.mkpath(other.path());
    Store::create(storePath(other));
    EXPECT_THAT(refusal(), testing::HasSubstr("找不到連結的資料庫 KW"));
}

} // namespace
} // namespace qnvex
