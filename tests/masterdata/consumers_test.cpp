/*
 * Checks the consumer file through three forms: entry with automatic numbering, the birthday list
 * and the address labels. The fixture stores three consumers whose codes, birthdays and addresses
 * differ in just the points the tests compare. Numbering is checked against both the saved
 * consumer and the stored counters. The list and the labels are checked on the captured report
 * output.
 */
#include "core/settings/numbering_sales.h"
#include "masterdata/forms.h"
#include "schema/tables/conskseq.h"
#include "schema/tables/consumer.h"
#include "schema/tables/ctm.h"
#include "schema/tables/zbseqno.h"
#include "support/clerk.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::Contains;
using testing::ElementsAre;

/// Three consumers:
///   C00012 王美麗  女, birthday 12-28, delivery address 2 of her own
///   C00013 陳志明  男, no birthday but a date of birth 1980-01-05, category 會員
///   C00020 林小華  birthday 03-05 and a date of birth 1999-07-07, which the birthday stands before
struct Consumers : testing::Test {
    Consumers() {
        firm.add(consumer::table, {{consumer::consno, "C00012"},
                                   {consumer::consname, "王美麗"},
                                   {consumer::sex, 2},
                                   {consumer::mobtel, "0912-345678"},
                                   {consumer::birthday, Date(1975, 12, 28)},
                                   {consumer::addressc, "台北市信義路1號"},
                                   {consumer::addresss2, "新北市板橋區文化路2號"}});
        firm.add(consumer::table, {{consumer::consno, "C00013"},
                                   {consumer::consname, "陳志明"},
                                   {consumer::sex, 1},
                                   {consumer::ctmkname, "會員"},
                                   {consumer::birthdate, Date(1980, 1, 5)},
                                   {consumer::addressc, "台中市中港路3號"}});
        // The birthday and the date of birth lie in different months, so the month listed reveals
        // which column was used.
        firm.add(consumer::table, {{consumer::consno, "C00020"},
                                   {consumer::consname, "林小華"},
                                   {consumer::birthday, Date(2001, 3, 5)},
                                   {consumer::birthdate, Date(1999, 7, 7)}});
    }

    // Prints with the filters now in the form and returns one line per row. Clearing the outputs
    // first makes at(0) the latest run, so the helper can be called repeatedly within a test.
    QStringList birthdays() {
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        QStringList lines;
        for (const Row& row : firm.outputs.at(0).report.rows)
            lines << QStringList{row.value("birthday").toText(), row.value("consno").toText(),
                                 row.value("consname").toText(), row.value("sexname").toText()}
                         .join(u' ')
                         .trimmed();
        return lines;
    }

    TestFirm firm;
    Clerk clerk{firm, masterdata::registerForms};
};

TEST_F(Consumers, AreNumberedAsTheCustomersAreFromCountersOfTheirOwn) {
    firm.settings.set(setting::customerNumbering, 0);
    // A customer already holds the code that comes next for consumers. The highest consumer is
    // C00020, so C00021 must still be offered.
    firm.add(ctm::table, {{ctm::ctmno, "C00021"}});
    clerk.open("consumer").keys("{Alt+A}").photograph();
    EXPECT_EQ(clerk.text("consno"), "C00021");
    clerk.fill("consname", "張三").expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    // The stored consumers are passed over; a customer's code is no consumer's.
    EXPECT_EQ(firm.store.value(zbseqno::consseqno, from(zbseqno::table)), "C00021");
    EXPECT_EQ(firm.store.value(consumer::consname, from(consumer::table).where(consumer::consno == "C00021")), "張三");

    // Under this mode a code typed with a leading question mark is a group to be numbered: ?VIP
    // with three digits becomes VIP001. The counter is kept per group in conskseq, apart from the
    // single one in zbseqno used above.
    firm.settings.set(setting::customerNumbering, 2);
    firm.settings.set(setting::customerGroupDigits, 3);
    // The entry form is closed and opened again after the settings have changed.
    clerk.run([&] { clerk.form().cancel(); });
    clerk.open("consumer").keys("{Alt+A}").fill("consno", "?VIP").fill("consname", "李四");
    clerk.expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(clerk.text("consno"), "VIP001");
    EXPECT_EQ(firm.store.value(conskseq::seqno, from(conskseq::table).where(conskseq::ckno == "VIP")), "001");
}

TEST_F(Consumers, HaveTheirBirthdaysListedInTheOrderOfTheYearsDays) {
    clerk.open("pbirth2").photograph();
    clerk.fill("birthday", "12.01").fill("birthday_to", "03.31");
    // Over the year's end December comes first; a blank birthday is the date of birth.
    EXPECT_THAT(birthdays(), ElementsAre("12.28 C00012 王美麗 女", "01.05 C00013 陳志明 男", "03.05 C00020 林小華"));
    clerk.fill("ctmkname", "會員");
    EXPECT_THAT(birthdays(), ElementsAre("01.05 C00013 陳志明 男"));
    // The category has to be cleared first, or it would empty the list by itself. C00020 was born
    // on 07-07, but its birthday of 03-05 takes precedence, so July has no rows.
    clerk.fill("ctmkname", "").fill("birthday", "07.01").fill("birthday_to", "07.31");
    clerk.expect("無此資料").keys("{Alt+V}");
}

TEST_F(Consumers, GetLabelsAtTheAddressChosen) {
    clerk.open("plabelco").photograph();
    // Choice 4 calls up the addresss2 column, which just C00012 has filled.
    clerk.run([&] { clerk.form().moveTo("address"); }).keys("4{Alt+V}");
    EXPECT_EQ(clerk.cell(0, "addressc"), "新北市板橋區文化路2號");
    // The credit column sets how many labels a row gets: two for the first row and one for the
    // second. Typing #1 as the address brings in the addressc of C00013, although the list was
    // called up for another address.
    clerk.fill("credit", "2").keys("{Down}").fill("addressc", "#1").fill("credit", "1").keys("{Down}");
    EXPECT_EQ(clerk.cell(1, "addressc"), "台中市中港路3號");
    clerk.keys("{F3}");
    ASSERT_EQ(firm.outputs.size(), 1);
    // Counts the printed texts, so the two copies must really appear as two labels.
    EXPECT_THAT(firm.outputs[0].texts(), Contains("新北市板橋區文化路2號").Times(2));
    EXPECT_THAT(firm.outputs[0].texts(), Contains("台中市中港路3號").Times(1));
}

} // namespace
} // namespace qnvex
