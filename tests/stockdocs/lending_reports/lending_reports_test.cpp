/*
 * Checks the lending and exchange reports by storing slips, opening a report's form, setting its
 * filters and comparing the previewed rows, their columns joined by spaces, with the expected
 * strings. Most tests put rows straight into the tables, so quantities and closed marks may
 * disagree; the last one saves documents, and there stock, returned quantities and marks come from
 * the saving. Filters other than the lists stay on the open form, so a preview depends on the
 * steps before it.
 */
#include "../trading_firm.h"
#include "schema/tables/bgoods.h"
#include "schema/tables/borrow.h"
#include "schema/tables/britem.h"
#include "schema/tables/change.h"
#include "schema/tables/chitem.h"
#include "schema/tables/ctm.h"
#include "schema/tables/retbor.h"
#include "schema/tables/retitem.h"
#include "schema/tables/tkind.h"
#include "support/transacted.h"

namespace qnvex::stockdocs {
namespace {

using testing::ElementsAre;
namespace kinds = trade::kinds;

/// Customers C1 and C10, and a kind whose name is longer than a slip keeps of it.
struct LendingReports : TradingFirm {
    // C1 is the beginning of C10, so a filter that matched only part of a code would bring in
    // both. The name of K1 is cut when a slip stores it, while that of K2 fits whole.
    LendingReports() {
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}});
        add(ctm::table, {{"ctmno", "C10"}, {"ctmname", "永安行"}});
        add(tkind::table, {{"tkindno", "K1"}, {"tkindname", "展示品借出登記"}});
        add(tkind::table, {{"tkindno", "K2"}, {"tkindname", "維修"}});
    }

    /// A lending line of a slip of its own, stored as the lending and the returns left it.
    void lent(const QString& slip, int day, const QString& customer, const QString& code, Decimal quantity,
              Decimal returned, const QString& closed, const Values& more = {}) {
        const Values header{{"tradeno", slip}, {"tradedate", march(day)}, {"ctmno", customer}};
        add(borrow::table, header);
        Values line{{"goodno", code}, {"tradeqty", quantity}, {"retqty", returned}, {"closemark", closed},
                    {"pkno", 1},      {"saleprice", 10}};
        line.insert(line.end(), more.begin(), more.end());
        transacted(firm.store, [&] { firm.store.insert(britem::table, rowOf(britem::table, header, line)); });
    }

    // Arrow keys move from the choice that is already set, so what a call selects depends on the
    // calls before it. On lstate the order is closed, open, all, and the form opens on open.
    void choose(const QString& options, const QString& keys) { clerk.form().moveTo(options), clerk.keys(keys); }

    // The slip's tkindno holds the kind's name and not its number, cut by fit to the column:
    // 展示品借出登記 is stored as 展示品借出.
    void setKind(const QString& slip, const QString& kind) {
        transacted(firm.store, [&] {
            firm.store.update(borrow::table, {{borrow::tkindno, borrow::tkindno.fit(kind)}}, borrow::tradeno == slip);
        });
    }
};

// What decides is lent less returned, whatever the mark says: 5 - 2 = 3 lists B1, 5 - 5 = 0 drops
// B2, and 3 - 4 = -1 lists B3 although it is marked closed.
TEST_F(LendingReports, OutstandingListsWhatIsStillOutOrReturnedInExcess) {
    lent("B1", 2, "C1", "G1", 5, 2, "N");
    lent("B2", 1, "C1", "G1", 5, 5, "");   // all back, though not marked closed
    lent("B3", 3, "C10", "G2", 3, 4, "Y"); // returned beyond what was lent
    lent("B4", 4, "C10", "G1", 2, 0, "", {{"desc2", "樣品"}});
    setKind("B1", "展示品借出登記");
    setKind("B4", "維修");
    clerk.open("pborday");
    // The customer range opens on the lowest and highest codes, and the first day on that of the
    // earliest slip, B2, even though B2 has nothing to list.
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("ctmno_to"), "C10");
    EXPECT_EQ(clerk.text("tradedate"), firm.session.format(march(1)));
    EXPECT_THAT(previewed("rpborday", {"tradeno", "goodno", "tradeqty", "retqty", "tkindno"}),
                ElementsAre("B1 G1 5 2 展示品借出", "B3 G2 3 4 ", "B4 G1 2 0 維修"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"C1 大同商行", "螺絲", "3", "-1"}));

    // A kind's name is kept only as far as the slip holds it, and matched so.
    clerk.fill("tkindname", "展示品借出登記");
    EXPECT_THAT(previewed("rpborday", {"tradeno"}), ElementsAre("B1"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("lcTkindno"), "展示品借出登記");

    // A list serves one run; its codes are whole codes.
    clerk.fill("tkindname", "").fill("ctmno_list", ",C1");
    EXPECT_THAT(previewed("rpborday", {"tradeno"}), ElementsAre("B1"));
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    // The run before emptied the customer list. Had C1 stayed in it, B3, which is C10's, could not
    // appear.
    clerk.fill("goodno_list", ",G2");
    EXPECT_THAT(previewed("rpborday", {"tradeno"}), ElementsAre("B3"));
    EXPECT_THAT(previewed("rpborday", {"tradeno"}), ElementsAre("B1", "B3", "B4"));

    clerk.expect("此資料不在檔內").fill("ctmno", "C2").fill("ctmno", "C1");
    clerk.fill("tradedate", firm.session.format(march(5))).expect("無資料").keys("{Alt+V}");
}

TEST_F(LendingReports, PeriodListsByLineStateDescriptionAndKind) {
    // Days run against slip numbers here, B2 on March 2 and B1 on March 3, and B2 is stored first,
    // so the order B1, B2 can come only from sorting by number.
    lent("B2", 2, "C1", "G1", 5, 5, "Y");
    lent("B1", 3, "C1", "G1", 5, 1, "N", {{"desc2", "展場樣品"}});
    lent("B3", 4, "C10", "G2", 3, 0, "");
    setKind("B3", "維修");
    clerk.open("pdayb");
    const std::vector<Name> columns{"tradeno", "closemark"};
    // Open lines are those not marked closed, blank ones among them; by slip number.
    EXPECT_THAT(previewed("rpdayb", columns), ElementsAre("B1 N", "B3 "));
    EXPECT_EQ(firm.outputs[0].report.variables.at("lcKindno"), "未結案");
    choose("lstate", "{Left}");
    EXPECT_THAT(previewed("rpdayb", columns), ElementsAre("B2 Y"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("lcKindno"), "已結案");
    choose("lstate", "{Right}{Right}");
    EXPECT_THAT(previewed("rpdayb", columns), ElementsAre("B1 N", "B2 Y", "B3 "));
    EXPECT_EQ(firm.outputs[0].report.variables.at("lcKindno"), "全    部");

    // The text is searched for anywhere in the description: 樣品 finds 展場樣品, where it stands at the
    // end. The state is still all from the step above.
    clerk.fill("desc2", "樣品");
    EXPECT_THAT(previewed("rpdayb", columns), ElementsAre("B1 N"));
    clerk.fill("desc2", "").fill("tkindname", "維修");
    EXPECT_THAT(previewed("rpdayb", columns), ElementsAre("B3 "));
    // The last day belongs to the period: B2 of March 2 stays, while B1 and B3 of the 3rd and 4th
    // drop out.
    clerk.fill("tkindname", "").fill("tradedate_to", firm.session.format(march(2)));
    EXPECT_THAT(previewed("rpdayb", columns), ElementsAre("B2 Y"));
}

TEST_F(LendingReports, CustomerTakesTheWholeCodeAndBlankForEveryone) {
    lent("B1", 2, "C10", "G1", 5, 0, "");
    lent("B2", 3, "C1", "G2", 3, 1, "N");
    lent("B3", 4, "C1", "G1", 2, 2, "Y");
    clerk.open("pdaybc").fill("ctmno", "C1");
    EXPECT_EQ(clerk.text("ctmname"), "大同商行");
    EXPECT_THAT(previewed("rpdaybc", {"tradeno", "ctmno"}), ElementsAre("B2 C1"));
    EXPECT_EQ(firm.outputs[0].report.variables.at("lcCtmname"), "大同商行");
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("客戶: C1 大同商行"));
    choose("lstate", "{Right}");
    EXPECT_THAT(previewed("rpdaybc", {"tradeno"}), ElementsAre("B2", "B3"));
    clerk.fill("ctmno", "");
    EXPECT_EQ(clerk.text("ctmname"), "");
    EXPECT_THAT(previewed("rpdaybc", {"tradeno"}), ElementsAre("B1", "B2", "B3"));
    // C is the start of both stored codes but no code itself, so it is refused like an unknown
    // one.
    clerk.expect("此資料不在檔內").fill("ctmno", "C").keys("{Esc}");
}

TEST_F(LendingReports, DueListsWhatIsStillOutByTheDayItIsExpected) {
    lent("B1", 1, "C1", "G1", 5, 2, "N", {{"pretdate", march(20)}});
    lent("B2", 1, "C1", "G1", 5, 5, "Y", {{"pretdate", march(10)}});
    lent("B3", 2, "C10", "G2", 3, 0, "", {{"pretdate", march(12)}});
    lent("B4", 2, "C10", "G2", 3, 0, "", {{"pretdate", Date(2024, 4, 2)}});
    clerk.open("pborday2");
    // The due day starts at the first of the session's current month and not at a stored day, so
    // the test sets March itself.
    EXPECT_EQ(clerk.text("pretdate"), firm.session.format(firm.session.today().firstOfMonth()));
    clerk.fill("pretdate", firm.session.format(march(1))).fill("pretdate_to", firm.session.format(march(31)));
    // Rows come by due day, which puts B3 of the 12th before B1 of the 20th. B2 is due within
    // March but all back, and B4 is due on April 2.
    EXPECT_THAT(previewed("rpborday2", {"pretdate", "tradeno"}), ElementsAre("2024-03-12 B3", "2024-03-20 B1"));
    clerk.fill("ctmno", "C1").fill("ctmno_to", "C1");
    EXPECT_THAT(previewed("rpborday2", {"tradeno"}), ElementsAre("B1"));
}

TEST_F(LendingReports, ExchangesListLinesGoingOutAndComingIn) {
    const auto line = [&](const QString& slip, int day, const QString& customer, const QString& code, bool out) {
        const Values header{{"tradeno", slip}, {"chadate", march(day)}, {"ctmno", customer}};
        add(chitem::table, {header[0],
                            header[1],
                            header[2],
                            {"goodno", code},
                            {"tradeqty", 2},
                            {"stno", "A"},
                            {"outmark", out},
                            {"inmark", !out}});
    };
    add(change::table, {{"tradeno", "X1"}, {"chadate", march(2)}, {"ctmno", "C1"}, {"closemark", "Y"}});
    add(change::table, {{"tradeno", "X2"}, {"chadate", march(5)}, {"ctmno", "C10"}});
    line("X2", 5, "C10", "G1", true);
    line("X1", 2, "C1", "G1", true);
    line("X1", 2, "C1", "G2", false);
    clerk.open("pchaday");
    EXPECT_EQ(clerk.text("chadate"), firm.session.format(march(2)));
    const std::vector<Name> columns{"tradeno", "goodno", "outmark"};
    // X1 is marked closed and listed all the same beside X2, which has no mark.
    EXPECT_THAT(previewed("rpchaday", columns), ElementsAre("X1 G1 T", "X1 G2 F", "X2 G1 T"));
    clerk.fill("goodno_list", ",G2");
    EXPECT_THAT(previewed("rpchaday", columns), ElementsAre("X1 G2 F"));
    clerk.fill("ctmno_list", ",C10");
    EXPECT_THAT(previewed("rpchaday", columns), ElementsAre("X2 G1 T"));
    // X2 is of March 5 and falls outside; both lines of X1 are back because the lists were emptied
    // by their runs.
    clerk.fill("chadate_to", firm.session.format(march(4)));
    EXPECT_THAT(previewed("rpchaday", columns), ElementsAre("X1 G1 T", "X1 G2 F"));
}

/// A lending of 5 of G1 from lot L1, of which 2 come back.
TEST_F(LendingReports, ListsALendingFromALotUntilItIsAllBack) {
    add(bgoods::table, {{"lotno", "L1"}, {"goodno", "G1"}, {"stno", "A"}, {"quantity", 8}});
    // Saved as a document, the lending takes its 5 out of the lot, 8 - 5 = 3. The saved copy is
    // kept because its slip number and its line's pkno are what a return refers to.
    const trade::Document lending =
        trade::save(firm.session, kinds::lending(),
                    {rowOf(borrow::table, {{"tradedate", march(4)}, {"ctmno", "C1"}, {"stno", "A"}}),
                     {rowOf(britem::table, {{"goodno", "G1"}, {"tradeqty", 5}, {"lotno", "L1"}, {"saleprice", 10}})}});
    const QString number = lending.header[borrow::tradeno];
    const auto giveBack = [&](Decimal quantity) {
        trade::save(
            firm.session, kinds::lendingReturn(),
            {rowOf(retbor::table, {{"pretdate", march(6)}, {"ctmno", "C1"}, {"otradeno", number}, {"stno", "A"}}),
             {rowOf(retitem::table, {{"goodno", "G1"},
                                     {"returqty", quantity},
                                     {"lotno", "L1"},
                                     {"bpkno", lending.lines.at(0)[britem::pkno]}})}});
    };
    const auto inLot = [&] {
        return firm.store.first(from(bgoods::table).where(bgoods::lotno == "L1"))->value(bgoods::quantity.name);
    };
    EXPECT_EQ(inLot(), 3);
    giveBack(2);
    EXPECT_EQ(inLot(), 5);
    clerk.open("pborday");
    EXPECT_THAT(previewed("rpborday", {"tradeno", "lotno", "tradeqty", "retqty"}), ElementsAre(number + " L1 5 2"));
    // 2 + 3 makes up the 5 lent, so the slip leaves the outstanding report and shows up among the
    // closed lines, dated by the return's own day, March 6.
    giveBack(3);
    clerk.expect("無資料").keys("{Alt+V}");
    clerk.open("pdayb");
    choose("lstate", "{Left}");
    EXPECT_THAT(previewed("rpdayb", {"tradeno", "closemark", "retdate"}), ElementsAre(number + " Y 2024-03-06"));
}

} // namespace
} // namespace qnvex::stockdocs
