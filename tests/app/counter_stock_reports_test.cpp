// The reports of what stands at the customers' counters, each from the counter-stock ledger, over a week in which goods
// are placed at two counters, taken back, sold and counted; and the same on the server route.

#include "app/forms.h"
#include "core/settings/cost.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "schema/tables/cabinet.h"
#include "schema/tables/cabitem.h"
#include "schema/tables/cabitembl.h"
#include "schema/tables/cgkitem.h"
#include "schema/tables/cgoods.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmgchk.h"
#include "schema/tables/goods.h"
#include "schema/tables/insitem.h"
#include "schema/tables/instock.h"
#include "schema/tables/stock.h"
#include "schema/tables/upitem.h"
#include "schema/tables/upob.h"
#include "schema/tables/upoi.h"
#include "schema/tables/upoitem.h"
#include "stockdocs/costing/month.h"
#include "support/clerk.h"
#include "support/report_clerk.h"
#include "support/server_session.h"
#include "support/test_server.h"
#include "support/transacted.h"
#include "trade/kinds/kinds.h"
#include "trade/movements/counter_stock.h"
#include "trade/recheck/recheck.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex::app {
namespace {

using testing::ElementsAre;
namespace at = trade::atCounter;

/// A week at two counters, from day 0: C1 takes 10 cups at 100 and 4 pots at 250 with 2 pots as accessories, C2 6 cups
/// on day 1; C1 gives back 3 cups on day 2, sells 2 on day 3, is counted a pot short on day 4 and takes 5 more cups at
/// 90 on day 5.
struct Week {
    // Keeps a reference to the session and does not own it, so the session must outlive the week.
    // The same story can thus be played in a firm's file or in books on the server.
    explicit Week(Session& session) : session(session) {}

    // Saves one day's documents at a time and takes a snapshot after each, so that days[n] is the
    // state at the end of day n. A document added here needs its own place in that order, or the
    // index no longer matches the day offset.
    void make() {
        Row received(insitem::table), more(insitem::table);
        received.set(insitem::goodno, "G1").set(insitem::tradeqty, 50).set(insitem::stno, "A");
        more.set(insitem::goodno, "G2").set(insitem::tradeqty, 20).set(insitem::stno, "A");
        trade::save(session, trade::kinds::stockReceipt(),
                    {Row(instock::table).set(instock::datadate, day), {received, more}});
        trade::Document first = placing("C1", day, {{"G1", 10, 100}, {"G2", 4, 250}});
        // The accessories are an extra line of the same placement, without a price. They count as
        // stock at the counter, so C1 stands at 4 + 2 = 6 pots after day 0.
        first.extraLines.push_back(Row(cabitembl::table)
                                       .set(cabitembl::goodno, "G2")
                                       .set(cabitembl::stno, "A")
                                       .set(cabitembl::ttype, "-")
                                       .set(cabitembl::tradeqty, 2));
        trade::save(session, trade::kinds::placement(), first);
        snap();
        trade::save(session, trade::kinds::placement(), placing("C2", day.addDays(1), {{"G1", 6, 100}}));
        snap();
        trade::save(session, trade::kinds::counterReturn(),
                    {Row(upob::table).set(upob::tradedate, day.addDays(2)).set(upob::ctmno, "C1").set(upob::stno, "A"),
                     {Row(upitem::table).set(upitem::goodno, "G1").set(upitem::tradeqty, 3)}});
        snap();
        // The sale states its cost of 60 on the line itself. The profit report later works from
        // it: 2 x 100 less 2 x 60.
        trade::save(session, trade::kinds::counterSale(),
                    {Row(upoi::table).set(upoi::tradedate, day.addDays(3)).set(upoi::ctmno, "C1").set(upoi::taxmark, 1),
                     {Row(upoitem::table)
                          .set(upoitem::goodno, "G1")
                          .set(upoitem::tradeqty, 2)
                          .set(upoitem::saleprice, 100)
                          .set(upoitem::cost, 60)}});
        snap();
        // The count enters what was found, 5 pots, and not the difference. Against the 6 that
        // should be there the ledger gets a movement of -1.
        trade::save(session, trade::kinds::counterCount(),
                    {Row(ctmgchk::table).set(ctmgchk::datadate, day.addDays(4)).set(ctmgchk::ctmno, "C1"),
                     {Row(cgkitem::table).set(cgkitem::goodno, "G2").set(cgkitem::qtyb, 5)}});
        snap();
        trade::save(session, trade::kinds::placement(), placing("C1", day.addDays(5), {{"G1", 5, 90}}));
        snap();
    }

    struct Line {
        const char* goods;
        Decimal quantity, price;
    };

    // Builds a placement out of warehouse A without saving it, so that a caller can still add
    // accessory lines, as day 0 does. The discount rate is 100, so the price before and the price
    // after discount are the same figure.
    trade::Document placing(const QString& customer, Date date, const std::vector<Line>& lines) const {
        trade::Document placement{
            Row(cabinet::table).set(cabinet::datadate, date).set(cabinet::ctmno, customer).set(cabinet::stno, "A")};
        for (const Line& line : lines)
            placement.lines.push_back(Row(cabitem::table)
                                          .set(cabitem::goodno, line.goods)
                                          .set(cabitem::tradeqty, line.quantity)
                                          .set(cabitem::saleprice2, line.price)
                                          .set(cabitem::discrate, 100)
                                          .set(cabitem::saleprice, line.price));
        return placement;
    }

    /// What the posting left at the counters, pair by pair, once the day's documents are in.
    void snap() {
        QStringList pairs;
        // Pairs at zero are left out, and the order is customer, then goods. ledgerOf writes its
        // rows in the same "customer goods quantity" form, so the two lists can be compared whole,
        // order included.
        for (const Row& row : session.store.fetch(
                 from(cgoods::table).where(cgoods::tradeqty != 0).orderBy({cgoods::ctmno, cgoods::goodno})))
            pairs << row[cgoods::ctmno] + " " + row[cgoods::goodno] + " " + row[cgoods::tradeqty].toString();
        days.push_back(pairs);
    }

    // Turns the ledger's rows into the text form of snap and keeps the order in which counterStock
    // returns them.
    QStringList ledgerOf(const trade::CounterFilter& filter) const {
        QStringList pairs;
        for (const Row& row : trade::counterStock(session, filter))
            pairs << row[at::ctmno] + " " + row[at::goodno] + " " + row[at::closing].toString();
        return pairs;
    }

    Session& session;
    const Date day{2025, 3, 10};
    std::vector<QStringList> days;
};

using Values = std::vector<std::pair<ColumnDef, Value>>;

// The caller says how a row is stored, so the file route and the server route get the same
// masters. The tests' figures rest on them: cost 60 and safety stock 8 for G1, cost 150 and safety
// stock 6 for G2.
void addMasters(const std::function<void(const TableDef&, const Values&)>& add) {
    add(stock::table, {{stock::stno, "A"}, {stock::stname, "總倉"}});
    add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "遠東百貨"}, {ctm::taxmark, 1}});
    add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "新光三越"}, {ctm::taxmark, 1}});
    add(goods::table, {{goods::goodno, "G1"},
                       {goods::goodname, "保溫杯"},
                       {goods::listprice, 120},
                       {goods::cost, 60},
                       {goods::scost, 60},
                       {goods::safeqty, 8}});
    add(goods::table, {{goods::goodno, "G2"},
                       {goods::goodname, "茶壺"},
                       {goods::listprice, 300},
                       {goods::cost, 150},
                       {goods::scost, 150},
                       {goods::safeqty, 6}});
}

// Each test gets a firm of its own with the whole week already posted. The members are built in
// the order of their declaration, and week and clerk both refer to firm, so firm has to stay
// first. The masters go in before the week, whose documents name them.
struct CounterStockReports : testing::Test {
    CounterStockReports() {
        firm.settings.set(setting::amountDecimals, 0);
        addMasters([&](const TableDef& table, const Values& values) { firm.add(table, values); });
        week.make();
    }

    // Writes a day of the week, counted from day 0, as the session formats dates, which is how the
    // form's fields are filled. Negative offsets give days before any document.
    QString date(int offset) const { return firm.session.format(week.day.addDays(offset)); }

    // Empties the outputs first, so that the one output found afterwards belongs to this preview.
    // The checks are EXPECT and not ASSERT, because ASSERT cannot be used in a function that
    // returns a value. That is why an empty list is tested for before outputs[0] is read.
    QStringList previewed(const QString& layout, const std::vector<Name>& columns) {
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        EXPECT_EQ(firm.outputs.size(), 1u);
        if (firm.outputs.empty())
            return {};
        EXPECT_EQ(firm.outputs[0].report.layout, layout);
        // With QNVEX_PICTURES set to a folder, each preview is also saved there as a picture. The
        // name is the layout's alone, so several previews of one layout share one path.
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            firm.outputs[0].savePng(folder + "/" + layout + ".png");
        return listed(firm.outputs[0].report.rows, columns);
    }

    TestFirm firm;
    Week week{firm.session};
    Clerk clerk{firm, registerForms};
};

TEST_F(CounterStockReports, TheLedgerOfAPastDayIsWhatThePostingLeftThatDayAndOfTodayWhatItLeavesNow) {
    // Asks the ledger for each of the six days after all of them are posted, so a past day has to
    // leave out what came later. Day 2, for example, must show C1 with 7 cups although it holds 10
    // by the end.
    for (int offset = 0; offset < int(week.days.size()); ++offset)
        EXPECT_EQ(week.ledgerOf({.until = week.day.addDays(offset)}), week.days[size_t(offset)]) << "day " << offset;
    // C1's cups go 10 - 3 - 2 + 5 = 10, its pots 6 - 1 = 5, and C2 keeps its 6 cups.
    EXPECT_THAT(week.days.back(), ElementsAre("C1 G1 10", "C1 G2 5", "C2 G1 6"));
    // Of today it is read from the counters' rows, which a re-total leaves as they are; the lines say the same.
    const QStringList today = week.ledgerOf({.until = firm.session.today()});
    EXPECT_EQ(today, week.days.back());
    trade::retotalConsignedStock(firm.session);
    EXPECT_EQ(week.ledgerOf({.until = firm.session.today()}), today);
    EXPECT_EQ(week.ledgerOf({.until = week.day.addDays(400)}), today);
    // Where a row is wrong, today's report shows what the counter's row says, as the count's book does.
    transacted(firm.store, [&] { firm.store.update(cgoods::table, {{cgoods::tradeqty, 7}}, cgoods::ctmno == "C2"); });
    EXPECT_THAT(week.ledgerOf({.until = firm.session.today()}), ElementsAre("C1 G1 10", "C1 G2 5", "C2 G1 7"));
    // Day 5 is worked out from the documents' lines, so the changed row does not show and C2 still
    // has its 6 cups.
    EXPECT_THAT(week.ledgerOf({.until = week.day.addDays(5)}), ElementsAre("C1 G1 10", "C1 G2 5", "C2 G1 6"));
}

TEST_F(CounterStockReports, TheCounterStockOfADayIsValuedAtThePlacedPriceAndAtCostForWhoMaySeeIt) {
    clerk.open("pctmqty").fill("enddate", date(2));
    EXPECT_THAT(previewed("rpctmqty", {"ctmno", "goodno", "qtyclose", "saleprice", "cost"}),
                ElementsAre("C1 G1 7 100 60", "C1 G2 6 250 150", "C2 G1 6 100 60"));
    // 7 x 100 + 6 x 250 + 6 x 100, and at cost 7 x 60 + 6 x 150 + 6 x 60
    EXPECT_THAT(firm.outputs[0].texts(),
                testing::IsSupersetOf({"寄售客戶: C1 遠東百貨", "2,800", "1,680", "合計 3 筆"}));
    // By day 30 the placement of day 5 counts as well. All 10 cups of C1 are then valued at its
    // price of 90, the 5 that remain from the price of 100 included.
    clerk.fill("enddate", date(30));
    EXPECT_THAT(previewed("rpctmqty", {"ctmno", "goodno", "qtyclose", "saleprice"}),
                ElementsAre("C1 G1 10 90", "C1 G2 5 250", "C2 G1 6 100"));
    clerk.fill("ctmno", "C2").fill("ctmno_to", "C2");
    EXPECT_THAT(previewed("rpctmqty", {"ctmno", "goodno", "qtyclose"}), ElementsAre("C2 G1 6"));
    // Nothing stood at a counter the day before the first placement. The message is announced
    // before the key is pressed, because it comes up while the key is being handled.
    clerk.fill("enddate", date(-1)).expect("無此資料").keys("{Alt+V}");
    clerk.keys("{Esc}");

    // Both are needed for this part: user rights switched on, and a user who may not see costs.
    // The form is then opened anew under these rights.
    firm.settings.set(setting::userRights, true);
    firm.session.user.seesCosts = false;
    clerk.open("pctmqty").fill("enddate", date(2));
    // The rows stay and their cost reads 0. The cost heading is gone from the page, while the
    // quantities and the total of 2,800 at the placed price are still printed.
    EXPECT_THAT(previewed("rpctmqty", {"goodno", "cost"}), ElementsAre("G1 0", "G2 0", "G1 0"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::AllOf(testing::Not(testing::Contains("成本金額")),
                                                        testing::Contains("寄售數量"), testing::Contains("2,800")));
}

TEST_F(CounterStockReports, APeriodAtTheCountersAddsUpFromWhatStoodThereBefore) {
    // Days 1 to 4 start from what day 0 left. For C1's cups the columns read 10 + 0 - 3 - 2 + 0 =
    // 5, and for its pots 6 - 1 = 5, so a count's difference is added with its sign.
    clerk.open("pgctmio").fill("period", date(1)).fill("period_to", date(4));
    EXPECT_THAT(previewed("rpgctmio", {"ctmno", "goodno", "qtyopen", "qtyplaced", "qtyreturned", "qtysold",
                                       "qtycounted", "qtyclose"}),
                ElementsAre("C1 G1 10 0 3 2 0 5", "C1 G2 6 0 0 0 -1 5", "C2 G1 0 6 0 0 0 6"));
    // A period of one day: the opening 5 is what day 4 left, and the 5 cups placed on day 5 bring
    // it to 10.
    clerk.fill("period", date(5)).fill("period_to", date(5));
    EXPECT_THAT(previewed("rpgctmio", {"ctmno", "goodno", "qtyopen", "qtyplaced", "qtyclose"}),
                ElementsAre("C1 G1 5 5 10", "C1 G2 5 0 5", "C2 G1 6 0 6"));
    // Nothing moves in these two days, yet the goods that stand at the counters are listed, with
    // the opening equal to the closing.
    clerk.fill("period", date(20)).fill("period_to", date(21));
    EXPECT_THAT(previewed("rpgctmio", {"ctmno", "goodno", "qtyopen", "qtyclose"}),
                ElementsAre("C1 G1 10 10", "C1 G2 5 5", "C2 G1 6 6"));
    clerk.fill("period", date(-9)).fill("period_to", date(-1)).expect("無此資料").keys("{Alt+V}");
}

TEST_F(CounterStockReports, TheCountersShortOfTheGoodsSafetyStockAreListedWithWhatTheyLack) {
    // C1's 10 cups are above the safety stock of 8 and are not listed. Its 5 pots lack 1 of 6, and
    // C2's 6 cups lack 2 of 8.
    clerk.open("psafeup").fill("enddate", date(30));
    EXPECT_THAT(previewed("rpsafeup", {"ctmno", "goodno", "qtyclose", "safeqty", "shortqty"}),
                ElementsAre("C1 G2 5 6 1", "C2 G1 6 8 2"));
    // A counter that has sold out is the shortest of all.
    trade::save(firm.session, trade::kinds::counterReturn(),
                {Row(upob::table).set(upob::tradedate, week.day.addDays(6)).set(upob::ctmno, "C2").set(upob::stno, "A"),
                 {Row(upitem::table).set(upitem::goodno, "G1").set(upitem::tradeqty, 6)}});
    // The return leaves C2 with 6 - 6 = 0 cups, and the pair must still be listed, short by the
    // full 8. The form has stayed open since before the return, so the preview has to read the
    // ledger again.
    EXPECT_THAT(previewed("rpsafeup", {"ctmno", "goodno", "qtyclose", "shortqty"}),
                ElementsAre("C1 G2 5 1", "C2 G1 0 8"));
    clerk.fill("enddate", date(-1)).expect("無此資料").keys("{Alt+V}");
}

TEST_F(CounterStockReports, TheMonthAtTheCountersCountsWhatTheClosingCounts) {
    firm.settings.set(setting::closingCountsConsignment, true);
    firm.settings.set(setting::closingCountsAccessories, true);
    // The period is the whole of March 2025, from the 1st to the 31st, so each pair opens at 0.
    // C1's 15 cups are the 10 of day 0 and the 5 of day 5; its 6 pots include the 2 accessories.
    clerk.open("pcmonthg").fill("period", date(-9)).fill("period_to", date(21));
    EXPECT_THAT(previewed("rpcmonthg", {"ctmno", "goodno", "qtyopen", "qtyplaced", "qtyreturned", "qtysold",
                                        "qtycounted", "qtyclose", "cost"}),
                ElementsAre("C1 G1 0 15 3 2 0 10 60", "C1 G2 0 6 0 0 -1 5 150", "C2 G1 0 6 0 0 0 6 60"));
    // What the counters took of each goods item in the month is what the monthly report's consignment columns say.
    std::map<QString, Decimal> taken;
    // Adds up closing less opening over the customers, for each goods item: 10 + 6 = 16 for G1 and
    // 5 for G2.
    for (const Row& row : firm.outputs[0].report.held().rows)
        taken[row.value("goodno").toText()] += row.value("qtyclose").toDecimal() - row.value("qtyopen").toDecimal();
    // Covers the same days as the form's period above. If one of the two is changed, the other
    // must follow, or the sums are no longer comparable.
    const stockdocs::Month month{{}, "1403", week.day.firstOfMonth(), week.day.addDays(21)};
    const WorkTable items = stockdocs::calculateMonth(firm.session, trade::MovementProfile::monthlyReport, month);
    // Stops the test if a goods item is missing, since the loop below would otherwise pass over it
    // in silence.
    ASSERT_EQ(items.size(), 2);
    for (const Row& item : items) {
        const QString code = item[stockdocs::monthly::goodno];
        // The accessories have a column of their own, which is taken off the consigned column
        // before the comparison with the counters' sum.
        EXPECT_EQ(item[stockdocs::monthly::consigned] - item[stockdocs::monthly::consignedAccessories], taken[code])
            << code.toStdString();
    }
    clerk.keys("{Esc}");
    // Without consignment the closing counts the accessories alone.
    firm.settings.set(setting::closingCountsConsignment, false);
    // What is left is the accessory line of day 0, 2 pots at C1. The return, the sale, the count
    // and the priced lines all drop out.
    clerk.open("pcmonthg").fill("period", date(-9)).fill("period_to", date(21));
    EXPECT_THAT(previewed("rpcmonthg", {"ctmno", "goodno", "qtyplaced", "qtyclose"}), ElementsAre("C1 G2 2 2"));
    // Changed while the form is open, and the next preview must already follow it. With neither
    // kind counted, no row remains.
    firm.settings.set(setting::closingCountsAccessories, false);
    clerk.expect("無此資料").keys("{Alt+V}");
}

TEST_F(CounterStockReports, TheCounterSalesOfAPeriodShowWhatEachCustomerEarned) {
    // The one sale is 2 cups: 200 in sales, 120 in cost, so 80 earned, which is 40 percent of 200.
    clerk.open("pdayupo").fill("tradedate", date(0)).fill("tradedate_to", date(6));
    EXPECT_THAT(previewed("rpdayupo", {"ctmno", "goodno", "tradeqty", "saleprice", "saleprice2", "profit", "pqty1"}),
                ElementsAre("C1 G1 2 200 120 80 40"));
    // The period now runs from day 4 to day 6, and the sale was on day 3.
    clerk.fill("tradedate", date(4)).expect("無此資料").keys("{Alt+V}");
    clerk.keys("{Esc}");

    // A sale typed at the form costs its goods as a sales slip's line does, also where the reports take no cost of
    // their own for a line without one.
    firm.settings.set(setting::zeroCostTakesAverage, false);
    // The question would otherwise hold up the form after the sale is saved.
    firm.prompter.answerWhenever("是否繼續", Answer::no);
    // Neither price nor cost is typed. The expected 250 is the price at which the pots were placed
    // and not the list price of 300, and the 150 is the cost in the goods record, which leaves 100
    // earned.
    clerk.open("upoi").keys("{Alt+A}").fill("tradedate", date(6)).fill("ctmno", "C1").keys("{F6}");
    clerk.fill("goodno", "G2").fill("tradeqty", "1").keys("{F3}").keys("{Esc}");
    clerk.open("pdayupo").fill("tradedate", date(0)).fill("tradedate_to", date(6));
    EXPECT_THAT(previewed("rpdayupo", {"ctmno", "goodno", "tradeqty", "saleprice", "saleprice2", "profit"}),
                ElementsAre("C1 G1 2 200 120 80", "C1 G2 1 250 150 100"));
}

// Plays the same week in books on the server and compares the ledger read there with the snapshots
// taken there. One report is then opened in the firm itself, to show that the forms read the
// server's books too.
TEST(CounterStockReportsOnTheServerRoute, ReadTheLedgerThere) {
    NEEDS_TEST_SERVER();
    TestFirm firm;
    Session& books = keepBooksIn(firm.session, newTestDatabase());
    addMasters([&](const TableDef& table, const Values& values) {
        Row row(table);
        for (const auto& [column, value] : values)
            row.set(column, value);
        transacted(books.store, [&] { books.store.insert(table, row); });
    });
    // Bound to the server's session and not to firm.session, so the documents, snapshots and
    // ledger reads all go there.
    Week week(books);
    week.make();
    EXPECT_EQ(week.ledgerOf({.until = week.day.addDays(2)}), week.days[2]);
    EXPECT_EQ(week.ledgerOf({.until = firm.session.today()}), week.days.back());
    Clerk clerk{firm, registerForms};
    // The same period as on the file route, days 1 to 4, so the opening and closing figures must
    // be the same as in that test.
    clerk.open("pgctmio").fill("period", firm.session.format(week.day.addDays(1)));
    clerk.fill("period_to", firm.session.format(week.day.addDays(4)));
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1u);
    EXPECT_THAT(listed(firm.outputs[0].report.rows, {"ctmno", "goodno", "qtyopen", "qtyclose"}),
                ElementsAre("C1 G1 10 5", "C1 G2 6 5", "C2 G1 0 6"));
}

} // namespace
} // namespace qnvex::app
