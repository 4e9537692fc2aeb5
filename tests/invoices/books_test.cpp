/*
 * Checks the books of invoice numbers: how a book is numbered, which ranges and months it accepts,
 * how it is found, and how a workstation or a handler gets one. Most tests drive the forms by key
 * and then read the saved row or setting, while the rules for months and ranges are also called
 * directly with tables of cases. The fixture keeps two companies of different filing kinds, and
 * the tests add the books they need. An expected message is announced before the key or entry that
 * brings it up.
 */
#include "core/session/refusal.h"
#include "core/settings/numbering_sales.h"
#include "core/settings/system.h"
#include "invoices/books/books.h"
#include "invoices/forms.h"
#include "masterdata/forms.h"
#include "schema/tables/company.h"
#include "schema/tables/mach.h"
#include "schema/tables/recpitem.h"
#include "schema/tables/recpseq.h"
#include "schema/tables/rphitem.h"
#include "support/clerk.h"
#include "support/refusal_of.h"
#include "support/transacted.h"

#include <QSysInfo>

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

void registerForms(FormRegistry& forms) {
    masterdata::registerForms(forms);
    invoices::registerForms(forms);
}

// The two companies differ in busitypeno, which decides the last month of a book: from 11311, T1
// runs to 11312 and T2 ends in 11311 itself.
struct Books : testing::Test {
    Books() {
        firm.add(company::table,
                 {{company::titleno, "T1"}, {company::titlename, "大同商行"}, {company::busitypeno, "1"}});
        firm.add(company::table, {{company::titleno, "T2"}, {company::titlename, "小華"}, {company::busitypeno, "2"}});
    }

    // The book holds KT 100 to 199 and KD 1 to 50 for two months. No counter is set, so nothing
    // counts as given out yet; a test that needs a used book updates the counters itself.
    Row book(const QString& number, int closed = 0) {
        return firm.add(recpseq::table, {{recpseq::tradeno, number},
                                         {recpseq::titleno, "T1"},
                                         {recpseq::brecpmoth, "11403"},
                                         {recpseq::erecpmoth, "11404"},
                                         {recpseq::rphead3, "KT"},
                                         {recpseq::init3, "00000100"},
                                         {recpseq::final3, "00000199"},
                                         {recpseq::rphead2, "KD"},
                                         {recpseq::init2, "00000001"},
                                         {recpseq::final2, "00000050"},
                                         {recpseq::clsmark, closed}});
    }
    // Takes the row without asking whether there is one, so the book must have been saved.
    Row stored(const QString& number) {
        return firm.store.first(from(recpseq::table).where(recpseq::tradeno == number)).value();
    }

    TestFirm firm;
    Clerk clerk{firm, registerForms};
};

// With the numbering set to 0 the number comes from the head and a counter, J and 00001, and its
// box is closed to the clerk.
TEST_F(Books, ANewBookIsNumberedByItsCounterAndAnEndBelowItsStartIsRefused) {
    firm.settings.set(setting::invoiceBookNumbering, 0);
    firm.settings.set(setting::invoiceBookHead, QString("J"));
    firm.add(rphitem::table, {{rphitem::monthno, "11401"}, {rphitem::taxtype, "3"}, {rphitem::recphead, "KT"}});
    clerk.open("recpseq").keys("{Alt+A}");
    EXPECT_FALSE(clerk.canUse("tradeno"));
    EXPECT_EQ(clerk.text("tradeno"), "J00001");
    clerk.fill("titleno", "T1").fill("machno", "").fill("brecpmoth", "11312");
    // The last month is filled in from the first and the company: 11312 is December, so the next
    // month falls in the following year.
    EXPECT_EQ(clerk.text("erecpmoth"), "11401");
    EXPECT_EQ(clerk.text("titlename"), "大同商行");
    clerk.fill("erecpmoth", "11401").fill("rphead3", "KT").fill("init3", "00000100").fill("final3", "00000050");
    clerk.fill("nowcount3", "");
    clerk.expect("發票終止號碼不可小於啟始號碼").keys("{F3}");
    // The refused save must leave no row behind. The form stays open, and correcting the end of
    // the range is enough to save it.
    EXPECT_EQ(firm.store.count(from(recpseq::table)), 0);

    // Combining the ranges takes the second one off the form.
    clerk.fill("final3", "00000149").click("rfixmark");
    EXPECT_FALSE(clerk.sees("final2"));
    clerk.photograph().expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    const Row saved = stored("J00001");
    EXPECT_EQ(saved[recpseq::erecpmoth], "11401");
    EXPECT_EQ(saved[recpseq::rphead3], "KT");
    EXPECT_EQ(saved[recpseq::rfixmark], 1);
    EXPECT_EQ(saved[recpseq::datadate], firm.session.today());
}

/// A book without a number to start from could never number an invoice, so it is not saved.
TEST_F(Books, ABookWithoutARangeIsRefused) {
    // With the numbering set to 1 the clerk types the number.
    firm.settings.set(setting::invoiceBookNumbering, 1);
    clerk.open("recpseq").keys("{Alt+A}").fill("tradeno", "B9").fill("titleno", "T1").fill("brecpmoth", "11403");
    clerk.expect("啟始號碼未輸入,此發票設定無法開立任何發票").keys("{F3}");
    // The refusal puts the cursor in the box that is missing. The other entries stay, so the
    // second save needs just the range.
    EXPECT_EQ(clerk.cursor(), "init3");
    EXPECT_EQ(firm.store.count(from(recpseq::table)), 0);
    clerk.fill("init3", "00000100").fill("final3", "00000149").expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    EXPECT_EQ(stored("B9")[recpseq::init3], "00000100");
}

// The message does not clear the code. Without a company on file there is no filing kind to go by,
// so the last month stays blank.
TEST_F(Books, AnUnknownCompanyIsToldAndKept) {
    firm.settings.set(setting::invoiceBookNumbering, 1);
    clerk.open("recpseq").keys("{Alt+A}").fill("tradeno", "B9");
    clerk.expect("資料不在檔內").fill("titleno", "NONE").fill("brecpmoth", "11305");
    EXPECT_EQ(clerk.text("titleno"), "NONE");
    EXPECT_EQ(clerk.text("erecpmoth"), "");
}

// A month is a year of any length here followed by two digits of month, so 9912 leads to 10001 and
// 202412 to 202501. No answer comes back for a company not on file, a text too short, or a month
// 13.
TEST_F(Books, TheLastMonthFollowsTheFirstByTheCompanysFilingKind) {
    const struct {
        const char *first, *company;
        std::optional<QString> last;
    } cases[] = {
        {"11309", "T1", "11310"},      {"11311", "T1", "11312"},      {"11312", "T1", "11401"},
        {"9912", "T1", "10001"},       {"202412", "T1", "202501"},    {"11311", "T2", "11311"},
        {"11312", "T2", "11312"},      {"11305", "T9", std::nullopt}, {"113", "T1", std::nullopt},
        {"11313", "T1", std::nullopt},
    };
    for (const auto& [first, company, last] : cases)
        EXPECT_EQ(invoices::lastMonthOf(firm.store, first, company), last) << first << " " << company;
}

// Equal ends make a range of one number and pass, and so does a range left blank at both ends.
TEST_F(Books, AnEndBelowItsStartIsRefusedInEitherRangeComparedAsText) {
    const struct {
        const char *init3, *final3, *init2, *final2;
        int combined;
        bool refused;
    } cases[] = {
        {"00000100", "00000149", "00000001", "00000050", 0, false},
        {"00000100", "00000099", "00000001", "00000050", 0, true},
        {"00000100", "00000149", "00000051", "00000050", 0, true},
        {"00000100", "00000149", "00000051", "00000050", 1, true}, // the hidden range still counts
        {"00000100", "00000100", "", "", 1, false},
        {"100", "99", "", "", 0, false}, // as text, "99" follows "100"
    };
    for (const auto& each : cases) {
        Row book(recpseq::table);
        book.set(recpseq::init3, each.init3).set(recpseq::final3, each.final3).set(recpseq::init2, each.init2);
        book.set(recpseq::final2, each.final2).set(recpseq::rfixmark, each.combined);
        // The wording is compared, so a refusal for some other reason does not count as this one.
        const bool refused = refusalOf([&] { invoices::checkRanges(book); }) == "發票終止號碼不可小於啟始號碼";
        EXPECT_EQ(refused, each.refused) << each.init3 << " " << each.final3 << " " << each.init2 << " " << each.final2;
    }
}

// B2 is closed. The picker leaves it out, yet a search for its number still finds it, and a search
// for Z, which matches nothing, shows B1.
TEST_F(Books, ThePickerOffersOpenBooksOnlyAndTheSearchFindsTheFirstWhenNoneMatches) {
    book("B1");
    book("B2", 1);
    book("B3");
    clerk.ask("seekrecpseq").photograph();
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("B1", "B3"));
    EXPECT_THAT(clerk.column("titlename"), ElementsAre("大同商行", "大同商行"));
    // One step down goes from B1 straight to B3, since B2 is not in the list.
    clerk.keys("{Down}{Enter}");
    EXPECT_EQ(clerk.answer()->key, "B3");

    clerk.open("recpseq").keys("{Alt+R}").fill("tradeno", "B2").keys("{F3}");
    EXPECT_EQ(clerk.text("tradeno"), "B2");
    clerk.keys("{Alt+R}").fill("tradeno", "Z").keys("{F3}");
    EXPECT_EQ(clerk.text("tradeno"), "B1");
    clerk.keys("{Alt+M}").photograph().keys("{End}{Enter}");
    EXPECT_EQ(clerk.text("tradeno"), "B3");
}

// The choice of book is kept in one of three places: the first book's setting, the second book's
// setting when the computer's name matches, or the terminal's row in mach. Each part saves a new
// choice and checks the place it went to.
TEST_F(Books, AWorkstationChoosesItsBookWhereTheSettingsOrItsTerminalKeepIt) {
    book("B1");
    book("B2");
    book("B3");
    // B2 has given out 199, the last number of its KT range, and has reached 7 in its KD range.
    // Its next numbers are therefore none at all and KD00000008.
    transacted(firm.store, [&] {
        firm.store.update(recpseq::table, {{recpseq::nowcount3, "00000199"}, {recpseq::nowcount2, "00000007"}},
                          recpseq::tradeno == "B2");
    });
    firm.settings.set(setting::firstInvoiceBook, QString("B1"));
    clerk.ask("recpseqset");
    EXPECT_EQ(clerk.text("tradeno"), "B1");
    EXPECT_EQ(clerk.text("brecpmoth"), "11403");
    // Without a counter the next number is the start of the range.
    EXPECT_EQ(clerk.text("next3"), "KT00000100");
    clerk.fill("tradeno", "B2").photograph();
    EXPECT_EQ(clerk.text("next3"), "已用完");
    EXPECT_EQ(clerk.text("next2"), "KD00000008");
    clerk.keys("{F3}");
    EXPECT_EQ(firm.settings[setting::firstInvoiceBook], "B2");

    firm.settings.set(setting::invoiceBookChoice, 1);
    firm.settings.set(setting::secondInvoiceBook, QString("B1"));
    // The name is stored as its first 15 characters in lower case, the form in which this machine
    // is recognized as the second computer.
    firm.settings.set(setting::secondComputerName, QSysInfo::machineHostName().left(15).toLower());
    clerk.ask("recpseqset");
    EXPECT_EQ(clerk.text("tradeno"), "B1");
    clerk.fill("tradeno", "B3").keys("{F3}");
    EXPECT_EQ(firm.settings[setting::secondInvoiceBook], "B3");
    // The first book stays as saved above, which shows that the second computer writes to its own
    // setting.
    EXPECT_EQ(firm.settings[setting::firstInvoiceBook], "B2");

    firm.settings.set(setting::invoiceBookChoice, 2);
    firm.add(mach::table, {{mach::machno, "M1"}, {mach::machname, "一號機"}, {mach::tno, "B1"}});
    // Terminal M9 is not on file, so the form gives a message. What is typed there must not reach
    // M1, which still shows B1 when it is opened next.
    firm.session.user.shopFront.terminal = "M9";
    clerk.ask("recpseqset2")
        .expect("機台在機台基本資料中未建立,請檢查")
        .fill("tradeno", "B2")
        .keys("{F3}")
        .keys("{Esc}");
    firm.session.user.shopFront.terminal = "M1";
    clerk.ask("recpseqset2");
    EXPECT_EQ(clerk.text("tradeno"), "B1");
    clerk.fill("tradeno", "B2").photograph().keys("{F3}");
    // Here the choice is saved in the terminal's row and not in the settings.
    EXPECT_EQ(firm.store.value(mach::tno, from(mach::table)), "B2");
    EXPECT_EQ(firm.settings[setting::firstInvoiceBook], "B2");
}

// A stretch is entered against an existing book, so the form has no use of its button for new
// records. An end of 99 below a start of 100 is refused, and 120 is then saved.
TEST_F(Books, HandlersGetStretchesOfABookThatEndNotBelowTheirStart) {
    book("B1");
    clerk.open("recpitem");
    EXPECT_FALSE(clerk.canUse("newbtn"));
    clerk.keys("{Alt+E}").fill("brecpno", "00000100").fill("erecpno", "00000099");
    clerk.expect("發票終止號碼不可小於啟始號碼").keys("{F3}");
    clerk.fill("erecpno", "00000120").photograph().expect("存檔完畢!是否繼續", Answer::no).keys("{F3}");
    // Just the two numbers were typed; the company and the months come from the book.
    const Row stretch = firm.store.first(from(recpitem::table)).value();
    EXPECT_EQ(stretch[recpitem::tradeno], "B1");
    EXPECT_EQ(stretch[recpitem::titleno], "T1");
    EXPECT_EQ(stretch[recpitem::brecpmonth], "11403");
    EXPECT_EQ(stretch[recpitem::erecpmonth], "11404");
}

} // namespace
} // namespace qnvex
