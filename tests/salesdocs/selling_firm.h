/*
 * Builds a small trading firm in the fixture's constructor, so that each test begins with the same
 * customers, goods, stock and half-shipped order. A test usually calls start(), types lines into
 * the "output" form through the clerk, and calls saveNew(). It then reads the tables back through
 * slip(), onLines(), figures(), stockOf(), creditUsedBy() and shipped(). Those helpers query the
 * store and not the form, so they show only what was saved. The clerk, the settings and the store
 * all work on the one firm, so a setting changed in a test acts on the forms that the clerk opens.
 */
#pragma once

// A firm that sells: a salesman, two customers, goods in two warehouses, an order still open, and a clerk at the
// sales slip, with what a test reads back of the slip, its lines, the stock and the order.

#include "core/settings/import.h"
#include "masterdata/forms.h"
#include "platform/values/big5.h"
#include "salesdocs/forms.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/salc.h"
#include "schema/tables/sales.h"
#include "schema/tables/sitem.h"
#include "schema/tables/stock.h"
#include "support/clerk.h"
#include "trade/forms.h"

#include <gmock/gmock.h>

namespace qnvex {

using testing::ElementsAre;

struct Selling : testing::Test {
    Selling() {
        firm.add(sales::table, {{sales::salesno, "A1"}, {sales::salesname, "王小明"}, {sales::comrate, 10}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"},
                              {ctm::ctmname, "永和水電工程行"},
                              {ctm::addresss, "新北市永和區中正路 1 號"},
                              {ctm::addresss2, "工地"},
                              {ctm::tel1, "02-29201234"},
                              {ctm::salesno, "A1"},
                              {ctm::paytype, 1},
                              {ctm::payday, 7},
                              {ctm::credit, 5000},
                              {ctm::discrate, 90}});
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::credit, 1000}});
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "不鏽鋼水龍頭"},
                                {goods::unit, "個"},
                                {goods::listprice, 100},
                                {goods::gbarcode, "471001"},
                                {goods::kindno, "K1"},
                                {goods::quantity, 100}});
        firm.add(goods::table,
                 {{goods::goodno, "G2"}, {goods::goodname, "止水帶"}, {goods::listprice, 20}, {goods::quantity, 100}});
        firm.add(goods::table, {{goods::goodno, "OFF"}, {goods::goodname, "折讓"}});
        // Two warehouses with 50 each make up the 100 that G1 and G2 carry in the goods table. OFF
        // gets no stock rows here. The bgoods rows name no lot, which makes them the unnamed lot
        // that stockOf() reads.
        for (const char* warehouse : {"W1", "W2"}) {
            firm.add(stock::table, {{stock::stno, warehouse}});
            for (const char* code : {"G1", "G2"}) {
                firm.add(dgoods::table, {{dgoods::stno, warehouse}, {dgoods::goodno, code}, {dgoods::quantity, 50}});
                firm.add(bgoods::table, {{bgoods::stno, warehouse}, {bgoods::goodno, code}, {bgoods::quantity, 50}});
            }
        }
        firm.add(
            salc::table,
            {{salc::salcno, "S1"}, {salc::ctmno, "C1"}, {salc::curtype, "NTD"}, {salc::exrate, 1}, {salc::taxmark, 1}});
        // Of 10 ordered 4 have gone out, so 6 are still open. The order's price of 15 differs from
        // G2's list price of 20, which lets a test tell which of the two a slip took.
        firm.add(sitem::table, {{sitem::salcno, "S1"},
                                {sitem::ctmno, "C1"},
                                {sitem::goodno, "G2"},
                                {sitem::tradeqty, 10},
                                {sitem::shipqty, 4},
                                {sitem::saleprice, 15},
                                {sitem::curtype, "NTD"}});
    }

    // Static, because the clerk below takes it as a plain function.
    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    /// A new slip for C1 from W1, with the cursor in its first line.
    Clerk& start(const Rights& rights = {}) {
        return clerk.open("output", {}, rights).keys("{Alt+A}{Enter}C1{Enter}W1{Enter}");
    }
    // The clerk must know the question and its answer before F3 raises it, so expect() comes ahead
    // of the keys.
    Clerk& saveNew() { return clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}"); }

    // One index picks the same line field in three parallel settings: where it starts, how long it
    // is, and that it is chosen. It has to be a valid index in all three.
    void importFrom(int lineField, int start, int length) {
        settings.set(setting::importLineStarts[lineField], start);
        settings.set(setting::importLineLengths[lineField], length);
        settings.set(setting::importLineChosen[lineField], true);
    }
    // The file lands in the firm's own folder, encoded as Big5, and is flushed and closed when the
    // QFile goes out of scope. ASSERT_TRUE needs a function that returns void, and on failure it
    // leaves this helper alone, not the calling test.
    void writeFile(const QString& name, const QString& text) {
        QFile file(firm.folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(big5::encode(text));
    }

    // Needs a saved slip, since the result is dereferenced unchecked. The query has no order, so
    // call it while there is just one.
    Row slip() { return *store.first(from(outp::table)); }
    Decimal creditUsedBy(const char* code) {
        return store.value(ctm::usecredit, from(ctm::table).where(ctm::ctmno == code));
    }
    // Reads without a filter, which suits the single order line seeded above. It starts at 4.
    Decimal shipped() { return store.value(sitem::shipqty, from(sitem::table)); }
    /// In all, in the warehouse, and in its unnamed lot.
    std::vector<Decimal> stockOf(const char* code, const char* warehouse) {
        // G1 in W1 starts as 100, 50, 50. The last query names no lot, so it means the unnamed lot
        // as long as that is the one lot row for the goods in the warehouse.
        return {store.value(goods::quantity, from(goods::table).where(goods::goodno == code)),
                store.value(dgoods::quantity,
                            from(dgoods::table).where(dgoods::goodno == code && dgoods::stno == warehouse)),
                store.value(bgoods::quantity,
                            from(bgoods::table).where(bgoods::goodno == code && bgoods::stno == warehouse))};
    }
    std::vector<Decimal> figures(const std::vector<Column<Decimal>>& columns) {
        std::vector<Decimal> values;
        // The slip is read once, when the lambda is made, so the figures all come from the same
        // row, in the order of the columns asked for.
        std::ranges::transform(columns, std::back_inserter(values),
                               [row = slip()](const auto& column) { return row[column]; });
        return values;
    }
    // Values come in line order but are not filtered by slip, so a second slip's lines would mix
    // in.
    std::vector<Decimal> onLines(const Column<Decimal>& column) {
        std::vector<Decimal> values;
        for (const Row& line : store.fetch(from(opitem::table).orderBy({opitem::line_no})))
            values.push_back(line[column]);
        return values;
    }

    // The firm must stay the first member: the two references bind to its parts and the clerk is
    // built on it. Members are destroyed in reverse, so the clerk goes before the firm it uses.
    TestFirm firm;
    Settings& settings = firm.settings;
    Store& store = firm.store;
    Clerk clerk{firm, registerForms};
};

} // namespace qnvex
