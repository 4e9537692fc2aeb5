/*
 * Gives the store's tests two small tables and the means to fill and read them. withTables creates
 * both in a store, BothStores runs a test against memory or a server database, fill writes rows by
 * column position, and listed turns one column into a string to compare.
 */
#pragma once

// A header table and a line table, declared as the schema compiler would.

#include "platform/store/cursor.h"
#include "support/printers.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::sample {

namespace slip {
inline constexpr Column<QString> no{{"slip", "no", Kind::text, 10}};
inline constexpr Column<QString> name{{"slip", "name", Kind::text, 8}};
inline constexpr Column<QString> group{{"slip", "group", Kind::text, 6}};
inline constexpr Column<Date> day{{"slip", "day", Kind::date}};
// The width counts the point and the sign: 999999999 fits, but below zero the range ends at
// -99999999.
inline constexpr Column<Decimal> amount{{"slip", "amount", Kind::number, 14, 4}};
inline constexpr Column<DateTime> stamp{{"slip", "stamp", Kind::dateTime}};
inline constexpr Column<bool> closed{{"slip", "closed", Kind::logical}};
inline constexpr Column<int> prints{{"slip", "prints", Kind::integer}};
inline constexpr Column<QString> rem{{"slip", "rem", Kind::memo, 0, 0, true}};
// Lists given to fill follow this order, so a column inserted in the middle shifts their values.
inline constexpr ColumnDef columns[] = {no, name, group, day, amount, stamp, closed, prints, rem};
inline constexpr Name byNo[] = {"no"};
inline constexpr Name byDay[] = {"day", "name"};
// Tests count on a repeated no being refused as a duplicate, while rows may share day and name.
inline constexpr TagDef tags[] = {{"slipn", byNo}, {"slipd", byDay}, {"slipk", byNo, true}};
inline constexpr TableDef table{"main_db", "slip", columns, tags};
} // namespace slip

namespace line {
inline constexpr Column<QString> no{{"line", "no", Kind::text, 10}};
inline constexpr Column<QString> item{{"line", "item", Kind::text, 20}};
inline constexpr Column<Decimal> qty{{"line", "qty", Kind::number, 13, 3}};
inline constexpr Column<Decimal> price{{"line", "price", Kind::number, 16, 4}};
inline constexpr ColumnDef columns[] = {no, item, qty, price};
inline constexpr Name byItem[] = {"no", "item"};
inline constexpr TagDef tags[] = {{"linen", byItem}};
inline constexpr TableDef table{"line_db", "line", columns, tags};
} // namespace line

inline Store withTables(Store store = Store::inMemory()) {
    store.createTable(slip::table);
    store.createTable(line::table);
    return store;
}

/// The two tables in either store. A fixture fills them in prepare().
struct BothStores : testing::TestWithParam<Engine> {
    Store store = Store::inMemory();

    bool onServer() const { return GetParam() == Engine::server; }
    virtual void prepare() = 0;
    // Final, so that no fixture can change the order: the tables exist before prepare() runs.
    void SetUp() final {
        if (onServer()) {
            NEEDS_TEST_SERVER();
            store = Store(std::make_unique<OdbcConnection>(newTestDatabase()));
        }
        store = withTables(std::move(store));
        prepare();
    }
};

/// Each list holds the values of the table's first columns.
inline void fill(Store& store, const TableDef& table, const std::vector<std::vector<Value>>& rows) {
    transacted(store, [&] {
        for (const auto& values : rows) {
            Row row(table);
            // A shorter list leaves the remaining columns as Row made them: {"4", "C"} reads back
            // an amount of 0.
            for (int index = 0; const Value& value : values)
                row.setAt(index++, value);
            store.insert(table, row);
        }
    });
}

/// One column of some rows, with blanks between.
QString listed(const auto& rows, const ColumnDef& column) {
    QStringList texts;
    for (const Row& row : rows)
        texts << row.value(column.name).toText();
    // An empty text still takes its place, so "gB", "", "x" gives two blanks between gB and x; no
    // rows give an empty string.
    return texts.join(u' ');
}

// Matches a callable, not a value, so the failing call goes in a lambda; only the reason is
// compared, not the message.
inline auto failsAs(StoreError::Reason reason) {
    return testing::Throws<StoreError>(testing::Field(&StoreError::reason, reason));
}

} // namespace qnvex::sample
