/*
 * Checks the forms for customer contact: visit cards with their talks, to-do items, bulletins and
 * the follow-up list. Much of it concerns two workstations working on the same rows. The form
 * loads a record, the test then changes the store directly as the other workstation would, and
 * finally the form saves or deletes. That order is what creates the conflict, so the direct change
 * must stay between the two. Results are read from the store, to see what was really written, and
 * from the form where numbering or position matters.
 */
#include "framework/refusals.h"
#include "masterdata/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmcitem.h"
#include "schema/tables/ctmrec.h"
#include "schema/tables/ctmritem.h"
#include "schema/tables/sales.h"
#include "schema/tables/vz_pubmsg.h"
#include "schema/tables/wkmsg.h"
#include "support/clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

struct Contacts : testing::Test {
    Contacts() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "長春食品"}});
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "福記商行"}});
        firm.add(sales::table, {{sales::salesno, "S1"}, {sales::salesname, "林業務"}});
        firm.add(sales::table, {{sales::salesno, "S2"}, {sales::salesname, "陳業務"}});
        // Answers the question after every successful save in these tests, so each F3 needs no
        // expectation of its own. Refusals and deletions are still expected one by one.
        firm.prompter.answerWhenever("存檔完畢!是否繼續", Answer::no);
    }

    // Reads the card afresh from the store, not from the form. Without a match the result is a
    // blank row, so comparisons fail plainly instead of reading through a missing row.
    Row card(const QString& number) {
        return firm.store.firstOrBlank(from(ctmrec::table).where(ctmrec::ctmno == number));
    }
    /// What a second workstation writes to a row meanwhile.
    void elsewhere(const TableDef& table, const Row& row, const std::vector<std::pair<ColumnDef, Value>>& changes) {
        // Starts from a copy of the row given, so that columns not named in the changes keep the
        // values they had in it. The caller should pass a freshly read row.
        Row changed = row;
        for (const auto& [column, value] : changes)
            changed.set(column, value);
        transacted(firm.store, [&] { firm.store.update(table, row, changed); });
    }

    TestFirm firm;
    Clerk clerk{firm, masterdata::registerForms};
};

TEST_F(Contacts, AVisitCardIsForACustomerOnFileAndDatesItsLastTalkFromItsNotes) {
    // The unknown customer is refused as soon as the code is entered; the same new card then goes
    // on with C1.
    clerk.open("ctmrec").keys("{Alt+A}").expect("檔內無此客戶資料").fill("fgetkey1", "C9");
    clerk.fill("fgetkey1", "C1").fill("salesno", "S1").fill("nextdate", "2025/03/20");
    clerk.fill("recdate", "2025/03/02").fill("salesname", "林業務");
    clerk.fill("atten", "王經理").fill("wkcond", "介紹新品").keys("{Down}").fill("recdate", "2025/03/09");
    clerk.fill("wkcond", "送樣品").photograph("ctmrec");
    clerk.keys("{F3}");

    const Row stored = card("C1");
    // The talks are dated 2 and 9 March and the card takes the later one; lastdate itself was not
    // typed.
    EXPECT_EQ(stored[ctmrec::lastdate], Date(2025, 3, 9));
    EXPECT_EQ(stored[ctmrec::salesno], "S1");
    EXPECT_EQ(clerk.text("ctmname"), "長春食品");
    const WorkTable talks = firm.store.fetch(from(ctmritem::table).orderBy({ctmritem::line_no}));
    ASSERT_EQ(talks.size(), 2);
    // The customer code and the line number are supplied on saving; the entry gave neither for the
    // talks.
    EXPECT_EQ(talks[0][ctmritem::ctmno], "C1");
    EXPECT_EQ(talks[1][ctmritem::line_no], 2);
    EXPECT_EQ(talks[1][ctmritem::wkcond], "送樣品");

    // A second card for the same customer is refused.
    clerk.keys("{Alt+A}").expect("此編號已存在檔內").fill("fgetkey1", "C1");
    clerk.expect("資料尚未存檔", Answer::yes).keys("{Alt+U}");
}

TEST_F(Contacts, AVisitCardEditedAtTwoWorkstationsKeepsBothAndIsNotWrittenAgainOnceDeletedElsewhere) {
    firm.add(ctmrec::table, {{ctmrec::ctmno, "C1"}, {ctmrec::mtel, "02-1111"}, {ctmrec::nextdate, Date(2025, 3, 1)}});
    firm.add(ctmritem::table, {{ctmritem::ctmno, "C1"}, {ctmritem::line_no, 1}, {ctmritem::recdate, Date(2025, 2, 1)}});
    firm.add(ctmcitem::table, {{ctmcitem::ctmno, "C1"}, {ctmcitem::line_no, 1}, {ctmcitem::atten, "王大明"}});
    firm.add(ctmrec::table, {{ctmrec::ctmno, "C2"}});

    // Another workstation moves the telephone while this one moves the next contact.
    clerk.open("ctmrec").keys("{Alt+E}").fill("nextdate", "2025/04/01");
    // The form already holds C1 with the old telephone. Writing that whole row back would undo
    // 02-2222, so the save must carry over just what was changed here.
    elsewhere(ctmrec::table, card("C1"), {{ctmrec::mtel, "02-2222"}});
    clerk.keys("{F3}");
    EXPECT_EQ(card("C1")[ctmrec::nextdate], Date(2025, 4, 1));
    EXPECT_EQ(card("C1")[ctmrec::mtel], "02-2222");
    EXPECT_EQ(firm.store.value(ctmcitem::atten, from(ctmcitem::table).where(ctmcitem::ctmno == "C1")), "王大明");

    // A card that another workstation deleted meanwhile is not written again, nor are lines added to it.
    clerk.keys("{Alt+K}{Alt+E}").fill("nextdate", "2025/05/01");
    // Adds a talk to the card, so that the check at the end can tell whether lines were written
    // without their card.
    clerk.fill("recdate", "2025/04/20");
    transacted(firm.store, [&] { firm.store.remove(ctmrec::table, card("C2").id()); });
    clerk.expect(refusals::deletedByOther).keys("{F3}");
    EXPECT_FALSE(firm.store.any(from(ctmritem::table).where(ctmritem::ctmno == "C2")));
}

TEST_F(Contacts, DeletingACardTakesTheLinesThatAnotherWorkstationAddedMeanwhile) {
    firm.add(ctmrec::table, {{ctmrec::ctmno, "C1"}});
    firm.add(ctmritem::table, {{ctmritem::ctmno, "C1"}, {ctmritem::line_no, 1}, {ctmritem::recdate, Date(2025, 2, 1)}});
    clerk.open("ctmrec");
    // This line arrives after the form has loaded the card. Deleting just the loaded lines would
    // leave it behind as an orphan, so the deletion must go by customer.
    firm.add(ctmritem::table, {{ctmritem::ctmno, "C1"}, {ctmritem::line_no, 2}, {ctmritem::recdate, Date(2025, 2, 8)}});
    clerk.expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_FALSE(firm.store.any(from(ctmrec::table)));
    EXPECT_FALSE(firm.store.any(from(ctmritem::table)));
}

TEST_F(Contacts, ToDoItemsAreNumberedByTheirDayDatedWhenDoneAndNotWrittenAgainOnceDeletedElsewhere) {
    // An empty item is refused and the entry stays open for the fields filled next.
    clerk.open("wkmsg").keys("{Alt+A}").expect("無法為空白").keys("{F3}");
    clerk.fill("wksub", "年終盤點排班").fill("salesno", "S2").fill("pshipdate", "2025/03/10").keys("{F3}");
    const QString first = clerk.text("fgetkey1");
    EXPECT_TRUE(first.endsWith("01")) << first.toStdString();
    clerk.keys("{Alt+A}").fill("wksub", "補寄樣品").keys("{F3}");
    const QString second = clerk.text("fgetkey1");
    // The last two digits count the items of a day, so the second number is the first with 01
    // replaced by 02.
    EXPECT_EQ(second, first.chopped(2) + "02");

    clerk.keys("{Alt+E}").click("okmark").fill("okmemo", "已寄出").keys("{F3}");
    const Row done = firm.store.firstOrBlank(from(wkmsg::table).where(wkmsg::tradeno == second));
    EXPECT_EQ(done[wkmsg::okmark], 1);
    // Nobody typed this date; marking the item as done sets it to the session's day.
    EXPECT_EQ(done[wkmsg::okdate], firm.session.today());

    // Another workstation deletes the first while this one edits it.
    clerk.keys("{Alt+J}{Alt+E}").fill("wksub", "年終盤點人員排班");
    transacted(firm.store, [&] {
        firm.store.remove(wkmsg::table,
                          firm.store.firstOrBlank(from(wkmsg::table).where(wkmsg::tradeno == first)).id());
    });
    clerk.expect(refusals::deletedByOther).keys("{F3}");
    // The second item alone remains: the refused save has not brought the first one back.
    EXPECT_EQ(firm.store.count(from(wkmsg::table)), 1);
    clerk.expect("資料尚未存檔", Answer::yes).keys("{Alt+U}");
    // With the edit given up, the form leaves the deleted item and shows the one that still
    // exists, which is then the one deleted.
    EXPECT_EQ(clerk.text("fgetkey1"), second);
    clerk.expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_FALSE(firm.store.any(from(wkmsg::table)));
}

TEST_F(Contacts, BulletinsTakeTheNextNumberAlsoWhenAnotherWorkstationPostedOneMeanwhile) {
    clerk.open("pubmsg").keys("{Alt+A}").fill("pubrem", "春節出貨時間").fill("pubmemo", "初四起恢復出貨").keys("{F3}");
    EXPECT_EQ(clerk.text("pkno"), "1");
    clerk.keys("{Alt+A}").fill("pubrem", "新進人員");
    // Takes number 2 while the form is still entering its second bulletin. The number is therefore
    // settled on saving: 3, not the 2 that was free when the entry began.
    firm.add(vz_pubmsg::table, {{vz_pubmsg::pkno, 2}, {vz_pubmsg::pubrem, "他處公告"}});
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.text("pkno"), "3");

    clerk.keys("{Alt+E}").click("pubmark").keys("{F3}");
    const auto posted = [&](int number) {
        return firm.store.firstOrBlank(from(vz_pubmsg::table).where(vz_pubmsg::pkno == number))[vz_pubmsg::pubmark];
    };
    // Bulletin 1 was not clicked and has the mark set, so a new bulletin starts with it and the
    // click on bulletin 3 clears it.
    EXPECT_EQ(posted(3), 0);
    EXPECT_EQ(posted(1), 1);
    clerk.expect("是否確定刪除?", Answer::yes).keys("{Alt+D}");
    EXPECT_EQ(firm.store.count(from(vz_pubmsg::table)), 2);
}

TEST_F(Contacts, TheFollowUpsAreTheCardsDueByTheirSalespersonWithTheLastTalk) {
    const Date today = firm.session.today();
    const struct {
        const char* customer;
        const char* salesperson;
        Date next;
        // C1 and C2 are due, one shortly and one overdue. The others each fail for a single
        // reason: C3 is too far ahead, C4 is stopped although due today, and C5 has no next date.
        int stopped;
    } cards[] = {{"C1", "S2", today.addDays(2), 0},
                 {"C2", "S1", today.addDays(-3), 0},
                 {"C3", "S1", today.addDays(30), 0},
                 {"C4", "S1", today, 1},
                 {"C5", "S1", {}, 0}};
    for (const auto& [customer, salesperson, next, stopped] : cards)
        firm.add(ctmrec::table, {{ctmrec::ctmno, customer},
                                 {ctmrec::salesno, salesperson},
                                 {ctmrec::nextdate, next},
                                 {ctmrec::stopmark, stopped}});
    // The latest talk, of 9 January, is neither the first nor the last line, so picking by line
    // number instead of by date would show the wrong text.
    for (const auto& [line, day, said] : {std::tuple{1, 5, "後談"}, {2, 9, "先談"}, {3, 5, "同日後記"}})
        firm.add(ctmritem::table, {{ctmritem::ctmno, "C2"},
                                   {ctmritem::line_no, line},
                                   {ctmritem::recdate, Date(2025, 1, day)},
                                   {ctmritem::wkcond, said}});

    clerk.open("ptrace").photograph("ptrace").keys("{Alt+V}");
    ASSERT_EQ(firm.outputs.size(), 1);
    const WorkTable& rows = firm.outputs[0].report.rows;
    ASSERT_EQ(rows.size(), 2);
    // C2 comes before C1 because the rows are grouped by salesperson, S1 before S2, though C1 has
    // the lower code and was stored first.
    EXPECT_EQ(rows[0][ctmrec::ctmno], "C2");
    EXPECT_EQ(rows[0][ctmritem::wkcond], "先談");
    EXPECT_EQ(rows[1][ctmrec::ctmno], "C1");
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"業務: S1 林業務", "合計 2 家"}));

    clerk.fill("nextdate", "2030/01/01").fill("nextdate_to", "2030/01/31").expect("無此資料").keys("{Alt+V}");
}

} // namespace
} // namespace qnvex
