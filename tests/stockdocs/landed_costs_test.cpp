// A shipment's charges spread over the goods received under its bill of lading: shares that add up to each charge,
// a basis of nothing refused, one sheet per bill of lading, nothing changed under a closed month, also once the
// receiving is carried forward, the receiving held under the sheet, and the month-end taking the landed unit cost.

#include "core/settings/operation.h"
#include "core/settings/system.h"
#include "schema/tables/cashout.h"
#include "schema/tables/hinp.h"
#include "schema/tables/incost.h"
#include "schema/tables/incosti.h"
#include "schema/tables/inp.h"
#include "schema/tables/ipitem.h"
#include "schema/tables/supg.h"
#include "stockdocs/costing/closing.h"
#include "stockdocs/landed_costs/landed_costs.h"
#include "support/random_documents.h"
#include "support/refusal_of.h"
#include "support/transacted.h"
#include "trade/carry_forward/carry_forward.h"
#include "trade/settlement/ledger.h"
#include "trade/settlement/write_off.h"
#include "trading_firm.h"

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;
namespace kinds = trade::kinds;

struct LandedCosts : TradingFirm {
    LandedCosts() {
        firm.settings.set(setting::amountDecimals, 0);
        add(goods::table, {{"goodno", "G3"}, {"goodname", "墊圈"}, {"unit", "個"}, {"cost", 1}, {"unitgw", 5}});
        transacted(store, [&] {
            store.update(goods::table, {{goods::unitgw, 2}, {goods::grate, 10}}, goods::goodno == "G1");
            store.update(goods::table, {{goods::unitgw, 3}, {goods::grate, 0}}, goods::goodno == "G2");
        });
        // One unit of each at 10, 20 and 30: the shares of a charge of 100 by quantity do not come out even.
        for (const auto& [code, price] : {std::pair{"G1", 10}, {"G2", 20}, {"G3", 30}})
            save(kinds::receiving(), march(5), code, 1, price, {{"sgateno", "BL1"}, {"supno", "S1"}});
    }

    trade::Document sheet(int basis, const Values& charges = {{"freight", 100}, {"import", 10}}) {
        trade::Document document{
            rowOf(incost::table, {{"sgateno", "BL1"}, {"datadate", march(6)}, {"costtype", basis}}, charges)};
        for (const Row& line : receivedUnder(store, "BL1"))
            document.lines.push_back(Row(incosti::table).copyFrom(line));
        return document;
    }

    /// The same sheet at another basis, as an edit of the stored one.
    trade::Document edited(int basis) {
        const trade::Document now = *trade::load(store, landedCost(), "BL1");
        trade::Document draft = sheet(basis);
        draft.header.setId(now.header.id());
        draft.opened = std::make_shared<const trade::Document>(now);
        return draft;
    }

    QStringList lines() { return stored(incosti::table, {"goodno", "gamount", "tcost", "unitcost"}); }

    QString slipOf(const QString& goods) {
        return store.value(ipitem::tradeno, from(ipitem::table).where(ipitem::goodno == goods));
    }

    /// Another workstation on the same firm, which deletes without asking twice.
    struct Workstation {
        ScriptedPrompter prompter;
        Session session;
        explicit Workstation(TestFirm& firm) : session{QDir(firm.folder.path()), firm.settings, firm.store, prompter} {
            prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
        }
    };
};

TEST(LandedCostShares, AreRoundedHalfUpAndTheLastLineTakesTheRest) {
    struct Case {
        Decimal charge;
        std::vector<Decimal> basis;
        int decimals;
        std::vector<Decimal> shares;
    };
    for (const Case& c : std::vector<Case>{{100, {1, 1, 1}, 0, {33, 33, 34}},
                                           {100, {1, 1, 1}, 2, {33.33_d, 33.33_d, 33.34_d}},
                                           {3, {1, 1}, 0, {2, 1}}, // 1.5 goes up, and the last line gives it back
                                           {100, {10, 20, 30}, 0, {17, 33, 50}}, // 16.67 and 33.33
                                           {10, {0, 2, 3}, 0, {0, 4, 6}},        // a line of no basis takes nothing
                                           {0, {0, 0}, 0, {0, 0}}}) {            // nothing to spread needs no basis
        EXPECT_EQ(spreadCharge(c.charge, c.basis, c.decimals, CostBasis::amount), c.shares)
            << c.charge.toString().toStdString();
    }
    EXPECT_EQ(refusalOf([] {
                  spreadCharge(100, {0, 0, 0}, 0, CostBasis::weight);
              }),
              "分攤基準「重量」合計為0,無法分攤費用");
}

TEST_F(LandedCosts, EachBasisSpreadsEveryChargeOverTheReceivedGoods) {
    // By quantity: 100 as 33, 33, 34 and 10 as 3, 3, 4.
    trade::save(firm.session, landedCost(), sheet(2));
    EXPECT_THAT(lines(), ElementsAre("G1 10 36 46", "G2 20 36 56", "G3 30 38 68"));
    EXPECT_THAT(stored(incost::table, {"amount", "totprice2", "totincost", "totcost2"}), ElementsAre("60 60 110 170"));

    // By amount, by weight (2, 3 and 5 a unit) and by duty (only G1 pays any): each charge adds up on its own.
    const std::vector<std::pair<int, std::vector<QString>>> bases{
        {1, {"G1 10 19 29", "G2 20 36 56", "G3 30 55 85"}}, // 17+2, 33+3, 50+5
        {3, {"G1 10 22 32", "G2 20 33 53", "G3 30 55 85"}},
        {4, {"G1 10 110 120", "G2 20 0 20", "G3 30 0 30"}},
    };
    for (const auto& [basis, expected] : bases) {
        trade::save(firm.session, landedCost(), edited(basis));
        EXPECT_THAT(lines(), testing::ElementsAreArray(expected)) << basis;
    }
    // Goods priced in dollars at 30 are spread over by their home amounts; the charges are in home currency.
    trade::Document dollars = edited(1);
    dollars.header.set(incost::curtype, "USD").set(incost::exrate, 30);
    trade::save(firm.session, landedCost(), dollars);
    EXPECT_THAT(lines(), ElementsAre("G1 300 19 319", "G2 600 36 636", "G3 900 55 955"));
    EXPECT_THAT(stored(incost::table, {"amount", "totprice2", "totcost2"}), ElementsAre("60 1800 1910"));
}

TEST_F(LandedCosts, ABasisOfNothingIsRefusedByName) {
    transacted(store, [&] { store.update(goods::table, {{goods::grate, 0}}, goods::goodno == "G1"); });
    EXPECT_EQ(refusalOf([&] { trade::save(firm.session, landedCost(), sheet(4)); }),
              "分攤基準「稅率」合計為0,無法分攤費用");
    EXPECT_TRUE(store.fetch(from(incost::table)).empty());
    // With no charge there is nothing to spread, and the sheet keeps the goods' own prices.
    trade::save(firm.session, landedCost(), sheet(4, {}));
    EXPECT_THAT(lines(), ElementsAre("G1 10 0 10", "G2 20 0 20", "G3 30 0 30"));
}

TEST_F(LandedCosts, ABillOfLadingIsCostedOnceAndOnlyOverItsOwnGoods) {
    trade::save(firm.session, landedCost(), sheet(2));
    EXPECT_EQ(refusalOf([&] { trade::save(firm.session, landedCost(), sheet(1)); }), "此編號已存在檔內");

    trade::Document stranger = sheet(2);
    stranger.header.set(incost::sgateno, "BL2");
    EXPECT_EQ(refusalOf([&] { trade::save(firm.session, landedCost(), stranger); }),
              "提單單號 BL2 無進貨資料,無法分攤成本");
    trade::Document twice = sheet(2);
    twice.lines.push_back(twice.lines[0]);
    transacted(store, [&] { store.remove(incost::table, incost::sgateno == "BL1"); });
    EXPECT_EQ(refusalOf([&] { trade::save(firm.session, landedCost(), twice); }), "貨品 G1 重複輸入");
}

TEST_F(LandedCosts, TheMonthEndTakesTheLandedCostAndThenHoldsTheSheet) {
    trade::save(firm.session, landedCost(), sheet(2));
    ASSERT_TRUE(closeMonth(firm.session, {"", "1303", march(1), march(31)}));
    // The goods' cost is the landed unit cost, not the price paid.
    EXPECT_THAT(stored(goods::table, {"goodno", "cost"}), ElementsAre("G1 46", "G2 56", "G3 68"));

    const QString closed = "已月結,不可變更其進口成本";
    EXPECT_THAT(refusalOf([&] { trade::save(firm.session, landedCost(), edited(1)); }).toStdString(),
                testing::HasSubstr(closed.toStdString()));
    firm.prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    EXPECT_THAT(refusalOf([&] { trade::erase(firm.session, landedCost(), "BL1"); }).toStdString(),
                testing::HasSubstr(closed.toStdString()));
    EXPECT_THAT(lines(), ElementsAre("G1 10 36 46", "G2 20 36 56", "G3 30 38 68"));

    // Once the month is reopened, the delete gives the receiving back its own price.
    deleteMonth(firm.session, "1303");
    ASSERT_TRUE(trade::erase(firm.session, landedCost(), "BL1"));
    ASSERT_TRUE(closeMonth(firm.session, {"", "1303", march(1), march(31)}));
    EXPECT_THAT(stored(goods::table, {"goodno", "cost"}), ElementsAre("G1 10", "G2 20", "G3 30"));
}

TEST_F(LandedCosts, TheReportListsTheSheetsOfThePeriodWithTheirTotals) {
    trade::save(firm.session, landedCost(), sheet(2));
    clerk.open("pdincost")
        .fill("datadate", firm.session.format(march(1)))
        .fill("datadate_to", firm.session.format(march(31)));
    const RecordedOutput& listing = preview("rppdincost");
    EXPECT_THAT(listed(listing.report.rows, {"sgateno", "goodno", "tradeqty", "gamount", "tcost", "unitcost", "basis"}),
                ElementsAre("BL1 G1 1 10 36 46 依數量", "BL1 G2 1 20 36 56 依數量", "BL1 G3 1 30 38 68 依數量"));
    const QString texts = listing.texts().join(' ');
    EXPECT_TRUE(texts.contains("110") && texts.contains("60")) << texts.toStdString();
    clerk.fill("datadate", firm.session.format(march(7)));
    clerk.expect("無此資料").keys("{Alt+V}");
}

// The month-end prices every receiving line under the bill of lading by the sheet, so a slip under it keeps, of each
// goods on the sheet, its quantity and amount, and its bill of lading, and is not deleted; the rest of it is free.
TEST_F(LandedCosts, HoldTheReceivingTheySpreadOver) {
    trade::save(firm.session, landedCost(), sheet(2));
    const QString g1 = slipOf("G1");
    const auto edited = [&](const std::function<void(trade::Document&)>& change) {
        trade::Document slip = *trade::load(store, kinds::receiving(), g1);
        slip.opened = std::make_shared<const trade::Document>(slip);
        change(slip);
        return refusalOf([&] { trade::save(firm.session, kinds::receiving(), slip); });
    };
    const QString held = "此進貨單已由成本分攤單 BL1 分攤成本,";
    const QString kept = held + "貨品代號:G1 數量及金額不可變更";
    EXPECT_EQ(edited([](trade::Document& slip) { slip.lines[0].set(ipitem::tradeqty, 2); }), kept);
    EXPECT_EQ(edited([](trade::Document& slip) { slip.lines[0].set(ipitem::saleprice, 11); }), kept);
    EXPECT_EQ(edited([](trade::Document& slip) { slip.lines[0].set(ipitem::goodno, "G2"); }), kept);
    EXPECT_EQ(edited([](trade::Document& slip) { slip.lines.push_back(slip.lines[0]); }), kept);
    EXPECT_EQ(edited([](trade::Document& slip) { slip.header.set(inp::sgateno, "BL2"); }), held + "提單單號不可變更");
    EXPECT_EQ(edited([](trade::Document& slip) { slip.header.set(inp::remark, "到貨"); }), "not refused");
    // Nor does more of its goods come in under its bill of lading, on a new slip or one moved there.
    const QString more = "提單單號 BL1 已分攤成本,貨品代號:G1 不可再加入,請先刪除其成本分攤單";
    const Values underBL1{{"sgateno", "BL1"}, {"supno", "S1"}};
    EXPECT_EQ(refusalOf([&] { save(kinds::receiving(), march(8), "G1", 1, 10, underBL1); }), more);
    save(kinds::receiving(), march(8), "G1", 1, 10, {{"sgateno", "BL2"}, {"supno", "S1"}});
    const QString moved = store.value(ipitem::tradeno, from(ipitem::table).where(ipitem::sgateno == "BL2"));
    trade::Document there = *trade::load(store, kinds::receiving(), moved);
    there.opened = std::make_shared<const trade::Document>(there);
    there.header.set(inp::sgateno, "BL1");
    EXPECT_EQ(refusalOf([&] { trade::save(firm.session, kinds::receiving(), there); }), more);
    transacted(store, [&] {
        store.remove(inp::table, inp::tradeno == moved);
        store.remove(ipitem::table, ipitem::tradeno == moved);
    });
    firm.prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    EXPECT_EQ(refusalOf([&] { trade::erase(firm.session, kinds::receiving(), g1); }), held + "無法刪除");
    EXPECT_THAT(stored(ipitem::table, {"goodno", "tradeqty", "saleprice", "sgateno"}),
                testing::UnorderedElementsAre("G1 1 10 BL1", "G2 1 20 BL1", "G3 1 30 BL1"));

    // Once the sheet is gone, so is the hold.
    ASSERT_TRUE(trade::erase(firm.session, landedCost(), "BL1"));
    EXPECT_EQ(edited([](trade::Document& slip) { slip.lines[0].set(ipitem::tradeqty, 2); }), "not refused");
    EXPECT_EQ(refusalOf([&] { trade::erase(firm.session, kinds::receiving(), g1); }), "not refused");
}

// Freight of 110 over the 11 units that came in on two slips: another workstation deletes one of them while the sheet
// is open, and the save, which reads the receiving again, names the line and its quantity.
TEST_F(LandedCosts, ASheetOverReceivingDeletedMeanwhileIsRefusedByLine) {
    for (const int quantity : {5, 6})
        save(kinds::receiving(), march(7), "G1", quantity, 10, {{"sgateno", "BL2"}, {"supno", "S1"}});
    clerk.open("incost").keys("{Alt+A}").fill("sgateno", "BL2").fill("costtype", "2").fill("freight", "110");
    clerk.keys("{Alt+I}");
    ASSERT_EQ(clerk.cell(0, "tradeqty"), "11");

    Workstation other(firm);
    const QString six = store.value(ipitem::tradeno, from(ipitem::table).where(ipitem::tradeqty == 6));
    ASSERT_TRUE(trade::erase(other.session, kinds::receiving(), six));

    clerk.expect("貨品 G1 之數量為11,提單單號 BL2 之進貨數量為5,請重新代入進貨").keys("{F3}");
    EXPECT_EQ(clerk.cursor(), "tradeqty@0");
    clerk.photograph("incost_refused");
    EXPECT_TRUE(store.fetch(from(incost::table)).empty());
    clerk.expect("是否以進貨明細取代目前明細", Answer::yes).keys("{Alt+I}");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_THAT(lines(), ElementsAre("G1 50 110 32"));
}

// A sheet dated after its month was closed: the carry-forward moves the receiving into history, where the closed
// month still holds the sheet.
TEST_F(LandedCosts, AClosedMonthHoldsTheSheetOnceItsReceivingIsCarriedForward) {
    trade::Document later = sheet(2);
    later.header.set(incost::datadate, Date(2024, 4, 2));
    trade::save(firm.session, landedCost(), later);
    const trade::Ledger& ledger = trade::payables();
    trade::Document payment{Row(ledger.writeOffs)};
    Decimal owed;
    for (const QString goods : {"G1", "G2", "G3"}) {
        const QString slip = slipOf(goods);
        const Decimal total = store.value(inp::tamount, from(inp::table).where(inp::tradeno == slip));
        payment.lines.push_back(Row(ledger.slipLines).setValue("tradeno", slip).setValue("tpay", total));
        owed += total;
    }
    payment.header.set(cashout::supno, "S1")
        .set(cashout::datadate, march(20))
        .set(cashout::cashpay, owed)
        .set(cashout::totpay, owed);
    trade::save(firm.session, trade::writeOffKind(ledger), payment);
    ASSERT_TRUE(closeMonth(firm.session, {"", "1303", march(1), march(31)}));
    firm.settings.set(setting::closingDate, march(31));
    const trade::CarryForwardCriteria criteria{.until = march(31), .kinds = {&inp::table, &cashout::table}};
    trade::carryForward(firm.session, criteria, trade::previewCarryForward(firm.session, criteria), "outptran");
    ASSERT_EQ(store.count(from(hinp::table)), 3);
    // Only the opening of what they left in stock stays live.
    ASSERT_FALSE(store.any(from(inp::table).where(inp::hmark != 1)));

    const std::string closed = "之月份 1303 已月結,不可變更其進口成本";
    firm.prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    EXPECT_THAT(refusalOf([&] { trade::erase(firm.session, landedCost(), "BL1"); }).toStdString(),
                testing::HasSubstr(closed));
    trade::Document edit = *trade::load(store, landedCost(), "BL1");
    edit.opened = std::make_shared<const trade::Document>(edit);
    edit.header.set(incost::freight, 200);
    EXPECT_THAT(refusalOf([&] { trade::save(firm.session, landedCost(), edit); }).toStdString(),
                testing::HasSubstr(closed));
    EXPECT_THAT(lines(), ElementsAre("G1 10 36 46", "G2 20 36 56", "G3 30 38 68"));
}

// The clerk brings the receiving in by keys; another workstation takes a line off the receiving before the save,
// which finds out inside its transaction.
TEST_F(LandedCosts, TheFormBringsTheReceivingInAndASlipChangedMeanwhileIsRefused) {
    clerk.open("incost").keys("{Alt+A}").fill("sgateno", "BL1").fill("costtype", "2").fill("freight", "100");
    clerk.keys("{Alt+I}");
    EXPECT_EQ(clerk.cell(2, "goodno"), "G3");
    EXPECT_EQ(clerk.cell(2, "tcost"), "34");
    EXPECT_EQ(clerk.cell(2, "unitcost"), "64.00");
    clerk.photograph("incost");

    Workstation other(firm);
    ASSERT_TRUE(trade::erase(other.session, kinds::receiving(), slipOf("G3")));

    clerk.expect("貨品 G3 不在提單單號 BL1 之進貨明細中").keys("{F3}");
    EXPECT_TRUE(store.fetch(from(incost::table)).empty());
    clerk.clickCell(2, "goodno").keys("{Ctrl+Del}");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_THAT(lines(), ElementsAre("G1 10 50 60", "G2 20 50 70"));
}

// The landed unit cost shows its thousands apart, as the charges beside it do.
TEST_F(LandedCosts, TheLandedUnitCostShowsAsTheFiguresBesideIt) {
    clerk.open("incost").keys("{Alt+A}").fill("sgateno", "BL1").fill("costtype", "2").fill("freight", "3000");
    clerk.keys("{Alt+I}");
    EXPECT_EQ(clerk.cell(2, "tcost"), "1,000");
    EXPECT_EQ(clerk.cell(2, "unitcost"), "1,030.00");
}

/// A clerk costs the shipment of a receiving slip, giving the slip its own number as its bill of lading where it has
/// none, by a sheet brought in from what came in under it; a bill of lading already costed has its sheet deleted.
QStringList costOrUncost(Session& session, const QString& slip) {
    const trade::DocumentKind receiving = kinds::receiving();
    trade::Document received = *trade::load(session.store, receiving, slip);
    if (received.header[inp::sgateno].isEmpty()) {
        received.opened = std::make_shared<const trade::Document>(received);
        received.header.set(inp::sgateno, slip);
        received = trade::save(session, receiving, received);
    }
    const QString lading = received.header[inp::sgateno];
    if (trade::load(session.store, landedCost(), lading)) {
        trade::erase(session, landedCost(), lading);
        return {};
    }
    trade::Document sheet{rowOf(incost::table,
                                {{"sgateno", lading}, {"datadate", received.header[inp::tradedate]}, {"costtype", 2}},
                                {{"freight", 100}})};
    for (const Row& line : receivedUnder(session.store, lading))
        sheet.lines.push_back(Row(incosti::table).copyFrom(line));
    return {trade::save(session, landedCost(), sheet).header[incost::sgateno]};
}

// Receiving slips and their returns at random among sheets that cost them and are deleted again: the run's model fails
// on a sheet over what no longer came in under its bill of lading.
TEST(LandedCostRun, NoSheetOutlastsWhatItSpreadsOver) {
    TestFirm firm;
    firm.prompter.answerWhenever("確定刪除本筆資料", Answer::yes);
    trade::RandomDocuments(firm, {kinds::receiving(), kinds::purchaseReturn()})
        .converting(inp::table, landedCost(), costOrUncost)
        .run(600);
    EXPECT_GT(firm.store.count(from(incosti::table)), 0) << "too few sheets to tell";
}

// A new sheet spreads by amount and says so; Enter goes from the broker through the basis into every charge in the
// order shown, the freight first; and the landed unit cost shows as a unit price does.
TEST_F(LandedCosts, ANewSheetIsTypedByEnterAndSpreadsByAmount) {
    add(supg::table, {{"supno", "B1"}, {"supname", "報關行一"}});
    clerk.open("incost").keys("{Alt+A}BL1{Enter}{Enter}");
    EXPECT_EQ(clerk.text("costtype"), "依金額");
    QStringList road{clerk.cursor()};
    clerk.keys("B1");
    for (int stop = 0; stop < 4; ++stop)
        road << clerk.keys("{Enter}").cursor();
    EXPECT_THAT(road, ElementsAre("supno", "costtype", "freight", "dppay", "import"));
    clerk.keys("{Alt+I}");
    EXPECT_EQ(clerk.cell(0, "unitcost"), "10.00");
    clerk.photograph("incost");
    clerk.expect("存檔完成,是否繼續", Answer::no).keys("{F3}");
    EXPECT_THAT(stored(incost::table, {"costtype"}), ElementsAre("1"));
}

} // namespace
} // namespace qnvex::stockdocs
