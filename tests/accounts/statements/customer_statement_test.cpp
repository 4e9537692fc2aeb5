/*
 * Runs the detailed customer statement form through a scripted clerk and checks the recorded
 * previews: which customers get one, their figures and lines, the layout chosen, the messages, and
 * stopping midway. The fixture's constructor books the slips and returns that the tests share, so
 * a change to one booking shifts the expected figures in several tests. The amount due is worked
 * out twice, once from the report's variables and once from the stored slips and returns, and the
 * two must agree.
 */
#include "../statements/statement_firm.h"
#include "core/settings/printing.h"
#include "core/settings/report_formats.h"
#include "core/settings/sizes_and_colours.h"

#include <QKeyEvent>

namespace qnvex::accounts {
namespace {

using testing::ElementsAre;

struct CustomerStatement : StatementFirm {
    CustomerStatement() {
        // C1 owes 1050 from February, buys twice in March, pays one slip and returns one piece; C2 bought only in
        // February; C3 has one slip in March.
        sell("C1", february(10), 10, 100);
        sold = sell("C1", march(5), 2, 100);
        // 105 is the slip's 100 with its 5% tax, so nothing of it stays open.
        pay(sell("C1", march(6), 1, 100), 105);
        returned = takeBack("C1", march(7), 1, 100);
        sell("C2", february(11), 1, 100);
        sell("C3", march(8), 3, 100);
        // Already offset, so it must not lower the open returns of C3, yet it still has to show up
        // in a figure of its own.
        offset(takeBack("C3", march(9), 1, 100));
    }

    /// What the slips and returns on file say the customer owes up to the month.
    Decimal owedBySlips(const QString& customer, const QString& month) {
        Decimal owed;
        // Earlier months are included, since the statement brings their balance forward. For C1 in
        // March: 1050 + 210 + (105 − 105) − 105 for the open return = 1155. Returns with another
        // paymark than 1 are not subtracted.
        for (const Row& slip :
             firm.store.fetch(from(outp::table).where(outp::ctmno == customer && outp::monthsec <= month)))
            owed += slip[outp::tamount] - slip[outp::moneypay] - slip[outp::discount];
        for (const Row& open : firm.store.fetch(
                 from(outback::table)
                     .where(outback::ctmno == customer && outback::monthsec <= month && outback::paymark == 1)))
            owed -= open[outback::tamount];
        return owed;
    }

    // Balance brought forward, plus the month's open slips, less its open returns: 1050 + 210 −
    // 105 = 1155 for C1.
    static Decimal dueOn(const RecordedOutput& output) {
        const auto& values = output.report.variables;
        return values.at("lnPredebt").toDecimal() + values.at("lnPredent").toDecimal() -
               values.at("lnPredent1").toDecimal();
    }

    // One text for each report row, in report order, so that a single comparison checks both the
    // content and the sequence. A return keeps a positive quantity and carries its sign in the
    // amount, as in "a 1 -100".
    static QStringList lines(const RecordedOutput& output) {
        QStringList listed;
        for (const Row& row : output.report.rows)
            listed << row.value("tradeno").toText() + " " + row.value("clsmark").toText() + " " +
                          row.value("tradeqty").toText() + " " + row.value("tgamo").toText();
        return listed;
    }

    // Writes a picture only when QNVEX_PICTURES names a folder. The file is named after the
    // layout, so a later picture of the same layout goes to the same path.
    void photograph(const RecordedOutput& output) {
        if (const QString folder = qEnvironmentVariable("QNVEX_PICTURES"); !folder.isEmpty())
            output.savePng(folder + "/" + output.report.layout + ".png");
    }

    QString sold, returned;
};

TEST_F(CustomerStatement, EachCustomerOfTheMonthGetsAStatementThatAgreesWithItsSlips) {
    clerk.open("pctmde").fill("monthsec", monthOf(march(1)));
    // The range was not typed in: the form itself offers the first and last customer.
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("ctmno_to"), "C3");
    clerk.photograph("pctmde");
    const auto statements = previewEach();
    // C2 has nothing in March and is passed over without a word.
    ASSERT_EQ(statements.size(), 2);
    const RecordedOutput& first = statements[0];
    EXPECT_EQ(first.report.layout, "rpctmde");
    EXPECT_EQ(first.report.variables.at("lcCtmno"), "C1");
    EXPECT_EQ(first.report.variables.at("lcCtmname"), "客戶C1");
    EXPECT_EQ(first.report.variables.at("lnPredebt"), 1050);
    EXPECT_EQ(first.report.variables.at("lnPredent"), 210); // the paid slip is not listed and adds nothing
    EXPECT_EQ(first.report.variables.at("lnPredent1"), 105);
    EXPECT_EQ(first.report.variables.at("lnAmount"), 200); // both slips, less the return
    EXPECT_EQ(first.report.variables.at("lnTotpay"), 105);
    // The paid slip is counted here although it is not listed.
    EXPECT_EQ(first.report.variables.at("nTotcount"), 2);
    EXPECT_EQ(dueOn(first), owedBySlips("C1", monthOf(march(1))));
    EXPECT_THAT(lines(first), ElementsAre(sold + " N 2 200", returned + " a 1 -100"));
    EXPECT_THAT(first.texts(), testing::IsSupersetOf({"C1 客戶C1", "螺絲", "1,155"}));
    photograph(first);

    const RecordedOutput& third = statements[1];
    EXPECT_EQ(third.report.variables.at("lcCtmno"), "C3");
    // The offset return is reported here, apart from the open returns that dueOn subtracts.
    EXPECT_EQ(third.report.variables.at("lnAfback"), 105);
    EXPECT_EQ(dueOn(third), owedBySlips("C3", monthOf(march(1))));
}

// The settings pile up and none is switched back, so each step also shows which choice prevails
// over those made before it. Reordering the steps would change the layouts expected. The form
// stays open throughout, so a changed setting has to take effect at the next preview.
TEST_F(CustomerStatement, EveryLayoutShowsTheSameAmountDue) {
    clerk.open("pctmde").fill("monthsec", monthOf(march(1))).fill("ctmno_to", "C1");
    const Decimal owed = owedBySlips("C1", monthOf(march(1)));
    const auto layoutNow = [&] {
        const auto statements = previewEach();
        EXPECT_EQ(statements.size(), 1);
        // at() throws on an empty list, which matters because EXPECT_EQ lets the lambda run on;
        // ASSERT_EQ cannot be used in a function that returns a value.
        EXPECT_EQ(dueOn(statements.at(0)), owed);
        EXPECT_FALSE(statements.at(0).pages.pages.empty());
        photograph(statements.at(0));
        return statements.at(0).report.layout;
    };
    EXPECT_EQ(layoutNow(), "rpctmde");
    firm.settings.set(setting::statementSecondFormat, true);
    EXPECT_EQ(layoutNow(), "rpctmdeb");
    firm.settings.set(setting::statementWithoutSubtotals, true);
    EXPECT_EQ(layoutNow(), "rpctmde1");
    EXPECT_FALSE(clerk.sees("udfrpt"));
    clerk.click("chkudf");
    EXPECT_EQ(clerk.text("udfrpt"), "udfrpt_ctmde");
    EXPECT_EQ(layoutNow(), "udfrpt_ctmde");
    firm.settings.set(setting::statementPrintBySize, true);
    EXPECT_EQ(layoutNow(), "rpctmdecolor");
}

TEST_F(CustomerStatement, ARunSaysWhatItCannotDo) {
    clerk.open("pctmde").fill("monthsec", "");
    // The message is announced before the key that brings it up.
    clerk.expect("對帳月份不可為空白").keys("{Alt+V}");
    // One customer with nothing in the month is told so; so is a range without customers.
    clerk.fill("monthsec", monthOf(march(1))).fill("ctmno", "C2").fill("ctmno_to", "C2");
    clerk.expect("查無資料").keys("{Alt+V}");
    EXPECT_TRUE(firm.outputs.empty());
    // The range is still C2 to C2, so a list naming C3 matches nobody; the form then empties the
    // list.
    clerk.fill("ctmno_list", ",C3");
    clerk.expect("無此查詢資料").keys("{Alt+V}");
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    // With the range widened the same list is accepted, and narrows the three customers to C3.
    clerk.fill("ctmno", "C1").fill("ctmno_to", "C3").fill("ctmno_list", ",C3");
    const auto statements = previewEach();
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(statements[0].report.variables.at("lcCtmno"), "C3");
}

TEST_F(CustomerStatement, AllCustomersGoIntoOneDocument) {
    clerk.open("pctmde").fill("monthsec", monthOf(march(1)));
    const auto statements = previewEach();
    ASSERT_EQ(statements.size(), 2);
    EXPECT_EQ(statements[0].document, statements[1].document) << "a preview for each";
    EXPECT_EQ(statements[1].report.variables.at("lcCtmno"), "C3");
}

TEST_F(CustomerStatement, F4StopsTheRunAfterTheStatementInHand) {
    clerk.open("pctmde").fill("monthsec", monthOf(march(1)));
    firm.prompter.whenProgress = [&](const QString& part) {
        // The key is posted when the run reaches C2, after C1's statement. Posting queues the
        // event until the run lets Qt handle events, and Qt then deletes it.
        if (part == "C2")
            QCoreApplication::postEvent(&clerk.form(), new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier));
    };
    const auto statements = previewEach();
    ASSERT_EQ(statements.size(), 1);
    EXPECT_EQ(statements[0].report.variables.at("lcCtmno"), "C1");
    // The next run starts afresh.
    firm.prompter.whenProgress = {};
    // With the hook still in place F4 would be posted again at C2 and C3 would get no statement.
    EXPECT_EQ(previewEach().size(), 2);
}

} // namespace
} // namespace qnvex::accounts
