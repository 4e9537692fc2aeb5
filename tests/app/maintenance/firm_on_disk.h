#pragma once

#include "core/server/moving.h"
#include "core/session/environment.h"
#include "core/settings/server.h"
#include "core/settings/variables.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/creation.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/obitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "support/server_session.h"
#include "support/test_firm.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/recheck/recheck.h"
#include "trade/saving/save.h"

namespace qnvex::app {

/// A firm whose store and settings are real files, with a warehouse, three goods, two customers and a lot of the first
/// two goods.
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
        add(stock::table, {{stock::stno, "A"}});
        for (const char* code : {"G0", "G1"})
            add(bgoods::table, {{bgoods::goodno, code}, {bgoods::stno, "A"}, {bgoods::lotno, "L1"}});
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
    transacted(store, [&] {
        store.execute({QString("CREATE INDEX %1 ON goods (goodname) WHERE 0").arg(index).toStdString()});
        store.execute({"PRAGMA writable_schema = ON"});
        store.execute({"UPDATE sqlite_master SET sql = replace(sql, ' WHERE 0', '') WHERE type = 'index'"});
        store.execute({"PRAGMA writable_schema = RESET"});
    });
}

/// Gives a slip a line of each goods item, so that half a slip shows: the first from the lot, the second from it or
/// from none by the quantity, the third from none. The remark, on the header and on every line, tells one save from
/// another.
inline trade::Document slipOf(int quantity, trade::Document slip = {Row(outp::table)}, const QString& remark = {}) {
    slip.header.set(outp::tradedate, Date(2025, 3, 10))
        .set(outp::stno, "A")
        .set(outp::ctmno, QString("C%1").arg(quantity % 2))
        .set(outp::remark, remark);
    slip.lines.clear();
    for (const char* code : {"G0", "G1", "G2"})
        slip.lines.push_back(
            Row(opitem::table)
                .set(opitem::goodno, code)
                .set(opitem::lotno, code == QString("G0") || (code == QString("G1") && quantity % 2) ? "L1" : "")
                .set(opitem::tradeqty, quantity)
                .set(opitem::saleprice, 10)
                .set(opitem::rem, remark));
    return slip;
}

/// What the clerk typed into a slip, in a line.
inline QString typedOf(const Row& header, const std::vector<Row>& lines) {
    QStringList parts;
    for (const ColumnDef& column :
         std::initializer_list<ColumnDef>{outp::ctmno, outp::tradedate, outp::stno, outp::remark})
        parts << header.value(column.name).toText();
    for (const Row& line : lines)
        for (const ColumnDef& column : std::initializer_list<ColumnDef>{opitem::goodno, opitem::lotno, opitem::tradeqty,
                                                                        opitem::saleprice, opitem::rem})
            parts << line.value(column.name).toText();
    return parts.join(u'|');
}

/// What each stored slip holds, by number.
inline std::map<QString, QString> storedSlips(Store& store) {
    std::map<QString, std::vector<Row>> lines;
    for (const Row& line : store.fetch(from(opitem::table).orderBy({opitem::tradeno, opitem::line_no})))
        lines[line[opitem::tradeno]].push_back(line);
    std::map<QString, QString> slips;
    for (const Row& header : store.fetch(from(outp::table)))
        EXPECT_TRUE(slips.emplace(header[outp::tradeno], typedOf(header, lines[header[outp::tradeno]])).second);
    return slips;
}

/// The full check, which also compares every index with its table.
inline void expectWholeFile(Store& store) {
    QStringList findings;
    store.connection().query({"PRAGMA integrity_check"},
                             [&](std::span<const Value> row) { findings << row[0].toText(); });
    EXPECT_EQ(findings, QStringList("ok"));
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
                              .orderBy({dgoods::goodno})) +
           linesOf(store, from(bgoods::table)
                              .select({bgoods::goodno, bgoods::stno, bgoods::lotno, bgoods::quantity})
                              .orderBy({bgoods::goodno, bgoods::stno, bgoods::lotno}));
}

/// Each lot's stock, the blank lot's too, as the stored lines of sales, returns and receiving add up, which the
/// re-total does not rebuild; and the lots of each goods item add up to its warehouse. All are in one warehouse.
inline void expectLotsFollowTheLines(Store& store) {
    std::map<QString, Decimal> lots;
    for (const Row& line : store.fetch(from(ipitem::table)))
        lots[line[ipitem::goodno] + " " + line[ipitem::lotno]] += line[ipitem::tradeqty];
    for (const Row& line : store.fetch(from(opitem::table)))
        lots[line[opitem::goodno] + " " + line[opitem::lotno]] -= line[opitem::tradeqty];
    for (const Row& line : store.fetch(from(obitem::table)))
        lots[line[obitem::goodno] + " " + line[obitem::lotno]] += line[obitem::tradeqty];
    std::map<QString, Decimal> summed;
    for (const Row& lot : store.fetch(from(bgoods::table))) {
        const QString key = lot[bgoods::goodno] + " " + lot[bgoods::lotno];
        EXPECT_EQ(lot[bgoods::quantity], lots[key]) << key.toStdString();
        summed[lot[bgoods::goodno]] += lot[bgoods::quantity];
    }
    for (const Row& stock : store.fetch(from(dgoods::table)))
        EXPECT_EQ(summed[stock[dgoods::goodno]], stock[dgoods::quantity])
            << "the lots of " << stock[dgoods::goodno].toStdString() << " add up to the warehouse";
}

inline QStringList booksOf(Store& store) {
    return countersOf(store) + linesOf(store, from(outp::table)) + linesOf(store, from(opitem::table));
}

/// No slip is there by half, the lots follow the lines, and the re-totals change nothing.
inline void expectSoundBooks(Session& session) {
    Store& store = session.store;
    const QStringList slips = linesOf(store, from(outp::table).select({outp::tradeno}));
    const QStringList lines = linesOf(store, from(opitem::table).select({opitem::tradeno}));
    EXPECT_EQ(lines.size(), 3 * slips.size());
    for (const QString& number : slips)
        EXPECT_EQ(lines.count(number), 3) << number.toStdString();
    expectLotsFollowTheLines(store);
    const QStringList before = countersOf(store);
    trade::retotalStock(session);
    trade::recheckCredit(session, {});
    EXPECT_EQ(countersOf(store), before);
}

/// The firm's books on a new database of the test server, on the data route "SQL", as the settings file says too.
inline ServerLogin keepBooksOnServer(FirmOnDisk& firm) {
    const ServerLogin login = newTestDatabase();
    pointAt(firm.session, login);
    moveBooksToServer(firm.session);
    firm.settings.set(setting::dataRoute, "SQL");
    firm.settings.set(setting::backupDrive, firm.folder.path());
    firm.settings.save();
    return login;
}

} // namespace qnvex::app
