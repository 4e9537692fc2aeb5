#pragma once

#include "core/session/environment.h"
#include "salesdocs/slips/rules.h"
#include "schema/creation.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "support/test_firm.h"
#include "trade/document/save.h"
#include "trade/recheck/recheck.h"

namespace qnvex::app {

/// A firm whose store and settings are real files, with three goods and two customers.
class FirmOnDisk : public TestFirm {
public:
    FirmOnDisk() {
        QDir(folder.path()).mkpath("data");
        QFile::copy(QCoreApplication::applicationDirPath() + "/empty.sqlite", path());
        settings = Settings(settingsPath(session.folder));
        store = Store::open(path());
        session.folderLock = &lock_.emplace(folder.filePath("data"));
        Transaction transaction(store);
        for (const char* code : {"G0", "G1", "G2"})
            add(goods::table, {{goods::goodno, code}, {goods::goodname, "許功蓋"}});
        for (const char* code : {"C0", "C1"})
            add(ctm::table, {{ctm::ctmno, code}});
        transaction.commit();
    }

    QString path() const { return storePath(dataFolder(session.folder)); }

    /// The one folder in `bak` that holds the data as it was before the last action.
    QDir lastKept() const {
        return QDir(folder.filePath("bak")).entryInfoList({"*_*"}, QDir::Dirs, QDir::Name).last().filePath();
    }

private:
    std::optional<FolderLock> lock_;
};

/// Makes an index on the goods' names that lacks the entries of the rows there are, as a crash may leave one.
inline void loseIndexEntries(Store& store, const QString& index) {
    store.execute({QString("CREATE INDEX %1 ON goods (goodname) WHERE 0").arg(index).toStdString()});
    store.execute({"PRAGMA writable_schema = ON"});
    store.execute({"UPDATE sqlite_master SET sql = replace(sql, ' WHERE 0', '') WHERE type = 'index'"});
    store.execute({"PRAGMA writable_schema = RESET"});
}

/// Gives a slip a line of each goods item, so that half a slip shows.
inline trade::Document slipOf(int quantity, trade::Document slip = {Row(outp::table)}) {
    slip.header.set(outp::tradedate, Date(2025, 3, 10))
        .set(outp::stno, "A")
        .set(outp::ctmno, QString("C%1").arg(quantity % 2));
    slip.lines.clear();
    for (const char* code : {"G0", "G1", "G2"})
        slip.lines.push_back(
            Row(opitem::table).set(opitem::goodno, code).set(opitem::tradeqty, quantity).set(opitem::saleprice, 10));
    return slip;
}

/// Returns the slip's number.
inline QString saveSlip(Session& session, const trade::Document& slip) {
    return trade::save(session, salesdocs::salesSlip(), slip).header[outp::tradeno];
}

/// A line per row, its values parted by blanks.
inline QStringList linesOf(Store& store, const Query& query) {
    QStringList lines;
    store.forEach(query, [&](const Row& row) {
        QStringList values;
        for (const Value& value : row.values())
            values << value.toText();
        lines << values.join(u' ');
    });
    return lines;
}

/// What slips keep up.
inline QStringList countersOf(Store& store) {
    return linesOf(store, from(goods::table)) + linesOf(store, from(ctm::table)) +
           linesOf(store, from(dgoods::table)
                              .select({dgoods::goodno, dgoods::stno, dgoods::quantity})
                              .where(dgoods::quantity != 0)
                              .orderBy({dgoods::goodno}));
}

inline QStringList booksOf(Store& store) {
    return countersOf(store) + linesOf(store, from(outp::table)) + linesOf(store, from(opitem::table));
}

/// No slip is there by half, and the re-totals change nothing.
inline void expectSoundBooks(Session& session) {
    Store& store = session.store;
    const QStringList slips = linesOf(store, from(outp::table).select({outp::tradeno}));
    const QStringList lines = linesOf(store, from(opitem::table).select({opitem::tradeno}));
    EXPECT_EQ(lines.size(), 3 * slips.size());
    for (const QString& number : slips)
        EXPECT_EQ(lines.count(number), 3) << number.toStdString();
    const QStringList before = countersOf(store);
    trade::retotalStock(session);
    trade::recheckCredit(session, {});
    EXPECT_EQ(countersOf(store), before);
}

} // namespace qnvex::app
