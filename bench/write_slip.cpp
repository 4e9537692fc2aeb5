/*
 * Writes a slip's header and its ten lines in each iteration, on one side through two cursors and
 * on the other through bare SQLite statements, and measures the first against the second. Each
 * side makes Books of its own, so neither meets the other's rows and both can number their slips
 * from 1. Each slip is one transaction on either side, so both pay for one commit per slip.
 */
#include "firms.h"
#include "measure.h"

#include "platform/store/cursor.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"

#include <QTemporaryDir>

namespace qnvex::bench {
namespace {

constexpr int linesPerSlip = 10;

/// Both sides get a new file with the same durability.
struct Books {
    // Declared before the store, which is created inside it and, as members go in reverse order,
    // is gone before the folder is removed.
    QTemporaryDir folder;
    Store store = Store::create(folder.filePath("qnvex.sqlite"));

    Books() {
        store.createTable(outp::table);
        store.createTable(opitem::table);
    }
};

void throughCursors(benchmark::State& state) {
    Books books;
    Cursor header(books.store, from(outp::table));
    Cursor lines(books.store, from(opitem::table));
    const Date day(2024, 3, 5);
    for (int number = 0; auto _ : state) {
        header.clear();
        lines.clear();
        Row& slip = header.append();
        slip.set(outp::tradeno, ++number).set(outp::ctmno, "大同").set(outp::tradedate, day);
        slip.set(outp::tamount, 375.5_d);
        for (int line = 1; line <= linesPerSlip; ++line) {
            // The line takes its number, customer and date from the slip, so these must be set on
            // the header first.
            Row& item = lines.append().copyFrom(slip, {opitem::tradeno, opitem::ctmno, opitem::tradedate});
            item.set(opitem::pkno, line).set(opitem::goodno, "螺絲").set(opitem::saleprice, 12.5_d);
        }
        Transaction transaction(books.store);
        header.writeBack();
        lines.writeBack();
        transaction.commit();
    }
}

void throughBareStatements(benchmark::State& state) {
    Books books;
    const BareFile file(books.store, books.folder.filePath("qnvex.sqlite"));
    const Bare begin(file, "BEGIN IMMEDIATE"), commit(file, "COMMIT");
    const Bare header(file, "INSERT INTO outp (tradeno, ctmno, tradedate, tamount) "
                            "VALUES (?, '大同', '2024-03-05', 375.5)");
    const Bare item(file, "INSERT INTO opitem (tradeno, ctmno, tradedate, pkno, goodno, saleprice) "
                          "VALUES (?, '大同', '2024-03-05', ?, '螺絲', 12.5)");
    for (int number = 0; auto _ : state) {
        begin.run();
        header.run({++number});
        for (int line = 1; line <= linesPerSlip; ++line)
            item.run({number, line});
        commit.run();
    }
}

const Measure measure("write a header and 10 lines through cursors against bare statements", 2, throughCursors,
                      throughBareStatements);

} // namespace
} // namespace qnvex::bench
