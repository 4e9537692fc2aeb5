/*
 * Keeps the state of a lite area's tables and carries out what a touch on the map asks for. An
 * area is spread over two records: qkarea holds the number of tables, and one qktable row holds
 * the minutes and, in numbered columns, the time, diners, amount and colour of the tables. A table
 * counts as occupied while its ttime is not blank, and the checks and conditional updates here
 * rest on that. tap() gathers picks that clearPicked() later works through, while serveLiteTable()
 * fills a table's columns from outside the map.
 */
#include "salesdocs/touch_tables/lite_tables.h"

#include "core/session/refusal.h"
#include "salesdocs/refusals.h"
#include "schema/tables/qkarea.h"
#include "schema/tables/qktable.h"
#include "schema/tables/toutp.h"

namespace qnvex::salesdocs::touch_tables {

namespace {

// The column of one table, such as ttime7 for the stem ttime and table 7.
const ColumnDef& cell(const char* stem, int table) {
    return qktable::table.numbered(stem, table);
}

// The values that make a table free again, shared by clearing and moving. The colour is not among
// them, so a table keeps it from one party to the next.
std::vector<Selected> freed(int table) {
    return {{cell("ttime", table), QString()}, {cell("tmqty", table), 0}, {cell("tamo", table), Decimal(0)}};
}

void refuseCount(int tables) {
    if (tables < 1 || tables > mostLiteTables)
        throw Refusal(QString("桌數請輸入1到%1").arg(mostLiteTables), BoxKind::stop);
}

} // namespace

QStringList liteAreas(Store& store) {
    QStringList areas;
    // Codes are trimmed before they are compared, so an area with several such rows is listed
    // once; rows with a blank code are skipped.
    for (const Row& row : store.fetch(from(qktable::table).where(qktable::pkno == 0).orderBy({qktable::areano})))
        if (const QString area = row[qktable::areano].trimmed(); !area.isEmpty() && !areas.contains(area))
            areas << area;
    return areas;
}

void makeLiteArea(Store& store, const QString& area, int tables, const Decimal& minutes) {
    const QString code = area.trimmed();
    if (code.isEmpty())
        throw Refusal("區域代號不可空白", BoxKind::stop);
    refuseCount(tables);
    Transaction transaction(store);
    // Either record is enough to refuse the code. The test shares a transaction with both inserts,
    // so that an area is not left with one record and without the other.
    if (store.any(from(qkarea::table).where(qkarea::areano == code)) ||
        store.any(from(qktable::table).where(qktable::areano == code)))
        throw Refusal("此區域已存在", BoxKind::stop);
    store.insert(qkarea::table, Row(qkarea::table).set(qkarea::areano, code).set(qkarea::imaxno, tables));
    store.insert(qktable::table, Row(qktable::table).set(qktable::areano, code).set(qktable::usetime, minutes));
    transaction.commit();
}

LiteTables::LiteTables(Session& session, QString area, Clock clock)
    : session_(session), area_(std::move(area).trimmed()), clock_(std::move(clock)) {}

std::optional<Row> LiteTables::area() {
    return session_.store.first(from(qktable::table).where(qktable::areano == area_));
}

int LiteTables::count() {
    const int tables = session_.store.value(qkarea::imaxno, from(qkarea::table).where(qkarea::areano == area_));
    // A stored count outside the range is cut to it: a negative one gives 0, one above the limit
    // gives the limit.
    return std::clamp(tables, 0, mostLiteTables);
}

void LiteTables::storeLayout(int tables, const Decimal& minutes, int table, int colour) {
    refuseCount(tables);
    Transaction transaction(session_.store);
    const auto row = area();
    if (!row)
        throw Refusal("此區域已不存在", BoxKind::stop);
    // Tables about to vanish must be free, or their guests would have no tile. Going from 10
    // tables to 6 with table 8 occupied, the loop passes 7, stops at 8 and refuses, naming 8 as
    // the least count.
    for (int above = tables + 1; above <= mostLiteTables; ++above)
        if (!row->value(cell("ttime", above).name).toText().trimmed().isEmpty())
            throw Refusal(QString("第%1桌用餐中,桌數不可少於%1").arg(above), BoxKind::stop);
    std::vector<Selected> values{{qktable::usetime, minutes}};
    if (table > 0)
        values.push_back({cell("tabcolor", table), colour});
    session_.store.update(qktable::table, values, qktable::areano == area_);
    // An update that touches no row means the area has no qkarea record yet, so one is added with
    // the count.
    if (session_.store.update(qkarea::table, {{qkarea::imaxno, tables}}, qkarea::areano == area_) == 0)
        session_.store.insert(qkarea::table, Row(qkarea::table).set(qkarea::areano, area_).set(qkarea::imaxno, tables));
    transaction.commit();
}

std::optional<TileLook> LiteTables::look(int table) {
    // The row is fetched on each call and not kept, so a redraw shows what has been stored since.
    // Without a row there is no look, and the map draws no tile.
    const auto row = area();
    if (!row)
        return std::nullopt;
    return liteLookOf(*row, table, session_.decimals().amount, clock_());
}

After LiteTables::tap(MapChoice& map, int table, const QString& number) {
    try {
        switch (Command(map.command)) {
        case Command::order: {
            map.moveSource = 0;
            After after;
            after.restartsTimer = false; // until the ordering screen closes
            after.opening = Opening{.table = number.trimmed(),
                                    .key = table,
                                    .time = clock_().toString("HH:mm"),
                                    .area = area_,
                                    .salesperson = session_.user.code,
                                    .lite = true};
            return after;
        }
        case Command::clear: {
            // A second touch on a picked table is refused, not taken as undoing the pick.
            if (map.picked.contains(table))
                throw Refusal(refusals::tableChosen, BoxKind::stop);
            map.picked << table;
            // Kept for clearPicked(), which looks for standing orders by this number, while
            // map.picked holds the table's place in the columns.
            numbers_[table] = number.trimmed();
            After after;
            after.restartsTimer = false;
            after.marks.emplace_back(table, Mark::chosen);
            return after;
        }
        case Command::move:
            return move(map, table, number.trimmed());
        default:
            return After{};
        }
    } catch (const Refusal& refusal) {
        // A refusal is shown with its own kind of box, other errors as a stop. Both end here, so
        // the caller gets a plain After and no exception.
        session_.prompter.show({refusal.kind, refusal.message()});
    } catch (const Error& error) {
        session_.prompter.stop(error.message());
    }
    return After{};
}

After LiteTables::move(MapChoice& map, int table, const QString& number) {
    // The lite map keeps its tables in the area's one row, a table's time, diners and amount in its numbered columns.
    struct Columns : MovingTables {
        explicit Columns(LiteTables& tables) : tables(tables) {}
        std::optional<QString> cannotLeave(int) override { return std::nullopt; }
        std::optional<QString> cannotTake(int target) override {
            const auto row = tables.area();
            if (row && !row->value(cell("ttime", target).name).toText().trimmed().isEmpty())
                return refusals::targetNotFree;
            return std::nullopt;
        }
        bool take(int source, int target) override {
            const auto now = tables.area();
            if (!now)
                return true; // the order moves all the same
            Store& store = tables.session_.store;
            const Condition inArea = qktable::areano == tables.area_;
            // The target is tested again inside the update itself, since it may have been occupied
            // after cannotTake() looked. No row changed then means the table was lost, and the
            // source is left untouched.
            if (store.update(qktable::table,
                             {{cell("ttime", target), now->value(cell("ttime", source).name)},
                              {cell("tmqty", target), now->value(cell("tmqty", source).name)},
                              {cell("tamo", target), now->value(cell("tamo", source).name)}},
                             inArea && Term(cell("ttime", target)) == QString()) == 0)
                return false;
            // Comes after the copy has succeeded; the values were read into now beforehand, so
            // emptying the source loses nothing.
            store.update(qktable::table, freed(source), inArea);
            return true;
        }
        LiteTables& tables;
    } columns(*this);
    return moveStandingOrder(session_, map, table, number, columns);
}

After LiteTables::clearPicked(MapChoice& map) {
    QList<int> clearing;
    try {
        // Read under the write lock, so that no order is kept at a table between the test and the clearing.
        Transaction transaction(session_.store);
        // Tables with a standing order are passed over, not treated as an error. With 3, 5 and 8
        // picked and an order at 5, clearing ends up as 3 and 8.
        for (int table : map.picked)
            if (!session_.store.any(standingAt(numbers_[table]))) {
                session_.store.update(qktable::table, freed(table), qktable::areano == area_);
                clearing << table;
            }
        transaction.commit();
    } catch (const Error& error) {
        // The transaction has gone out of scope by now, so the message does not wait on the user
        // with the write lock held. The picks stay in map.
        session_.prompter.stop(error.message());
        return After{};
    }
    return afterClearing(map, clearing, session_.prompter);
}

void serveLiteTable(Store& store, const QString& area, int table, const Serving& serving) {
    // Checked before cell() is used, so a number beyond the numbered columns ends in a clear
    // message.
    if (!qktable::table.column("ttime" + QString::number(table)))
        throw Error(QString("簡易桌位圖沒有第%1桌").arg(table));
    const Condition inArea = qktable::areano == area.trimmed();
    Transaction transaction(store);
    // The time is written just while the table is free, so serving it again keeps the first time.
    // Diners and amount below are replaced on each call: 18:05 stays when a later serving brings
    // 18:40 and a higher amount.
    store.update(qktable::table, {{cell("ttime", table), serving.intime}},
                 inArea && Term(cell("ttime", table)) == QString());
    store.update(qktable::table, {{cell("tmqty", table), serving.diners}, {cell("tamo", table), serving.amount}},
                 inArea);
    transaction.commit();
}

} // namespace qnvex::salesdocs::touch_tables
