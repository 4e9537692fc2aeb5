#include "core/settings/cost.h"
#include "core/settings/links.h"
#include "core/settings/operation.h"
#include "platform/dbf/writer.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/case.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/opitembl.h"
#include "schema/tables/outp.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "support/transacted.h"
#include "trade/movements/movements.h"
#include "trade/trading_firm.h"

#include <QCoreApplication>

namespace qnvex::trade {
namespace {

using enum MovementProfile;

class Movements : public TradingFirm {
protected:
    QString totals(MovementProfile profile, const MovementFilter& filter = {}) {
        QStringList all;
        for (const Row& row : stockTotals(session, profile, filter))
            all << row[moved::stno] + row[moved::goodno] + row[moved::tradeqty].toString();
        return all.join(u' ');
    }

    QString lots(MovementProfile profile, const MovementFilter& filter = {}) {
        QStringList all;
        for (const Row& row : lotTotals(session, profile, filter))
            all << row[moved::stno] + row[moved::goodno] + "/" + row[moved::lotno] + row[moved::tradeqty].toString();
        return all.join(u' ');
    }

    void writeFile(const QString& name, const std::vector<ColumnDef>& columns, const std::vector<QList<Value>>& rows) {
        WorkTable table(columns);
        for (const auto& values : rows)
            table.append(Row(table.shape(), values, 0));
        session.folder.mkpath("mrp/data");
        dbf::write(session.folder.filePath("mrp/data/" + name), table);
    }
};

TEST_F(Movements, EachProfileCountsItsOwnLines) {
    Document slip = draft(sale, 1);
    slip.lines.push_back(line(opitem::table, -20, {{opitem::btype, 1}, {opitem::btradeqty, 20}}));
    save(session, sale, slip);
    slip = draft(sale, 300, {{outp::stmark, 1}, {outp::upno, "U"}});
    slip.extraLines = {line(opitembl::table, 4000)};
    save(session, sale, slip);
    add(bgoods::table, {{bgoods::goodno, "G"}, {bgoods::stno, "A"}});
    enter(kinds::transfer(), 5, {{tran::istno, "B"}});

    for (const MovementProfile profile : {retotal, stockReport, movementReport})
        EXPECT_EQ(totals(profile), "AG-6 BG5");
    EXPECT_EQ(totals(monthClosing), "AG19");
    settings.set(setting::closingCountsAccessories, true);
    EXPECT_EQ(totals(monthClosing), "AG4019");
    EXPECT_EQ(totals(monthlyReport), "AG3719");

    EXPECT_EQ(totals(stockReport, {.fromWarehouse = "B"}), "BG5");
    EXPECT_EQ(totals(stockReport, {.fromGoods = "H"}), "");
    EXPECT_EQ(totals(stockReport, {.goods = {"H"}}), "");
    transacted(store, [&] { store.update(outp::table, {{outp::tradedate, day.addDays(1)}}, {}); });
    EXPECT_EQ(totals(stockReport, {.until = day}), "AG-5 BG5");
    EXPECT_EQ(totals(movementReport, {.from = day, .until = day}), "AG-6 BG5");
}

// Many goods are added up from each table read whole, a few through the index of goods and a join to the headers.
TEST_F(Movements, WholeTablesCountWhatTheJoinToTheirHeadersCounts) {
    enter(sale, 1);
    const Document late = enter(sale, 4);
    transacted(store, [&] {
        store.update(opitem::table, {{opitem::tradedate, day.addDays(3)}},
                     opitem::tradeno == late.header[outp::tradeno]);
    });
    // Lines whose slip is gone: a sale's, and a receipt's, whose warehouse its slip would hold.
    add(opitem::table,
        {{opitem::tradeno, "S9"}, {opitem::goodno, "G"}, {opitem::tradeqty, 2}, {opitem::tradedate, day}});
    add(ipitem::table,
        {{ipitem::tradeno, "R9"}, {ipitem::goodno, "H"}, {ipitem::tradeqty, 8}, {ipitem::tradedate, day}});
    // A receipt that may leave the stock alone.
    add(inp::table, {{inp::tradeno, "R1"}, {inp::stno, "A"}, {inp::stmark, 1}, {inp::tradedate, day}});
    add(ipitem::table,
        {{ipitem::tradeno, "R1"}, {ipitem::goodno, "G"}, {ipitem::tradeqty, 32}, {ipitem::tradedate, day}});
    // Two lending slips under one number, in two warehouses.
    for (const char* warehouse : {"A", "B"})
        add(borrow::table, {{borrow::tradeno, "B1"}, {borrow::stno, warehouse}, {borrow::tradedate, day}});
    add(britem::table,
        {{britem::tradeno, "B1"}, {britem::goodno, "H"}, {britem::tradeqty, 16}, {britem::tradedate, day}});
    add(ctmgchk::table, {{ctmgchk::ctmgkno, "K1"}, {ctmgchk::stno, "A"}, {ctmgchk::datadate, day}});
    add(cgkitem::table, {{cgkitem::ctmgkno, "K1"},
                         {cgkitem::goodno, "G"},
                         {cgkitem::qtya, 64},
                         {cgkitem::qtyb, 6},
                         {cgkitem::datadate, day}});

    EXPECT_EQ(totals(stockReport), "AG27 AH-16 BH-16");
    EXPECT_EQ(totals(stockReport, {.until = day}), "AG27 AH-16 BH-16");
    EXPECT_EQ(totals(movementReport, {.until = day}), "H8 AG31 AH-16 BH-16");
    EXPECT_EQ(totals(retotal), "H8 AG27 AH-16 BH-16");
    EXPECT_EQ(totals(monthClosing), "H8 AG27");
    settings.set(setting::receivingMaySkipStock, true);
    EXPECT_EQ(totals(retotal), "H8 AG-5 AH-16 BH-16");

    const std::pair<const char*, MovementFilter> filters[] = {
        {"all", {}},
        {"until the slips' day", {.until = day}},
        {"from the next day", {.from = day.addDays(1)}},
        {"of warehouse B", {.fromWarehouse = "B", .toWarehouse = "B"}},
    };
    for (const bool skips : {false, true}) {
        settings.set(setting::receivingMaySkipStock, skips);
        settings.set(setting::closingCountsLending, skips);
        settings.set(setting::closingCountsConsignment, skips);
        for (const MovementProfile profile : {retotal, stockReport, movementReport, monthClosing, monthlyReport}) {
            for (const auto& [name, filter] : filters) {
                SCOPED_TRACE(QString("%1, profile %2, %3").arg(skips).arg(int(profile)).arg(name).toStdString());
                MovementFilter listed = filter;
                listed.goods = {"G", "H"};
                EXPECT_EQ(totals(profile, filter), totals(profile, listed));
            }
        }
    }
}

// The numbers of the slips that pass are many beside a month's lines: reached through them, a month would read the
// lines of every slip that ever passed.
TEST_F(Movements, AMonthsLinesTestedAgainstTheirSlipsAreReachedByTheirDates) {
    const MovementFilter month{.from = day.firstOfMonth(), .until = day.lastOfMonth()};
    int tested = 0;
    for (const MovementQuery& query : movementQueries(settings, monthClosing, month)) {
        if (query.source.kind != Movement::sale)
            continue;
        ++tested;
        QStringList plan;
        store.connection().query(Sql{"EXPLAIN QUERY PLAN "} << testedAgainstHeaders(query).sql(Query::Output::rows),
                                 [&](std::span<const Value> row) { plan << row.back().toText(); });
        EXPECT_TRUE(plan.value(0).contains("(tradedate>? AND tradedate<?)")) << plan.join(" / ").toStdString();
    }
    // Those of the slips' lines, at least.
    EXPECT_GT(tested, 0);
}

// A table of many lines is read in stretches at once, each counted apart; together they count what the join counts.
TEST_F(Movements, WholeTablesReadInStretchesAtOnceCountWhatTheJoinCounts) {
    // A file, which other connections can read beside the firm's own; the goods and warehouses vary along it, and some
    // slips are not on file.
    const QString path = folder.filePath("firm.sqlite");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/empty.sqlite", path));
    store = Store::open(path);
    for (const char* code : {"G", "H", "K"})
        add(goods::table, {{goods::goodno, code}});
    {
        Transaction writing(store);
        for (const char* sql : {
                 "INSERT INTO outp (tradeno, stno, tradedate) SELECT printf('S%05d', value), "
                 "char(65 + value * 7 / 40000 % 3), ?1 FROM numbers WHERE value < 39000",
                 "INSERT INTO opitem (tradeno, pkno, goodno, tradeqty, tradedate) SELECT printf('S%05d', value / 2), "
                 "value % 2 + 1, char(71 + value % 5), 1 + value % 7, ?1 FROM numbers",
             })
            store.execute(Sql{"WITH RECURSIVE numbers(value) AS (SELECT 0 UNION ALL SELECT value + 1 FROM numbers "
                              "WHERE value < 79999) ",
                              {day}}
                          << sql);
        writing.commit();
    }
    Transaction reading(store, Transaction::Mode::read);
    EXPECT_EQ(store.inStretches(from(opitem::table), 4).size(), 3u);
    reading.commit();
    const QString whole = totals(stockReport);
    EXPECT_THAT(whole.toStdString(), testing::StartsWith("AG-"));
    EXPECT_EQ(whole, totals(stockReport, {.goods = {"G", "H", "I", "J", "K"}}));
}

// As another program may store them: codes ending in blanks, an empty goods code, and a warehouse on the line of a
// slip that has its own.
TEST_F(Movements, WholeTablesTakeCodesAsTheirColumnsHoldThem) {
    enter(sale, 1);
    const QString number = enter(sale, 2, {{outp::stno, "B"}}).header[outp::tradeno];
    add(opitem::table, {{opitem::tradeno, number}, {opitem::tradeqty, 4}, {opitem::tradedate, day}});
    add(opitembl::table, {{opitembl::tradeno, number},
                          {opitembl::goodno, "H"},
                          {opitembl::stno, "C"},
                          {opitembl::ttype, "-"},
                          {opitembl::tradeqty, 8},
                          {opitembl::tradedate, day}});
    for (const char* padding : {"UPDATE outp SET stno = stno || '  ' WHERE tradeno = ?",
                                "UPDATE opitem SET goodno = goodno || '   ' WHERE tradeno = ? AND goodno <> ''",
                                "UPDATE opitembl SET stno = stno || ' ', goodno = goodno || ' ' WHERE tradeno = ?"})
        transacted(store, [&] { store.execute(Sql{padding, {number}}); });

    for (const MovementProfile profile : {stockReport, retotal})
        EXPECT_EQ(totals(profile), "AG-1 B-4 BG-2 CH-8");
}

TEST_F(Movements, ARowNamesItsDocumentPartnerAndProject) {
    add(ctm::table, {{ctm::ctmno, "C"}, {ctm::ctmname, "大同行"}});
    add(case_::table, {{case_::caseno, "K"}});
    add(bgoods::table, {{bgoods::goodno, "G"}, {bgoods::stno, "A"}, {bgoods::lotno, "L"}});
    const Document slip = enter(sale, 2, {{outp::ctmno, "C"}, {outp::caseno, "K"}, {opitem::lotno, "L"}});
    const WorkTable rows = movementRows(session, {}, {opitem::tradeqty, opitem::lotno});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].values(),
              (QList<Value>{"A", "G", -2, day, slip.header[outp::tradeno], "銷貨", "大同行", "K", "L"}));
}

// The lot ledger: each lot as its lines move it, the blank lot taking what came and went without one, so that the lots
// add up to the warehouse as the posting keeps them, at any day and by either way of reading.
TEST_F(Movements, TheLotLedgerAddsUpToTheWarehousesAsThePostingKeepsTheLots) {
    enter(receiving, 10, {{ipitem::lotno, "L1"}});
    enter(receiving, 5, {{ipitem::lotno, "L2"}});
    enter(receiving, 3);
    enter(sale, 4, {{opitem::lotno, "L1"}});
    // Taken from the blank lot, which holds them all.
    enter(sale, 2);
    const Document moved = enter(kinds::transfer(), 1, {{tran::istno, "B"}, {tritem::lotno, "L2"}});
    transacted(store, [&] {
        store.update(tran::table, {{tran::tradedate, day.addDays(1)}}, {});
        store.update(tritem::table, {{tritem::tradedate, day.addDays(1)}}, {});
    });

    EXPECT_EQ(lots(retotal), "AG/1 AG/L16 AG/L24 BG/L21");
    QStringList stored;
    for (const Row& row : store.fetch(from(bgoods::table).orderBy({bgoods::stno, bgoods::lotno})))
        stored << row[bgoods::stno] + row[bgoods::goodno] + "/" + row[bgoods::lotno] + row[bgoods::quantity].toString();
    EXPECT_EQ(stored.join(u' '), lots(retotal));
    EXPECT_EQ(lots(stockReport, {.until = day}), "AG/1 AG/L16 AG/L25");
    // Read whole or through the index of goods, the same.
    for (const MovementProfile profile : {retotal, stockReport, movementReport})
        EXPECT_EQ(lots(profile, {.goods = {"G"}}), lots(profile));

    // The lines of one lot, of every kind; those of the blank lot include the linked systems'.
    QStringList lines;
    for (const Row& row : lotMovementRows(session, {}, "L2"))
        lines << row[moved::gmark2] + row[moved::stno] + row[moved::tradeqty].toString();
    EXPECT_EQ(lines.join(u' '), "進貨A5 調出A-1 調入B1");
    EXPECT_EQ(lotMovementRows(session, {}, "").size(), 2);
    EXPECT_EQ(lotMovementRows(session, {}).size(), 7);
    EXPECT_EQ(lotMovementRows(session, {}, "L2")[1][moved::tradeno], moved.header[tran::tradeno]);
}

// A period's lot ledger keeps apart what each lot held before the period, where it held something, and what each label
// moved in it, also to nothing; it is the ledger of the day before and the period's movements, read whole or through
// the index of goods, whatever the period's start.
TEST_F(Movements, APeriodsLotLedgerIsItsOpeningAndWhatEachLabelMovedInIt) {
    enter(receiving, 10, {{ipitem::lotno, "L1"}});
    enter(receiving, 3);
    const Document later = enter(sale, 4, {{opitem::lotno, "L1"}});
    transacted(store, [&] {
        store.update(opitem::table, {{opitem::tradedate, day.addDays(2)}},
                     opitem::tradeno == later.header[outp::tradeno]);
    });
    const Document back = enter(sale, 3);
    transacted(store, [&] {
        store.update(opitem::table, {{opitem::tradedate, day.addDays(2)}},
                     opitem::tradeno == back.header[outp::tradeno]);
    });
    enter(kinds::transfer(), 1, {{tran::istno, "B"}, {tritem::lotno, "L1"}});
    transacted(store, [&] { store.update(tritem::table, {{tritem::tradedate, day.addDays(1)}}, {}); });
    const auto listed = [&](const WorkTable& rows) {
        QStringList all;
        for (const Row& row : rows)
            all << row[moved::stno] + row[moved::goodno] + "/" + row[moved::lotno] + ":" + row[moved::gmark2] +
                       row[moved::tradeqty].toString();
        return all.join(u' ');
    };
    EXPECT_EQ(listed(lotPeriodTotals(session, movementReport, {.from = day.addDays(1)})),
              "AG/:3 AG/:銷貨-3 AG/L1:10 AG/L1:銷貨-4 AG/L1:調出-1 BG/L1:調入1");

    for (const Date first : {day, day.addDays(1), day.addDays(2), day.addDays(3)}) {
        SCOPED_TRACE(first.toIso().toStdString());
        const MovementFilter filter{.from = first};
        std::map<QString, Decimal> expected;
        for (const Row& held : lotTotals(session, movementReport, {.until = first.addDays(-1)}))
            if (!held[moved::tradeqty].isZero())
                expected[held[moved::stno] + held[moved::goodno] + "/" + held[moved::lotno] + ":"] +=
                    held[moved::tradeqty];
        for (const Row& move : lotMovementRows(session, filter))
            expected[move[moved::stno] + move[moved::goodno] + "/" + move[moved::lotno] + ":" + move[moved::gmark2]] +=
                move[moved::tradeqty];
        std::map<QString, Decimal> found;
        for (const Row& row : lotPeriodTotals(session, movementReport, filter))
            found[row[moved::stno] + row[moved::goodno] + "/" + row[moved::lotno] + ":" + row[moved::gmark2]] +=
                row[moved::tradeqty];
        EXPECT_EQ(found, expected);
        MovementFilter ofGoods = filter;
        ofGoods.goods = {"G"};
        EXPECT_EQ(listed(lotPeriodTotals(session, movementReport, ofGoods)),
                  listed(lotPeriodTotals(session, movementReport, filter)));
    }
}

// The lots go by goods, warehouse and lot, goods and lots each in the order of their Big5 bytes, which is not the
// order of their UTF-8 bytes here, by either way of reading; a lot code that its column cuts off is the lot that it is
// cut to.
TEST_F(Movements, TheLotLedgerGoesByGoodsWarehouseAndLot) {
    for (const char* code : {"丙", "乙"})
        add(goods::table, {{goods::goodno, code}});
    enter(receiving, 1, {{ipitem::goodno, "丙"}, {ipitem::lotno, "人"}, {inp::stno, "B"}});
    enter(receiving, 2, {{ipitem::goodno, "丙"}, {ipitem::lotno, "丙"}});
    enter(receiving, 3, {{ipitem::goodno, "乙"}, {ipitem::lotno, "丙"}, {inp::stno, "B"}});
    enter(receiving, 4, {{ipitem::goodno, "乙"}, {ipitem::lotno, "丙"}});
    enter(receiving, 5, {{ipitem::goodno, "乙"}, {ipitem::lotno, "人"}});
    const QString cut = enter(receiving, 6, {{ipitem::goodno, "乙"}, {ipitem::lotno, "人"}}).header[inp::tradeno];
    transacted(store, [&] { store.execute(Sql{"UPDATE ipitem SET lotno = lotno || '  ' WHERE tradeno = ?", {cut}}); });

    const QString all = "A乙/人11 A乙/丙4 B乙/丙3 A丙/丙2 B丙/人1";
    EXPECT_EQ(lots(stockReport), all);
    EXPECT_EQ(lots(stockReport, {.goods = {"乙", "丙"}}), all);
    EXPECT_EQ(lots(stockReport, {.fromGoods = "丙"}), "A丙/丙2 B丙/人1");
    EXPECT_EQ(lots(stockReport, {.toGoods = "乙"}), "A乙/人11 A乙/丙4 B乙/丙3");
}

// A ledger of many lots is made in stretches at once, the goods crowding into some of them: in the order of goods,
// warehouse and lot all the same, each lot once, as the join adds them up.
TEST_F(Movements, AWholeLedgerOfManyLotsGoesByGoodsWarehouseAndLot) {
    const QString path = folder.filePath("firm.sqlite");
    ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + "/empty.sqlite", path));
    store = Store::open(path);
    for (int code = 0; code < 37; ++code)
        add(goods::table, {{goods::goodno, QString("G%1").arg(code, 2, 10, QChar('0'))}});
    {
        Transaction writing(store);
        for (const char* sql : {
                 "INSERT INTO outp (tradeno, stno, tradedate) SELECT printf('S%05d', value), "
                 "char(65 + value % 3), ?1 FROM numbers WHERE value < 30000",
                 // Most lines are of the first goods, and lots of one code are in several goods.
                 "INSERT INTO opitem (tradeno, pkno, goodno, lotno, tradeqty, tradedate) SELECT "
                 "printf('S%05d', value / 2), value % 2 + 1, printf('G%02d', CASE WHEN value % 4 = 0 THEN value % 37 "
                 "ELSE value % 3 END), printf('L%05d', value % 9001), 1 + value % 7, ?1 FROM numbers",
             })
            store.execute(Sql{"WITH RECURSIVE numbers(value) AS (SELECT 0 UNION ALL SELECT value + 1 FROM numbers "
                              "WHERE value < 59999) ",
                              {day}}
                          << sql);
        writing.commit();
    }
    QStringList joined;
    store.connection().query(Sql{"SELECT outp.stno, opitem.goodno, opitem.lotno, -sum(opitem.tradeqty) FROM opitem "
                                 "JOIN outp ON outp.tradeno = opitem.tradeno GROUP BY opitem.goodno, outp.stno, "
                                 "opitem.lotno ORDER BY opitem.goodno, outp.stno, opitem.lotno"},
                             [&](std::span<const Value> row) {
                                 joined << row[0].toText() + row[1].toText() + "/" + row[2].toText() +
                                               row[3].toDecimal().toString();
                             });
    ASSERT_GT(joined.size(), 40'000);
    EXPECT_EQ(lots(stockReport), joined.join(u' '));
}

TEST_F(Movements, LinkedSystemsAreReadFromTheirFiles) {
    settings.set(setting::manufacturingLinked, true);
    settings.set(setting::manufacturingFolder, "mrp\\data");
    EXPECT_THROW(totals(stockReport), Error);

    const auto number = [](Name name) { return numberColumn(name, 13, 3); };
    const auto code = [](Name name) { return textColumn(name, 10); };
    writeFile("OUTMOPI.DBF", {moved::goodno, moved::stno, number("mopqty"), number("tradeqty")},
              {{"G", "A", 1, 0}, {"G", "A", 2, 30}});
    writeFile("outinpp.dbf", {moved::goodno, moved::stno, number("inpqty")}, {{"G", "B", 4}});
    writeFile("mop.dbf", {code("mopno"), number("moptype")}, {{"M1", 1}, {"M2", 2}});
    writeFile("mopitem.dbf", {code("mopno"), moved::goodno, moved::stno, number("mopqty")},
              {{"M1", "G", "C", 50}, {"M2", "G", "C", 6}});
    writeFile("finp.dbf", {code("inpno"), number("inptype")}, {{"I", 2}});
    writeFile("inpitem.dbf",
              {code("inpno"), moved::goodno, moved::stno, code("badstno"), number("inpqty"), number("badqty")},
              {{"I", "G", "D", "E", 7, 8}});
    writeFile("insvitem.dbf", {moved::goodno, moved::stno, number("tradeqty")}, {{"H", "E", 9}});
    settings.set(setting::repairLinked, true);
    settings.set(setting::repairFolder, "mrp/data");

    EXPECT_EQ(totals(stockReport), "AG29 BG4 CG-44 DG-7 EG-8 EH-9");
    EXPECT_EQ(totals(movementReport, {.toWarehouse = "E"}), "AG-3 BG4 CG-44 DG-7 EG-8");
    EXPECT_EQ(totals(monthClosing), "");
}

} // namespace
} // namespace qnvex::trade
