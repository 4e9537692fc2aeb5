/*
 * Runs the many small master tables through their forms: grids of codes and names first, then
 * forms that hold one record at a time. Each test types through the clerk, saves with the helper
 * that fits the kind of form, and checks the grid, the record shown or the stored rows. Several
 * tests add rows beforehand to give numbering, rates or group limits something to work on. Some go
 * on from one form to the next, as sizes must be saved in their group before a goods item can show
 * them.
 */
#include "core/settings/environment.h"
#include "masterdata/forms.h"
#include "schema/tables/account.h"
#include "schema/tables/capname.h"
#include "schema/tables/case.h"
#include "schema/tables/company.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmaddri.h"
#include "schema/tables/currency.h"
#include "schema/tables/phrase.h"
#include "schema/tables/rphitem.h"
#include "schema/tables/sales.h"
#include "schema/tables/tkind.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct SmallTables : testing::Test {
    // A grid reports its save and asks nothing; a record form, below, asks whether to go on. A
    // test has to use the helper that matches its form.
    void saveGrid() { clerk.expect("存檔完畢!").keys("{F3}"); }
    // The answer no keeps the saved record on the form, so its boxes can be read afterwards.
    void saveRecord() { clerk.photograph().expect("存檔完畢!是否繼續", Answer::no).keys("{F3}"); }

    TestFirm firm;
    Clerk clerk{firm, masterdata::registerForms};
};

// The surnames are keyed by a row id of their own, which each new row is given.
TEST_F(SmallTables, SurnamesTypedTogetherAreKeptApart) {
    clerk.open("capname").keys("{Alt+E}01{Enter}陳{Enter}02{Enter}林");
    saveGrid();
    clerk.keys("{Esc}");
    EXPECT_THAT(clerk.open("capname").column("capname"), ElementsAre("陳", "林"));
    // A set drops duplicates, so a size of 2 means that the two rows were given different ids.
    std::set<int> ids;
    for (const Row& row : firm.store.fetch(from(capname::table)))
        ids.insert(row[capname::pkno]);
    EXPECT_EQ(ids.size(), 2u);
}

TEST_F(SmallTables, KeepWhatIsTypedInTheirGrids) {
    // The keys start in the first box of the grid, and one column is compared with everything it
    // shows, so a row too many fails as well. That matters for tkind, where the second line has a
    // code but no name and is not kept, and for ctmgrade, where the last Enter keys lead past the
    // finished line.
    const struct {
        const char *form, *keys, *column, *shown;
    } cases[]{
        {"curtype", "USD{Enter}31.5{Enter}美金", "exrate", "31.5000"},
        {"sales", "S1{Enter}林小美", "salesname", "林小美"},
        {"ctmkind", "批發{Enter}", "line_no", "1"},
        {"supkind", "原料", "supkname", "原料"},
        {"gunit", "公斤", "unit", "公斤"},
        {"tkind", "1{Enter}門市{Enter}2", "tkindname", "門市"},
        {"ctmgrade", "A{Enter}優{Enter}{Enter}", "gradename", "優"},
        {"market", "M{Enter}食品", "marketname", "食品"},
        {"comein", "W{Enter}網站", "comename", "網站"},
        {"dept", "01{Enter}業務部", "deptname", "業務部"},
        {"saletype", "01{Enter}零售", "tname", "零售"},
        {"scolor", "R{Enter}紅", "cspec", "紅"},
        {"tbank", "004{Enter}臺灣銀行", "bankname", "臺灣銀行"},
        {"waker", "W1{Enter}王小明", "wakename", "王小明"},
        {"unitchg", "箱{Enter}1{Enter}個{Enter}24", "pquan2", "24"},
        {"capname", "01{Enter}陳", "capname", "陳"},
        {"tradterm", "F{Enter}FOB KEELUNG", "tradname", "FOB KEELUNG"},
        {"payterm", "T{Enter}T/T 30 DAYS", "payname", "T/T 30 DAYS"},
        {"smark", "M1{Enter}IN DIAMOND", "context", "IN DIAMOND"},
    };
    for (const auto& each : cases) {
        // Names the form in a failure, which would otherwise point at the same line for all cases.
        SCOPED_TRACE(each.form);
        clerk.open(each.form).keys("{Alt+E}").keys(each.keys);
        saveGrid();
        EXPECT_THAT(clerk.photograph().column(each.column), ElementsAre(each.shown));
        clerk.keys("{Esc}");
    }
}

TEST_F(SmallTables, SurnamesAreNumberedPastTheHighestStoredOne) {
    // The stored id is 7 although there is just one row, so counting rows would give 2 where 8 is
    // right.
    firm.add(capname::table, {{capname::pkno, 7}, {capname::capno, "01"}, {capname::capname, "陳"}});
    // Down moves past the stored surname, so typing starts on a new line.
    clerk.open("capname").keys("{Alt+E}{Down}02{Enter}林{Enter}03{Enter}黃");
    saveGrid();
    EXPECT_THAT(clerk.column("capname"), ElementsAre("陳", "林", "黃"));
    std::vector<int> numbers;
    for (const Row& row : firm.store.fetch(from(capname::table).orderBy({capname::capno})))
        numbers.push_back(row[capname::pkno]);
    EXPECT_THAT(numbers, ElementsAre(7, 8, 9));
}

TEST_F(SmallTables, UndoTakesBackADocumentKindThatWasLeft) {
    firm.add(tkind::table, {{tkind::tkindno, "1"}, {tkind::tkindname, "門市"}});
    // The new name has already left its box when F4 is pressed; undo has to restore the line, not
    // merely the box being typed in.
    clerk.open("tkind").keys("{Alt+E}").fill("tkindname", "網購").expect("是否放棄", Answer::yes).keys("{F4}");
    EXPECT_THAT(clerk.column("tkindname"), ElementsAre("門市"));
}

TEST_F(SmallTables, DeliveryStaffOpenForTypingOnlyWithTheRightToEdit) {
    // Typing starts without Alt+E, as this form opens ready for it. The second line has nothing
    // but its code and is not kept.
    clerk.open("sender").keys("D1{Enter}阿明{Enter}{Enter}{Enter}D2{Alt+E}");
    saveGrid();
    EXPECT_THAT(clerk.column("sender"), ElementsAre("D1"));
    // Without the right to edit, the same form opens for viewing.
    clerk.keys("{Esc}").open("sender", {}, Rights().without(Right::edit));
    EXPECT_FALSE(clerk.form().isEditing());
}

TEST_F(SmallTables, ThePickerOfSalespeopleLeavesOutThoseWhoHaveStopped) {
    // Each row that must be missing fails for one reason: A does not begin with the S asked for,
    // and S1 has stopped.
    for (const auto& [code, stopped] : {std::pair("A", 0), {"S1", 1}, {"S2", 0}})
        firm.add(sales::table, {{sales::salesno, code}, {sales::stopmark, stopped}});
    EXPECT_THAT(clerk.ask("seeksales", {.key = "S"}).column("salesno"), ElementsAre("S2"));
    clerk.keys("{Esc}");
}

TEST_F(SmallTables, AnAccountTakesItsCurrencysRateUnlessItHasOne) {
    firm.add(currency::table, {{currency::curtype, "USD"}, {currency::exrate, 31.5_d}});
    firm.add(currency::table, {{currency::curtype, "JPY"}, {currency::exrate, 0.21_d}});
    firm.add(account::table, {{account::accno, "A0"}});
    // USD brings its rate of 31.5 into the empty box. The change to JPY then finds a rate and
    // leaves it, so 0.21 is not taken.
    clerk.open("account").keys("{Alt+A}A1{Enter}").fill("curtype", "USD").fill("curtype", "JPY");
    saveRecord();
    EXPECT_EQ(clerk.text("exrate"), "31.5000");

    // A lookup with nothing typed stays at A1, while a typed code moves to that account.
    EXPECT_EQ(clerk.keys("{Alt+R}{F3}").text("accno"), "A1");
    EXPECT_EQ(clerk.keys("{Alt+R}A0{F3}").text("accno"), "A0");
    EXPECT_EQ(clerk.keys("{Alt+M}").photograph().keys("{Down}{Enter}").text("accno"), "A1");
}

TEST_F(SmallTables, ACompanyNeedsItsInvoiceChoices) {
    firm.add(company::table, {{company::titleno, "A"}});
    // The name follows the code, and the day it was set up comes after the closing dates.
    clerk.open("company").keys("{Alt+A}B{Enter}");
    EXPECT_EQ(clerk.cursor(), "titlename");
    clerk.fill("clsdate1", "");
    EXPECT_EQ(clerk.cursor(), "datadate");
    // Set on the form directly. With the check code chosen but no invoice format the save is
    // refused; the format 11 below completes the pair.
    clerk.form().set(company::chkrpno, 1);
    clerk.expect("發票格式 或 檢查碼 沒有選擇").keys("{F3}");
    clerk.form().set(company::recpform, 11);
    saveRecord();
    EXPECT_EQ(clerk.text("recpform"), "二聯式發票機(報表)");
    // A code that is not on file leads to the first company, A.
    EXPECT_EQ(clerk.keys("{Alt+M}").photograph().keys("{Esc}{Alt+R}NONE{F3}").text("titleno"), "A");
}

TEST_F(SmallTables, InvoiceTracksWithoutANumberAreDropped) {
    clerk.open("recphead").keys("{Alt+A}11502{Enter}{Enter}{Enter}3{Enter}AB{Enter}{Enter}2{Enter}CD{Enter}{Enter}");
    // The second track, CD, is given line number 0 and disappears at the save, though it was typed
    // in full.
    clerk.clickCell(1, "line_no").keys("0{Enter}");
    saveRecord();
    EXPECT_THAT(clerk.column("recphead"), ElementsAre("AB"));
    EXPECT_EQ(firm.store.value(rphitem::monthno, from(rphitem::table)), "11502");
}

TEST_F(SmallTables, AnInvoiceTracksTaxTypeIsChosenFromItsListByEnter) {
    // F2 opens the list of tax types, two steps down reach type 2, and the Enter that picks it
    // also moves on to the track's letters in the same line.
    clerk.open("recphead").keys("{Alt+A}11502{Enter}{Enter}{Enter}{F2}{Down}{Down}{Enter}");
    EXPECT_EQ(clerk.cursor(), "recphead@0");
    clerk.keys("AB{Enter}{Enter}");
    saveRecord();
    EXPECT_THAT(clerk.column("taxtype"), ElementsAre("2"));
    EXPECT_THAT(clerk.column("recphead"), ElementsAre("AB"));
}

TEST_F(SmallTables, PhrasesAreKeptByGroupAndOfferedToFooters) {
    // The group's box is passed with Enter and keeps its preset name, under which both phrases are
    // then counted; each must also have been given a key above 0.
    clerk.open("phrase").keys("{Alt+A}{Enter}謝謝惠顧{Enter}{Enter}貨到付款");
    saveRecord();
    EXPECT_EQ(firm.store.count(from(phrase::table).where(phrase::phmstno == "共用片語" && phrase::pkno > 0)), 2);

    firm.settings.set(setting::phrasesFromList, false);
    clerk.keys("{Esc}").open("sig").keys("{Alt+A}01{Enter}{F2}");
    EXPECT_EQ(clerk.formName(), "seekphra");
    // Enter takes the phrase the picker stands on and puts it in the first line. The second line
    // accepts 101 characters without a message.
    EXPECT_EQ(clerk.keys("{Enter}").fill("line_2", QString(101, u'x')).text("line_1"), "貨到付款");
    // The first line holds 70 characters, so 71 is the shortest text that is refused; the phrase
    // is then typed in its place.
    clerk.expect("最多 70").fill("line_1", QString(71, u'x')).keys("貨到付款");
    saveRecord();
    EXPECT_FALSE(clerk.sees("showbtn"));
}

TEST_F(SmallTables, DeliveryAddressesAreOnlyForCustomersThatTheUserMaySee) {
    firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "大同"}, {ctm::dtgno, "NORTH"}});
    firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::dtgno, "SOUTH"}});
    firm.session.user.groups = {true, "NORTH"};
    // C2 exists but belongs to SOUTH, so for this user it is answered as not on file. The cursor
    // stays in the box, and C1 can be typed at once.
    clerk.open("ctmaddr").expect("此資料不在檔內").keys("{Alt+A}C2{Enter}").keys("C1{Enter}台中市中區{Enter}");
    saveRecord();
    EXPECT_EQ(firm.store.count(from(ctmaddri::table).where(ctmaddri::ctmno == "C1")), 1);
    EXPECT_THAT(clerk.keys("{Alt+R}").column("ctmname"), ElementsAre("大同"));

    // The same address is hidden once the user's group no longer covers its customer, and the form
    // opens empty.
    firm.session.user.groups.list = "SOUTH";
    EXPECT_EQ(clerk.keys("{Esc}{Esc}").open("ctmaddr").text("ctmno"), "");
}

TEST_F(SmallTables, GroupsAndProjectsAreKept) {
    // The line left blank between M and XL does not become a size, as the list S,M,XL shows.
    clerk.open("sizegroup").keys("{Alt+A}G1{Enter}S{Enter}M{Enter}{Enter}XL");
    saveRecord();
    // The goods item is given just the group's code; its list of sizes comes from the group saved
    // before.
    clerk.keys("{Esc}").open("gitem").keys("{Alt+A}SHIRT{Enter}").fill("sgroupno", "G1");
    saveRecord();
    EXPECT_EQ(clerk.text("sizelist"), "S,M,XL");
    clerk.keys("{Esc}").open("case").keys("{Alt+A}P1{Enter}新廠工程");
    saveRecord();
    EXPECT_THAT(clerk.keys("{Alt+R}").column("casename"), ElementsAre("新廠工程"));
    clerk.keys("{Esc}");

    // The budget bar is the same form over the same records: a budget typed there is the project's.
    clerk.keys("{Esc}").open("case2");
    EXPECT_EQ(clerk.form().windowTitle(), "專案預算建立系統");
    EXPECT_EQ(clerk.text("caseno"), "P1");
    clerk.keys("{Alt+E}").fill("budget", "1000");
    saveRecord();
    // Read from the project table by P1, to show that the budget went into the existing project's
    // row.
    EXPECT_EQ(firm.store.value(case_::budget, from(case_::table).where(case_::caseno == "P1")), 1000);
}

} // namespace
} // namespace qnvex
