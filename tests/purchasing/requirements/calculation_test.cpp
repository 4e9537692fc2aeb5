/*
 * Checks explode(), which turns customer orders into lines of goods to buy by way of the bills of
 * materials, and calculate(), which puts such lines into a requirement document after asking the
 * user. The tests store goods, bills and orders through the fixture, set the settings that count
 * and compare the result as text from listed(), where "A:20/4" would mean 20 needed and 4 to buy.
 * explode() returns its lines and touches no document, so the questions and the numbering of lines
 * are tested through calculate(). The last test is of checkMode(), which needs no books.
 */
#include "core/settings/operation.h"
#include "core/settings/prices.h"
#include "purchasing/requirements/requirement_firm.h"
#include "support/refusal_of.h"
#include "support/transacted.h"

namespace qnvex::purchasing::requirements {
namespace {

/// P is built of A, an in-house B and the assembly S; S of D and E; D of F. X has no bill, and Y is made in-house.
class Explosions : public RequirementFirm {
protected:
    // A bill's entries are the component, the quantity for one product and the in-house mark. For
    // the order of 10 P this gives A 20, S 10, D 4 × 10 = 40, E 0.5 × 10 = 5 and F 1.25 × 40 = 50.
    Explosions() {
        for (const char* code : {"P", "A", "B", "S", "D", "E", "F", "X"})
            goods(code, {{goods::supno, "S1"}, {goods::cost, 7}});
        goods("Y", {{goods::selfmark, 1}});
        bill("P", {{"A", 2, 0}, {"B", 3, 1}, {"S", 1, 0}});
        bill("S", {{"D", 4, 0}, {"E", 0.5_d, 0}});
        bill("D", {{"F", 1.25_d, 0}});
        first = order({{"P", 10}, {"X", 5}, {"Y", 7}});
    }

    // Explodes the fixture's order with this limit of levels, which is a setting and not part of
    // the calculation.
    QString exploded(Explosion explosion, int levels, bool perOrder = false) {
        settings.set(setting::bomLevels, levels);
        Calculation calculation{.orders = {first}, .explosion = explosion, .perOrder = perOrder};
        return listed(explode(session, calculation));
    }

    QString first;
};

TEST_F(Explosions, EachModeTakesItsLevelsOfTheBill) {
    // Under rule 0 nothing is to buy, which leaves the needed quantities as what differs between
    // the cases.
    settings.set(setting::requirementQuantityRule, 0);
    struct Case {
        Explosion explosion;
        int levels;
        const char* lines;
    };
    // singleLevel stops at the first level whatever the limit. finalLevel replaces an assembly by
    // its components until the limit, so with 2 levels D is listed and with 10 its component F
    // takes its place. allLevels keeps the assemblies beside their components. B and Y are made
    // in-house and are in none of the lists; X has no bill and stands for itself.
    const Case cases[] = {
        {Explosion::singleLevel, 10, "A:20/0 S:10/0 X:5/0"},
        {Explosion::finalLevel, 1, "A:20/0 S:10/0 X:5/0"},
        {Explosion::finalLevel, 0, "A:20/0 S:10/0 X:5/0"}, // 0 counts as 1
        {Explosion::finalLevel, 2, "A:20/0 D:40/0 E:5/0 X:5/0"},
        {Explosion::finalLevel, 10, "A:20/0 E:5/0 F:50/0 X:5/0"},
        {Explosion::allLevels, 2, "A:20/0 D:40/0 E:5/0 S:10/0 X:5/0"},
        {Explosion::allLevels, 10, "A:20/0 D:40/0 E:5/0 F:50/0 S:10/0 X:5/0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exploded(c.explosion, c.levels), c.lines) << int(c.explosion) << " to " << c.levels;
}

TEST_F(Explosions, AnInHouseAssemblyIsExplodedButNeverALine) {
    // The in-house mark belongs to the bill's line: E is made in-house for X but is an ordinary
    // component of S.
    add(bitem::table, {{bitem::prodno, "X"}, {bitem::goodno, "E"}, {bitem::bomqty, 1}, {bitem::selfmark, 1}});
    bill("E", {{"F", 2, 0}});
    settings.set(setting::requirementQuantityRule, 0);
    // F is 50 through D, 5 × 2 through the E of S and 5 × 2 through the E of X. E itself shows the
    // 5 for S alone, and X is no longer listed now that it has a bill.
    EXPECT_EQ(exploded(Explosion::allLevels, 10), "A:20/0 D:40/0 E:5/0 F:70/0 S:10/0");
}

TEST_F(Explosions, LinesCarryTheGoodsSupplierPriceAndCombinationMark) {
    settings.set(setting::requirementTakesCost, true);
    transacted(store, [&] { store.update(goods::table, {{goods::cobmk, 1}}, goods::goodno == "A"); });
    const std::vector<Row> lines = explode(session, {.orders = {first}});
    // The lines are A, S and X, the first level of the bill.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0][reqitem::supno], "S1");
    EXPECT_EQ(lines[0][reqitem::saleprice], 7);
    EXPECT_EQ(lines[0][reqitem::mpmark], 1);
    EXPECT_EQ(lines[1][reqitem::mpmark], 0);
    EXPECT_EQ(lines[2][reqitem::line_no], 3);
    EXPECT_EQ(lines[0][reqitem::salcno], first);
    // Lines totalled over the orders carry no due date.
    EXPECT_TRUE(lines[0][reqitem::shipdate].isEmpty());
}

TEST_F(RequirementFirm, EachLevelIsRoundedToThreeDecimalsBeforeTheNextMultipliesIt) {
    for (const char* code : {"G", "H", "K"})
        goods(code);
    bill("G", {{"H", 0.333333_d, 0}});
    bill("H", {{"K", 3, 0}});
    const QString number = order({{"G", 1}});
    // 0.333333 becomes 0.333 at the first level, and 3 times that is 0.999. Rounded at the end
    // alone, it would be 1.
    EXPECT_EQ(listed(explode(session, {.orders = {number}, .explosion = Explosion::finalLevel})), "K:0.999/0");
}

TEST_F(RequirementFirm, ACyclicBillIsRefusedWhereTheExplosionReachesIt) {
    for (const char* code : {"P", "Q", "R"})
        goods(code);
    bill("P", {{"Q", 2, 0}});
    bill("Q", {{"R", 1, 0}});
    bill("R", {{"Q", 1, 0}});
    const QString number = order({{"P", 1}});
    // The cycle lies below Q. An explosion that stops at the first level does not come to it and
    // must not be refused.
    EXPECT_EQ(listed(explode(session, {.orders = {number}})), "Q:2/0");
    settings.set(setting::bomLevels, 1);
    EXPECT_EQ(listed(explode(session, {.orders = {number}, .explosion = Explosion::finalLevel})), "Q:2/0");

    settings.set(setting::bomLevels, 99);
    // The document starts with a line and a highest number of its own, so that the test can see
    // whether the refusal leaves both alone.
    Document requirement = draft({number});
    requirement.lines = {line("Z", 1)};
    requirement.header.set(require::imaxno, 1);
    // The question comes before the explosion: even after a yes, a refused calculation must not
    // have cleared the old lines.
    prompter.expect("此單號之明細檔已有資料,是否刪除重新抓入", Answer::yes);
    const QString refusal =
        refusalOf([&] { calculate(session, requirement, {.orders = {number}, .explosion = Explosion::allLevels}); });
    // The message names the path from the ordered product down to the goods that come a second
    // time.
    EXPECT_EQ(refusal, "組立資料循環,貨品含有自己,無法展開: P → Q → R → Q");
    EXPECT_EQ(listed(requirement.lines), "Z:1/1");
    EXPECT_EQ(requirement.header[require::imaxno], 1);

    // A product that is its own component.
    bill("P", {{"P", 1, 0}});
    EXPECT_EQ(refusalOf([&] { explode(session, {.orders = {number}, .explosion = Explosion::finalLevel}); }),
              "組立資料循環,貨品含有自己,無法展開: P → P");
}

TEST_F(RequirementFirm, TotalledLinesTakeTheFirstOrderAndSeparateOnesTheirOwnDates) {
    goods("C", {{goods::quantity, 4}});
    goods("P");
    bill("P", {{"C", 1, 0}});
    const Date early = session.today().addDays(3), late = session.today().addDays(9);
    const QString one = order({{"P", 3, early}}), two = order({{"C", 5, late}, {"C", 2, early}});
    settings.set(setting::requirementQuantityRule, 1);

    const std::vector<Row> totalled = explode(session, {.orders = {two, one}});
    // 3 for the P of one order and 5 + 2 from the other make 10, less the stock of 4.
    EXPECT_EQ(listed(totalled), "C:10/6");
    EXPECT_EQ(totalled[0][reqitem::salcno], one); // the order of the first order line in stored order

    const std::vector<Row> separate = explode(session, {.orders = {one, two}, .perOrder = true});
    EXPECT_EQ(listed(separate), "C:3/0 C:7/3"); // each reduced by the whole stock
    EXPECT_EQ(separate[0][reqitem::shipdate], early);
    EXPECT_EQ(separate[1][reqitem::sshipdate], late);

    const std::vector<Row> dated = explode(session, {.orders = {one, two}, .perOrder = true, .byDueDate = true});
    // By due date the second order gives two lines, the earlier date first although it was entered
    // last. Each is again reduced by the whole stock, so 5 - 4 leaves 1.
    EXPECT_EQ(listed(dated), "C:3/0 C:2/0 C:5/1");
    EXPECT_EQ(dated[1][reqitem::shipdate], early);
    EXPECT_EQ(dated[2][reqitem::sshipdate], late);
}

TEST_F(RequirementFirm, ThePurchaseQuantityFollowsTheRuleOfTheSettings) {
    goods("C", {{goods::quantity, 10}});
    goods("P");
    bill("P", {{"C", 1, 0}});
    const QString number = order({{"P", 8}, {"C", 6}});
    // The order itself has lowered the over-purchase stock by what it ordered of C.
    transacted(store, [&] { store.update(goods::table, {{goods::mpqty, -4}}, goods::goodno == "C"); });
    // 14 of C are needed, 8 through P and 6 ordered directly. Rule 1 takes off the stock of 10 and
    // leaves 4; rule 2 takes off the over-purchase stock of -4, which makes 18. Rule 3 compares
    // the 8 and the 6 with the stock separately, and neither exceeds 10.
    for (const auto& [rule, toBuy] :
         std::vector<std::pair<int, const char*>>{{0, "0"}, {1, "4"}, {2, "18"}, {3, "0"}}) {
        settings.set(setting::requirementQuantityRule, rule);
        EXPECT_EQ(listed(explode(session, {.orders = {number}})), QString("C:14/") + toBuy) << rule;
    }
    transacted(store, [&] { store.update(goods::table, {{goods::quantity, 7}}, goods::goodno == "C"); });
    // Rule 3 is still set from the loop's last round.
    EXPECT_EQ(listed(explode(session, {.orders = {number}})), "C:14/1"); // 8 - 7, and nothing of 6 - 7
}

TEST_F(RequirementFirm, MissingOrdersAndGoodsGiveNothingOrBlanks) {
    const QString number = order({{"NEW", 2}});
    // An empty number and an unknown order are passed over without a refusal. Goods that are not
    // on file still give a line, with the supplier left blank.
    const std::vector<Row> lines = explode(session, {.orders = {"", "NOSUCH", number}});
    EXPECT_EQ(listed(lines), "NEW:2/0");
    EXPECT_TRUE(lines[0][reqitem::supno].isEmpty());
    EXPECT_TRUE(explode(session, {.orders = {"NOSUCH"}}).empty());
}

TEST_F(RequirementFirm, ARecalculationAsksFirstAndWarnsOfConvertedLines) {
    goods("C");
    const QString number = order({{"C", 3}});
    Document requirement = draft({number});
    requirement.header.set(require::imaxno, 4);

    // A document without lines is filled without a question; there is just the reminder to adjust
    // the quantities.
    prompter.expect("採購數量請依需要自行調整");
    EXPECT_TRUE(calculate(session, requirement, Calculation::of(requirement.header)));
    EXPECT_EQ(listed(requirement.lines), "C:3/0");
    // Numbering goes on from the highest number used so far, 4, and not from the count of lines.
    EXPECT_EQ(requirement.lines[0][reqitem::pkno], 5);
    EXPECT_EQ(requirement.header[require::imaxno], 5);

    prompter.expect("此單號之明細檔已有資料,是否刪除重新抓入", Answer::no);
    EXPECT_FALSE(calculate(session, requirement, Calculation::of(requirement.header)));
    // A no leaves the document as it was, the highest number included.
    EXPECT_EQ(requirement.header[require::imaxno], 5);

    requirement.lines[0].set(reqitem::pono, "P00001");
    // With a purchase order number on a line, another question takes the place of the usual one,
    // and its preferred answer is no, so that the numbers are not cleared by a hasty Enter.
    prompter.expect("重新計算會清除明細的採購單號", Answer::no);
    EXPECT_FALSE(calculate(session, requirement, Calculation::of(requirement.header)));
    EXPECT_EQ(requirement.lines[0][reqitem::pono], "P00001");
    EXPECT_EQ(prompter.boxes.back().preferred, Answer::no);

    prompter.expect("重新計算會清除明細的採購單號", Answer::yes);
    prompter.expect("採購數量請依需要自行調整");
    EXPECT_TRUE(calculate(session, requirement, Calculation::of(requirement.header)));
    EXPECT_TRUE(requirement.lines[0][reqitem::pono].isEmpty());
    // The new line gets 6 and not 5 again, so the number of a deleted line does not come back.
    EXPECT_EQ(requirement.lines[0][reqitem::pkno], 6);
}

TEST(RequirementModes, EachCommandRefusesTheWrongModeOfTheForm) {
    // refusalOf() gives the refusal's message, or "not refused" when the call went through.
    const auto refusal = [](Command command, bool editing) { return refusalOf([&] { checkMode(command, editing); }); };
    // Calculation and tool work on the document being edited, conversion on a stored one, so what
    // the first two require is what the third refuses.
    EXPECT_EQ(refusal(Command::calculation, false), "本功能需於新增/修改模式下執行!");
    EXPECT_EQ(refusal(Command::tool, false), "需在新增或修改模式下才可使用");
    EXPECT_EQ(refusal(Command::conversion, true), "本功能須於查詢狀態下才能執行!");
    EXPECT_EQ(refusal(Command::calculation, true), "not refused");
    EXPECT_EQ(refusal(Command::tool, true), "not refused");
    EXPECT_EQ(refusal(Command::conversion, false), "not refused");
}

} // namespace
} // namespace qnvex::purchasing::requirements
