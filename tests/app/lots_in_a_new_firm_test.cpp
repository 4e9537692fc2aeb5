// A firm at factory settings, lots on as shipped, whose clerk types the lines as the forms take them: most without a
// lot. Each kind of document that moves stock keeps the lots adding up to the warehouses.

#include "purchasing/slips/rules.h"
#include "salesdocs/slip_rules/rules.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/sgitem.h"
#include "schema/tables/sgoods.h"
#include "schema/tables/stock.h"
#include "schema/tables/sup.h"
#include "schema/tables/tran.h"
#include "schema/tables/tritem.h"
#include "stockdocs/lending/lending_form.h"
#include "stockdocs/stocktaking/stocktaking.h"
#include "support/refusal_of.h"
#include "support/test_firm.h"
#include "trade/kinds/kinds.h"
#include "trade/movements/movements.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

using Values = std::vector<std::pair<Name, Value>>;

// Gives each test two warehouses, three goods items, a customer and a supplier, with no stock at
// all. Being a TestFirm itself, it lets the helpers use the store and session directly, and the
// first receiving in a test creates the first lot.
struct LotsInANewFirm : testing::Test, TestFirm {
    LotsInANewFirm() {
        for (const char* warehouse : {"A", "B"})
            add(stock::table, {{stock::stno, warehouse}});
        for (const char* code : {"G00001", "G00002", "G00003"})
            add(goods::table, {{goods::goodno, code}});
        add(ctm::table, {{ctm::ctmno, "C1"}});
        add(sup::table, {{sup::supno, "S1"}});
    }

    /// Saves a document of one line, and gives its refusal, or "not refused".
    QString enter(const trade::DocumentKind& kind, const Values& header, const Values& line) {
        // Copies the header before dating it, because several steps share one set of header
        // values. The date goes in under the kind's own date field, so one helper serves kinds
        // whose headers differ.
        Values dated = header;
        dated.emplace_back(kind.date.name, Date(2025, 3, 10));
        // Saves inside the helper, so a refusal comes back as text to compare and the test goes on
        // to its next step.
        return refusalOf([&] {
            trade::save(session, kind, {rowOf(*kind.table, dated), {rowOf(*kind.lines.table, line)}});
        });
    }

    /// Each goods item's lots in each warehouse, and the warehouse, as "goods warehouse: lot stock / warehouse stock".
    QStringList lotsAgainstWarehouses() {
        // Keeps lot stock in the first half of the pair and warehouse stock in the second. The map
        // orders places by goods and then warehouse, which gives the lines a fixed order. A place
        // found in only one of the two tables still gets a line, so a missing lot or warehouse row
        // shows as a difference.
        std::map<std::pair<QString, QString>, std::pair<Decimal, Decimal>> stock;
        // Adds up all the lots of a place, including the row with an empty lot number that holds
        // stock without a lot.
        for (const Row& row : store.fetch(from(bgoods::table)))
            stock[{row[bgoods::goodno], row[bgoods::stno]}].first += row[bgoods::quantity];
        for (const Row& row : store.fetch(from(dgoods::table)))
            stock[{row[dgoods::goodno], row[dgoods::stno]}].second += row[dgoods::quantity];
        QStringList lines;
        for (const auto& [place, quantities] : stock)
            lines << QString("%1 %2: %3 / %4")
                         .arg(place.first, place.second, quantities.first.toString(), quantities.second.toString());
        return lines;
    }

    /// What the stock report shows of the goods in the warehouse.
    Decimal reported(const QString& goods, const QString& warehouse) {
        Transaction reading(store, Transaction::Mode::read);
        // Narrows the report to one place by giving the same goods and the same warehouse as both
        // ends of each range, so the first row is the one wanted.
        const WorkTable totals = trade::stockTotals(
            session, trade::MovementProfile::stockReport,
            {.fromGoods = goods, .toGoods = goods, .fromWarehouse = warehouse, .toWarehouse = warehouse});
        // A place without movements gives no row, and is read as a default Decimal.
        return totals.empty() ? Decimal() : totals[0][trade::moved::tradeqty];
    }

    // An empty lot asks for the stock that is held without a lot, not for the sum of the lots.
    Decimal inLot(const QString& goods, const QString& warehouse, const QString& lot) {
        return store.value(
            bgoods::quantity,
            from(bgoods::table).where(bgoods::goodno == goods && bgoods::stno == warehouse && bgoods::lotno == lot));
    }
    Decimal inWarehouse(const QString& goods, const QString& warehouse) {
        return store.value(dgoods::quantity,
                           from(dgoods::table).where(dgoods::goodno == goods && dgoods::stno == warehouse));
    }
};

// Takes one firm through a chain of documents in which each step starts from the stock that the
// steps before it left. Moving, adding or dropping a step changes the quantities that later steps
// and the closing checks expect.
TEST_F(LotsInANewFirm, EveryKindKeepsTheLotsAddingUpToTheWarehouse) {
    const QString noLot = "未輸入批號,庫存在批號";
    const trade::DocumentKind receiving = purchasing::receiving(), sale = salesdocs::salesSlip(),
                              transfer = trade::kinds::transfer(), lending = stockdocs::lending(),
                              returning = trade::kinds::lendingReturn(), count = stockdocs::stocktaking();
    // Serves the receiving, the sale, the lending and the return alike, so it carries both a
    // customer and a supplier.
    const Values atA{{"stno", "A"}, {"ctmno", "C1"}, {"supno", "S1"}, {"taxmark", 1}};
    struct Case {
        const char* what;
        // Refers to the kind without copying it, so the kinds declared above must outlive the list
        // of cases.
        const trade::DocumentKind& kind;
        Values header;
        Values line;
        /// Begins the refusal; empty where the document is saved.
        QString refusal;
    };
    // G00001 in A goes 100, 38 after the sale, 28 after the transfer, 23 after the lending and 25
    // after the first return. G00002 goes 170, 200, 102 after the sale from I00002, 100 after the
    // short count and 102 after the count over. G00003 goes to -4 by its sale, to 6 by its count
    // and to 4 by its transfer. The refused steps change none of these.
    const std::vector<Case> cases{
        {"receive", receiving, atA, {{"goodno", "G00001"}, {"tradeqty", 100}, {"saleprice", 12}}, ""},
        {"receive", receiving, atA, {{"goodno", "G00002"}, {"tradeqty", 170}, {"saleprice", 5}}, ""},
        {"receive again", receiving, atA, {{"goodno", "G00002"}, {"tradeqty", 30}, {"saleprice", 6}}, ""},
        {"sell from the only lot", sale, atA, {{"goodno", "G00001"}, {"tradeqty", 62}}, ""},
        {"sell from one of two lots",
         sale,
         atA,
         {{"goodno", "G00002"}, {"tradeqty", 98}},
         "第1行 貨品代號:G00002 庫別:A " + noLot + "I00002(170)、I00003(30),請在批號欄輸入其中一個批號"},
        {"sell from a lot that is not there",
         sale,
         atA,
         {{"goodno", "G00002"}, {"tradeqty", 98}, {"lotno", "I00009"}},
         "第1行 貨品代號:G00002 庫別:A 批號I00009沒有庫存,請在批號欄輸入其中一個批號"},
        {"sell from the lot named", sale, atA, {{"goodno", "G00002"}, {"tradeqty", 98}, {"lotno", "I00002"}}, ""},
        {"sell goods that were never received", sale, atA, {{"goodno", "G00003"}, {"tradeqty", 4}}, ""},
        {"count the warehouse, at its stock",
         count,
         {{"stno", "A"}},
         {{"goodno", "G00001"}, {"stno", "A"}, {"baseqty", 38}, {"factqty", 38}},
         ""},
        // The two missing leave the lot received first: I00002 holds 70 and I00003 30.
        {"count a warehouse of two lots short, without a lot",
         count,
         {{"stno", "A"}},
         {{"goodno", "G00002"}, {"stno", "A"}, {"baseqty", 102}, {"factqty", 100}},
         ""},
        {"count the lot over",
         count,
         {{"stno", "A"}},
         {{"goodno", "G00002"}, {"stno", "A"}, {"lotno", "I00002"}, {"baseqty", 70}, {"factqty", 72}},
         ""},
        {"count goods held without a lot",
         count,
         {{"stno", "A"}},
         {{"goodno", "G00003"}, {"stno", "A"}, {"baseqty", -4}, {"factqty", 6}},
         ""},
        {"transfer from the only lot",
         transfer,
         {{"stno", "A"}, {"istno", "B"}},
         {{"goodno", "G00001"}, {"tradeqty", 10}},
         ""},
        {"transfer from one of two lots",
         transfer,
         {{"stno", "A"}, {"istno", "B"}},
         {{"goodno", "G00002"}, {"tradeqty", 10}},
         "第1行 貨品代號:G00002 庫別:A " + noLot},
        {"transfer goods held without a lot",
         transfer,
         {{"stno", "A"}, {"istno", "B"}},
         {{"goodno", "G00003"}, {"tradeqty", 2}},
         ""},
        {"lend from the only lot", lending, atA, {{"goodno", "G00001"}, {"tradeqty", 5}}, ""},
        {"lend from one of two lots",
         lending,
         atA,
         {{"goodno", "G00002"}, {"tradeqty", 5}},
         "貨品代號:G00002 庫別:A " + noLot},
        {"take back without a lot", returning, atA, {{"goodno", "G00001"}, {"returqty", 2}}, ""},
    };
    for (const Case& step : cases) {
        SCOPED_TRACE(step.what);
        const QString refusal = enter(step.kind, step.header, step.line);
        // Only the beginning of a refusal is compared, which lets a case leave out the lots that
        // follow. Where no refusal is expected the whole answer must match, so an unexpected
        // refusal shows its text.
        if (step.refusal.isEmpty())
            EXPECT_EQ(refusal, "not refused");
        else
            EXPECT_THAT(refusal.toStdString(), testing::StartsWith(step.refusal.toStdString()));
        // Runs after refused steps too, so a document that was refused after moving only the lots
        // or only the warehouse would be caught here.
        for (const QString& place : lotsAgainstWarehouses()) {
            // Cuts "G00001 A: 38 / 38" after the colon and then at the slash, leaving the lot side
            // and the warehouse side to compare.
            const QStringList sides = place.section(": ", 1).split(" / ");
            EXPECT_EQ(sides[0], sides[1]) << place.toStdString();
        }
    }
    // Goods taken back on their lending line go back into the lot that they were lent from.
    const QString lent = store.value(borrow::tradeno, from(borrow::table));
    // Names the lending document and its line, unlike the earlier return. The lending from two
    // lots was refused, so the one lending on file is that of G00001 and can be read without a
    // condition.
    EXPECT_EQ(enter(returning, {{"stno", "A"}, {"ctmno", "C1"}, {"otradeno", lent}},
                    {{"goodno", "G00001"}, {"returqty", 3}, {"bpkno", 1}}),
              "not refused");
    // Shows 3 and not 5, because the earlier return of 2 named no lending line and is not counted
    // against this one.
    EXPECT_EQ(store.value(britem::retqty, from(britem::table)), 3);
    EXPECT_THAT(lotsAgainstWarehouses(),
                testing::ElementsAre("G00001 A: 28 / 28", "G00001 B: 10 / 10", "G00002 A: 102 / 102", "G00003 A: 4 / 4",
                                     "G00003 B: 2 / 2"));
    // 100 received, less 62 sold, 10 transferred and 5 lent, plus the 3 taken back on their
    // lending line, leaves 26.
    EXPECT_EQ(inLot("G00001", "A", "I00001"), 26);
    // The 2 that came back without a lot or a lending line stay outside the lots. With the 26
    // above they make the warehouse's 28.
    EXPECT_EQ(inLot("G00001", "A", ""), 2);
    EXPECT_EQ(inLot("G00001", "B", "I00001"), 10);
    // 170 less 98 sold is 72. The short count takes 2 from this lot and the count over puts 2
    // back.
    EXPECT_EQ(inLot("G00002", "A", "I00002"), 72);
}

// Holds three figures together: the book quantity on the stocktake line, the stock report, and the
// stored stock of the warehouse and the lot. They have to agree before the count, and all have to
// equal the counted quantity after it.
TEST_F(LotsInANewFirm, AStocktakeCountsFromWhatTheStockReportShowsAndLeavesTheWarehouseAtTheCount) {
    ASSERT_EQ(enter(purchasing::receiving(), {{"stno", "A"}, {"supno", "S1"}, {"taxmark", 1}},
                    {{"goodno", "G00001"}, {"tradeqty", 100}, {"saleprice", 12}}),
              "not refused");
    // Typed as the sales slip's keys take it, without a lot.
    enter(salesdocs::salesSlip(), {{"stno", "A"}, {"ctmno", "C1"}}, {{"goodno", "G00001"}, {"tradeqty", 62}});
    ASSERT_EQ(enter(salesdocs::salesSlip(), {{"stno", "A"}, {"ctmno", "C1"}}, {{"goodno", "G00003"}, {"tradeqty", 4}}),
              "not refused");

    struct Counted {
        const char* goods;
        const char* lot;
        Decimal book, count;
    };
    // G00001 has 100 - 62 = 38 on the books and is counted at 35, a loss of 3. G00003 was sold
    // without ever being received, so its -4 sits in no lot, and a count of 0 has to bring it up
    // by 4.
    for (const Counted& counted : {Counted{"G00001", "I00001", 38, 35}, Counted{"G00003", "", -4, 0}}) {
        SCOPED_TRACE(counted.goods);
        Row line(sgitem::table);
        line.set(sgitem::goodno, counted.goods).set(sgitem::stno, "A").set(sgitem::lotno, counted.lot);
        // Fills in the book quantity for the goods, warehouse and lot on the line, so these three
        // are set first.
        stockdocs::retakeBook(store, line);
        EXPECT_EQ(line[sgitem::baseqty], counted.book);
        EXPECT_EQ(line[sgitem::baseqty], reported(counted.goods, "A"));
        line.set(sgitem::factqty, counted.count);

        Row header(sgoods::table);
        header.set(sgoods::tradedate, Date(2025, 3, 11)).set(sgoods::stno, "A");
        const trade::Document saved = trade::save(session, stockdocs::stocktaking(), {header, {line}});
        EXPECT_EQ(inWarehouse(counted.goods, "A"), counted.count);
        EXPECT_EQ(reported(counted.goods, "A"), counted.count);
        // For G00003 this looks at the stock without a lot, where the sale had put the shortage.
        EXPECT_EQ(inLot(counted.goods, "A", counted.lot), counted.count);
        // At the average that the receiving gave the goods, where they have no standard cost.
        EXPECT_EQ(saved.lines[0][sgitem::cost],
                  store.value(goods::cost, from(goods::table).where(goods::goodno == counted.goods)));
    }
    // The only receiving was at 12, so the average is 12. This fixed figure keeps the comparison
    // above from passing on two equal but wrong costs.
    EXPECT_EQ(store.value(sgitem::cost, from(sgitem::table).where(sgitem::goodno == "G00001")), 12);
}

} // namespace
} // namespace qnvex::app
