/*
 * Runs exchange slips, whose lines take goods out of a warehouse or bring them in, through the
 * change form and through trade::save, and checks that stock follows at three levels: the goods'
 * total, the warehouse row and the lot row. The fixture puts 10 of G1 on file at each level, and
 * the stock tests compare against that start or against a reading taken just before the save. The
 * remaining tests cover numbering, searching, printing and filling a slip from lots or a scanned
 * file. Prompts are queued with expect before the keys that raise them.
 */
#include "core/settings/numbering_stock.h"
#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/change.h"
#include "schema/tables/chitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/seqno.h"
#include "schema/tables/stock.h"
#include "stockdocs/forms.h"
#include "support/files.h"
#include "support/report_clerk.h"
#include "support/transacted.h"
#include "trade/form/document_form.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;

struct Exchanges : ClerkAt<&trade::registerForms, &registerForms> {
    Exchanges() {
        settings.set(setting::quantityDecimals, 0);
        // The head is the prefix of the slip numbers, so the first one is X00001.
        settings.set(setting::exchangeHead, "X");
        for (const char* warehouse : {"A", "B"})
            firm.add(stock::table, {{stock::stno, warehouse}, {stock::stname, QString("倉") + warehouse}});
        // One code begins with the other, so a customer search that matched only the beginning
        // would find both.
        for (const char* customer : {"A1", "A10"})
            firm.add(ctm::table, {{ctm::ctmno, customer}, {ctm::ctmname, QString("客戶") + customer}});
        firm.add(goods::table, {{goods::goodno, "G1"},
                                {goods::goodname, "螺絲"},
                                {goods::unit, "支"},
                                {goods::desc2, "不鏽鋼"},
                                {goods::quantity, 10}});
        // The goods' total, warehouse A and lot L1 must start at the same 10; the figures expected
        // in the tests are all worked out from it.
        firm.add(dgoods::table, {{dgoods::stno, "A"}, {dgoods::goodno, "G1"}, {dgoods::quantity, 10}});
        firm.add(bgoods::table,
                 {{bgoods::lotno, "L1"}, {bgoods::goodno, "G1"}, {bgoods::stno, "A"}, {bgoods::quantity, 10}});
        // B has a lot row without a quantity and no warehouse row, so the first line saved at B
        // has to make the warehouse row.
        firm.add(bgoods::table, {{bgoods::lotno, ""}, {bgoods::goodno, "G1"}, {bgoods::stno, "B"}});
    }

    Decimal inWarehouse(const QString& warehouse) {
        return store.value(dgoods::quantity,
                           from(dgoods::table).where(dgoods::goodno == "G1" && dgoods::stno == warehouse));
    }
    Decimal inLot(const QString& warehouse, const QString& lot) {
        return store.value(
            bgoods::quantity,
            from(bgoods::table).where(bgoods::goodno == "G1" && bgoods::stno == warehouse && bgoods::lotno == lot));
    }
    /// The goods' total, warehouses A and B, lot L1 at A and the lot without a number at B.
    std::vector<Decimal> stockOfG1() {
        // Callers rely on this order: the lists they expect follow it, and index 0 is read as the
        // goods' total.
        return {store.value(goods::quantity, from(goods::table).where(goods::goodno == "G1")), inWarehouse("A"),
                inWarehouse("B"), inLot("A", "L1"), inLot("B", "")};
    }

    /// A line of G1 into the grid's last line: its marks, quantity and warehouse, its lot through `chitemrem`.
    void typeLine(int at, bool out, const QString& quantity, const QString& warehouse, const QString& lot) {
        // A further line is opened by moving down from the one before, so lines must be typed in
        // order, with `at` equal to the number already there.
        if (at > 0)
            clerk.clickCell(at - 1, "goodno").keys("{Down}");
        // By keys: from the goods code back to the mark.
        clerk.clickCell(at, "goodno").keys(out ? "{Left}{Space}" : "{Left}{Left}{Space}");
        // The click brings the cursor back from the mark to the goods code before anything is
        // filled in.
        clerk.clickCell(at, "goodno").fill("goodno", "G1").fill("tradeqty", quantity).fill("stno", warehouse);
        // With an empty lot chitemrem is never opened, and the quantity goes to the warehouse's
        // blank lot.
        if (!lot.isEmpty()) {
            clerk.clickCell(at, "goodname", Qt::RightButton);
            EXPECT_EQ(clerk.formName(), "chitemrem");
            clerk.fill("lotno", lot).keys("{F3}");
        }
    }
    // Answering no leaves the saved slip on the form, where the next keys can edit or delete it.
    void saveIt() { clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}"); }
};

TEST_F(Exchanges, AnOutAndAnInLineOfOneGoodsMoveEachLevelAndAnEditAndADeleteMoveThemBack) {
    clerk.open("change").keys("{Alt+A}");
    EXPECT_EQ(clerk.text("tradeno"), "X00001");
    EXPECT_FALSE(clerk.canUse("tradeno"));
    clerk.fill("ctmno", "A1");
    EXPECT_EQ(clerk.text("ctmname"), "客戶A1");
    clerk.keys("{F6}");
    typeLine(0, true, "4", "A", "L1");
    typeLine(1, false, "1", "B", "");
    EXPECT_THAT(clerk.column("outmark"), ElementsAre("1", "0"));
    EXPECT_THAT(clerk.column("inmark"), ElementsAre("0", "1"));
    clerk.photograph("change");
    saveIt();
    // 4 go out of L1 at A and 1 comes into B's blank lot: the total is 10 - 4 + 1 = 7, A and L1
    // hold 6, B and its blank lot 1.
    EXPECT_THAT(stockOfG1(), ElementsAre(7, 6, 1, 6, 1));
    const Row slip = *store.first(from(change::table));
    EXPECT_EQ(slip[change::tradeno], "X00001");
    // The lines carry the customer and date of their header, so a save has to copy both down.
    for (const Row& line : store.fetch(from(chitem::table))) {
        EXPECT_EQ(line[chitem::ctmno], "A1");
        EXPECT_EQ(line[chitem::chadate], slip[change::chadate]);
    }

    // The line coming in goes to A instead, with more: the goods' total follows only the quantity. Without a lot it
    // goes to A's blank lot, which it makes; with one, to that lot.
    clerk.keys("{Alt+E}").clickCell(1, "tradeqty").fill("tradeqty", "2").fill("stno", "A").keys("{F3}");
    // The old line is taken back before the new one counts: B returns to 0, A holds 10 - 4 + 2 =
    // 8, and L1 stays at 6 because the 2 went to the blank lot.
    EXPECT_THAT(stockOfG1(), ElementsAre(8, 8, 0, 6, 0));
    EXPECT_EQ(inLot("A", ""), 2);
    // The first {F3} closes the lot's form and the second saves the slip.
    clerk.keys("{Alt+E}").clickCell(1, "goodname", Qt::RightButton).fill("lotno", "L1").keys("{F3}{F3}");
    EXPECT_THAT(stockOfG1(), ElementsAre(8, 8, 0, 8, 0));
    EXPECT_EQ(inLot("A", ""), 0);

    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    // The delete returns the 4 that went out and takes off the 2 that came in, so each level is
    // back at 10.
    EXPECT_THAT(stockOfG1(), ElementsAre(10, 10, 0, 10, 0));
    EXPECT_FALSE(store.any(from(chitem::table)));
    EXPECT_FALSE(store.any(from(change::table)));
}

TEST_F(Exchanges, TheOutMarkAloneGivesTheDirectionAndBlankLinesNeitherBlockNorAreKept) {
    // In, out, warehouse-row growth: each line of 1 at B, where only the goods total and the lot row are on file.
    const auto line = [](bool in, bool out) {
        return Row(chitem::table)
            .set(chitem::inmark, in)
            .set(chitem::outmark, out)
            .set(chitem::goodno, "G1")
            .set(chitem::stno, "B")
            .set(chitem::tradeqty, 1);
    };
    const std::vector<std::pair<Row, int>> cases{
        {line(false, false), +1}, {line(true, false), +1}, {line(false, true), -1}, {line(true, true), -1}};
    // The cases build on one another, with B going 1, 2, 1, 0, so each is measured from a reading
    // taken just before its own save. The in mark changes nothing: with both marks set the line
    // still goes out.
    for (const auto& [typed, sign] : cases) {
        const Decimal before = inWarehouse("B"), total = stockOfG1()[0];
        // A spare line of a bring-in, without goods, comes along.
        const trade::Document saved =
            trade::save(firm.session, trade::kinds::exchange(),
                        {Row(change::table).set(change::chadate, firm.session.today()), {typed, Row(chitem::table)}});
        EXPECT_EQ(inWarehouse("B") - before, sign);
        EXPECT_EQ(stockOfG1()[0] - total, sign);
        EXPECT_EQ(store.count(from(chitem::table).where(chitem::tradeno == saved.header[change::tradeno])), 1);
    }
}

TEST_F(Exchanges, SerialNumbersGoPastTheHighestStoredOne) {
    firm.add(change::table, {{change::tradeno, "X00041"}});
    // An update of an empty table would change no row, so the counter is added when there is none
    // yet.
    if (store.any(from(seqno::table)))
        transacted(store, [&] { store.update(seqno::table, {{seqno::chaseqno, "X00039"}}, Condition()); });
    else
        firm.add(seqno::table, {{seqno::chaseqno, "X00039"}});
    const Row in = Row(chitem::table).set(chitem::goodno, "G1").set(chitem::stno, "B").set(chitem::tradeqty, 1);
    const auto saved = [&] {
        return trade::save(firm.session, trade::kinds::exchange(),
                           {Row(change::table).set(change::chadate, firm.session.today()), {in}})
            .header[change::tradeno];
    };
    // The counter stands at 39 but X00041 is on file, so counting on from it would give X00040 and
    // then run into the stored number.
    EXPECT_EQ(saved(), "X00042");
    EXPECT_EQ(saved(), "X00043");
}

TEST_F(Exchanges, AreFoundByNumberOrByDatesAndTheWholeCustomerCodeAndPrinted) {
    const Date today = firm.session.today();
    // C3 has no customer, which keeps it out of the changesfmt list but not out of seekchange.
    for (const auto& [number, customer] : {std::pair{"C1", "A1"}, {"C2", "A10"}, {"C3", ""}})
        firm.add(change::table, {{change::tradeno, number}, {change::chadate, today}, {change::ctmno, customer}});
    firm.add(chitem::table, {{chitem::tradeno, "C2"},
                             {chitem::goodno, "G1"},
                             {chitem::outmark, true},
                             {chitem::tradeqty, 3},
                             {chitem::stno, "A"},
                             {chitem::lotno, "L1"}});

    // Only slips of customers on file are listed; A1 is not A10.
    clerk.ask("changesfmt").keys("{F3}");
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("C1", "C2"));
    clerk.photograph("lookchange").keys("{Esc}");
    clerk.ask("changesfmt").fill("ctmno", "A1").keys("{F3}");
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("C1"));
    clerk.keys("{Esc}");
    // A typed number wins, and one not on file is still handed back.
    clerk.ask("changesfmt").fill("tradeno", "C2");
    // A typed number locks the customer field and fills it with the customer of that slip.
    EXPECT_FALSE(clerk.canUse("ctmno"));
    EXPECT_EQ(clerk.text("ctmno"), "A10");
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "C2");
    clerk.ask("changesfmt").expect("此資料不在檔內").fill("tradeno", "C9").keys("{F3}");
    EXPECT_EQ(clerk.answer()->key, "C9");

    clerk.open("seekchange", {.key = "C2"});
    // The list starts at the key it was opened with, so C1 is left out.
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("C2", "C3"));
    clerk.keys("{Esc}");

    clerk.open("change").keys("{Alt+M}");
    EXPECT_EQ(clerk.formName(), "lookchbrs");
    // The list opens on C1, and {Down} moves to C2, the slip that has a line to show.
    clerk.keys("{Down}{Enter}");
    EXPECT_EQ(clerk.text("tradeno"), "C2");
    EXPECT_THAT(clerk.column("goodno"), ElementsAre("G1"));
    clerk.keys("{Alt+P}");
    EXPECT_EQ(clerk.formName(), "pchange");
    // Cleared so that the count below covers the preview alone.
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1u);
    EXPECT_EQ(firm.outputs[0].report.layout, "rpchange");
    // The picture is written only when the variable names a folder; no check depends on it.
    if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
        firm.outputs[0].savePng(folder + "/rpchange.png");
}

TEST_F(Exchanges, LotsOfEveryWarehouseAndATerminalsFileBecomeLinesThatComeIn) {
    // The scanned row leaves the lot empty, so its 2 belong to B's blank lot.
    putFile(firm.folder.filePath("scans.csv"), "貨品代號,數量,批號,庫別\nG1,2,,B\n");
    clerk.open("change").keys("{Alt+A}").fill("ctmno", "A1");
    clerk.click("smplotadd").keys("{Alt+L}{Alt+A}").photograph("smplotadd").keys("{F3}");
    clerk.keys("{Alt+B}").fill("path", "scans.csv").keys("{F3}");
    // Each line: goods, lot, warehouse, quantity, out.
    QStringList lines;
    // The cast to a reference throws std::bad_cast if another form, such as the import, is still
    // in front.
    for (const Row& line : dynamic_cast<trade::DocumentForm&>(clerk.form()).items)
        lines << QStringList{line[chitem::goodno], line[chitem::lotno], line[chitem::stno],
                             line[chitem::tradeqty].toFixed(0), line[chitem::outmark] ? "out" : "in"}
                     .join(" ");
    // B's blank lot holds no quantity and gives no line of its own. The two spaces in the second
    // line surround its empty lot number.
    EXPECT_THAT(lines, ElementsAre("G1 L1 A 10 in", "G1  B 2 in"));
    saveIt();
    // Both lines come in on top of the 10 on file: 10 + 10 + 2 = 22 in total, 20 at A and in L1, 2
    // at B and in its blank lot.
    EXPECT_THAT(stockOfG1(), ElementsAre(22, 20, 2, 20, 2));
}

} // namespace
} // namespace qnvex::stockdocs
