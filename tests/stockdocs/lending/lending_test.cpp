#include "../trading_firm.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "stockdocs/lending/lending_form.h"
#include "stockdocs/receipts/receipt_form.h"
#include "support/random_documents.h"
#include "trade/forms.h"

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;

struct Lending : TradingFirm {
    Lending() {
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同行"}});
        add(bgoods::table, {{"lotno", "L1"}, {"goodno", "G1"}, {"stno", "A"}, {"quantity", 20}});
        add(bgoods::table, {{"lotno", "L1"}, {"goodno", "G1"}, {"stno", "B"}, {"quantity", 0}});
    }

    Decimal total() { return store.value(goods::quantity, from(goods::table).where(goods::goodno == "G1")); }
    Decimal inWarehouse(const QString& warehouse) {
        return store.value(dgoods::quantity,
                           from(dgoods::table).where(dgoods::goodno == "G1" && dgoods::stno == warehouse));
    }
    Decimal inLot(const QString& warehouse) {
        return store.value(
            bgoods::quantity,
            from(bgoods::table).where(bgoods::goodno == "G1" && bgoods::stno == warehouse && bgoods::lotno == "L1"));
    }
    /// The goods, warehouse A and B, and lot L1 at A and at B.
    std::vector<Decimal> stock() { return {total(), inWarehouse("A"), inWarehouse("B"), inLot("A"), inLot("B")}; }

    QString slip() { return store.value(borrow::tradeno, from(borrow::table)); }
    Row lentLine(int id) {
        return store.firstOrBlank(from(britem::table).where(britem::tradeno == slip() && britem::pkno == id));
    }

    /// A return of part of the lending line with that id, into warehouse A and lot L1.
    trade::Document giveBack(int id, Decimal quantity) {
        Row header(retbor::table);
        header.set(retbor::otradeno, slip()).set(retbor::ctmno, "C1").set(retbor::stno, "A");
        header.set(retbor::pretdate, firm.session.today());
        Row line(retitem::table);
        line.set(retitem::goodno, "G1").set(retitem::returqty, quantity).set(retitem::lotno, "L1");
        line.set(retitem::bpkno, id);
        return trade::save(firm.session, trade::kinds::lendingReturn(), {header, {line}});
    }

    /// Lends 5 and then 3 of G1 from lot L1 at A to C1, at the list price.
    void lend() {
        clerk.open("borrow").keys("{Alt+A}").fill("ctmno", "C1").fill("stno", "A");
        clerk.keys("{F6}").fill("goodno", "G1").fill("tradeqty", "5").fill("lotno", "L1");
        clerk.clickCell(1, "goodno").fill("goodno", "G1").fill("tradeqty", "3").fill("lotno", "L1");
        clerk.photograph("borrow");
        clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    }

    Store& store = firm.store;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    trade::registerForms(forms);
                    registerForms(forms);
                }};
};

TEST_F(Lending, ALendingTakesTheGoodsOutOfTheLotWithUniqueIdsTodaysDateAndItsTotals) {
    lend();
    EXPECT_THAT(stock(), ElementsAre(-8, -8, 0, 12, 0));
    EXPECT_EQ(lentLine(1)[britem::tradeqty], 5);
    EXPECT_EQ(lentLine(2)[britem::tradeqty], 3);
    const Row header = *store.first(from(borrow::table));
    EXPECT_EQ(header[borrow::tradedate], firm.session.today());
    EXPECT_GE(header[borrow::imaxno], 2);
    EXPECT_EQ(header[borrow::amount], 80);
    EXPECT_EQ(header[borrow::tax], 0);
    EXPECT_EQ(header[borrow::tamount], 80);
    EXPECT_EQ(lentLine(1)[britem::ctmno], "C1");

    // A deleted line and a copied one count in the totals of the save; the copy is a line of its own, lent anew.
    clerk.keys("{Alt+E}").clickCell(1, "goodno").click("Scmdbtn2");
    clerk.clickCell(0, "goodno").click("Scmdbtn3");
    clerk.keys("{F3}");
    EXPECT_EQ(store.first(from(borrow::table))->value("amount").toDecimal(), 100);
    QStringList ids;
    for (const Row& line : store.fetch(from(britem::table).orderBy({britem::pkno})))
        ids << QString::number(line[britem::pkno]);
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(ids[0], "1");
    EXPECT_GT(ids[1].toInt(), 2);
    EXPECT_THAT(stock(), ElementsAre(-10, -10, 0, 10, 0));
}

/// Enter goes from the goods through what the lending clerk types, and passes a note and what the returns write.
TEST_F(Lending, TheEnterRoadOfALineIsGoodsQuantityAndPrice) {
    clerk.open("borrow").keys("{Alt+A}").fill("ctmno", "C1").fill("stno", "A").keys("{F6}G1{Enter}");
    QStringList road{clerk.cursor()};
    for (int step = 0; step < 2; ++step)
        road << clerk.keys("{Enter}").cursor();
    EXPECT_THAT(road, ElementsAre("tradeqty@0", "saleprice@0", "goodno@1"));
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");
}

TEST_F(Lending, TotalsAreQuantityTimesPriceUnroundedWithTheTotalRoundedAndTaxOnlyWhereAdded) {
    struct Case {
        int taxmark;
        Decimal quantity, price, amount, tax, total;
    };
    for (const auto& [taxmark, quantity, price, amount, tax, total] :
         {Case{0, 3, 3.3333_d, 9.9999_d, 0, 10}, Case{1, 100, 10, 1000, 50, 1050}, Case{2, 1, 10, 10, 0, 10}}) {
        save(lending(), Date(), "G1", quantity, price, {{"taxmark", taxmark}, {"ctmno", "C1"}, {"lotno", "L1"}});
        const Row header = *store.first(from(borrow::table).orderBy({descending(rowId(borrow::table))}));
        EXPECT_EQ(header[borrow::amount], amount);
        EXPECT_EQ(header[borrow::tax], tax);
        EXPECT_EQ(header[borrow::tamount], total);
        // Saved without a date, the slip is of the day.
        EXPECT_EQ(header[borrow::tradedate], firm.session.today());
    }
}

TEST_F(Lending, AnEditAfterAReturnMovesOnlyWhatIsStillOutAndKeepsWhatTheReturnWrote) {
    lend();
    const trade::Document returned = giveBack(1, 2);
    EXPECT_EQ(lentLine(1)[britem::retqty], 2);
    EXPECT_THAT(stock(), ElementsAre(-6, -6, 0, 14, 0));

    // What came back went to A, where it was lent from: the slip stays there, or the 2 would leave B and come back
    // to A.
    clerk.keys("{Alt+E}").clickCell(0, "tradeqty").fill("tradeqty", "6").fill("stno", "B");
    clerk.expect("此借貨單已由還貨單 " + returned.header[retbor::tradeno] + " 還貨,已有還貨資料,庫別不可變更")
        .keys("{F3}");
    // The line's quantity goes to 6 while another workstation takes 1 of the second line back: the 4 and 2 still out
    // stay out.
    clerk.fill("stno", "A");
    giveBack(2, 1); // meanwhile, at another workstation
    clerk.keys("{F3}");
    EXPECT_EQ(lentLine(1)[britem::retqty], 2);
    EXPECT_EQ(lentLine(2)[britem::retqty], 1);
    EXPECT_THAT(stock(), ElementsAre(-6, -6, 0, 14, 0));

    // A copy of the partly returned line is lent whole, under an id of its own.
    clerk.keys("{Alt+E}").clickCell(0, "goodno").click("Scmdbtn3");
    const auto& lines = dynamic_cast<trade::DocumentForm&>(clerk.form()).items;
    EXPECT_EQ(lines[2][britem::retqty], 0);
    clerk.keys("{F3}");
    const Row copy = *store.first(from(britem::table).orderBy({descending(britem::pkno)}));
    EXPECT_GT(copy[britem::pkno], 2);
    EXPECT_EQ(copy[britem::retqty], 0);
    EXPECT_EQ(copy[britem::tradeqty], 6);
    EXPECT_THAT(stock(), ElementsAre(-12, -12, 0, 8, 0));
}

/// 結案 reads "N" on every open line, from its first save on, and "Y" once all of it came back.
TEST_F(Lending, EveryLineReadsOpenOrClosedInOneWay) {
    lend();
    EXPECT_THAT(clerk.column("closemark"), ElementsAre("N", "N"));
    giveBack(1, 2);
    giveBack(2, 3);
    EXPECT_EQ(lentLine(1)[britem::closemark], "N");
    EXPECT_EQ(lentLine(2)[britem::closemark], "Y");
}

TEST_F(Lending, BlankLinesAreDroppedBeforeTheLotTestAndEveryLineGetsAnIdOfItsOwn) {
    Row header(borrow::table);
    header.set(borrow::stno, "A").set(borrow::ctmno, "C1");
    const auto line = [](const QString& goods, int id) {
        return Row(britem::table)
            .set(britem::goodno, goods)
            .set(britem::tradeqty, 1)
            .set(britem::lotno, "L1")
            .set(britem::pkno, id);
    };
    // Brought in and never visited, and copied with the ids of the slip they came from.
    trade::save(
        firm.session, lending(),
        {header, {line("G1", 0), line("G1", 0), line("G1", 7), line("G1", 7), Row(britem::table), Row(britem::table)}});
    QStringList ids;
    for (const Row& kept : store.fetch(from(britem::table).orderBy({britem::pkno})))
        ids << QString::number(kept[britem::pkno]);
    ASSERT_EQ(ids.size(), 4);
    EXPECT_EQ(QSet(ids.begin(), ids.end()).size(), 4);
    EXPECT_FALSE(ids.contains("0"));
    EXPECT_GE((*store.first(from(borrow::table)))[borrow::imaxno], ids.last().toInt());
}

TEST_F(Lending, ASlipOrLineThatReturnsNameCannotBeDeleted) {
    lend();
    const trade::Document returned = giveBack(2, 1);
    const QString held = "此借貨單已由還貨單 " + returned.header[retbor::tradeno] + " 還貨,";
    clerk.expect(held + "無法刪除").keys("{Alt+D}");
    EXPECT_TRUE(store.any(from(borrow::table)));

    clerk.keys("{Alt+E}").clickCell(1, "goodno").click("Scmdbtn2");
    clerk.expect(held + "貨品代號:G1 已有還貨資料,不可刪除或更換貨品、批號").keys("{F3}");
    EXPECT_TRUE(clerk.form().isEditing());
    clerk.expect("是否放棄", Answer::yes).keys("{Alt+U}");

    // Without returns, it goes, and its stock with it.
    clerk.expect("確定刪除本筆資料", Answer::yes).run([&] {
        trade::erase(firm.session, trade::kinds::lendingReturn(), returned.header[retbor::tradeno]);
    });
    clerk.expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_FALSE(store.any(from(britem::table)));
    EXPECT_THAT(stock(), ElementsAre(0, 0, 0, 20, 0));
}

TEST_F(Lending, IsCopiedFromAnotherSlipAsLentAnew) {
    lend();
    giveBack(1, 5);
    EXPECT_EQ(lentLine(1)[britem::closemark], "Y");
    const QString first = slip();
    clerk.keys("{Alt+A}").click("borrowref").fill("tradeno", first).keys("{F3}");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    const auto& lines = dynamic_cast<trade::DocumentForm&>(clerk.form()).items;
    EXPECT_EQ(lines[0][britem::retqty], 0);
    EXPECT_EQ(lines[0][britem::closemark], "N");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_THAT(stock(), ElementsAre(-11, -11, 0, 9, 0));
}

TEST_F(Lending, KeepsItsRentalDataWithTheSlip) {
    lend();
    const Date start = firm.session.today(), end = start.addDays(7);
    clerk.keys("{Alt+E}").click("borrowmemo");
    EXPECT_EQ(clerk.formName(), "borrowmemo");
    clerk.fill("bstartdate", firm.session.format(start)).fill("benddate", firm.session.format(end));
    clerk.fill("passno", "A123456789").fill("bmoney", "500").photograph("borrowmemo").keys("{F3}");
    clerk.keys("{F3}");
    const Row header = *store.first(from(borrow::table));
    EXPECT_EQ(header[borrow::bstartdate], start);
    EXPECT_EQ(header[borrow::benddate], end);
    EXPECT_EQ(header[borrow::passno], "A123456789");
    EXPECT_EQ(header[borrow::bmoney], 500);
}

TEST_F(Lending, IsFoundByNumberCustomerAndDayAndPrintedWithWhatCameBack) {
    lend();
    giveBack(1, 2);
    const QString first = slip();
    add(borrow::table, {{"tradeno", "Z9"}, {"tradedate", firm.session.today().addDays(-3)}, {"ctmno", "C1"}});

    clerk.open("seekborrow", {.key = "M"});
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("Z9"));
    clerk.keys("{Esc}");

    // A typed number brings its customer and day, and is handed back as it is.
    clerk.open("borrowsfmt").fill("tradeno", "Z9");
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("tradedate"), firm.session.format(firm.session.today().addDays(-3)));
    clerk.keys("{Esc}");

    // Today's slips of C1, in the search and then in its list.
    clerk.open("borrow").keys("{Alt+R}").fill("ctmno", "C1").photograph("borrowsfmt").keys("{F3}");
    EXPECT_EQ(clerk.formName(), "lookborrow");
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre(first));
    clerk.keys("{Enter}");
    EXPECT_EQ(clerk.text("tradeno"), first);

    clerk.keys("{Alt+M}");
    EXPECT_EQ(clerk.formName(), "lookbrwbrs");
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre(first, "Z9"));
    clerk.keys("{Down}{Enter}");
    EXPECT_EQ(clerk.text("tradeno"), "Z9");

    firm.settings.set(setting::lendingPrintsPrices, true);
    firm.settings.set(setting::lendingPrintsAsConsignment, true);
    clerk.ask("pborrow", {.key = first}).photograph("pborrow").keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1u);
    const RecordedOutput& output = firm.outputs[0];
    EXPECT_EQ(output.report.layout, "rpborrow");
    EXPECT_EQ(output.report.rows[0][britem::retqty], 2);
    EXPECT_EQ(output.report.variables.at("cTitle").toText(), "寄售出貨單");
    if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
        output.savePng(folder + "/rpborrow.png");
}

TEST(LendingRun, StockFollowsLendingsBesideReturnsExchangesReceiptsAndTransfersAndTheReTotalChangesNothing) {
    TestFirm firm;
    trade::RandomDocuments(firm, {lending(), trade::kinds::lendingReturn(), trade::kinds::exchange(), stockReceipt(),
                                  trade::kinds::transfer()})
        .run(400);
}

} // namespace
} // namespace qnvex::stockdocs
