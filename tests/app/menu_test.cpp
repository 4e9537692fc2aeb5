/*
 * Picks bars from the menu by their prompts and checks the state a bar shows, the form it opens,
 * the rights that go with it and what ending the program leaves behind. stateOf answers without
 * opening anything, while choose runs inside the clerk, so boxes that it brings up must be
 * expected beforehand. Its result is kept in ended.
 */
#include "app/forms.h"
#include "app/menu/commands.h"
#include "core/session/activity_log.h"
#include "core/settings/front_desk.h"
#include "core/settings/report_formats.h"
#include "core/settings/system.h"
#include "core/users/login.h"
#include "platform/dbf/reader.h"
#include "platform/dbf/writer.h"
#include "schema/tables/useritem.h"
#include "schema/tables/usermark.h"
#include "support/clerk.h"

namespace qnvex::app {
namespace {

struct Menu : testing::Test {
    // The prompt must match a bar exactly, since the found iterator is dereferenced at once. The
    // bar is returned by value because the vector ends with the call.
    static Bar bar(const QString& prompt) {
        const std::vector<Bar> bars = menuBars();
        return *std::ranges::find_if(bars, [&](const Bar& bar) { return prompt == bar.entry.prompt; });
    }
    BarState state(const QString& prompt) { return stateOf(firm.session, clerk.forms(), bar(prompt)); }
    void pick(const QString& prompt) {
        clerk.run([this, prompt] { ended = choose(firm.session, clerk.forms(), bar(prompt)); });
    }

    static void registerStandIns(FormRegistry& forms) {
        for (const char* name : {"output", "output1", "output2", "autondx", "helpview"})
            forms.add(name, [] { return Prompt{"替身", label("替身")}; });
        registerGroupsAndTerminals(forms);
        assignMenuCells(forms);
    }

    TestFirm firm;
    Clerk clerk{firm, registerStandIns};
    bool ended = false;
};

TEST_F(Menu, ListsEveryBarOnceAsAFunction) {
    std::set<QString> numbers;
    // A repeated number fails at its own row, as insert then returns false in second. The size
    // check ties the rows to the bars.
    for (const Row& function : menuitem())
        EXPECT_TRUE(numbers.insert(function[useritem::funno]).second);
    EXPECT_EQ(numbers.size(), menuBars().size() - 2); // help and exit need no right
    EXPECT_EQ(std::ranges::count_if(menuBars(), [](const Bar& bar) { return bar.cell.pad <= 16; }), 194);
}

TEST_F(Menu, OpensTheVariantThatTheSettingsChooseWithTheBarsRights) {
    firm.settings.set(setting::userRights, true);
    // The first mark is for opening and the second for adding: 1011111111 at pad 4, bar 1 lets the
    // sales slip open but not add.
    firm.session.user.cellRights = {
        {{4, 1}, Rights("1011111111")}, {{18, 11}, Rights()}, {{18, 31}, Rights("0111111111")}};
    EXPECT_EQ(state("資料群組建立系統"), BarState::denied);
    EXPECT_EQ(state("廠商詢價管理系統"), BarState::missing);

    pick("佣金銷貨管理系統");
    EXPECT_TRUE(clerk.form().rights.allows(Right::add));
    EXPECT_EQ(state("銷貨資料處理系統"), BarState::open);

    // At 2 the bar means output1, so the form still open from before no longer makes it show as
    // open. Esc closes output1 and the bar is ready again.
    firm.settings.set(setting::salesSlipFormat, 2);
    pick("銷貨資料處理系統");
    EXPECT_EQ(clerk.formName(), "output1");
    EXPECT_FALSE(clerk.form().rights.allows(Right::add));
    EXPECT_FALSE(clerk.forms().rightsOf("output1").allows(Right::add));
    clerk.keys("{Esc}");
    EXPECT_EQ(state("銷貨資料處理系統"), BarState::ready);

    firm.settings.set(setting::salesSlipFormat, 3);
    pick("銷貨資料處理系統");
    EXPECT_EQ(clerk.formName(), "output2");
    clerk.keys("{Esc}");
}

TEST_F(Menu, OpensToAUserOnlyTheFunctionsThatTheUserHasRowsForAndToTheAdministratorAll) {
    firm.settings.set(setting::userRights, true);
    firm.add(usermark::table, {{usermark::logno, "AMY"}, {usermark::logid, "secret"}});
    // The one row is for function 004-001, the sales slip at pad 4, bar 1. Help needs no row, and
    // forms without one get ten zeros.
    firm.add(useritem::table, {{useritem::logno, "AMY"}, {useritem::funno, "004-001"}, {useritem::usright, "1"}});
    logIn(firm.session, "AMY", "secret");
    EXPECT_EQ(state("銷貨資料處理系統"), BarState::ready);
    EXPECT_EQ(state("系統使用說明"), BarState::ready);
    EXPECT_EQ(state("資料群組建立系統"), BarState::denied);
    for (const char* form : {"ctm", "goods", "input", "usermark"})
        EXPECT_EQ(clerk.forms().rightsOf(form).marks(), "0000000000") << form;

    logIn(firm.session, "SA", "8462");
    EXPECT_EQ(state("資料群組建立系統"), BarState::ready);
    EXPECT_EQ(clerk.forms().rightsOf("usermark").marks(), "1111111111");
}

TEST_F(Menu, AsksBeforeEndingOverUnsavedWorkAndLogsTheEnd) {
    firm.settings.set(setting::activityLog, true);
    const auto logged = [&](const char* event) {
        return firm.store.count(from(syszrlog::table).where(syszrlog::sysname == event));
    };
    // Alt+A leaves an unsaved record, so the exit asks. Answering no keeps ended false and logs
    // nothing, which is why the count is 1 after two picks.
    clerk.open("dtg").keys("{Alt+A}").expect("尚未存檔", Answer::no);
    pick("結束系統作業");
    EXPECT_FALSE(ended);
    clerk.expect("尚未存檔", Answer::yes);
    pick("結束系統作業");
    EXPECT_TRUE(std::exchange(ended, false));
    EXPECT_EQ(logged("離開系統"), 1);

    // Leaving the index by Esc ends the program just as running it with F3 does; exchange clears
    // ended so that the second pass must set it anew.
    for (const auto& [key, told] : {std::pair{"{Esc}", "須在無人使用時執行"}, {"{F3}", "整理完成"}}) {
        pick("系統資料索引");
        clerk.expect(told).keys(key);
        EXPECT_TRUE(std::exchange(ended, false)) << key;
    }
    EXPECT_EQ(logged("索引離開"), 2);
}

TEST_F(Menu, ExitStopsTheCustomerDisplay) {
    constexpr auto autoexit = integerColumn("autoexit");
    constexpr auto total = numberColumn("tamount");
    const QString stateFile = firm.folder.filePath("Scr2_data.DBF"), linesFile = firm.folder.filePath("Scr2_datai.DBF");
    firm.settings.set(setting::customerScreen, true);
    pick("結束系統作業");
    WorkTable shown = dbf::read(stateFile), lines = dbf::read(linesFile);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0][autoexit], -1);

    lines.append();
    dbf::write(linesFile, lines);
    // With autoexit 0 the exit leaves the total of 250 and the line alone; with 1 it writes -1,
    // clears the total and empties the lines. The line is written once, before the loop, so the
    // pass with 0 has to come first.
    for (const int running : {0, 1}) {
        shown[0].set(autoexit, running).set(total, 250);
        dbf::write(stateFile, shown);
        pick("結束系統作業");
        EXPECT_EQ(dbf::read(stateFile)[0][autoexit], -running);
        EXPECT_EQ(dbf::read(stateFile)[0][total], running ? 0 : 250);
        EXPECT_EQ(dbf::read(linesFile).empty(), bool(running));
    }
}

} // namespace
} // namespace qnvex::app
