/*
 * Checks returns of lent goods, both through the return form and by saving documents directly. The
 * constructor receives stock and lends part of it; most tests then save, edit or delete returns
 * and compare the stock with the returned quantities and closed marks on the lent lines. A return
 * names its lending slip in otradeno, and a line names its lent line in bpkno; several tests are
 * about lines without that id. Others cover numbering, lists, the period report and the printed
 * slip.
 */
#include "core/settings/numbering_stock.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/seqno.h"
#include "schema/tables/tkind.h"
#include "stockdocs/lending_returns/return_form.h"
#include "stockdocs/trading_firm.h"
#include "support/files.h"
#include "support/refusal_of.h"
#include "support/transacted.h"

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;
namespace kinds = trade::kinds;

/// 20 of G1 in lot L1 and 5 of G2 at A; a lending slip lends 10 of G1 from L1 and 4 of G2 to C1.
struct LendingReturns : TradingFirm {
    // After the lending, 20 - 10 = 10 of G1 and 5 - 4 = 1 of G2 are left at A; the stock figures
    // in the tests count on from there.
    LendingReturns() {
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}});
        save(kinds::receiving(), march(1), "G1", 20, 6, {{"lotno", "L1"}});
        save(kinds::receiving(), march(1), "G2", 5, 6);
        const auto lent = [](const QString& goods, Decimal quantity, const QString& lot) {
            return Row(britem::table)
                .set(britem::goodno, goods)
                .set(britem::tradeqty, quantity)
                .set(britem::lotno, lot)
                .set(britem::saleprice, 10);
        };
        lending =
            trade::save(
                firm.session, kinds::lending(),
                {Row(borrow::table).set(borrow::tradedate, march(2)).set(borrow::ctmno, "C1").set(borrow::stno, "A"),
                 {lent("G1", 10, "L1"), lent("G2", 4, "")}})
                .header[borrow::tradeno];
    }

    // Only G1 is kept in a lot here: for other goods the lot asked for is dropped and the row with
    // a blank lot is read. A warehouse that has no such row counts as 0.
    Decimal held(const QString& warehouse, const QString& goods = "G1", const QString& lot = "L1") {
        const QString inLot = goods == "G1" ? lot : QString();
        return firm.store.value(
            bgoods::quantity,
            from(bgoods::table).where(bgoods::goodno == goods && bgoods::stno == warehouse && bgoods::lotno == inLot));
    }
    /// Goods, warehouses A and B, its lot at A and at B.
    std::vector<Decimal> stockOf(const QString& goods = "G1") {
        // The same stock is kept three times, in total, by warehouse, and by warehouse and lot, so
        // the five figures must agree: 20, 10, 10, 10, 10 is 20 in all, half of it at A and half
        // at B, in the lot at both.
        const auto inWarehouse = [&](const QString& warehouse) {
            return firm.store.value(dgoods::quantity,
                                    from(dgoods::table).where(dgoods::goodno == goods && dgoods::stno == warehouse));
        };
        // A name before :: is looked up among namespaces and types alone, so the parameter goods
        // does not hide the goods of goods::quantity.
        return {firm.store.value(goods::quantity, from(goods::table).where(goods::goodno == goods)), inWarehouse("A"),
                inWarehouse("B"), held("A", goods), held("B", goods)};
    }
    /// Each lent line: goods, returned so far, closed mark.
    QStringList lentLines() { return stored(britem::table, {"goodno", "retqty", "closemark"}); }

    /// A new return of the lending slip's outstanding lines, which Enter on its number brings in, returning the
    /// quantities given, line by line.
    void returnOutstanding(const std::vector<QString>& quantities) {
        clerk.keys("{Alt+A}").fill("otradeno", lending);
        EXPECT_EQ(clerk.text("ctmno"), "C1");
        EXPECT_EQ(clerk.text("stno"), "A");
        // There may be fewer quantities than lines. A line past the last one keeps nothing
        // returned and is dropped on saving.
        for (int line = 0; line < int(quantities.size()); ++line)
            clerk.clickCell(line, "returqty").fill("returqty", quantities[size_t(line)]);
        // Leaves the last quantity cell before F3 saves. Answering no keeps the saved slip on the
        // form, where the callers go on to read or edit it.
        clerk.clickCell(0, "goodno");
        clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    }

    QString lending;
};

TEST_F(LendingReturns, APartThenTheRestCloseTheLentLineAndADeleteReopensIt) {
    EXPECT_THAT(stockOf(), ElementsAre(10, 10, 0, 10, 0));
    clerk.open("retbor");
    returnOutstanding({"3"});
    // The lot came with the lent line, and G2, returned nothing, was dropped.
    EXPECT_THAT(stored(retitem::table, {"goodno", "lotno", "returqty", "retqty", "ctmno"}),
                ElementsAre("G1 L1 3 7 C1"));
    EXPECT_THAT(stockOf(), ElementsAre(13, 13, 0, 13, 0));
    EXPECT_THAT(lentLines(), ElementsAre("G1 3 N", "G2 0 N"));
    // No day was typed, so the return is of today, and its day is what the lent line keeps as
    // retdate.
    EXPECT_EQ(firm.store.value(britem::retdate, from(britem::table).where(britem::goodno == "G1")),
              firm.session.today());
    EXPECT_EQ(clerk.cell(0, "lent"), "10");
    EXPECT_EQ(clerk.cell(0, "outstanding"), "7");

    // The second brings in only what is still out, and returns it all.
    returnOutstanding({"7", "4"});
    clerk.photograph("retbor");
    // 3 + 7 = 10 and 4 = 4: a line is marked closed when all that was lent is back.
    EXPECT_THAT(lentLines(), ElementsAre("G1 10 Y", "G2 4 Y"));
    EXPECT_THAT(stockOf(), ElementsAre(20, 20, 0, 20, 0));
    EXPECT_THAT(stockOf("G2"), ElementsAre(5, 5, 0, 5, 0));
    // Nothing is out any more, so the number brings a message and no lines; giving up the new slip
    // puts the second return back on the form for the delete.
    clerk.keys("{Alt+A}")
        .expect("無此借貨單未還貨資料")
        .fill("otradeno", lending)
        .expect("是否放棄", Answer::yes)
        .keys("{Alt+U}");

    // The delete takes the 7 and 4 off the lent lines again, which opens them, and out of the
    // stock: 20 - 7 = 13 and 5 - 4 = 1.
    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_THAT(lentLines(), ElementsAre("G1 3 N", "G2 0 N"));
    EXPECT_THAT(stockOf(), ElementsAre(13, 13, 0, 13, 0));
    EXPECT_THAT(stockOf("G2"), ElementsAre(1, 1, 0, 1, 0));
}

/// The bring-in dates the return today, and says so where that replaces a day that the clerk typed.
TEST_F(LendingReturns, ABringInSaysSoWhereItReplacesATypedDay) {
    const Date today = firm.session.today(), typed = today.addDays(-1);
    // Filling in the number brings the lines and sets today; the other day is typed after that, so
    // getborrow finds a day to replace.
    clerk.open("retbor").keys("{Alt+A}").fill("otradeno", lending).fill("pretdate", firm.session.format(typed));
    // The lines that Enter brought are brought again without a question, since nothing was typed into them.
    clerk.expect(QString("還貨日期 %1 已改為今天 %2").arg(firm.session.format(typed), firm.session.format(today)))
        .click("getborrow");
    EXPECT_EQ(clerk.text("pretdate"), firm.session.format(today));
    // Today already, it says nothing more; a line typed into is asked about.
    clerk.clickCell(0, "returqty").fill("returqty", "1").clickCell(0, "goodno");
    clerk.expect("此還貨單已有資料,是否刪除重新抓入", Answer::yes).click("getborrow");
    EXPECT_EQ(clerk.text("pretdate"), firm.session.format(today));
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");
}

TEST_F(LendingReturns, AnEditMovesTheReturnToAnotherWarehouseAndTakesBackNoMoreThanWasLent) {
    clerk.open("retbor");
    returnOutstanding({"3"});
    // What the return took back itself is out again for its edit: 7 and its own 3.
    clerk.keys("{Alt+E}").fill("stno", "B").clickCell(0, "returqty").fill("returqty", "12").clickCell(0, "goodno");
    clerk.expect("借貨單 " + lending + " 貨品代號:G1 未還數量為10,本次還貨12超過未還數量").keys("{F3}");
    EXPECT_THAT(lentLines(), ElementsAre("G1 3 N", "G2 0 N"));
    // 10 is just what may come back. The edit undoes the stored 3, so A falls from 13 to 10, and B
    // takes the whole 10.
    clerk.clickCell(0, "returqty").fill("returqty", "10").clickCell(0, "goodno").keys("{F3}");
    // The lot at B is made by the return; the line is closed.
    EXPECT_THAT(stockOf(), ElementsAre(20, 10, 10, 10, 10));
    EXPECT_THAT(lentLines(), ElementsAre("G1 10 Y", "G2 0 N"));
    EXPECT_EQ(clerk.cell(0, "outstanding"), "0");
}

TEST_F(LendingReturns, ALineOfItsOwnMovesStockAndNoLentLine) {
    // An older lending line that was never given an id is not the line that an id of 0 names.
    transacted(firm.store, [&] { firm.store.update(britem::table, {{britem::pkno, 0}}, britem::goodno == "G2"); });
    // No bpkno is set, so it stands at 0, the same as the pkno just stored. Were the two matched,
    // the lent line of G2 would show 2 returned; instead just the stock rises, 1 + 2 = 3.
    const Row returned = Row(retitem::table).set(retitem::goodno, "G2").set(retitem::returqty, 2);
    trade::save(
        firm.session, kinds::lendingReturn(),
        {Row(retbor::table).set(retbor::pretdate, march(3)).set(retbor::otradeno, lending).set(retbor::stno, "A"),
         {returned}});
    EXPECT_THAT(lentLines(), ElementsAre("G1 0 N", "G2 0 N"));
    EXPECT_THAT(stockOf("G2"), ElementsAre(3, 3, 0, 3, 0));
}

TEST_F(LendingReturns, AHandTypedLineOfLentGoodsReturnsItsLentLineIntoItsLotAndNoMoreThanIsOut) {
    const auto returning = [&](Decimal quantity) {
        return trade::save(firm.session, kinds::lendingReturn(),
                           {Row(retbor::table)
                                .set(retbor::pretdate, march(3))
                                .set(retbor::otradeno, lending)
                                .set(retbor::stno, "A")
                                .set(retbor::ctmno, "C1"),
                            {Row(retitem::table).set(retitem::goodno, "G1").set(retitem::returqty, quantity)}});
    };
    EXPECT_EQ(refusalOf([&] { returning(12); }),
              "借貨單 " + lending + " 貨品代號:G1 未還數量為10,本次還貨12超過未還數量");
    returning(2);
    // The line was given neither lot nor bpkno: L1 and the remainder 10 - 2 = 8 were filled in by
    // the saving. On a return line retqty is what is still out, on a lent line what has come back.
    EXPECT_THAT(stored(retitem::table, {"goodno", "lotno", "returqty", "retqty"}), ElementsAre("G1 L1 2 8"));
    EXPECT_THAT(lentLines(), ElementsAre("G1 2 N", "G2 0 N"));
    EXPECT_THAT(stockOf(), ElementsAre(12, 12, 0, 12, 0));
    EXPECT_EQ(held("A", "G1", ""), 0);
}

TEST_F(LendingReturns, ThePeriodReportShowsEachLineBesideItsLentLineAsItIsNow) {
    add(tkind::table, {{"tkindno", "K1"}, {"tkindname", "長期租借歸還單據"}});
    clerk.open("retbor");
    returnOutstanding({"3"});
    returnOutstanding({"5", "1"});
    // The slip keeps the kind's name as far as it fits.
    transacted(firm.store, [&] {
        firm.store.update(retbor::table, {{retbor::tkindno, retbor::tkindno.fit("長期租借歸還單據")}},
                          retbor::tradeno ==
                              firm.store.value(retbor::tradeno, from(retbor::table).orderBy({retbor::tradeno})));
    });
    clerk.open("pretday");
    const std::vector<Name> columns{"goodno", "tradeqty", "returqty", "retqty", "otradeno"};
    const QString of = " " + lending;
    // 3 and 5 back leave 2 of the 10, and both G1 rows show that 2: the first does not keep the 7
    // that were out when it was saved.
    EXPECT_THAT(previewed("rpretday", columns), ElementsAre("G1 10 3 2" + of, "G1 10 5 2" + of, "G2 4 1 3" + of));
    clerk.fill("tkindname", "長期租借歸還單據");
    EXPECT_THAT(previewed("rpretday", columns), ElementsAre("G1 10 3 2" + of));
    clerk.fill("tkindname", "").fill("goodno_list", ",G2");
    EXPECT_THAT(previewed("rpretday", columns), ElementsAre("G2 4 1 3" + of));
}

TEST_F(LendingReturns, ATerminalsFileReturnsAgainstTheOutstandingLinesOfItsGoods) {
    // Two scans of the same goods and lot stand apart, with G2 between them, so joining them takes
    // more than comparing neighbouring rows.
    putFile(firm.folder.filePath("scans.csv"), "貨品代號,數量,批號\nG1,2,L1\nG2,1,\nG1,1,L1\n");
    clerk.open("retbor").keys("{Alt+A}{F6}");
    clerk.expect("請輸入借貨單號,或改整批代入方式").clickCell(0, "goodname", Qt::RightButton);
    clerk.fill("otradeno", lending).click("chkrebin").fill("path", "scans.csv").keys("{F3}");
    QStringList lines;
    // The cast to a reference throws if the open form is not a document form, so a wrong form
    // fails the test at once. The last field is 1 where the line has found its lent line.
    for (const Row& line : dynamic_cast<trade::DocumentForm&>(clerk.form()).items)
        lines << QStringList{line[retitem::goodno], line[retitem::lotno], line[retitem::tradeqty].toFixed(0),
                             line[retitem::returqty].toFixed(0), QString::number(line[retitem::bpkno] != 0)}
                     .join(" ");
    // The two scans of G1 in L1 are added together, against its one lent line.
    EXPECT_THAT(lines, ElementsAre("G1 L1 10 3 1", "G2  4 1 1"));
    clerk.clickCell(0, "goodname", Qt::RightButton);
    EXPECT_EQ(clerk.formName(), "retitemrem");
    clerk.photograph("retitemrem").keys("{Esc}");
    clerk.fill("stno", "A");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_THAT(lentLines(), ElementsAre("G1 3 N", "G2 1 N"));
}

TEST_F(LendingReturns, ABatchPickKeepsTheReturnedLinesAndItsGoodsReturnTheirLentLine) {
    clerk.open("retbor").keys("{Alt+A}");
    clerk.expect("此資料不在檔內").fill("otradeno", "X9");
    clerk.fill("otradeno", lending);
    clerk.clickCell(0, "returqty").fill("returqty", "3").clickCell(0, "goodno");
    clerk.click("ogoodadd").keys("{Alt+L}{Down} {Enter}2{Enter}{F3}");
    QStringList lines;
    for (const Row& line : dynamic_cast<trade::DocumentForm&>(clerk.form()).items)
        if (trade::hasGoods(line))
            lines << QStringList{line[retitem::goodno], line[retitem::returqty].toFixed(0),
                                 line[retitem::saleprice].toFixed(0), QString::number(line[retitem::bpkno] != 0)}
                         .join(" ");
    // G2 came back from the lending slip with nothing returned, and gave way to the picked line, which returns what is
    // out of G2 as it is saved.
    EXPECT_THAT(lines, ElementsAre("G1 3 10 1", "G2 2 0 0"));
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // The picked line had bpkno 0 on the form, yet its 2 count against the lent line, which the
    // saving looked up. The stock of G2 rises from 1 to 3.
    EXPECT_THAT(lentLines(), ElementsAre("G1 3 N", "G2 2 N"));
    EXPECT_THAT(stockOf("G2"), ElementsAre(3, 3, 0, 3, 0));
}

TEST_F(LendingReturns, AReturnMovedToAnotherLendingSlipLeavesTheFirstsLinesAsTheyWere) {
    const Row other = Row(britem::table).set(britem::goodno, "G1").set(britem::tradeqty, 5).set(britem::lotno, "L1");
    const QString second =
        trade::save(
            firm.session, kinds::lending(),
            {Row(borrow::table).set(borrow::tradedate, march(2)).set(borrow::ctmno, "C1").set(borrow::stno, "A"),
             {other}})
            .header[borrow::tradeno];
    // Makes a new return or moves an existing one, depending on whether a number is given.
    const auto returnAgainst = [&](const QString& slip, const QString& number) {
        // An edit is of the stored row, by its id.
        Row header = number.isEmpty() ? Row(retbor::table)
                                      : *firm.store.first(from(retbor::table).where(retbor::tradeno == number));
        header.set(retbor::pretdate, march(3)).set(retbor::otradeno, slip).set(retbor::stno, "A");
        // G1 is lent on both slips, so the id has to be looked up by slip as well as goods.
        const int id = firm.store.value(britem::pkno,
                                        from(britem::table).where(britem::tradeno == slip && britem::goodno == "G1"));
        const Row line = Row(retitem::table)
                             .set(retitem::goodno, "G1")
                             .set(retitem::lotno, "L1")
                             .set(retitem::returqty, 4)
                             .set(retitem::bpkno, id);
        return trade::save(firm.session, kinds::lendingReturn(), {header, {line}}).header[retbor::tradeno];
    };
    const QString number = returnAgainst(lending, {});
    EXPECT_THAT(lentLines(), ElementsAre("G1 4 N", "G2 0 N", "G1 0 N"));
    // The move takes 4 off the first slip's line and puts them on the second's. Stock does not
    // change by it: 20 - 10 - 5 + 4 = 9.
    returnAgainst(second, number);
    EXPECT_THAT(lentLines(), ElementsAre("G1 0 N", "G2 0 N", "G1 4 N"));
    EXPECT_THAT(stockOf(), ElementsAre(9, 9, 0, 9, 0));
}

TEST_F(LendingReturns, AreNumberedPastTheHighestStoredNumberAndTheCounterFollows) {
    firm.settings.set(setting::lendingReturnNumbering, 0);
    firm.settings.set(setting::lendingReturnHead, "R");
    for (int number = 1; number <= 7; ++number)
        add(retbor::table, {{"tradeno", QString("R%1").arg(number, 5, 10, QChar('0'))}});
    // The counter is left at R00005, behind the stored numbers, whether its row is there already
    // or not. An empty Condition singles out no row, so the update reaches the whole table.
    if (firm.store.any(from(seqno::table)))
        transacted(firm.store, [&] { firm.store.update(seqno::table, {{seqno::retseqno, "R00005"}}, Condition()); });
    else
        add(seqno::table, {{"retseqno", "R00005"}});
    const Row line = Row(retitem::table).set(retitem::goodno, "G2").set(retitem::returqty, 1);
    const auto saved = trade::save(firm.session, kinds::lendingReturn(),
                                   {Row(retbor::table).set(retbor::pretdate, march(3)).set(retbor::stno, "A"), {line}});
    // Counting on from the counter would give R00006, which is taken; the highest stored number,
    // R00007, gives R00008.
    EXPECT_EQ(saved.header[retbor::tradeno], "R00008");
    EXPECT_EQ(firm.store.value(seqno::retseqno, from(seqno::table)), "R00008");
}

TEST_F(LendingReturns, AreFoundListedAndPrinted) {
    clerk.open("retbor");
    returnOutstanding({"3"});
    returnOutstanding({"2"});
    const QString first = firm.store.value(retbor::tradeno, from(retbor::table).orderBy({retbor::tradeno}));
    clerk.keys("{Alt+M}");
    EXPECT_EQ(clerk.formName(), "lookretbbrs");
    EXPECT_THAT(clerk.column("ctmno"), ElementsAre("C1", "C1"));
    clerk.keys("{Home}{Enter}");
    EXPECT_EQ(clerk.text("tradeno"), first);
    clerk.keys("{Alt+P}");
    EXPECT_EQ(clerk.formName(), "pretbor");
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    // ASSERT ends the test here when the count is off, before outputs[0] is read.
    ASSERT_EQ(firm.outputs.size(), 1u);
    const RecordedOutput& output = firm.outputs[0];
    EXPECT_EQ(output.report.layout, "rpretbor");
    EXPECT_THAT(output.texts(), testing::IsSupersetOf(QStringList{"還貨單", lending, "L1", "3"}));
    if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
        output.savePng(folder + "/rpretbor.png");
    clerk.keys("{Esc}");

    // The search lists the day's returns of the customer, and the one chosen comes on the form.
    clerk.keys("{Alt+R}");
    EXPECT_EQ(clerk.formName(), "retborsfmt");
    clerk.fill("ctmno", "C1").photograph("retborsfmt").keys("{F3}");
    EXPECT_EQ(clerk.formName(), "lookretbor");
    EXPECT_EQ(clerk.column("tradeno").size(), 2);
    // One row down from the first is the second return, so the number on the form must differ from
    // the first.
    clerk.keys("{Down}{Enter}");
    EXPECT_EQ(clerk.formName(), "retbor");
    EXPECT_NE(clerk.text("tradeno"), first);

    clerk.open("seekretbor", {.key = first});
    EXPECT_EQ(clerk.column("tradeno").size(), 2);
    clerk.keys("{Esc}");
}

} // namespace
} // namespace qnvex::stockdocs
