/*
 * Checks who may open a table when opening asks for verification. verifyStaff is called directly
 * for its rules, the typed screen class2 and the touch screen class3 are worked through a clerk
 * from the table map, and the service is run with scripted answers. On the way through the
 * screens, a tap stops the map's refresh, the verification yields a salesperson and a shift, and
 * these reach the ordering form as options. One test repeats this with the tables on a server.
 */
#include "core/settings/dining_tables.h"
#include "core/settings/system.h"
#include "core/settings/touch_ordering.h"
#include "core/users/password.h"
#include "salesdocs/touch_tables/dining_room.h"
#include "salesdocs/touch_tables/staff.h"
#include "salesdocs/touch_tables/table_map.h"
#include "schema/tables/possch.h"
#include "schema/tables/psusermark.h"
#include "schema/tables/qkarea.h"
#include "schema/tables/qktable.h"
#include "support/clerk.h"
#include "support/refusal_of.h"
#include "support/server_firm.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::salesdocs::touch_tables {
namespace {

/// Tables 1 and 2 of area A, the staff members Amy, with the password 1234 and salesperson S1, and Bob, whose password
/// was kept as he typed it and who has no salesperson, and the shifts 1 and 2; a table opens only for a staff member
/// whom the verification screen admits.
struct Staffed : testing::Test {
    Staffed() {
        addTwoTables(firm);
        firm.add(psusermark::table, {{psusermark::logno, "AMY"},
                                     {psusermark::logname, "林小美"},
                                     {psusermark::logid, passwordDigest("1234")},
                                     {psusermark::salesno, "S1"}});
        firm.add(psusermark::table,
                 {{psusermark::logno, "BOB"}, {psusermark::logname, "王大明"}, {psusermark::logid, "old"}});
        // Added in reverse, so that finding 早班 first shows the shifts sorted by line_no and not by
        // order of entry.
        firm.add(possch::table, {{possch::line_no, 2}, {possch::schno, "2"}, {possch::schname, "晚班"}});
        firm.add(possch::table, {{possch::line_no, 1}, {possch::schno, "1"}, {possch::schname, "早班"}});
        firm.settings.set(setting::tableOpeningVerified, true);
        firm.settings.set(setting::cashierWarehouse, "A");
    }
    // Reads the firm's local store, so it finds nothing once the tables have moved to the server.
    Row table(int key) {
        return firm.store.firstOrBlank(from(qktable::table).where(qktable::areano == "A" && qktable::pkno == key));
    }
    // Needs the map to have been opened; a form of another type makes the cast throw.
    TableMapForm& map() { return dynamic_cast<TableMapForm&>(*clerk.forms().opened("tablemap")); }
    Clerk& openMap() { return clerk.open("tablemap", {.key = "A"}); }

    TestFirm firm;
    // Declared before the clerk, whose initialiser hands out its address.
    std::vector<Arguments> openings;
    Clerk clerk{firm, [this](FormRegistry& forms) {
                    registerTableMap(forms, [] { return QDateTime(QDate(2026, 12, 29), QTime(18, 5)); });
                    // Takes the ordering screen's place and records the arguments of each opening.
                    forms.add<OrderingStandIn>("output4", &openings);
                }};
};

TEST_F(Staffed, AStaffMemberIsAdmittedByTheirOwnPassword) {
    // Bob is listed although he has no salesperson; that is found out only when he is verified.
    EXPECT_THAT(staffOf(firm.store), testing::SizeIs(2));
    ASSERT_THAT(shiftsOf(firm.store), testing::SizeIs(2));
    EXPECT_EQ(shiftsOf(firm.store)[0].name, "早班");

    // The space before the code is ignored.
    const Staff amy = verifyStaff(firm.store, " AMY", "1234", "2");
    EXPECT_EQ(amy.salesperson, "S1");
    EXPECT_EQ(amy.shift, "2");
    // A blank shift is accepted and stays blank, while an unknown one such as "9" is refused.
    EXPECT_EQ(verifyStaff(firm.store, "AMY", "1234", "").shift, "");
    const struct {
        const char *code, *password, *shift, *refusal;
    } refused[] = {
        {"AMY", "4321", "1", "密碼不符,請重新輸入"},
        {"AMY", "", "1", "密碼不符,請重新輸入"},
        {"EVE", "1234", "1", "無此人員代號"},
        {"", "", "", "請輸入人員代號"},
        {"AMY", "1234", "9", "無此班別"},
        {"BOB", "old", "1", "此人員未設定業務代號,請洽管理人員"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.password);
        EXPECT_EQ(refusalOf([&] { verifyStaff(firm.store, c.code, c.password, c.shift); }), c.refusal);
    }
    // Bob's password, once it has matched, is no longer kept as he typed it.
    const QString kept = firm.store.value(psusermark::logid, from(psusermark::table).where(psusermark::logno == "BOB"));
    // The digest was stored although Bob was refused in the end, so the refusal must not undo that
    // write.
    EXPECT_TRUE(isPasswordDigest(kept));
    EXPECT_TRUE(passwordMatches(kept, "old"));
}

TEST_F(Staffed, TheTypedVerificationOpensTheTableForTheStaffMembersSalesperson) {
    Clerk& clerk = openMap();
    clerk.click("Tablebtn1");
    ASSERT_EQ(clerk.formName(), "class2");
    // The refresh already stops for the verification, before any table is held.
    EXPECT_FALSE(map().timerRuns());
    clerk.fill("logno", "AMY").fill("schno", "2").fill("password", "4321");
    clerk.expect("密碼不符,請重新輸入").click("okbtn");
    ASSERT_EQ(clerk.formName(), "class2");
    // A refused password is emptied while the staff member and the shift stay, so only the
    // password is typed again below.
    EXPECT_EQ(clerk.text("password"), "");
    EXPECT_EQ(clerk.text("logname"), "林小美");
    clerk.photograph("class2");
    clerk.fill("password", "1234").click("okbtn");
    ASSERT_EQ(clerk.formName(), "output4");
    ASSERT_EQ(openings.size(), 1u);
    EXPECT_EQ(openings[0].key, "1");
    EXPECT_EQ(openings[0].option("salesno"), "S1");
    EXPECT_EQ(openings[0].option("schno"), "2");
    EXPECT_EQ(table(1)[qktable::opmark], 1);
    clerk.keys("{Esc}");

    // The next verification offers the shift of the last; a cancelled one opens nothing and starts the refresh again.
    clerk.click("Tablebtn2");
    ASSERT_EQ(clerk.formName(), "class2");
    EXPECT_EQ(clerk.text("schno"), "2");
    clerk.expect("請輸入正確的資訊").click("cancelbtn");
    EXPECT_EQ(clerk.formName(), "tablemap");
    EXPECT_EQ(openings.size(), 1u);
    // The table is marked as held only after a successful verification, so cancelling leaves
    // nothing to release.
    EXPECT_EQ(table(2)[qktable::opmark], 0);
    EXPECT_TRUE(map().timerRuns());
}

TEST_F(Staffed, TheTouchVerificationTakesTheStaffAndTheShiftFromTiles) {
    firm.settings.set(setting::tableSecondVerificationScreen, true);
    Clerk& clerk = openMap();
    clerk.click("Tablebtn2");
    ASSERT_EQ(clerk.formName(), "class3");
    EXPECT_EQ(clerk.text("usrbtn1"), "林小美");
    EXPECT_EQ(clerk.text("schbtn1"), "早班");
    // Two staff members fill two tiles; the third tile is hidden, and so is the button for further
    // ones.
    EXPECT_FALSE(clerk.sees("usrbtn3"));
    EXPECT_FALSE(clerk.sees("usrbtnnext"));
    clerk.expect("請選擇點餐人員").click("okbtn");
    clerk.click("usrbtn1");
    EXPECT_EQ(clerk.text("usrbtn1"), "✔林小美");
    // Choosing a tile moves the cursor to the password, which is why the keys below need no field.
    EXPECT_EQ(clerk.cursor(), "password");
    clerk.keys("9999").expect("密碼不符,請重新輸入").click("okbtn");
    ASSERT_EQ(clerk.formName(), "class3");
    // One shift at a time: the second tile takes the tick from the first.
    clerk.click("schbtn1").click("schbtn2");
    EXPECT_EQ(clerk.text("schbtn1"), "早班");
    EXPECT_EQ(clerk.text("schbtn2"), "✔晚班");
    // Passes only if the refusal emptied the field, since the text would otherwise be 99991234.
    // The keys also still reach the password after the shift tiles were clicked.
    clerk.keys("1234").photograph("class3").click("okbtn");
    ASSERT_EQ(clerk.formName(), "output4");
    EXPECT_EQ(openings.back().option("salesno"), "S1");
    EXPECT_EQ(openings.back().option("schno"), "2");
    clerk.keys("{Esc}");

    // Cancelled, the table stays closed.
    clerk.click("Tablebtn1").expect("請輸入正確的資訊").keys("{Esc}");
    EXPECT_EQ(clerk.formName(), "tablemap");
    EXPECT_EQ(openings.size(), 1u);
    EXPECT_TRUE(map().timerRuns());
}

TEST_F(Staffed, WhereTheShopFrontIsOnTheServerItsStaffAreTheServers) {
    NEEDS_TEST_SERVER();
    const std::vector<const TableDef*> moved{&qktable::table, &qkarea::table, &psusermark::table, &possch::table};
    Store& server = giveServer(firm, moved);
    for (const TableDef* table : moved) {
        for (const Row& row : firm.store.fetch(from(*table)))
            transacted(server, [&] { server.insert(*table, row); });
        // With the local rows gone, the map, the staff and the shifts can be found only on the
        // server.
        transacted(firm.store, [&] { firm.store.remove(*table, Condition()); });
    }
    firm.settings.set(setting::shopFrontOnServer, true);
    Clerk& clerk = openMap();
    clerk.click("Tablebtn1").fill("logno", "AMY").fill("schno", "1").fill("password", "1234").click("okbtn");
    ASSERT_EQ(clerk.formName(), "output4");
    EXPECT_EQ(openings.back().option("salesno"), "S1");
    EXPECT_EQ(openings.back().option("schno"), "1");
}

// A blank shift in the second answer keeps "2". The third answer names shift "1" but no
// salesperson, so it is refused and its shift is not taken over.
TEST_F(Staffed, AShiftStaysUntilAnotherIsChosen) {
    TableService service(firm.session, "A", [] { return QDateTime(QDate(2026, 12, 29), QTime(18, 5)); });
    std::vector<QString> screens;
    std::vector<Staff> answers{{"S1", "2"}, {"S1", ""}, {"", "1"}};
    service.verify = [&](const QString& screen) {
        screens.push_back(screen);
        // Each call takes the next answer, so an answer has to be there before the tap that asks
        // for it.
        return answers[screens.size() - 1];
    };
    MapChoice map;
    ASSERT_TRUE(service.tap(map, 1).opening);
    service.closed(1);
    const After second = service.tap(map, 1);
    ASSERT_TRUE(second.opening);
    EXPECT_EQ(second.opening->shift, "2");
    service.closed(1);
    firm.prompter.expect("請輸入正確的資訊");
    EXPECT_FALSE(service.tap(map, 1).opening);
    EXPECT_EQ(service.shift, "2");

    firm.settings.set(setting::tableSecondVerificationScreen, true);
    answers.push_back({"S1", "1"});
    EXPECT_EQ(service.tap(map, 1).opening->shift, "1");
    // The last tap asks for class3 on the same service, so the setting is read at each tap and not
    // once at the start.
    EXPECT_THAT(screens, testing::ElementsAre("class2", "class2", "class2", "class3"));
}

} // namespace
} // namespace qnvex::salesdocs::touch_tables
