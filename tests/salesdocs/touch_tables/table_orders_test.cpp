/*
 * Follows a table's order from being taken to being kept, moved, printed, paid and cleared, first
 * through TableOrders and the map services and then through the real screens. An order that stands
 * lives in toutp and topitem under its own number, while the table's qktable row holds its state,
 * time, diners and amount; settling turns it into a slip in outp and opitem and takes the goods
 * from stock. Those rows have to change together, which is why refusals and disk faults are
 * checked against a record of all of them. The lite map keeps the same facts in numbered columns
 * of one row per area.
 */
#include "core/calendar/accounts_month.h"
#include "core/lookup/lookup.h"
#include "core/session/refusal.h"
#include "core/settings/dining_tables.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "core/settings/variables.h"
#include "masterdata/forms.h"
#include "platform/values/big5.h"
#include "salesdocs/forms.h"
#include "salesdocs/front_desk/till_sale.h"
#include "salesdocs/shop_front_story.h"
#include "salesdocs/touch_tables/dining_room.h"
#include "salesdocs/touch_tables/lite_tables.h"
#include "salesdocs/touch_tables/table_orders.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/ctm.h"
#include "schema/tables/endsales.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/possch.h"
#include "schema/tables/promotion1.h"
#include "schema/tables/psusermark.h"
#include "schema/tables/qkarea.h"
#include "schema/tables/qkmenu.h"
#include "schema/tables/qkmmg.h"
#include "schema/tables/qkmmk.h"
#include "schema/tables/qktable.h"
#include "schema/tables/sales.h"
#include "schema/tables/stock.h"
#include "schema/tables/topitem.h"
#include "schema/tables/toutp.h"
#include "support/clerk.h"
#include "support/failing_disk.h"
#include "support/files.h"
#include "support/refusal_of.h"
#include "support/server_firm.h"
#include "support/test_firm.h"
#include "support/transacted.h"
#include "trade/document/refusals.h"
#include "trade/forms.h"

#include <QCoreApplication>
#include <QFile>
#include <gmock/gmock.h>

namespace qnvex::salesdocs::touch_tables {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// Area A of a restaurant with tables 1, 2 and 10, the lite area L, and two goods with ten of each in stock.
struct TableOrdering : testing::Test {
    TableOrdering() {
        // On a file, which the failing disk lies under.
        const QString path = firm.folder.filePath("orders.sqlite");
        QFile::copy(QCoreApplication::applicationDirPath() + "/empty.sqlite", path);
        firm.store = Store::open(path);
        // Keeps the amounts plain: two G1 at 100 come to 200, with nothing added.
        firm.settings.set(setting::defaultTaxType, 1); // a duplicate invoice: no tax added
        firm.settings.set(setting::cashierWarehouse, "A");
        firm.add(stock::table, {{stock::stno, "A"}});
        for (const auto& [code, price] : {std::pair("G1", 100), {"G2", 30}})
            firm.add(goods::table, {{goods::goodno, code}, {goods::listprice, price}, {goods::quantity, 10}});
        // Tables 1 and 10 share a first digit, so an order looked up by a part of the table's name
        // would turn up at the wrong one.
        for (int key : {1, 2, 10})
            firm.add(qktable::table, {{qktable::areano, "A"},
                                      {qktable::pkno, key},
                                      {qktable::tableno, QString::number(key)},
                                      {qktable::line_no, key}});
        firm.add(qktable::table, {{qktable::areano, "L"}});
        firm.add(psusermark::table, {{psusermark::logno, "U1"}, {psusermark::salesno, "S1"}});
        firm.session.user.code = "U1";
        // Lets the maps open a table without asking who serves.
        firm.settings.set(setting::tableOpeningVerified, false);
    }

    // Builds a new TableOrders at each call, as a screen opened afresh does. What one call finds
    // of another's work comes from the store.
    TableOrders at(const QString& table, const QString& opened = "12:30") {
        return TableOrders(firm.session, {.area = "A", .table = table, .opened = opened});
    }
    /// An order as the ordering screen takes it: a line of each goods named, with the touch's own columns.
    TableOrder order(std::vector<std::pair<const char*, int>> goods) {
        TableOrder taken{.header = Row(outp::table)};
        // Gives the header its sale values, as the front desk does, before any line is added.
        cashier::startSale(firm.session, taken.header);
        int key = 0;
        for (const auto& [code, quantity] : goods) {
            // Keys start at 1 for each order taken, so a line added to an order from a second call
            // has to be numbered again.
            ++key;
            taken.lines.push_back(
                Row(opitem::table)
                    .set(opitem::goodno, code)
                    .set(opitem::goodname2, QString("餐點") + code)
                    .set(opitem::tradeqty, quantity)
                    .set(opitem::saleprice, firm.store.value(goods::listprice, rowsWith({{goods::goodno, code}})))
                    .set(opitem::line_no, key)
                    .set(opitem::pkno, key)
                    .set(opitem::bpkno, key)
                    .set(opitem::omemo, "HOT"));
        }
        // The header keeps the highest line key given out, and has to match the lines.
        taken.header.set(outp::imaxno, key).set(outp::bmaxno, key);
        return taken;
    }
    Row table(int key) {
        return firm.store.firstOrBlank(from(qktable::table).where(qktable::areano == "A" && qktable::pkno == key));
    }
    Row lite() { return firm.store.firstOrBlank(from(qktable::table).where(qktable::areano == "L")); }
    Decimal stockOf(const char* code) { return firm.store.value(goods::quantity, rowsWith({{goods::goodno, code}})); }
    /// What a write may change: the standing orders, the slips, the stock and the table's state.
    std::vector<Value> stored() {
        // One test compares this with literal values, so the sequence counts: orders, their lines,
        // slips, stock of G1, state, amount.
        return {firm.store.count(from(toutp::table)), firm.store.count(from(topitem::table)),
                firm.store.count(from(outp::table)),  stockOf("G1"),
                table(1)[qktable::nowcond],           table(1)[qktable::tamount]};
    }

    // Declared before firm, so it is there before the store opens its file and still there when
    // the store closes.
    FailingDisk disk;
    TestFirm firm;
};

TEST_F(TableOrdering, AKeptOrderComesBackAtItsOwnTableAsItWasTaken) {
    const TableOrder kept = at("1").keep(order({{"G1", 2}}), 3, 200);
    EXPECT_THAT(kept.number.toStdString(), testing::StartsWith("T"));
    // Looked up at table 10, the order of table 1 must not be found.
    EXPECT_FALSE(at("10").standing());
    const auto back = at("1").standing();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->number, kept.number);
    // The number beginning with T belongs to the standing order; the header has no slip number
    // until the order is settled.
    EXPECT_EQ(back->header[outp::tradeno], "");
    EXPECT_EQ(back->header[outp::bmaxno], 1);
    ASSERT_EQ(back->lines.size(), 1u);
    EXPECT_EQ(back->lines[0][opitem::goodname2], "餐點G1");
    EXPECT_EQ(back->lines[0][opitem::omemo], "HOT");
    EXPECT_EQ(back->lines[0][opitem::tradeqty], 2);
    EXPECT_EQ(table(1)[qktable::nowcond], dining);
    EXPECT_EQ(table(1)[qktable::intime], "12:30");
    EXPECT_EQ(table(1)[qktable::inpeople], 3);
    EXPECT_EQ(table(1)[qktable::tamount], 200);
    EXPECT_EQ(table(10)[qktable::nowcond], "");

    // Kept again, later, the header and lines are replaced and the guests keep the time they sat down.
    TableOrder more = *back;
    more.lines.push_back(order({{"G2", 1}}).lines[0].set(opitem::line_no, 2).set(opitem::pkno, 2));
    // The screen opens at 13:05 this time, but the stored time stays 12:30. The amount is passed
    // in by the screen: 200 and one G2 at 30.
    const TableOrder again = at("1", "13:05").keep(more, 4, 230);
    EXPECT_EQ(again.number, kept.number);
    EXPECT_EQ(firm.store.count(from(toutp::table)), 1);
    // Two lines and not three: the first was replaced, not added again.
    EXPECT_EQ(firm.store.count(from(topitem::table).where(topitem::tradeno == kept.number)), 2);
    EXPECT_EQ(table(1)[qktable::intime], "12:30");
    EXPECT_EQ(table(1)[qktable::tamount], 230);

    // A screen that read the order before that keep would write over it.
    const auto before = stored();
    // What was read before the second keep has one line and would drop the G2, so it is refused
    // and nothing changes.
    EXPECT_THROW(at("1").keep(*back, 3, 200), Refusal);
    EXPECT_EQ(stored(), before);
    // An order without a number is a new one, and a table where one already stands takes no
    // second.
    EXPECT_THROW(at("1").keep(order({{"G1", 1}}), 3, 100), Refusal);
}

TEST_F(TableOrdering, AMovedOrderOpensAtItsNewTableAndIsSettledThere) {
    const TableOrder kept = at("1").keep(order({{"G1", 2}}), 3, 200);
    TableService service(firm.session, "A", [] { return QDateTime(QDate(2026, 12, 29), QTime(13, 0)); });
    // The command is set by hand, and the same map then goes through both taps, which leave the
    // source in it between them.
    MapChoice map{.command = int(Command::move)};
    service.tap(map, 1);
    firm.prompter.expect("確定換桌至2?", Answer::yes);
    firm.prompter.expect("換桌完成!");
    service.tap(map, 2);

    EXPECT_FALSE(at("1").standing());
    const auto moved = at("2").standing();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->number, kept.number);
    EXPECT_EQ(table(2)[qktable::tamount], 200);
    // A screen still open at the old table cannot take the order back there.
    EXPECT_THROW(at("1").keep(kept, 3, 200), Refusal);

    const trade::Document slip = at("2").settle(*moved, 3, {.cash = 1000});
    EXPECT_EQ(slip.header[outp::deskno], "2");
    // Stock falls when the order is settled: 10 less 2. Keeping or moving it sells nothing.
    EXPECT_EQ(stockOf("G1"), 8);
    EXPECT_FALSE(firm.store.any(from(toutp::table)) || firm.store.any(from(topitem::table)));
    EXPECT_EQ(firm.store.value(opitem::goodname2, from(opitem::table)), "餐點G1");
    EXPECT_EQ(table(2)[qktable::nowcond], settled);
    EXPECT_EQ(table(2)[qktable::tamount], slip.header[outp::tamount]);
    // The table shows the bill of 200, not the 1000 handed over.
    EXPECT_EQ(table(2)[qktable::tamount], 200);
}

TEST_F(TableOrdering, AnOrderSettledWithoutBeingKeptLeavesNothingStanding) {
    // Never kept, so the state, time and diners are written by the settling itself. Three G2 at 30
    // make 90.
    at("10", "19:00").settle(order({{"G2", 3}}), 2, {.cash = 1000});
    EXPECT_EQ(stockOf("G2"), 7);
    EXPECT_EQ(table(10)[qktable::nowcond], settled);
    EXPECT_EQ(table(10)[qktable::intime], "19:00");
    EXPECT_EQ(table(10)[qktable::inpeople], 2);
    EXPECT_EQ(table(10)[qktable::tamount], 90);
    EXPECT_FALSE(firm.store.any(from(toutp::table)));
}

/// A table's slip, of the full map or the lite one, is billed in its month and seen by the clerk's group, as a slip
/// typed at the slip form is: the month reports and the statement choose it so.
TEST_F(TableOrdering, ASettledTablesSlipHasItsAccountsMonthAndTheClerksGroup) {
    firm.session.user.group = "北區";
    for (const bool lite : {false, true}) {
        // A lite table is addressed by its number, which picks the columns, together with the lite
        // flag; the full map's table needs its name and area.
        TableOrders orders =
            lite ? TableOrders(firm.session, {.area = "L", .table = "3", .key = 3, .lite = true}) : at("10", "19:00");
        const QString number = orders.settle(order({{"G2", 1}}), 1, {.cash = 1000}).header[outp::tradeno];
        const Row slip = *firm.store.first(from(outp::table).where(outp::tradeno == number));
        EXPECT_EQ(slip[outp::monthsec], accountsMonth(firm.session, slip[outp::tradedate])) << lite;
        // Without this, a month left blank on both sides would pass the comparison above.
        EXPECT_FALSE(slip[outp::monthsec].isEmpty());
        EXPECT_EQ(slip[outp::dtgno], "北區") << lite;
        // The lines carry the group as well as the header.
        EXPECT_EQ(firm.store.value(opitem::dtgno, from(opitem::table).where(opitem::tradeno == number)), "北區");
    }
}

TEST_F(TableOrdering, ATableWhoseOrderIsNotSettledIsNotCleared) {
    const TableOrder kept = at("1").keep(order({{"G1", 1}}), 2, 100);
    // Table 10 joined table 1: its guests' order stands at table 1. Table 2 is in use without an order.
    transacted(firm.store, [&] {
        // Binding alone marks table 1 as the main one; table 10 names it. No order stands under
        // table 10 itself, so the refusal must look at the main table.
        firm.store.update(qktable::table, {{qktable::tablebind, 1}}, qktable::pkno == 1);
        firm.store.update(qktable::table, {{qktable::tablebind, 1}, {qktable::btableno, "1"}}, qktable::pkno == 10);
        firm.store.update(qktable::table, {{qktable::nowcond, dining}, {qktable::inpeople, 2}}, qktable::pkno == 2);
    });
    TableService service(firm.session, "A", [] { return QDateTime(QDate(2026, 12, 29), QTime(13, 0)); });
    MapChoice map{.command = int(Command::clear), .picked = {1, 10, 2}};
    // Tables 1 and 10 are both refused, with one message between them.
    firm.prompter.expect("本桌尚未結帳,無法清桌");
    const After after = service.clearPicked(map);
    // The refusal of some tables does not stop the rest: table 2 has no order and is cleared in
    // the same go.
    EXPECT_THAT(after.cleared, ElementsAre(2));
    // The choice is emptied even for the tables refused, so they have to be picked again below.
    EXPECT_TRUE(map.picked.isEmpty());
    EXPECT_EQ(table(1)[qktable::nowcond], dining);
    EXPECT_EQ(table(10)[qktable::tablebind], 1);
    EXPECT_EQ(table(2)[qktable::nowcond], "");
    EXPECT_TRUE(at("1").standing());

    // With the order settled, the group can be cleared, which also undoes the binding.
    at("1").settle(*at("1").standing(), 2, {.cash = 1000});
    map.picked = {1, 10};
    service.clearPicked(map);
    EXPECT_EQ(table(1)[qktable::nowcond], "");
    EXPECT_EQ(table(10)[qktable::tablebind], 0);
}

TEST_F(TableOrdering, ALiteTableStaysInUseWithItsAmountOnceSettledAndIsClearedOnlyThen) {
    // The time the screen opened is passed in anew at each call, to show that the stored one is
    // not overwritten.
    const auto liteTable = [&](const QString& opened) {
        return TableOrders(firm.session, {.area = "L", .table = "3", .key = 3, .lite = true, .opened = opened});
    };
    // Two G2 at 30 make the 60 that the numbered amount column holds.
    const TableOrder kept = liteTable("12:00").keep(order({{"G2", 2}}), 2, 60);
    EXPECT_EQ(lite()[qktable::ttime3], "12:00");
    EXPECT_EQ(lite()[qktable::tmqty3], 2);
    EXPECT_EQ(lite()[qktable::tamo3], 60);
    EXPECT_EQ(liteTable("12:00").diners(), 2);

    LiteTables tables(firm.session, "L", [] { return QDateTime(QDate(2026, 12, 29), QTime(13, 0)); });
    MapChoice map{.command = int(Command::clear)};
    tables.tap(map, 3, "3");
    firm.prompter.expect("本桌尚未結帳,無法清桌");
    // The refusal comes from clearPicked and not from the tap, which picks the table whatever
    // stands there.
    EXPECT_TRUE(tables.clearPicked(map).cleared.empty());
    EXPECT_EQ(lite()[qktable::ttime3], "12:00");

    // Opened at 12:40, yet the time stays 12:00. A lite table has no settled state of its own: it
    // looks in use until it is cleared, and what changes is that clearing is now allowed.
    liteTable("12:40").settle(*liteTable("").standing(), 2, {.cash = 1000});
    EXPECT_EQ(lite()[qktable::ttime3], "12:00");
    EXPECT_EQ(lite()[qktable::tamo3], 60);
    EXPECT_EQ(stockOf("G2"), 8);
    tables.tap(map, 3, "3");
    EXPECT_THAT(tables.clearPicked(map).cleared, ElementsAre(3));
    EXPECT_EQ(lite()[qktable::ttime3], "");
}

TEST_F(TableOrdering, AKeepOrASettleThatFailsOnTheDiskChangesNothing) {
    // Runs the write again and again with the fault one disk operation later each time, until a
    // run gets through, and returns that operation's index. More than 0 proves that at least one
    // fault really struck.
    const auto attempts = [&](const std::function<void()>& write) {
        for (size_t operation = 0;; ++operation) {
            // Taken anew in each round, as what must still be there after the fault.
            const auto before = stored();
            disk.failAt(operation, FailingDisk::Fault::once);
            bool written = false;
            try {
                write();
                written = true;
            } catch (const Error&) {
            }
            // The disk is mended before anything is read back, so a fault still waiting cannot
            // strike the check itself.
            disk.mend();
            if (written)
                return operation;
            // One difference here means that part of the write was stored without the rest.
            EXPECT_EQ(stored(), before) << "at operation " << operation;
        }
    };
    // The last run succeeds and leaves the order standing, which the settling below needs.
    EXPECT_GT(attempts([&] { at("1").keep(order({{"G1", 2}}), 3, 200); }), 0u);
    EXPECT_EQ(firm.store.count(from(toutp::table)), 1);
    EXPECT_EQ(table(1)[qktable::nowcond], dining);

    EXPECT_GT(attempts([&] { at("1").settle(*at("1").standing(), 3, {.cash = 1000}); }), 0u);
    // No order and no lines left, one slip, 10 less 2 of G1, and the table settled at 200.
    EXPECT_EQ(stored(), (std::vector<Value>{0, 0, 1, 8, settled, 200}));
}

/// A table's ticket, printed for the kitchen on the cashier's first serial printer, which a file stands in for.
struct TableTickets : TableOrdering {
    // The port number takes the place of %1, so port 1 writes to the file com1, which ticket()
    // reads.
    TableTickets() { firm.settings.set(setting::serialDevice, "file:" + firm.folder.filePath("com%1")); }

    /// Goods G1 in a large bowl, hot, with a set meal's soup; two of G2.
    TableOrder dinner() {
        // One G1 at 100 and two G2 at 30 make the 160 that is printed and kept; the soup has no
        // price.
        TableOrder taken = order({{"G1", 1}, {"G2", 2}});
        taken.lines[0].set(opitem::rem, "大碗/加辣加蔥加香菜多一點湯");
        Row soup = Row(opitem::table)
                       .set(opitem::okind, "附")
                       .set(opitem::goodname2, "-例湯")
                       .set(opitem::tradeqty, 1)
                       .set(opitem::line_no, 3)
                       .set(opitem::pkno, 3);
        // The soup goes between the two goods although its line number is 3. The ticket has it
        // right after G1, so the place in the list counts there.
        taken.lines.insert(taken.lines.begin() + 1, soup);
        return taken;
    }
    TableOrder print(const TableOrder& order, int port = 1) {
        // The moment of printing is passed in, so the ticket's bytes can be compared exactly.
        return at("1").print(order, 3, 160, {.port = port, .machineType = 1}, when);
    }
    QByteArray ticket() { return contentOf(firm.folder.filePath("com1")); }

    // The ticket gives the year as 115, which is 2026 less 1911, and leaves out the seconds.
    const DateTime when{Date(2026, 12, 29), QTime(12, 45, 30)};
};

TEST_F(TableTickets, APrintedOrderStandsAtTheTableWithItsTicketAndLight) {
    const TableOrder kept = print(dinner());
    // ESC SP, without the drawer's pulse; the head's four fed lines; the rows of 24 columns; the rest of the form fed.
    QByteArray rows;
    // Widths count in Big5, two columns for a Chinese character. The remark's first row takes 2
    // for the indent, 4, 1 and 16, in all 23 of 24 columns, so the next character no longer fits
    // and goes to a second indented row.
    for (const char* row :
         {"桌號:1 區域:A", "時間:115.12.29 12:45", "人數:3", "餐點G1                x1", "  大碗/加辣加蔥加香菜多",
          "  一點湯", "附 -例湯              x1", "餐點G2                x2"})
        rows += big5::encode(big5::padRight(QString::fromUtf8(row), 24)) + "\n";
    // Compared as hex so that a failure can be read. The literals are broken after the escape byte
    // because the letter d is a hex digit and would otherwise be taken into the escape sequence.
    EXPECT_EQ(ticket().toHex().toStdString(), (QByteArray("\x1b ") +
                                               "\x1b"
                                               "d\x04" +
                                               rows +
                                               "\x1b"
                                               "d\x18" +
                                               "\x1bo\x0c")
                                                  .toHex()
                                                  .toStdString());

    EXPECT_EQ(table(1)[qktable::prncond], 1);
    EXPECT_EQ(table(1)[qktable::nowcond], dining);
    EXPECT_EQ(table(1)[qktable::tamount], 160);
    // The stored mark is what lights the tile: the look is worked out from the same row.
    EXPECT_EQ(lookOf(table(1), firm.settings, 2, QDateTime(QDate(2026, 12, 29), QTime(13, 0))).printed, true);
    const auto standing = at("1").standing();
    ASSERT_TRUE(standing);
    EXPECT_EQ(standing->number, kept.number);
    // The soup is kept as a line of its own along with the two goods.
    EXPECT_EQ(standing->lines.size(), 3u);

    // Sent again without a print, the table keeps its light until it is cleared.
    at("1").keep(*standing, 3, 160);
    EXPECT_EQ(table(1)[qktable::prncond], 1);
    EXPECT_EQ(table(10)[qktable::prncond], 0);
}

TEST_F(TableTickets, APrinterThatCannotBeOpenedKeepsNothingAndOneThatFailsLeavesTheOrderUnprinted) {
    const auto before = stored();
    // The folder named here does not exist, so the printer cannot be opened.
    firm.settings.set(setting::serialDevice, "file:" + firm.folder.filePath("none/com%1"));
    try {
        print(dinner());
        FAIL() << "printed";
    } catch (const Refusal& refusal) {
        EXPECT_EQ(refusal.kind, BoxKind::stop);
        EXPECT_TRUE(refusal.message().startsWith("發票機無法列印")) << refusal.message().toStdString();
    }
    // The printer is tried before the order is stored, so a failed opening leaves the table free
    // and nothing kept.
    EXPECT_EQ(stored(), before);
#ifndef Q_OS_WIN
    // A printer that opens but takes nothing: the order stands, as 送單 would have kept it, and shows no light.
    firm.settings.set(setting::serialDevice, QString("raw:/dev/full"));
    EXPECT_THAT(refusalOf([&] { print(dinner()); }).toStdString(), testing::HasSubstr("無法寫入"));
    EXPECT_EQ(table(1)[qktable::nowcond], "用餐中");
    // The light is set after the ticket has gone out, so here the table is in use without it.
    EXPECT_EQ(table(1)[qktable::prncond], 0);
#endif
}

TEST_F(TableTickets, ALiteTablesPrintOnlyPrintsAndAMergedGroupTakesTheLight) {
    // The same call on a lite table still prints and keeps the order with its amount.
    TableOrders(firm.session, {.area = "L", .table = "3", .key = 3, .lite = true, .opened = "12:00"})
        .print(dinner(), 2, 160, {.port = 1, .machineType = 1}, when);
    EXPECT_TRUE(big5::decode(ticket()).contains("桌號:3 區域:L"));
    EXPECT_EQ(lite()[qktable::tamo3], 160);
    // The mark is one column for the whole row of the area, not one for each table, and it stays
    // off.
    EXPECT_EQ(lite()[qktable::prncond], 0);

    // Table 10 joined table 1: what the main table shows once its screen closes, the member shows too.
    transacted(firm.store, [&] {
        firm.store.update(qktable::table, {{qktable::tablebind, 1}}, qktable::pkno == 1);
        firm.store.update(qktable::table, {{qktable::tablebind, 1}, {qktable::btableno, "1"}}, qktable::pkno == 10);
    });
    print(dinner());
    // Closing the main table's screen is the step that passes its light on to the members; the
    // print itself marks table 1.
    TableService(firm.session, "A", [] { return QDateTime(QDate(2026, 12, 29), QTime(13, 0)); }).closed(1);
    EXPECT_EQ(table(10)[qktable::prncond], 1);
    EXPECT_EQ(table(2)[qktable::prncond], 0);
}

/// The map of area A, tables 1 and 2 side by side, and the ordering screen over a menu of one goods.
struct TableStories : ShopFrontStory {
    TableStories() {
        firm.settings.set(setting::defaultTaxType, 1);
        firm.settings.set(setting::tableOpeningVerified, false);
        // Puts the amount on the tile, which the stories read from there.
        firm.settings.set(setting::tableAmountAfterDiners, true);
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::listprice, 100}, {goods::quantity, 10}});
        firm.add(qkmenu::table, {{qkmenu::tsmno, "M1"}, {qkmenu::tsmname, "麵食"}});
        // The menu has three levels: the goods below name this entry by its key in kpkno, and both
        // name the menu by tsmno.
        firm.add(qkmmk::table, {{qkmmk::tsmno, "M1"}, {qkmmk::pkno, 1}, {qkmmk::line_no, 1}, {qkmmk::mkdname, "湯麵"}});
        firm.add(qkmmg::table, {{qkmmg::tsmno, "M1"},
                                {qkmmg::kpkno, 1},
                                {qkmmg::pkno, 1},
                                {qkmmg::line_no, 1},
                                {qkmmg::goodno, "G1"},
                                {qkmmg::goodname2, "牛肉麵"},
                                {qkmmg::listprice, 100}});
        addTwoTables(firm);
        firm.add(psusermark::table, {{psusermark::logno, "U1"}, {psusermark::salesno, "S1"}});
        firm.session.user.code = "U1";
    }
    Row table(int key) {
        return firm.store.firstOrBlank(from(qktable::table).where(qktable::areano == "A" && qktable::pkno == key));
    }
};

TEST_F(TableStories, GuestsOrderAtATableMoveWithTheirOrderAndPayThere) {
    // A story goes through the screens by name: the map opens the ordering screen, which goes on
    // to the checkout and the slip form, and closing them leads back to the map.
    clerk.open("tablemap", {.key = "A"}).click("Tablebtn1");
    ASSERT_EQ(clerk.formName(), "output4");
    EXPECT_EQ(clerk.text("tableno"), "1 (A)");
    EXPECT_EQ(clerk.text("savebtn"), "結帳");
    // Closed without sending, the screen changes nothing of the table.
    clerk.click("gbtn1").keys("{Esc}");
    ASSERT_EQ(clerk.formName(), "tablemap");
    EXPECT_FALSE(firm.store.any(from(toutp::table)));
    EXPECT_EQ(table(1)[qktable::nowcond], "");

    // Two touches give two lines of one bowl, not one line of two, as the column read further down
    // shows.
    clerk.click("Tablebtn1").click("gbtn1").click("gbtn1").fill("inpeople", "3");
    clerk.photograph("output4-table");
    clerk.click("sendbtn");
    ASSERT_EQ(clerk.formName(), "tablemap");
    // The map runs on the real clock here, so the time is read from the row and not written into
    // the test.
    const QString opened = table(1)[qktable::intime];
    EXPECT_EQ(clerk.text("Tablebtn1"), "1 " + opened + " 3人$200 用餐中");
    // Sending closes the screen, which lets go of the table just as Esc does.
    EXPECT_EQ(table(1)[qktable::opmark], 0);

    clerk.keys("{Alt+4}").click("Tablebtn1");
    // The order moves with its guests, so the ordering screen at table 2 finds the same lines,
    // diners and sum.
    clerk.expect("確定換桌至2?", Answer::yes).expect("換桌完成!").click("Tablebtn2");
    clerk.keys("{Alt+1}").click("Tablebtn2");
    ASSERT_EQ(clerk.formName(), "output4");
    EXPECT_THAT(clerk.column("goodname2"), ElementsAre("牛肉麵", "牛肉麵"));
    EXPECT_EQ(clerk.text("inpeople"), "3");
    EXPECT_EQ(clerk.text("stextbox3"), "200");

    clerk.click("savebtn");
    ASSERT_EQ(clerk.formName(), "tablepay");
    // The cash comes first, then Enter passes the empty card number, and F3 pays.
    clerk.keys("200{Enter}{Enter}{F3}");
    ASSERT_EQ(clerk.formName(), "output");
    // The slip names the table where the guests paid, not the one where they ordered.
    EXPECT_EQ(firm.store.value(outp::deskno, from(outp::table)), "2");
    EXPECT_EQ(firm.store.value(goods::quantity, from(goods::table)), 8);
    clerk.keys("{Esc}");
    ASSERT_EQ(clerk.formName(), "tablemap");
    // After payment the guests' time, number and amount stay on the tile. Only clearing the table,
    // below, takes them away.
    EXPECT_EQ(clerk.text("Tablebtn2"), "2 " + opened + " 3人$200 已結帳");
    clerk.photograph("tablemap-settled");

    clerk.keys("{Alt+2}").click("Tablebtn2").keys("{Alt+Y}");
    EXPECT_EQ(clerk.text("Tablebtn2"), "2 0人");
}

/// A bill of two bowls, 200, paid at the checkout of a table on either map, as it is typed there: in cash with its
/// change, by card, part by each, or in part, which leaves the table open with what is owed until the rest is paid.
TEST_F(TableStories, ATablesBillIsPaidInCashByCardOrBothAndAPartPaidBillStaysOpenUntilPaid) {
    makeLiteArea(firm.store, "L", 4, 90);
    struct Case {
        const char* map;
        const char* typed;     // into the checkout window, from its cash
        std::vector<int> paid; // cashpay, retcash, crdpay, moneypay
        const char* card;
        const char* shown; // on the table's tile
    };
    // The first Enter passes over the cash, then comes the card number. With no amount typed, the
    // card is charged all that is still owed.
    const char* card = "{Enter}4311222233334444{Enter}";
    // Of 500 in cash 300 goes back, so 200 is paid; 50 in cash and 100 by card pay 150 and leave
    // 50 owed. A bill paid in full reads as settled on the full map but still as in use on the
    // lite one. The slip keeps the last four digits of the card.
    const Case cases[] = {
        {"tablemap", "500{Enter}{Enter}{F3}", {500, 300, 0, 200}, "", "$200 已結帳"},
        {"tablemap", card, {0, 0, 200, 200}, "4444", "$200 已結帳"},
        {"tablemap", "50{Enter}4311222233334444{Enter}", {50, 0, 150, 200}, "4444", "$200 已結帳"},
        {"tablemap", "50{Enter}4311222233334444{Enter}{Ctrl+A}100{Enter}", {50, 0, 100, 150}, "4444", "$50 用餐中"},
        {"tablemap", "120{Enter}{Enter}{F3}", {120, 0, 0, 120}, "", "$80 用餐中"},
        {"litetablemap", "500{Enter}{Enter}{F3}", {500, 300, 0, 200}, "", "$200 用餐中"},
        {"litetablemap", "50{Enter}4311222233334444{Enter}", {50, 0, 150, 200}, "4444", "$200 用餐中"},
        {"litetablemap", "120{Enter}{Enter}{F3}", {120, 0, 0, 120}, "", "$80 用餐中"},
    };
    const auto slip = [&] { return firm.store.fetch(from(outp::table)).filtered([](const Row&) { return true; }); };
    const auto paidOn = [](const Row& slip) {
        std::vector<int> paid;
        // The sequence has to match the numbers in the cases.
        for (const auto& column : {outp::cashpay, outp::retcash, outp::crdpay, outp::moneypay})
            paid.push_back(int(slip[column].toInt()));
        return paid;
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(each.map, each.typed).toStdString());
        clerk.open(each.map).click("Tablebtn1");
        ASSERT_EQ(clerk.formName(), "output4");
        EXPECT_EQ(clerk.text("fgetkey2"), "9999");
        clerk.click("gbtn1").click("gbtn1").fill("inpeople", "2").click("savebtn");
        ASSERT_EQ(clerk.formName(), "tablepay");
        EXPECT_EQ(clerk.text("due"), "200");
        clerk.keys(each.typed);
        // Some of the typed entries already end in F3 and close the checkout. The key is sent
        // where the window is still open, so it never reaches the next form.
        if (clerk.formName() == "tablepay")
            clerk.keys("{F3}");
        ASSERT_EQ(clerk.formName(), "output");
        clerk.keys("{Esc}");
        const WorkTable slips = slip();
        // A bill paid in part is already a slip, and paying the rest must not make a second one.
        ASSERT_EQ(slips.size(), 1);
        const Row& bill = slips[0];
        EXPECT_EQ(paidOn(bill), each.paid);
        EXPECT_EQ(bill[outp::crdno], each.card);
        EXPECT_EQ(bill[outp::ctmno], "9999");
        // The payments booked add up to what was paid, which is the bill without the change.
        EXPECT_EQ(firm.store.fetch(from(cashtra::table)).sum(cashtra::tpay), each.paid[3]);
        EXPECT_THAT(clerk.text("Tablebtn1").toStdString(), testing::HasSubstr(each.shown));

        if (each.paid[3] < 200) {
            // The table opens on what is still owed, takes nothing more, and its checkout takes the rest.
            clerk.click("Tablebtn1");
            ASSERT_EQ(clerk.formName(), "output4");
            EXPECT_THAT(clerk.column("goodname2"), ElementsAre("牛肉麵", "牛肉麵"));
            // The goods on the slip are fixed once it is stored, so a touch brings a message with
            // what is owed, and no line is added.
            clerk.expect("本桌帳單尚欠").click("gbtn1");
            clerk.click("savebtn");
            ASSERT_EQ(clerk.formName(), "tablepay");
            EXPECT_EQ(clerk.text("unpaid"), QString::number(200 - each.paid[3]));
            // More than is owed is handed over on purpose: with 80 owed, 20 goes back, with 50
            // owed, 50.
            clerk.keys("100{Enter}{Enter}{F3}");
            ASSERT_EQ(clerk.formName(), "output");
            clerk.keys("{Esc}");
            const Row paid = slip()[0];
            EXPECT_EQ(paid[outp::moneypay], 200);
            // Both payments are added up on the same slip. After 120 and then 100 in cash with 20
            // returned, this gives 220 - 20 = 200.
            EXPECT_EQ(paid[outp::cashpay] - paid[outp::retcash] + paid[outp::crdpay], 200);
            EXPECT_EQ(paid[outp::unpay], 0);
            // The two payments are booked separately and come to the whole bill.
            EXPECT_EQ(firm.store.fetch(from(cashtra::table)).sum(cashtra::tpay), 200);
            EXPECT_THAT(clerk.text("Tablebtn1").toStdString(),
                        testing::HasSubstr(QString(each.map) == "tablemap" ? "$200 已結帳" : "$200 用餐中"));
        }
        clerk.keys("{Esc}");
        // The next guests find the table free.
        transacted(firm.store, [&] {
            // What the sale wrote is removed, so that the next case finds one slip again and its
            // own payments alone.
            for (const TableDef* table : {&outp::table, &opitem::table, &cashin::table, &cashtra::table})
                firm.store.remove(*table, Condition());
            // The state is what makes a table of the full map free, the time in ttime1 what makes
            // the lite one free. Both are reset because the cases switch between the maps.
            firm.store.update(qktable::table, {{qktable::nowcond, ""}, {qktable::ttime1, ""}, {qktable::tamount, 0}},
                              Condition());
        });
    }
}

/// A card is charged no more than is owed, and only with its number; closed without a payment, the checkout leaves
/// the order standing at the table and nothing sold.
TEST_F(TableStories, ACheckoutRefusedOrCancelledLeavesTheTableAsItWas) {
    // The order is sent first, so there is something standing that the cancelled checkout could
    // harm.
    clerk.open("tablemap", {.key = "A"}).click("Tablebtn1").click("gbtn1").click("sendbtn");
    clerk.click("Tablebtn1").click("savebtn");
    ASSERT_EQ(clerk.formName(), "tablepay");
    // A card amount without a number is refused, and the window stays open for the next try.
    clerk.fill("card", "100").expect("請輸入信用卡號").keys("{F3}");
    // The number is there now, but 150 is more than the 100 owed.
    clerk.fill("cardno", "4311222233334444").fill("card", "150").expect("刷卡金額不可大於未收金額 100").keys("{F3}");
    clerk.photograph("tablepay");
    ASSERT_EQ(clerk.formName(), "tablepay");
    // Esc leaves the checkout for the ordering screen, and a second one leads back to the map. No
    // slip may be stored on the way.
    clerk.keys("{Esc}");
    ASSERT_EQ(clerk.formName(), "output4");
    clerk.keys("{Esc}");
    EXPECT_FALSE(firm.store.any(from(outp::table)));
    EXPECT_TRUE(firm.store.any(from(toutp::table)));
    EXPECT_THAT(clerk.text("Tablebtn1").toStdString(), testing::HasSubstr("$100 用餐中"));
}

// A waiter may use the maps and the front desk but not the slip form: 結帳 is the screen's own work, and stores the
// sale once, without a word of what the slip form would have shown.
TEST_F(TableStories, AWaiterWhoMayNotOpenTheSlipFormChecksOutOnceAtEveryScreen) {
    makeLiteArea(firm.store, "L", 2, 90);
    firm.settings.set(setting::userRights, true);
    // Rights are looked up by cell: the slip form is given a cell, and the waiter is given no
    // rights there.
    clerk.forms().assignCell("output", {4, 1});
    firm.session.user.cellRights[{4, 1}] = Rights::none();
    // Each road has its name, the way to the ordering screen, and the form that must be in front
    // after the checkout.
    const std::vector<std::tuple<const char*, std::function<void()>, const char*>> roads{
        {"the map", [&] { clerk.open("tablemap", {.key = "A"}).click("Tablebtn1"); }, "tablemap"},
        {"the lite map", [&] { clerk.open("litetablemap").click("Tablebtn1"); }, "litetablemap"},
        {"the front desk", [&] { clerk.open("output4"); }, "output4"},
    };
    // The stock runs on over all three roads, so a sale stored twice or not at all would show in
    // the next ones too.
    int left = 10;
    for (const auto& [road, open, back] : roads) {
        SCOPED_TRACE(road);
        // Counted before the sale, since the slips of the earlier roads are still stored.
        const int slips = firm.store.count(from(outp::table));
        open();
        ASSERT_EQ(clerk.formName(), "output4");
        clerk.click("gbtn1").click("savebtn");
        // A table's bill is paid at its checkout first.
        if (clerk.formName() == "tablepay")
            clerk.keys("100{Enter}{Enter}{F3}");
        EXPECT_EQ(clerk.formName(), back);
        EXPECT_EQ(firm.store.count(from(outp::table)), slips + 1);
        EXPECT_EQ(firm.store.value(goods::quantity, from(goods::table)), --left);
        // At the front desk the screen stays open after a sale, so it has to come back without the
        // lines just sold.
        if (clerk.formName() == "output4") {
            EXPECT_THAT(clerk.column("goodname2"), IsEmpty()) << "the next sale starts empty";
        }
        clerk.keys("{Esc}");
    }
}

// A waiter who may not use the ordering screen is told so before the map asks who serves or takes the table.
TEST_F(TableStories, AWaiterWhoMayNotOrderIsToldSoBeforeTheTableIsTaken) {
    makeLiteArea(firm.store, "L", 2, 90);
    firm.settings.set(setting::userRights, true);
    // With this on, the map would ask who serves. The refusal is the one message expected, so it
    // has to come before that question.
    firm.settings.set(setting::tableOpeningVerified, true);
    // The ordering screen itself is closed to this waiter here, while the maps are still open.
    clerk.forms().assignCell("output4", {17, 125});
    firm.session.user.cellRights[{17, 125}] = Rights::none();
    for (const char* map : {"tablemap", "litetablemap"}) {
        SCOPED_TRACE(map);
        clerk.open(map, {.key = "A"}).expect("使用權限不足,不可使用此功能").click("Tablebtn1");
        ASSERT_EQ(clerk.formName(), map);
        clerk.keys("{Esc}");
    }
    // The mark was never set, so the table is not left held for a screen that did not open.
    EXPECT_EQ(table(1)[qktable::opmark], 0);
    EXPECT_FALSE(firm.store.any(from(toutp::table)));
}

// A promotion that names only its goods, saved before the menu, prices a table's bowl as it prices the till's, and
// goods withdrawn from sale are refused at a table of either map as at the till.
TEST_F(TableStories, ATablesGoodsArePromotedAndWithdrawnAsTheTillsAtEitherMap) {
    firm.settings.set(setting::orderingTimedPromotions, true);
    firm.settings.set(setting::touchTimedPromotions, true);
    firm.add(goods::table, {{goods::goodno, "G2"}, {goods::listprice, 50}, {goods::quantity, 10}});
    firm.add(qkmmg::table, {{qkmmg::tsmno, "M1"},
                            {qkmmg::kpkno, 1},
                            {qkmmg::pkno, 2},
                            {qkmmg::line_no, 2},
                            {qkmmg::goodno, "G2"},
                            {qkmmg::goodname2, "紅茶"},
                            {qkmmg::listprice, 50}});
    // No begin hour is given, and the end is 23:59, so the price of 80 holds all day. The wide
    // span of dates takes in whatever day the test runs on.
    firm.add(promotion1::table, {{promotion1::promno, "P1"},
                                 {promotion1::goodno, "G1"},
                                 {promotion1::promprice, 80},
                                 {promotion1::begdate, Date(2000, 1, 1)},
                                 {promotion1::enddate, Date(2099, 12, 31)},
                                 {promotion1::endhour, 23},
                                 {promotion1::endmin, 59}});
    // Withdrawn over the same wide span, though it is still on the menu and in stock.
    firm.add(
        endsales::table,
        {{endsales::goodno, "G2"}, {endsales::besdate, Date(2000, 1, 1)}, {endsales::eesdate, Date(2099, 12, 31)}});
    // Built from the refusal's own text with the dates in the session's format, so it matches what
    // the clerk is shown.
    const QString withdrawn = QString(refusals::withdrawnFromSale)
                                  .arg(firm.session.format(Date(2000, 1, 1)), firm.session.format(Date(2099, 12, 31)));
    transacted(firm.store, [&] { makeLiteArea(firm.store, "L", 2, 90); });

    const auto orderAtTable = [&](const QString& map, const Arguments& arguments) {
        SCOPED_TRACE(map.toStdString());
        clerk.open(map, arguments).click("Tablebtn1");
        ASSERT_EQ(clerk.formName(), "output4");
        // The message is expected at the second touch; the first takes the G1 without a word.
        clerk.click("gbtn1").expect(withdrawn).click("gbtn2");
        EXPECT_THAT(clerk.column("goodname2"), ElementsAre("牛肉麵"));
        // The promotion's price and not the 100 that the menu and the goods both carry.
        EXPECT_THAT(clerk.column("saleprice"), ElementsAre("80.00"));
        // Closed without sending, so no order is left standing when the next map is opened.
        clerk.keys("{Esc}");
        EXPECT_EQ(clerk.formName(), map);
        clerk.keys("{Esc}");
    };
    orderAtTable("tablemap", {.key = "A"});
    orderAtTable("litetablemap", {});

    // These rows and the setting serve the till screen, which is opened after both maps are done.
    firm.add(sales::table, {{sales::salesno, "U1"}});
    firm.add(goods::table, {{goods::goodno, "Z"}});
    firm.settings.set(setting::cashierDiscountGoods, "Z");
    // The same two goods typed at the till have to give the same refusal and the same price as at
    // the tables.
    clerk.open("output3").keys("G1{Enter}").expect(withdrawn).keys("G2{Enter}");
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("80.00"));
}

TEST_F(TableStories, APrintedTableGoesBackToTheMapWithItsLightOn) {
    firm.settings.set(setting::serialDevice, "file:" + firm.folder.filePath("com%1"));
    clerk.open("tablemap", {.key = "A"}).click("Tablebtn1").click("gbtn1").fill("inpeople", "2");
    // Printing sends the order as well: the screen closes by itself, and the tile shows the guests
    // and their amount without a touch on the send button.
    clerk.click("prnbtn");
    ASSERT_EQ(clerk.formName(), "tablemap");
    EXPECT_TRUE(big5::decode(contentOf(firm.folder.filePath("com1"))).contains("牛肉麵"));
    EXPECT_EQ(table(1)[qktable::prncond], 1);
    EXPECT_THAT(clerk.text("Tablebtn1").toStdString(), testing::HasSubstr("2人$100 用餐中"));
    clerk.photograph("tablemap-printed");
}

TEST_F(TableStories, WhereTheShopFrontIsOnTheServerTheMapAndItsOrdersAreTheServers) {
    NEEDS_TEST_SERVER();
    // The rows of these tables go over to the server and are removed from the firm's own store, so
    // a screen that read the wrong store would find no table and no goods.
    const std::vector<const TableDef*> moved{&goods::table,   &qkmenu::table, &qkmmk::table,     &qkmmg::table,
                                             &qktable::table, &qkarea::table, &psusermark::table};
    std::vector<const TableDef*> tables = moved;
    // A sale takes its shift from the server's shifts.
    tables.insert(tables.end(), {&ctm::table, &toutp::table, &topitem::table, &possch::table, &endsales::table});
    Store& server = giveServer(firm, tables);
    for (const TableDef* table : moved) {
        // Rows are copied before the local table is emptied, one transaction on either store.
        for (const Row& row : firm.store.fetch(from(*table)))
            transacted(server, [&] { server.insert(*table, row); });
        transacted(firm.store, [&] { firm.store.remove(*table, Condition()); });
    }
    // The server knows the clerk by the login.
    transacted(server, [&] {
        server.update(psusermark::table, {{psusermark::logno, firm.session.user.code}}, Condition());
    });
    // Switched on after the rows are in place and before the map is opened.
    firm.settings.set(setting::shopFrontOnServer, true);

    clerk.open("tablemap", {.key = "A"}).click("Tablebtn1");
    ASSERT_EQ(clerk.formName(), "output4");
    // The hold on the table is set on the server, where other terminals would look for it.
    EXPECT_EQ(server.value(qktable::opmark, from(qktable::table).where(qktable::pkno == 1)), 1);
    clerk.click("gbtn1").click("sendbtn");
    ASSERT_EQ(clerk.formName(), "tablemap");
    EXPECT_EQ(server.value(toutp::deskno, from(toutp::table)), "1");
    EXPECT_EQ(server.value(qktable::tamount, from(qktable::table).where(qktable::pkno == 1)), 100);
    // The order must not also be written to the firm's own store.
    EXPECT_FALSE(firm.store.any(from(toutp::table)));
    EXPECT_THAT(clerk.text("Tablebtn1").toStdString(), testing::HasSubstr("$100 用餐中"));
}

} // namespace
} // namespace qnvex::salesdocs::touch_tables
