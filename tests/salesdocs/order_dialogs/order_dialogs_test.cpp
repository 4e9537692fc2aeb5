/*
 * Drives the small dialogs that order and quotation entry open to work out a quantity, a
 * discounted price, a tax rate, a footer code or a price charged before. A test hands a line or a
 * customer to `clerk.ask`, types into the dialog and reads `clerk.answer()`. Confirming gives an
 * answer that holds a key or rows, even if these are empty, while {Esc} gives no answer, and the
 * tests keep the two apart. The tests of recent prices extend the same fixture with stored orders
 * and quotations.
 */
#include "core/settings/system.h"
#include "masterdata/forms.h"
#include "salesdocs/forms.h"
#include "schema/tables/ctm.h"
#include "schema/tables/goods.h"
#include "schema/tables/qitem.h"
#include "schema/tables/salc.h"
#include "schema/tables/sig.h"
#include "schema/tables/sitem.h"
#include "support/clerk.h"
#include "support/transacted.h"
#include "trade/forms.h"
#include "trade/kinds/kinds.h"
#include "trade/saving/save.h"

#include <gmock/gmock.h>

namespace qnvex {
namespace {

using testing::ElementsAre;

// GoogleTest builds a new fixture for each test, so a change to the quantity decimals in one test
// does not reach the next. Within a test it holds until it is set again.
struct OrderDialogs : testing::Test {
    static void registerForms(FormRegistry& forms) {
        masterdata::registerForms(forms);
        trade::registerForms(forms);
        salesdocs::registerForms(forms);
    }

    /// An order line of three packing levels.
    static Row packedLine(Decimal large, Decimal perLarge, Decimal middle, Decimal perMiddle, Decimal loose) {
        // With 2, 12, 1, 6 and 3 this is two large packs of 12, one middle pack of 6 and 3 loose
        // pieces, 33 in total. The quantity itself starts at 1, so a total that was not worked out
        // stands out.
        Row line(sitem::table);
        line.set(sitem::goodno, "G1").set(sitem::pqty1, large).set(sitem::pquan1, perLarge);
        line.set(sitem::pqty2, middle).set(sitem::pquan2, perMiddle).set(sitem::pqty4, loose);
        line.set(sitem::punit1, "箱").set(sitem::punit2, "盒").set(sitem::unit, "個").set(sitem::tradeqty, 1);
        return line;
    }

    /// What a quantity dialog hands back: tradeqty, pqty1, pqty2, pqty4, pquan1, pquan2.
    std::vector<Decimal> quantities() {
        // value() throws if the dialog was cancelled, so a missing answer fails the test here and
        // is not read as zeros.
        const Row& answer = clerk.answer().value().rows[0];
        std::vector<Decimal> values;
        for (const auto& column :
             {sitem::tradeqty, sitem::pqty1, sitem::pqty2, sitem::pqty4, sitem::pquan1, sitem::pquan2})
            values.push_back(answer.value(column.name).toDecimal());
        return values;
    }

    /// Asks from a form that is only browsing.
    std::optional<Choice> askWhileBrowsing(const QString& dialog, Row& line, const std::function<void()>& steps) {
        // The form is opened without starting or editing a record, which is what makes the caller
        // a browsing one.
        clerk.open("output");
        Form& caller = clerk.form();
        std::optional<Choice> answer;
        // The dialog stays open while `steps` plays, and the answer arrives when it closes.
        // `steps` therefore has to close the dialog itself, because the waiting call still uses
        // the local answer and the caller's line.
        clerk.run([&] { answer = caller.ask(dialog, {.record = &line}); });
        steps();
        return answer;
    }

    TestFirm firm;
    Settings& settings = firm.settings;
    Clerk clerk{firm, registerForms};
};

TEST_F(OrderDialogs, PackageCalculatorsAddUpTheCountsOfEachPackInTheQuantityDecimals) {
    Row line = packedLine(2, 12, 1, 6, 3);
    clerk.ask("getscqty", {.record = &line}).click("試算").photograph("getscqty");
    EXPECT_EQ(clerk.form().windowTitle(), "訂貨數量計算");
    EXPECT_EQ(clerk.text("tradeqty"), "33.00");
    clerk.keys("{F3}");
    // 2 × 12 + 1 × 6 + 3 = 33, followed by the counts and pack sizes unchanged.
    EXPECT_THAT(quantities(), ElementsAre(33, 2, 1, 3, 12, 6));

    settings.set(setting::quantityDecimals, 0);
    // 2 × 12.3 + 1 × 6 + 2 = 32.6, which rounds to 33 without decimals. 試算 is not clicked this
    // time, so confirming must be enough to get the total.
    line = packedLine(2, 12.3_d, 1, 6, 2);
    clerk.ask("getqtqty", {.record = &line});
    EXPECT_EQ(clerk.form().windowTitle(), "報價數量計算");
    clerk.keys("{F3}");
    EXPECT_EQ(quantities()[0], 33) << "32.6 in whole units";

    line = packedLine(2, 12, 1, 6, 3);
    clerk.ask("getscqty", {.record = &line}).keys("{Esc}");
    EXPECT_FALSE(clerk.answer());
}

TEST_F(OrderDialogs, ACalculatorOpenedWhileBrowsingOnlyShowsTheLine) {
    for (const char* dialog : {"getscqty", "getiqty1"}) {
        Row line = packedLine(2, 12, 1, 6, 3);
        const auto answer = askWhileBrowsing(dialog, line, [&] {
            EXPECT_EQ(clerk.photograph(QString(dialog) + "_browsing").formName(), dialog);
            EXPECT_EQ(clerk.text("pqty1"), "2.00");
            for (const char* box : {"pqty1", "pqty2", "pqty4", "試算", "okbtn"})
                EXPECT_FALSE(clerk.canUse(box)) << dialog << " " << box;
            // {F3} would normally confirm and close the dialog. Here the dialog has to stay, as
            // confirming would hand a quantity to a form that is not being edited.
            EXPECT_EQ(clerk.keys("{F3}").formName(), dialog);
            clerk.keys("{Esc}");
        });
        EXPECT_FALSE(answer) << dialog;
        // Closes the calling form, so the next dialog starts from a newly opened one.
        clerk.keys("{Esc}");
    }
}

TEST_F(OrderDialogs, ThePiecesCalculatorWorksOutSmallAndLargeUnitsAndHandsBackThePieces) {
    Row line = packedLine(0, 24, 3, 12, 0);
    clerk.ask("getiqty1", {.record = &line}).click("試算").photograph("getiqty1");
    EXPECT_EQ(clerk.form().windowTitle(), "進貨數量計算");
    EXPECT_EQ(clerk.form().scriptName(), "Scr_getiqty");
    EXPECT_FALSE(clerk.canUse("pquan1") || clerk.canUse("pquan2"));
    clerk.keys("{F3}");
    // 3 middle packs of 12 make 36 pieces, and 36 / 24 gives 1.5 large packs. The quantity handed
    // back is the count of middle packs, 3, and the pieces go into the loose count.
    EXPECT_THAT(quantities(), ElementsAre(3, 1.5_d, 3, 36, 24, 12));

    line = packedLine(1, 24, 3, 12, 9);
    // Without 試算 nothing is worked out again: the quantity follows the 5 typed, while the 1 large
    // pack and 9 pieces stay, although 5 × 12 would be 60.
    clerk.ask("getiqty1", {.record = &line}).fill("pqty2", "5").keys("{F3}");
    EXPECT_THAT(quantities(), ElementsAre(5, 1, 5, 9, 24, 12)) << "OK takes the boxes as they stand";

    // A large pack size of 0 must not be divided by. The pieces are still worked out as 4 × 6 = 24
    // and the large count stays 0.
    line = packedLine(0, 0, 4, 6, 0);
    clerk.ask("getiqty1", {.record = &line}).click("試算").keys("{F3}");
    EXPECT_THAT(quantities(), ElementsAre(4, 0, 4, 24, 0, 6)) << "no large unit";

    settings.set(setting::quantityDecimals, 0);
    // 7 × 5 = 35 pieces, and 35 / 2 = 17.5 large packs become 18.
    line = packedLine(0, 2, 7, 5, 0);
    clerk.ask("getiqty1", {.record = &line}).click("試算").keys("{F3}");
    EXPECT_THAT(quantities(), ElementsAre(7, 18, 7, 35, 2, 5)) << "17.5 in whole units";
    // The line's own fractions are rounded as well, 1.6 to 2 and 9.4 to 9, even though nothing is
    // recalculated.
    line = packedLine(1.6_d, 24, 3, 12, 9.4_d);
    clerk.ask("getiqty1", {.record = &line}).keys("{F3}");
    EXPECT_THAT(quantities(), ElementsAre(3, 2, 3, 9, 24, 12)) << "the line's quantities in whole units";

    clerk.ask("getiqty1", {.record = &line}).keys("{Esc}");
    EXPECT_FALSE(clerk.answer());
}

TEST_F(OrderDialogs, TheDiscountDialogsPriceTheLineAtItsDiscount) {
    for (const auto& [dialog, caption] : {std::pair{"getscpri", "輸入訂單貨品折數"}, {"getcqpri", "輸入折數"}}) {
        Row line(qitem::table);
        // 200 at 80 percent is 160, the price shown on opening. The changed fields then give 250 ×
        // 90 / 100 = 225, worked out without a button being clicked.
        line.set(qitem::saleprice2, 200).set(qitem::discrate, 80).set(qitem::saleprice, 160);
        clerk.ask(dialog, {.record = &line});
        EXPECT_EQ(clerk.form().windowTitle(), caption);
        EXPECT_EQ(clerk.text("saleprice"), "160.00");
        clerk.fill("saleprice2", "250").fill("discrate", "90").photograph(dialog).keys("{F3}");
        const Row& answer = clerk.answer().value().rows[0];
        EXPECT_THAT((std::vector{answer[sitem::saleprice], answer[sitem::discrate], answer[sitem::saleprice2]}),
                    ElementsAre(225, 90, 250))
            << dialog;
    }
    clerk.ask("getcqpri");
    EXPECT_EQ(clerk.text("saleprice2"), "0.00") << "nothing given";
    clerk.keys("{Esc}");
    EXPECT_FALSE(clerk.answer());
}

TEST_F(OrderDialogs, TheTaxRateStartsAtFivePercent) {
    for (const char* dialog : {"getsctax", "getqtax"}) {
        clerk.ask(dialog).keys("{F3}");
        // The rate comes back as text in the key, so it is compared as a number and its decimals
        // do not matter.
        EXPECT_EQ(Decimal::leading(clerk.answer().value().key), 5) << dialog;
    }
    clerk.ask("getqtax").fill("rate", "12.5").photograph("getqtax").keys("{F3}");
    EXPECT_EQ(Decimal::leading(clerk.answer().value().key), 12.5_d);
    clerk.ask("getsctax").keys("{Esc}");
    EXPECT_FALSE(clerk.answer());
}

TEST_F(OrderDialogs, TheFooterPickerHandsBackACodeOrNothing) {
    firm.add(sig::table, {{sig::signo, "01"}, {sig::line_1, "貨到付款"}});
    firm.add(sig::table, {{sig::signo, "02"}, {sig::line_1, "月結30天"}});
    clerk.ask("getsigno").fill("signo", "02").photograph("getsigno");
    EXPECT_EQ(clerk.form().windowTitle(), "參考資料選擇視窗");
    clerk.keys("{F3}");
    EXPECT_EQ(clerk.answer().value().key, "02");
    // An empty key means that the user confirmed without a footer, while no answer at all means
    // that the dialog was left. A caller has to check for the answer before it reads the key.
    clerk.ask("getsigno").keys("{F3}");
    EXPECT_EQ(clerk.answer().value().key, "") << "confirmed without a choice";
    clerk.ask("getsigno").keys("{Esc}");
    EXPECT_FALSE(clerk.answer());
}

struct RecentPrices : OrderDialogs {
    RecentPrices() {
        firm.add(ctm::table, {{ctm::ctmno, "C1"}, {ctm::ctmname, "永和水電工程行"}});
        firm.add(ctm::table, {{ctm::ctmno, "C2"}, {ctm::ctmname, "大安建設"}});
        firm.add(goods::table, {{goods::goodno, "G1"}, {goods::goodname, "不鏽鋼水龍頭"}});
        firm.add(goods::table, {{goods::goodno, "G2"}, {goods::goodname, "止水帶"}});
    }

    /// Its number.
    QString order(const char* customer, const Date& date, const char* goodno, Decimal price, Decimal quantity) {
        // Orders go through the real save, which assigns the number that is returned for the tests
        // to compare. Quotations are written straight into their table under a number the test
        // chooses.
        trade::Document draft{Row(salc::table)};
        draft.header.set(salc::ctmno, customer).set(salc::datadate, date).set(salc::curtype, "NTD");
        Row line(sitem::table);
        line.set(sitem::goodno, goodno).set(sitem::saleprice, price).set(sitem::tradeqty, quantity);
        draft.lines.push_back(line);
        return trade::save(firm.session, trade::kinds::customerOrder(), draft).header[salc::salcno];
    }

    void quotation(const char* number, const char* customer, const Date& date, Decimal price) {
        firm.add(qitem::table, {{qitem::quotno, number},
                                {qitem::ctmno, customer},
                                {qitem::datadate, date},
                                {qitem::goodno, "G1"},
                                {qitem::saleprice, price},
                                {qitem::tradeqty, 1}});
    }

    // The lists take the goods from this line and the customer from the key passed along with it.
    Row line = Row(sitem::table).set(sitem::goodno, "G1");
};

TEST_F(RecentPrices, TheOrderListShowsTheCustomersStoredLinesOfTheGoodsNewestFirst) {
    const QString earlier = order("C1", Date(2026, 3, 1), "G1", 120, 5);
    const QString later = order("C1", Date(2026, 5, 1), "G1", 110, 8);
    // These two are newer than the lines expected, one for other goods and one for another
    // customer, so they would head the list if either filter were missing.
    order("C1", Date(2026, 6, 1), "G2", 30, 1);
    order("C2", Date(2026, 7, 1), "G1", 90, 2);
    clerk.ask("lookscpri", {.key = "C1", .record = &line}).photograph("lookscpri");
    EXPECT_EQ(clerk.form().windowTitle(), "客戶最近訂單單價");
    EXPECT_THAT(clerk.column("saleprice"), ElementsAre("110.00", "120.00"));
    EXPECT_THAT(clerk.column("ctmname"), ElementsAre("永和水電工程行", "永和水電工程行"));
    EXPECT_THAT(clerk.column("salcno"), ElementsAre(later, earlier));

    // {Down} moves from the newest line to the older one, so the answer is 120 and not 110. The
    // price is handed back both in the row and in the key.
    clerk.keys("{Down}{Enter}");
    EXPECT_EQ(clerk.answer().value().rows[0][sitem::saleprice], 120);
    EXPECT_EQ(Decimal::leading(clerk.answer()->key), 120);
}

TEST_F(RecentPrices, CancellingTheListOrFindingNothingChoosesNoPrice) {
    // A quoted price of 0 is a valid choice, so cancelling cannot be told from it by the price and
    // has to show as a missing answer.
    quotation("Q1", "C1", Date(2026, 4, 1), 0);
    clerk.ask("lookcqpri", {.key = "C1", .record = &line});
    EXPECT_EQ(clerk.form().windowTitle(), "客戶最近報價單價");
    clerk.keys("{Esc}");
    EXPECT_FALSE(clerk.answer()) << "cancelled, unlike a chosen price of 0";
    clerk.ask("lookcqpri", {.key = "C1", .record = &line}).keys("{F3}");
    EXPECT_EQ(clerk.answer().value().rows[0][qitem::saleprice], 0);

    for (const char* dialog : {"lookscpri", "lookcqpri"}) {
        // C2 has no stored lines. Confirming the empty list still gives an answer, but one without
        // rows, so a caller must check before it reads the first row.
        clerk.ask(dialog, {.key = "C2", .record = &line}).keys("{F3}");
        EXPECT_TRUE(clerk.answer().value().rows.empty()) << dialog;
    }
}

TEST_F(RecentPrices, TheQuotationListKeepsToTheUsersDataGroups) {
    quotation("Q1", "C1", Date(2026, 4, 1), 80);
    quotation("Q2", "C1", Date(2026, 2, 1), 70);
    quotation("Q3", "C1", Date(2026, 5, 1), 75);
    // Q2 is left without a data group, while Q1 and Q3 get different ones.
    transacted(firm.store, [&] {
        firm.store.update(qitem::table, {{qitem::dtgno, "北區"}}, qitem::quotno == "Q1");
        firm.store.update(qitem::table, {{qitem::dtgno, "南區"}}, qitem::quotno == "Q3");
    });
    firm.session.user.groups = DataGroups{.restricted = true, .list = "北區"};
    clerk.ask("lookcqpri", {.key = "C1", .record = &line}).photograph("lookcqpri");
    // Q3 is the newest but belongs to another group, so it is left out. Q2 has no group and stays
    // visible to the restricted user, after Q1 because it is older.
    EXPECT_THAT(clerk.column("quotno"), ElementsAre("Q1", "Q2"));
    clerk.keys("{Esc}");
}

} // namespace
} // namespace qnvex
