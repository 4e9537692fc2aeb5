/*
 * Checks the birthday list of the "pbirth" form, which draws one row from a customer's own
 * birthday and one from each contact that has a birthday. The fixture stores customers whose
 * contacts sit in numbered columns of the same row. Each test types a stretch of days, prints, and
 * compares the rows as lines of text. Filters typed into the open form stay in force for the
 * prints that follow, so the order of the steps within a test matters.
 */
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "schema/tables/ctm.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

/// Birthdays of three customers and their contacts:
///   C1 大同商行  its own 1970-03-05 (女), contact 2 王小明 1985-12-28, contact 3 without a birthday
///   C2 永安行    its own 1960-01-10, contact 10 陳大文 1990-03-31 (男)
///   C3 信義行    of category 批發, contact 2 林美 2000-02-29
struct Birthdays : testing::Test {
    Birthdays() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"},
                              {ctm::ctmname, "大同商行"},
                              {ctm::tel1, "02-2345"},
                              {ctm::sex, 2},
                              {ctm::birthdate, Date(1970, 3, 5)},
                              {ctm::table.numbered("attention", 2), "王小明"},
                              {ctm::table.numbered("atel", 2), "0911"},
                              {ctm::table.numbered("birthdate", 2), Date(1985, 12, 28)},
                              {ctm::table.numbered("attention", 3), "李四"}});
        firm.add(ctm::table, {{ctm::ctmno, "C2"},
                              {ctm::ctmname, "永安行"},
                              {ctm::birthdate, Date(1960, 1, 10)},
                              {ctm::table.numbered("attention", 10), "陳大文"},
                              {ctm::table.numbered("sex", 10), 1},
                              {ctm::table.numbered("aemail", 10), "chen@example.tw"},
                              {ctm::table.numbered("birthdate", 10), Date(1990, 3, 31)}});
        firm.add(ctm::table, {{ctm::ctmno, "C3"},
                              {ctm::ctmname, "信義行"},
                              {ctm::ctmkname, "批發"},
                              {ctm::table.numbered("attention", 2), "林美"},
                              {ctm::table.numbered("birthdate", 2), Date(2000, 2, 29)}});
    }

    // Prints with the form's present filters and returns one line per row. Earlier outputs are
    // cleared first so that at(0) is the run just made. Blank columns still get their separator,
    // which is why a contact without a telephone shows two spaces before the mail address;
    // trimmed() removes those at the ends.
    QStringList listed() {
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        QStringList lines;
        for (const Row& row : firm.outputs.at(0).report.rows)
            lines << QStringList{row.value("birthday").toText(), row.value("ctmno").toText(),
                                 row.value("person").toText(),   row.value("sexname").toText(),
                                 row.value("tel").toText(),      row.value("mail").toText()}
                         .join(u' ')
                         .trimmed();
        return lines;
    }

    // Fills both ends of the stretch without checking them; a bad day is refused when the list is
    // printed.
    void days(const QString& first, const QString& last) { clerk.fill("birthday", first).fill("birthday_to", last); }

    TestFirm firm;
    Clerk clerk{firm, masterdata::registerForms};
};

TEST_F(Birthdays, CustomersAndTheirContactsInTheOrderOfTheYearsDays) {
    clerk.open("pbirth").photograph();
    const Date today = firm.session.today();
    // The form opens on the current month, from its first day to its last. The digits in the
    // format are literal text, so "MM.01" gives, for example, 03.01.
    EXPECT_EQ(clerk.text("birthday"), today.toQDate().toString("MM.01"));
    EXPECT_EQ(clerk.text("birthday_to"), today.lastOfMonth().toQDate().toString("MM.dd"));

    // Days may be typed without leading zeros or without a separator. The last day counts, since
    // 03.31 is listed, and the birth years 2000, 1970 and 1990 play no part in the order.
    days("2.1", "0331");
    EXPECT_THAT(listed(),
                ElementsAre("02.29 C3 林美", "03.05 C1 大同商行 女 02-2345", "03.31 C2 陳大文 男  chen@example.tw"));
    // A stretch over the year's end takes December before January.
    days("12/01", "01.31");
    EXPECT_THAT(listed(), ElementsAre("12.28 C1 王小明  0911", "01.10 C2 永安行"));
    days("01.01", "12.31");
    // The range of codes drops both rows of C1; the category set afterwards narrows what is left
    // to C3.
    clerk.fill("ctmno", "C2").fill("ctmno_to", "C3");
    EXPECT_THAT(listed(), ElementsAre("01.10 C2 永安行", "02.29 C3 林美", "03.31 C2 陳大文 男  chen@example.tw"));
    clerk.fill("ctmkname", "批發");
    EXPECT_THAT(listed(), ElementsAre("02.29 C3 林美"));
    days("13.01", "12.31");
    clerk.expect("生日請輸入月日,如 03.15").keys("{Alt+V}");
    // The stretch lies between the birthdays of 03.05 and 03.31, so it is empty whatever the other
    // filters say.
    days("03.06", "03.30");
    clerk.expect("無此資料").keys("{Alt+V}");
}

TEST_F(Birthdays, TheDaysOfTheYearAreWrittenAsTheDatesAre) {
    // Style 3 puts the day first, so 31/3 is read as 31 March and listed as 31/03. Just the first
    // entry names std::tuple; the others take their type from it.
    for (const auto& [style, first, typed, listedDay] :
         {std::tuple{1, "MM/01", "03/31", "03/31"}, {2, "MM/01", "3/31", "03/31"}, {3, "01/MM", "31/3", "31/03"}}) {
        SCOPED_TRACE(style);
        firm.settings.set(setting::dateStyle, style);
        clerk.open("pbirth");
        EXPECT_EQ(clerk.text("birthday"), firm.session.today().toQDate().toString(first));
        days(typed, typed);
        EXPECT_THAT(listed(), ElementsAre(QString(listedDay) + " C2 陳大文 男  chen@example.tw"));
        // Closes the form so that the next pass opens it anew under its own date style.
        clerk.run([&] { clerk.form().cancel(); });
    }
}

} // namespace
} // namespace qnvex
