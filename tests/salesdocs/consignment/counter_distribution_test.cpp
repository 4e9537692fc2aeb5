// A distribution typed as a clerk types it, turned into the counter return and the placements that move its goods, and
// the lists of what left and came to the counters and of what has not left yet.

#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/dgoods.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/stock.h"
#include "schema/tables/upob.h"
#include "schema/tables/zb_dsitem.h"
#include "schema/tables/zb_dsorder.h"
#include "support/clerk.h"
#include "support/report_clerk.h"
#include "trade/consignment/distribution.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs {
namespace {

// Drives the dsorder form and three period lists against a store that the constructor fills: 20 of
// G1 and 5 of G2 come into warehouse A, then 10 and 3 of them go on to C1's counter, so G1 starts
// as "10 0 10" and G2 as "3 0 2". The first test types a distribution, saves it and turns it,
// reading counters() along the way to see when goods move. The second saves its distributions
// directly through the trade functions and uses the clerk for the lists. Both rest on these
// opening quantities, so changing them changes the figures expected below.
struct CounterDistributionForms : testing::Test {
    CounterDistributionForms() {
        firm.add(stock::table, {{stock::stno, "A"}, {stock::stname, "總倉"}});
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "遠東百貨"}});
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "新光三越"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "保溫杯"}, {goods::listprice, 120}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "茶壺"}, {goods::listprice, 300}});
        Row first(insitem::table), second(insitem::table);
        first.set(insitem::goodno, "G1").set(insitem::tradeqty, 20).set(insitem::stno, "A");
        second.set(insitem::goodno, "G2").set(insitem::tradeqty, 5).set(insitem::stno, "A");
        // The receipt has to come before the placement, which draws on it: 20 - 10 leaves 10 of G1
        // in warehouse A, and 5 - 3 leaves 2 of G2.
        trade::save(firm.session, trade::kinds::stockReceipt(),
                    {Row(instock::table).set(instock::datadate, day), {first, second}});
        Row placed(cabitem::table), more(cabitem::table);
        placed.set(cabitem::goodno, "G1").set(cabitem::tradeqty, 10).set(cabitem::saleprice, 120);
        more.set(cabitem::goodno, "G2").set(cabitem::tradeqty, 3).set(cabitem::saleprice, 280);
        trade::save(firm.session, trade::kinds::placement(),
                    {Row(cabinet::table).set(cabinet::datadate, day).set(cabinet::ctmno, "C1").set(cabinet::stno, "A"),
                     {placed, more}});
    }

    /// What stands of the goods at C1's and C2's counters, and in warehouse A.
    QString counters(const QString& goods = "G1") {
        const auto at = [&](const QString& customer) {
            return firm.store
                .value(cgoods::tradeqty,
                       from(cgoods::table).where(cgoods::ctmno == customer && cgoods::goodno == goods))
                .toString();
        };
        // The warehouse figure is not narrowed by stno, which is enough as long as A is the one
        // warehouse of this fixture.
        return at("C1") + " " + at("C2") + " " +
               firm.store.value(dgoods::quantity, from(dgoods::table).where(dgoods::goodno == goods)).toString();
    }

    const Date day{2025, 3, 10};
    TestFirm firm;
    // Initialised from firm, so it must stay declared after it. The constructor's body runs later
    // still, so its rows are added once the clerk exists.
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    trade::registerForms(forms);
                    registerForms(forms);
                }};
};

TEST_F(CounterDistributionForms, ATransferTypedByKeysMovesTheGoodsToTheOtherCounterOnceItIsTurned) {
    clerk.open("dsorder").keys("{Alt+A}").fill("ocstno", "A").keys("{F6}").fill("goodno", "G1");
    clerk.fill("octmno", "C1");
    // The counter's stock shows as soon as the goods and the giving counter are known, before a
    // quantity is typed.
    EXPECT_EQ(clerk.cell(0, "atcounter"), "10.00");
    clerk.fill("ictmno", "C2").fill("dtqty", "4");
    // The second line runs between the same two counters as the first, which lets one return and
    // one placement carry both.
    clerk.keys("{Down}").fill("goodno", "G2").fill("octmno", "C1").fill("ictmno", "C2").fill("dtqty", "1");
    // Not before it is saved.
    clerk.expect("於存檔後,才可以轉單").click("distribute");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    // Saving alone moves nothing; the quantities are still those of the fixture.
    EXPECT_EQ(counters(), "10 0 10");
    const QString number = firm.store.value(zb_dsorder::tradeno, from(zb_dsorder::table));

    clerk.expect("轉單成功").keys("{Alt+V}");
    // C1 gives 4 (10 - 4 = 6) and C2 gets them (0 + 4). Warehouse A gains 4 by the return and
    // loses 4 by the placement, so it stays at 10.
    EXPECT_EQ(counters(), "6 4 10");
    EXPECT_EQ(counters("G2"), "2 1 2");
    const QString back = firm.store.value(upob::upno, from(upob::table));
    // Both lines name the same return. The fixture makes none of its own, so the one read above is
    // the one just made.
    EXPECT_THAT(clerk.column("upno"), testing::ElementsAre(back, back));
    // Looked up by dsno, as the fixture's own placement at C1 stands in the same table.
    const QString placed = firm.store.value(cabinet::cabino, from(cabinet::table).where(cabinet::dsno == number));
    EXPECT_EQ(clerk.cell(0, "cabino"), placed);
    clerk.photograph();
    // Once is enough.
    clerk.expect("此配貨單已轉單,不可以再轉").keys("{Alt+V}");
    // A second turning would have left "2 8 10".
    EXPECT_EQ(counters(), "6 4 10");

    // Emptied first, so that the count of 1 below is of this print alone.
    firm.outputs.clear();
    clerk.keys("{Alt+P}{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    EXPECT_THAT(firm.outputs[0].texts(),
                testing::IsSupersetOf(QStringList{"寄售配貨單", "C1 遠東百貨", "C2 新光三越", "保溫杯", "茶壺", back}));
    if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
        firm.outputs[0].savePng(folder + "/rpdsorder.png");
    clerk.keys("{Esc}");

    // What it made holds it.
    clerk.expect("此寄售配貨單已由寄櫃退貨單 " + back + " 調出,無法刪除").keys("{Alt+D}");
    EXPECT_TRUE(firm.store.any(from(zb_dsorder::table)));
}

TEST_F(CounterDistributionForms, TheListsShowWhatLeftAndCameToTheCountersAndWhatHasNotLeftYet) {
    // A line from C1 to C2; the tests of the lists vary just the goods and the quantity.
    const auto line = [](const QString& goods, Decimal quantity) {
        return Row(zb_dsitem::table)
            .set(zb_dsitem::goodno, goods)
            .set(zb_dsitem::octmno, "C1")
            .set(zb_dsitem::ictmno, "C2")
            .set(zb_dsitem::dtqty, quantity);
    };
    const trade::DocumentKind distribution = trade::kinds::counterDistribution();
    const Row header = Row(zb_dsorder::table).set(zb_dsorder::datadate, day).set(zb_dsorder::ocstno, "A");
    // The number is taken from the document that the save gives back, since the header passed in
    // has none and is used again for the second distribution.
    const QString turned =
        trade::save(firm.session, distribution, {header, {line("G1", 4), line("G2", 1)}}).header[zb_dsorder::tradeno];
    trade::distribute(firm.session, turned);
    // Same day, warehouse and counters as the first, but never turned: that alone must decide
    // which list shows it.
    trade::save(firm.session, distribution, {header, {line("G1", 2)}});
    const auto previewed = [&](const QString& layout, const std::vector<Name>& columns) {
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        // EXPECT and an early return, not ASSERT: a fatal assertion returns void, which a lambda
        // giving a QStringList cannot do.
        EXPECT_EQ(firm.outputs.size(), 1u);
        if (firm.outputs.empty())
            return QStringList();
        EXPECT_EQ(firm.outputs[0].report.layout, layout);
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            firm.outputs[0].savePng(folder + "/" + layout + ".png");
        return listed(firm.outputs[0].report.rows, columns);
    };
    // What the 轉單 made is of the distribution's day.
    const QString distributed = firm.session.format(day);

    clerk.open("pdaydsout").fill("tradedate", distributed).fill("tradedate_to", distributed);
    EXPECT_THAT(previewed("rpdaydsout", {"ctmno", "goodno", "tradeqty", "dsno", "ictmno", "stno"}),
                testing::ElementsAre("C1 G1 4 " + turned + " C2 A", "C1 G2 1 " + turned + " C2 A"));
    // The total of 5.00 is 4 + 1; the 2 of the distribution not yet turned are not in it.
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"調出客戶: C1 遠東百貨", "C2 新光三越", "5.00"}));
    clerk.keys("{Esc}");

    // The same movement seen from the receiving side: C2 is now ctmno, and C1 stands in octmno.
    clerk.open("pdaydsin").fill("datadate", distributed).fill("datadate_to", distributed);
    EXPECT_THAT(previewed("rpdaydsin", {"ctmno", "goodno", "tradeqty", "octmno"}),
                testing::ElementsAre("C2 G1 4 C1", "C2 G2 1 C1"));
    clerk.fill("goodno", "G2").fill("goodno_to", "G2");
    EXPECT_THAT(previewed("rpdaydsin", {"goodno", "tradeqty"}), testing::ElementsAre("G2 1"));
    clerk.keys("{Esc}");

    // The opposite choice: the 2 of G1 still waiting are listed, and the 4 and 1 already turned
    // are not.
    clerk.open("pdaydsout2").fill("datadate", firm.session.format(day)).fill("datadate_to", firm.session.format(day));
    EXPECT_THAT(previewed("rpdaydsout2", {"octmno", "goodno", "dtqty", "ictmno"}), testing::ElementsAre("C1 G1 2 C2"));
    // An empty period says so.
    clerk.fill("datadate", firm.session.format(day.addDays(1))).expect("無資料").keys("{Alt+V}");
}

} // namespace
} // namespace qnvex::salesdocs
