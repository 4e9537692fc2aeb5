#include "core/settings/system.h"
#include "schema/tables/houtp.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/possch.h"
#include "schema/tables/preout.h"
#include "support/report_clerk.h"
#include "trade/settlement/business_day.h"
#include "trade/settlement/shift_tally.h"

#include <gmock/gmock.h>

namespace qnvex::trade {
namespace {

using testing::ElementsAre;

/// The night shift N runs from 22:00 to 06:00, the evening shift E from 14:00 to 22:00; shift X keeps no hours.
struct ShiftTally : testing::Test {
    ShiftTally() {
        firm.settings.set(setting::amountDecimals, 0);
        for (const auto& [code, begins, ends] :
             {std::tuple("N", "22:00", "06:00"), {"E", "14:00", "22:00"}, {"X", "", ""}})
            firm.add(possch::table, {{possch::schno, code}, {possch::scbdate, begins}, {possch::scedate, ends}});
    }

    void slip(const char* number, int after, const char* time, const char* shift, const TableDef& table = outp::table,
              NamedValues more = {}) {
        more.insert(more.end(), {{"tradeno", number},
                                 {"tradedate", day.addDays(after)},
                                 {"tradetime", time},
                                 {"schno", shift},
                                 {"machno", "T1"},
                                 {"tamount", 100},
                                 {"cashpay", 100}});
        firm.add(table, more);
    }

    /// Each document as its number and the day it counts on, as days after `day`, by day, kind and number.
    QStringList tallied(TallyRequest request) {
        QStringList found;
        WorkTable documents = talliedDocuments(firm.session, request);
        documents.sort({tally::day, tally::kind, outp::tradeno});
        for (const Row& document : documents)
            found << document[outp::tradeno] + " " + QString::number(day.daysTo(document[tally::day]));
        return found;
    }

    TestFirm firm;
    const Date day{2026, 3, 10};
};

TEST_F(ShiftTally, ANightShiftCountsOnTheDayItBeganAndOpeningsAndOtherGroupsStayOut) {
    slip("A", 0, "22:30", "N");
    slip("B", 1, "01:00", "N");  // after midnight, of the night that began on the day
    slip("C", 0, "01:00", "N");  // of the night before
    slip("D", 1, "22:10", "N");  // of the next night
    slip("F", 0, "", "N");       // no time: its own date
    slip("G", 0, "01:00", "E");  // a shift within its day
    slip("H", 1, "01:00", "X");  // a shift of no hours
    slip("I", 1, "01:00", "N "); // the code with a blank after it
    slip("J", 1, "02:00", "");   // of no shift: of the one whose hours hold its time
    slip("Q", 1, "15:00", "");   // of the evening shift of its own day
    slip("O", 0, "12:00", "E", outp::table, {{"hmark", 1}});
    slip("K", 0, "12:00", "E", outp::table, {{"dtgno", "B"}});
    slip("L", 0, "13:00", "E", houtp::table);
    slip("M", 0, "13:00", "E", houtp::table, {{"hmark", 1}});
    firm.add(preout::table, {{preout::cashino, "P"}, {preout::datadate, day}, {preout::preamt, 50}});
    firm.add(outback::table, {{outback::tradeno, "R"}, {outback::tradedate, day}, {outback::tamount, 30}});
    // Returns and advances keep no shift: those of the night's small hours are of the night before.
    firm.add(outback::table, {{outback::tradeno, "S"},
                              {outback::tradedate, day.addDays(1)},
                              {outback::tradetime, "01:10"},
                              {outback::tamount, 30}});
    firm.add(preout::table, {{preout::cashino, "T"},
                             {preout::datadate, day.addDays(1)},
                             {preout::tradetime, "05:59"},
                             {preout::preamt, 50}});

    const TallyRequest theDay{.first = day, .last = day};
    EXPECT_THAT(tallied(theDay),
                ElementsAre("A 0", "B 0", "F 0", "G 0", "I 0", "J 0", "K 0", "P 0", "T 0", "R 0", "S 0"));
    TallyRequest withHistory = theDay;
    withHistory.history = true;
    EXPECT_THAT(tallied(withHistory),
                ElementsAre("A 0", "B 0", "F 0", "G 0", "I 0", "J 0", "K 0", "L 0", "P 0", "T 0", "R 0", "S 0"));
    const QStringList threeDays = tallied({.first = day.addDays(-1), .last = day.addDays(1)});
    EXPECT_THAT(threeDays, ElementsAre("C -1", "A 0", "B 0", "F 0", "G 0", "I 0", "J 0", "K 0", "P 0", "T 0", "R 0",
                                       "S 0", "D 1", "H 1", "Q 1"));
    // Day by day, each document is found on the day it counts on, and on no other.
    QStringList dayByDay;
    for (int after = -1; after <= 1; ++after)
        dayByDay << tallied({.first = day.addDays(after), .last = day.addDays(after)});
    EXPECT_EQ(dayByDay, threeDays);

    // The advance of no customer is of no group's.
    firm.session.user.groups = {.restricted = true, .list = "A"};
    EXPECT_THAT(tallied(theDay), ElementsAre("A 0", "B 0", "F 0", "G 0", "I 0", "J 0", "R 0", "S 0"));
}

TEST(BusinessDay, IsTheDayTheShiftBeganOfTheShiftNamedOrOfTheFirstWhoseHoursHoldTheTime) {
    TestFirm firm;
    // The first of the list wins where two hold an hour: the late shift L from 20:00 to 02:00 before the night N.
    for (const auto& [order, code, begins, ends] :
         {std::tuple(1, "L", "20:00", "02:00"), {2, "N", "22:00", "06:00"}, {3, "D", "06:00", "20:00"}})
        firm.add(possch::table,
                 {{possch::line_no, order}, {possch::schno, code}, {possch::scbdate, begins}, {possch::scedate, ends}});
    const Shifts shifts = Shifts::of(firm.store);
    const Date day{2026, 3, 10};
    for (const auto& [time, named, shift, before] : {std::tuple("01:00", "", "L", true),
                                                     {"03:00", "", "N", true},
                                                     {"06:00", "", "D", false},
                                                     {"21:00", "", "L", false},
                                                     {"23:00", "", "L", false},
                                                     {"", "", "", false},
                                                     {"03:00", "D", "D", false},
                                                     {"21:00", "N", "N", true}}) {
        SCOPED_TRACE(std::string(time) + " " + named);
        const BusinessPlace place = shifts.placeOf(day, time, named);
        EXPECT_EQ(place.shift, shift);
        EXPECT_EQ(place.day, before ? day.addDays(-1) : day);
    }
}

TEST_F(ShiftTally, EachMeansIsRoundedAsTheSlipShowsItAndAddsUpByShift) {
    slip("A", 0, "22:30", "N", outp::table,
         {{"amount", 95.4_d},
          {"tax", 4.6_d},
          {"retcash", 0.5_d},
          {"crdpay", 20.4_d},
          {"ckpay", 3},
          {"pcardpay", 2},
          {"debtamt", 1.4_d},
          {"billpay", 5},
          {"prepay", 7}});
    slip("B", 1, "00:30", "N", outp::table, {{"cashpay", 100.4_d}, {"retcash", 0.5_d}});
    slip("C", 0, "15:00", "E");
    firm.add(preout::table,
             {{preout::cashino, "P"}, {preout::datadate, day}, {preout::preamt, 50}, {preout::chkpay, 20}});
    firm.add(outback::table,
             {{outback::tradeno, "R"}, {outback::tradedate, day}, {outback::tamount, 30}, {outback::cashpay, 30}});

    WorkTable documents = talliedDocuments(firm.session, {.first = day, .last = day});
    documents.sort({outp::tradeno});
    // 100.4 less 0.5 is 99.9, so 100: the cash is rounded as the slip's figure, not its parts.
    EXPECT_EQ(documents[1][tally::cash], 100);
    EXPECT_EQ(documents[0][tally::other], 3);
    const WorkTable shifts = talliedShifts(documents);
    EXPECT_THAT(listed(shifts, {"schno", "slips", "amount", "tamount", "cashtaken", "crdpay", "ckpay", "othtaken",
                                "billpay", "prepay", "preamt", "restprepay", "backpay", "returns", "drawer"}),
                ElementsAre(" 0 0 0 0 0 0 0 0 0 50 30 30 1 0", "E 1 0 100 100 0 0 0 0 0 0 0 0 0 100",
                            "N 2 95 200 200 20 3 3 5 7 0 0 0 0 200"));
}

} // namespace
} // namespace qnvex::trade
