// Counter returns and counter counts, typed as a clerk types them, with another workstation saving meanwhile.

#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cashin.h"
#include "schema/tables/cashtra.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/hcabinet.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/opitem.h"
#include "schema/tables/outp.h"
#include "schema/tables/stock.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "support/clerk.h"
#include "support/refusal_of.h"
#include "support/report_clerk.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/consignment/distribution.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"
#include "trade/settlement/ledger.h"
#include "trade/settlement/write_off.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

// Types counter returns and counter counts at the forms, while trade::save called directly plays
// the other workstation. The constructor receives 20 of G1 in lot L1 and 5 of G2 without a lot
// into warehouse A, then places 10 and 3 of them at C1's counter; placed keeps that document for
// the tests that name or correct it. counterAndWarehouse() therefore starts as "10 10" for G1 and
// "3 2" for G2, and the tests follow it through returns, corrections, counts and deletions. The
// last two tests read the period lists, before and after the documents are carried forward.
struct CounterDocuments : testing::Test {
    CounterDocuments() {
        firm.add(stock::table, {{stock::stno, "A"}, {stock::stname, "總倉"}});
        firm.add(stock::table, {{stock::stno, "B"}, {stock::stname, "門市"}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "遠東百貨"}});
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "新光三越"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "保溫杯"}, {goods::listprice, 120}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "茶壺"}, {goods::listprice, 300}});
        Row first(insitem::table), second(insitem::table);
        first.set(insitem::goodno, "G1").set(insitem::tradeqty, 20).set(insitem::stno, "A").set(insitem::lotno, "L1");
        second.set(insitem::goodno, "G2").set(insitem::tradeqty, 5).set(insitem::stno, "A");
        trade::save(firm.session, trade::kinds::stockReceipt(),
                    {Row(instock::table).set(instock::datadate, day), {first, second}});
        // Comes after the receipt, whose goods it places. The result is kept because the store
        // gives the number that later returns name.
        placed = place(10, "L1");
    }

    /// A placement at C1's counter of G1 from warehouse A, and of 3 of G2, as another workstation saves it.
    trade::Document place(Decimal quantity, const QString& lot = {}) {
        Row line(cabitem::table), more(cabitem::table);
        line.set(cabitem::goodno, "G1").set(cabitem::tradeqty, quantity).set(cabitem::lotno, lot);
        // The three prices agree with each other: 150 at 80 percent is 120. The 120 is what
        // returns and bills are later expected to bring.
        line.set(cabitem::saleprice2, 150).set(cabitem::discrate, 80).set(cabitem::saleprice, 120);
        // No price is set for G2, so the amounts expected of this placement come from G1.
        more.set(cabitem::goodno, "G2").set(cabitem::tradeqty, 3);
        return trade::save(
            firm.session, placement,
            {Row(cabinet::table).set(cabinet::datadate, day).set(cabinet::ctmno, "C1").set(cabinet::stno, "A"),
             {line, more}});
    }

    /// A return two days on of 4 of G1's lot L1 from C1's counter, to the placement.
    void takeBackFourOfTheLot() {
        Row back(upitem::table);
        // Lot and price repeat the placement's, so the return amounts to 4 x 120 = 480.
        back.set(upitem::goodno, "G1").set(upitem::tradeqty, 4).set(upitem::lotno, "L1").set(upitem::saleprice, 120);
        trade::save(firm.session, trade::kinds::counterReturn(),
                    {Row(upob::table)
                         .set(upob::tradedate, day.addDays(2))
                         .set(upob::ctmno, "C1")
                         .set(upob::stno, "A")
                         .set(upob::cabino, placed.header[cabinet::cabino]),
                     {back}});
    }

    /// What stands at C1's counter of the goods, and what warehouse A holds of them.
    QString counterAndWarehouse(const QString& goods = "G1") {
        // The counter comes first, the warehouse second. The warehouse is narrowed to A because
        // this fixture also has a warehouse B.
        return firm.store
                   .value(cgoods::tradeqty, from(cgoods::table).where(cgoods::ctmno == "C1" && cgoods::goodno == goods))
                   .toString() +
               " " +
               firm.store
                   .value(dgoods::quantity, from(dgoods::table).where(dgoods::stno == "A" && dgoods::goodno == goods))
                   .toString();
    }

    const Date day{2025, 3, 10};
    TestFirm firm;
    // Kept as a member because the constructor and several tests save, correct or erase with the
    // same kind.
    const trade::DocumentKind placement = trade::kinds::placement();
    trade::Document placed;
    // Initialised from firm, so it must stay declared after it.
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    trade::registerForms(forms);
                    registerForms(forms);
                }};
};

TEST_F(CounterDocuments, AReturnBringsTheGoodsBackFromThePlacementsCounterIntoItsLot) {
    EXPECT_EQ(counterAndWarehouse(), "10 10");
    // The placement's number brings its customer and warehouse.
    clerk.open("upob").keys("{Alt+A}").fill("cabino", placed.header[cabinet::cabino]);
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("stno"), "A");
    clerk.keys("{F6}").fill("goodno", "G1");
    EXPECT_EQ(clerk.cell(0, "atcounter"), "10.00");
    // It came from lot L1, at the placement's price.
    EXPECT_EQ(clerk.cell(0, "lotno"), "L1");
    clerk.fill("tradeqty", "4").photograph();
    // 4 x 120, the price having come with the placement and not from the goods' list price being
    // typed.
    EXPECT_EQ(clerk.text("tamount"), "480");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // The 4 leave the counter (10 - 4 = 6) and come into the warehouse (10 + 4 = 14).
    EXPECT_EQ(counterAndWarehouse(), "6 14");
    // All of A's stock of G1 is of lot L1, so the lot shows the same 14 as the warehouse.
    EXPECT_EQ(firm.store.value(bgoods::quantity, from(bgoods::table).where(bgoods::lotno == "L1")), 14);
    const Row stored = *firm.store.first(from(upob::table));
    EXPECT_EQ(stored[upob::totqty], 4);
    // The customer is typed in the header, yet the stored line carries it too.
    EXPECT_EQ(firm.store.value(upitem::ctmno, from(upitem::table)), "C1");

    // The placement stays while the return names it.
    EXPECT_EQ(clerk.keys("{Alt+E}").fill("tradeqty", "7").keys("{F3}").text("totqty"), "7.00");
    EXPECT_EQ(counterAndWarehouse(), "3 17");
    // Just a part of the message is compared.
    EXPECT_TRUE(refusalOf([&] {
                    trade::erase(firm.session, placement, placed.header[cabinet::cabino]);
                }).contains("已由寄櫃退貨單"));
    firm.outputs.clear();
    clerk.keys("{Alt+P}{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"寄櫃退貨單", "C1 遠東百貨", "保溫杯", "L1"}));
    if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
        firm.outputs[0].savePng(folder + "/rpupob.png");
    // Deleting the return puts its 7 back at the counter, which restores the opening quantities.
    clerk.keys("{Esc}").expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    EXPECT_EQ(counterAndWarehouse(), "10 10");

    // A return of nobody's counter goes nowhere.
    clerk.keys("{Alt+A}").fill("stno", "A").keys("{F6}").fill("goodno", "G1").fill("tradeqty", "1");
    clerk.expect("未輸入寄售客戶,故不可存檔").keys("{F3}");
    EXPECT_EQ(clerk.cursor(), "ctmno");
}

// Without a placement's number the goods come back into the lot that sent them to the counter; a lot that never went
// there is refused in its cell.
TEST_F(CounterDocuments, AReturnWithoutAPlacementTakesTheLotThatTheCounterReceived) {
    // The cabino field is left empty, so the lot has to be found from warehouse, customer and
    // goods.
    clerk.open("upob").keys("{Alt+A}").fill("stno", "A").fill("ctmno", "C1");
    clerk.keys("{F6}").fill("goodno", "G1");
    EXPECT_EQ(clerk.cell(0, "lotno"), "L1");
    // The lot is not typed: the one that the form proposed is saved.
    clerk.fill("tradeqty", "4").expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(firm.store.value(upitem::lotno, from(upitem::table)), "L1");
    EXPECT_EQ(firm.store.value(bgoods::quantity, from(bgoods::table).where(bgoods::lotno == "L1")), 14);

    clerk.keys("{Alt+A}").fill("stno", "A").fill("ctmno", "C1").keys("{F6}").fill("goodno", "G1");
    // The message is expected on filling the cell, before any save, and the cursor stays in that
    // cell of the first row.
    clerk.expect("貨品代號:G1 批號L9 未曾由庫別A上櫃至客戶C1,不可退回此批號").fill("lotno", "L9");
    EXPECT_EQ(clerk.cursor(), "lotno@0");
    // The one return counted is the first; the refused one was never stored.
    EXPECT_EQ(firm.store.count(from(upob::table)), 1);
}

// Two workstations take goods of one lot back from the counter: the second save finds what the first took back.
TEST_F(CounterDocuments, AReturnSavedMeanwhileOfTheSameLotLeavesTheOtherOnlyWhatIsStillOut) {
    // A second lot brings the counter to 15 of G1, 10 of L1 and 5 of L2. Even after 4 are taken
    // back 11 remain, enough for the clerk's 8, so it is the lot's own limit that is tested and
    // not the counter's.
    Row received(insitem::table);
    received.set(insitem::goodno, "G1").set(insitem::tradeqty, 10).set(insitem::stno, "A").set(insitem::lotno, "L2");
    trade::save(firm.session, trade::kinds::stockReceipt(),
                {Row(instock::table).set(instock::datadate, day), {received}});
    Row placing(cabitem::table);
    placing.set(cabitem::goodno, "G1").set(cabitem::tradeqty, 5).set(cabitem::lotno, "L2");
    trade::save(
        firm.session, placement,
        {Row(cabinet::table).set(cabinet::datadate, day).set(cabinet::ctmno, "C1").set(cabinet::stno, "A"), {placing}});
    clerk.open("upob").keys("{Alt+A}").fill("stno", "A").fill("ctmno", "C1").keys("{F6}").fill("goodno", "G1");
    // The lot is typed because two lots of G1 now stand at the counter.
    clerk.fill("lotno", "L1").fill("tradeqty", "8");
    Row back(upitem::table);
    back.set(upitem::goodno, "G1").set(upitem::lotno, "L1").set(upitem::tradeqty, 4);
    // Saved after the clerk has typed 8 and before F3: the order is what makes the clerk's figures
    // out of date.
    trade::save(firm.session, trade::kinds::counterReturn(),
                {Row(upob::table).set(upob::tradedate, day).set(upob::ctmno, "C1").set(upob::stno, "A"), {back}});
    // Of L1, 10 went out and 4 came back, so 6 are left and 8 is too many.
    clerk.expect("第1行 貨品代號:G1 批號L1 由庫別A上櫃至客戶C1尚未退回6,退回數量8超過可退數量").keys("{F3}");
    EXPECT_EQ(clerk.cursor(), "lotno@0");
    EXPECT_EQ(firm.store.count(from(upob::table)), 1);
    // Exactly what is left is accepted. All 10 of L1 are then back, and the lot holds its full 20
    // again.
    clerk.fill("tradeqty", "6").expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(firm.store.value(bgoods::quantity, from(bgoods::table).where(bgoods::lotno == "L1")), 20);
}

// A distribution's 轉單 makes a return and a placement that the clerk is sent back to the distribution to change.
TEST_F(CounterDocuments, WhatADistributionMadeIsChangedThroughTheDistribution) {
    // One line between two counters, so the turning gives one return and one placement, the first
    // of each list below.
    Row line(zb_dsitem::table);
    line.set(zb_dsitem::goodno, "G1").set(zb_dsitem::octmno, "C1").set(zb_dsitem::ictmno, "C2");
    line.set(zb_dsitem::dtqty, 2);
    const QString number =
        trade::save(firm.session, trade::kinds::counterDistribution(),
                    {Row(zb_dsorder::table).set(zb_dsorder::datadate, day).set(zb_dsorder::ocstno, "A"), {line}})
            .header[zb_dsorder::tradeno];
    const trade::Distribution made = trade::distribute(firm.session, number);
    // Both forms are expected to give this same text, with the distribution's number in it,
    // whichever of the two documents is opened.
    const QString says =
        "此單據由寄售配貨單 " + number + " 轉單產生,不可直接修改;若要修改,請刪除此單據,修改寄售配貨單後再轉單";
    clerk.open("upob", {.key = made.returns[0]}).expect(says).keys("{Alt+E}");
    // The form still shows the same document after the refusal.
    EXPECT_EQ(clerk.text("upno"), made.returns[0]);
    clerk.keys("{Esc}").open("cabinet", {.key = made.placements[0]}).expect(says).keys("{Alt+E}");
    EXPECT_EQ(clerk.text("cabino"), made.placements[0]);
}

// Two workstations at one counter: whichever saves first, the counter never goes below nothing.
TEST_F(CounterDocuments, AReturnAndAPlacementsCorrectionAtOnceLeaveTheCounterWhole) {
    clerk.open("upob").keys("{Alt+A}").fill("stno", "A").fill("ctmno", "C1");
    // When typed, 8 is within the 10 at the counter, so nothing is refused until the save.
    clerk.keys("{F6}").fill("goodno", "G1").fill("tradeqty", "8");
    // Meanwhile the placement is corrected to 4 at another workstation.
    trade::Document fewer = placed;
    // A copy of the stored document, number included, so that the save corrects that placement and
    // does not make another.
    fewer.lines[0].set(cabitem::tradeqty, 4);
    // The result is kept, as the next correction starts from it.
    placed = trade::save(firm.session, placement, fewer);
    // With the placement at 4, a return of 8 exceeds the counter's stock and also what went out of
    // the lot; the counter's message is the one expected.
    clerk.expect("客戶C1寄售庫存不足,貨品代號:G1 櫃上僅剩4,不可存檔").keys("{F3}");
    EXPECT_EQ(counterAndWarehouse(), "4 16");
    clerk.fill("tradeqty", "3").expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // 4 - 3 leaves 1 at the counter, and 16 + 3 makes 19 in the warehouse.
    EXPECT_EQ(counterAndWarehouse(), "1 19");

    // The other way about: with the return saved, the placement cannot drop below what came back.
    fewer = placed;
    // A placement of 2 with 3 already returned would leave the counter at -1. The message names
    // the 1 that stands there now, not the shortfall.
    fewer.lines[0].set(cabitem::tradeqty, 2);
    EXPECT_EQ(refusalOf([&] { trade::save(firm.session, placement, fewer); }),
              "客戶C1寄售庫存不足,貨品代號:G1 櫃上僅剩1,不可存檔");
    // A refused save leaves both quantities as they were.
    EXPECT_EQ(counterAndWarehouse(), "1 19");
}

TEST_F(CounterDocuments, ACountTakesTheCountersBookOfItsDayAndTheCounterTakesTheDifference) {
    // The button fills the lines from the counter's book; the clerk then types what was counted.
    clerk.open("ctmgck").keys("{Alt+A}").fill("ctmno", "C1").click("bringcounter");
    EXPECT_THAT(clerk.column("goodno"), testing::ElementsAre("G1", "G2"));
    EXPECT_EQ(clerk.cell(0, "qtya"), "10.00");
    EXPECT_EQ(clerk.cell(1, "qtya"), "3.00");
    clerk.clickCell(0, "qtyb").fill("qtyb", "7");
    // Counted less book: 7 - 10.
    EXPECT_EQ(clerk.cell(0, "difference"), "-3.00");
    // Meanwhile a return of 2 of the count's day is saved at another workstation.
    Row back(upitem::table);
    // This lowers the book from 10 to 8 after the form has read it.
    back.set(upitem::goodno, "G1").set(upitem::tradeqty, 2).set(upitem::lotno, "L1");
    trade::save(
        firm.session, trade::kinds::counterReturn(),
        {Row(upob::table).set(upob::tradedate, firm.session.today()).set(upob::ctmno, "C1").set(upob::stno, "A"),
         {back}});
    clerk.photograph().expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // What was counted stands at the counter: the book was read again as the count was saved.
    EXPECT_EQ(counterAndWarehouse(), "7 12");
    // No count was typed for G2, and its counter is unchanged: the brought line counts as found in
    // full.
    EXPECT_EQ(counterAndWarehouse("G2"), "3 2");
    EXPECT_EQ(firm.store.value(cgkitem::qtya, from(cgkitem::table).where(cgkitem::goodno == "G1")), 8);
    EXPECT_EQ(clerk.cell(0, "qtya"), "8.00");
    // The total is of what was counted, 7 + 3, and not of the book, which would be 8 + 3 = 11.
    EXPECT_EQ(firm.store.first(from(ctmgchk::table))->value(ctmgchk::totqty.name).toDecimal(), 10);
    // What was missing is billed to the customer, by choice, at the price that the goods stood at the counter.
    clerk.expect("轉檔成功,銷貨單號為:").keys("{Alt+V}");
    const QString slip = firm.store.value(outp::tradeno, from(outp::table).where(outp::ctmgkno != QString()));
    EXPECT_EQ(clerk.text("tradeno"), slip);
    // The 1 missing against the book as read again (8 - 7), not the 3 that the form first showed.
    EXPECT_EQ(firm.store.value(opitem::tradeqty, from(opitem::table).where(opitem::tradeno == slip)), 1);
    EXPECT_EQ(firm.store.value(opitem::saleprice, from(opitem::table).where(opitem::tradeno == slip)), 120);
    // The clerk's group, as on a slip typed at the slip form.
    EXPECT_EQ(firm.store.value(outp::dtgno, from(outp::table).where(outp::tradeno == slip)), firm.session.user.group);
    EXPECT_EQ(firm.store.value(opitem::dtgno, from(opitem::table).where(opitem::tradeno == slip)),
              firm.session.user.group);
    // Billing moves no goods: the count has already taken the missing 1 from the counter, and a
    // slip that took it again would leave 6.
    EXPECT_EQ(counterAndWarehouse(), "7 12");

    firm.outputs.clear();
    clerk.keys("{Alt+P}{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"寄售盤點單", "C1 遠東百貨", "保溫杯", "茶壺"}));
    if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
        firm.outputs[0].savePng(folder + "/rpctmgck.png");
    clerk.keys("{Esc}").expect("確定刪除本筆資料", Answer::yes).keys("{Alt+D}");
    // Deleting the count gives the missing 1 back to the counter. The return of 2 was saved on its
    // own, so the counter goes to 8, not 10, and the warehouse keeps its 12.
    EXPECT_EQ(counterAndWarehouse(), "8 12");
    // The slip made from the count goes with it.
    EXPECT_FALSE(firm.store.any(from(outp::table)));

    // One goods is counted once.
    clerk.keys("{Alt+A}").fill("ctmno", "C1").keys("{F6}").fill("goodno", "G1").fill("qtyb", "1");
    clerk.keys("{Down}").fill("goodno", "G1").fill("qtyb", "2");
    clerk.expect("貨品代號:G1 重複盤點,每項貨品只可盤點一次").keys("{F3}");
}

TEST_F(CounterDocuments, ThePeriodListsShowThePlacementsAndTheReturnsOfThePeriod) {
    takeBackFourOfTheLot();
    const auto previewed = [&](const QString& layout, const std::vector<Name>& columns) {
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        EXPECT_EQ(firm.outputs.size(), 1u);
        // A plain return, as a fatal assertion cannot stand in a lambda that gives a QStringList.
        if (firm.outputs.empty())
            return QStringList();
        EXPECT_EQ(firm.outputs[0].report.layout, layout);
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            firm.outputs[0].savePng(folder + "/" + layout + ".png");
        return listed(firm.outputs[0].report.rows, columns);
    };
    clerk.open("pdaycb").fill("datadate", firm.session.format(day)).fill("datadate_to", firm.session.format(day));
    // G2 has no lot, hence the two spaces between its warehouse and its quantity.
    EXPECT_THAT(previewed("rpdaycb", {"goodno", "goodname", "stno", "lotno", "tradeqty"}),
                testing::ElementsAre("G1 保溫杯 A L1 10", "G2 茶壺 A  3"));
    // 13.00 is 10 + 3, and 1,200 is G1's 10 x 120.
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"寄售客戶: C1 遠東百貨", "13.00", "1,200"}));
    clerk.fill("goodno", "G2").fill("goodno_to", "G2");
    EXPECT_THAT(previewed("rpdaycb", {"goodno", "tradeqty"}), testing::ElementsAre("G2 3"));
    clerk.keys("{Esc}");

    // Reaches past the placement's day, because the return is dated two days later.
    clerk.open("pdayub")
        .fill("tradedate", firm.session.format(day))
        .fill("tradedate_to", firm.session.format(day.addDays(5)));
    EXPECT_THAT(previewed("rpdayub", {"goodno", "stno", "lotno", "tradeqty", "cabino"}),
                testing::ElementsAre("G1 A L1 4 " + placed.header[cabinet::cabino]));
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("480"));
    // Starting on 13 March, the period misses the return of 12 March.
    clerk.fill("tradedate", firm.session.format(day.addDays(3))).expect("無資料").keys("{Alt+V}");
}

// Carried forward, a counter's placements, returns and sales are listed as they were, and a return still names its
// placement, whose customer, warehouse and prices it brings.
TEST_F(CounterDocuments, ThePeriodListsShowTheSameOnceTheirDocumentsAreCarriedForward) {
    takeBackFourOfTheLot();
    // With the fixture's placement and the return above, this gives the three lists something to
    // show.
    const trade::Document sold = trade::save(
        firm.session, trade::kinds::counterSale(),
        {Row(upoi::table).set(upoi::tradedate, day.addDays(1)).set(upoi::ctmno, "C1").set(upoi::stno, "A"),
         {Row(upoitem::table).set(upoitem::goodno, "G2").set(upoitem::tradeqty, 2).set(upoitem::saleprice, 300)}});
    // The sale has made a slip of its own, and what is owed is read from it, not worked out here.
    const Decimal owed = firm.store.value(outp::tamount, from(outp::table));
    // Pays the slip in full: the header's payment and its one line carry the same amount.
    trade::save(firm.session, trade::writeOffKind(trade::receivables()),
                {Row(cashin::table)
                     .set(cashin::ctmno, "C1")
                     .set(cashin::datadate, day.addDays(1))
                     .set(cashin::totpay, owed)
                     .set(cashin::cashpay, owed),
                 {Row(cashtra::table).set(cashtra::tradeno, sold.header[upoi::tradeno]).set(cashtra::tpay, owed)}});
    // Runs the three forms one after the other and joins their rows, so that one comparison covers
    // them all.
    const auto lists = [&] {
        QStringList all;
        // The first tuple spells out its types, and the braced ones after it take them. The name
        // from is here the form's date field and hides the query function of that name inside the
        // loop.
        for (const auto& [form, from, columns] :
             {std::tuple{"pdaycb", "datadate", std::vector<Name>{"cabino", "goodno", "stno", "lotno", "tradeqty"}},
              {"pdayub", "tradedate", {"upno", "goodno", "stno", "lotno", "tradeqty", "cabino"}},
              {"pdayupoi", "tradedate", {"upno", "goodno", "tradeqty", "saleprice"}}}) {
            clerk.open(form)
                .fill(from, firm.session.format(day))
                .fill(QString(from) + "_to", firm.session.format(day.addDays(5)));
            firm.outputs.clear();
            clerk.keys("{Alt+V}");
            EXPECT_EQ(firm.outputs.size(), 1u) << form;
            if (!firm.outputs.empty())
                all << listed(firm.outputs[0].report.rows, columns);
            // Closes the list before the next form is opened.
            clerk.keys("{Esc}");
        }
        return all;
    };
    const QStringList before = lists();
    // Two lines placed, one returned and one sold. Without this check, two empty results would
    // pass as equal further down.
    EXPECT_EQ(before.size(), 4) << before.join(" / ").toStdString();

    // The closing date is set to the same day as the end of the carry forward, after the last of
    // the documents.
    firm.settings.set(setting::closingDate, day.addDays(5));
    trade::CarryForwardCriteria criteria{.until = day.addDays(5)};
    // Takes in all carried kinds, so that documents depending on one another go together.
    for (const trade::CarriedKind& kind : trade::carriedKinds())
        criteria.kinds.push_back(kind.header);
    const trade::CarriedForward done =
        trade::carryForward(firm.session, criteria, trade::previewCarryForward(firm.session, criteria), "outptran");
    EXPECT_EQ(done.documents, 6) << "the receipt of stock, the placement, the return, the sale, its slip and receipt";
    // Makes sure that the placement really has moved to hcabinet; otherwise the comparison below
    // could pass with nothing carried.
    ASSERT_TRUE(firm.store.any(from(hcabinet::table).where(hcabinet::cabino == placed.header[cabinet::cabino])));
    EXPECT_EQ(lists(), before);

    firm.settings.set(setting::closingDate, Date());
    // Dated 18 March, after the end of the period carried forward.
    clerk.open("upob").keys("{Alt+A}").fill("tradedate", firm.session.format(day.addDays(8)));
    // The placement now stands in hcabinet, and its number must still bring customer, warehouse,
    // lot and price.
    clerk.fill("cabino", placed.header[cabinet::cabino]);
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("stno"), "A");
    clerk.keys("{F6}").fill("goodno", "G1");
    EXPECT_EQ(clerk.cell(0, "lotno"), "L1");
    EXPECT_EQ(clerk.cell(0, "saleprice"), "120.00");
    clerk.fill("tradeqty", "6").expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // The 6 were the rest after the earlier 4, so the counter is empty and all 20 are back in the
    // warehouse: the quantities went on correctly across the carry forward.
    EXPECT_EQ(counterAndWarehouse(), "0 20");
}

} // namespace
} // namespace qnvex::salesdocs
