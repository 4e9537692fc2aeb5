// What a customer owes is the same in every report that says it, and the same as its slips.

#include "accounts/forms.h"
#include "core/calendar/accounts_month.h"
#include "masterdata/forms.h"
#include "sample/sample_firm.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "support/clerk.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::accounts {
namespace {

using Owed = std::map<QString, Decimal>;

// Holds a sample firm with its stored documents and a clerk who works the report forms on it. The
// clerk is built from the firm, so the firm must stay declared before it.
struct Agreement : testing::Test {
    Agreement() { sample::fillFirm(firm.session); }

    // Runs the open form with {Alt+V} and reads the first output into a map from the key column to
    // one amount. Old outputs are cleared first, since at(0) would otherwise give an earlier
    // report. A key on two rows keeps the last amount, so the report has to give each key a single
    // row.
    Owed previewed(const char* amount, const char* key = "ctmno") {
        firm.outputs.clear();
        clerk.keys("{Alt+V}");
        Owed owed;
        for (const Row& row : firm.outputs.at(0).report.rows)
            owed[row.value(key).toText()] = row.value(amount).to<Decimal>();
        return owed;
    }

    /// Unpaid slips less open returns, in home currency, from the stored documents themselves, by customer or by
    /// salesperson.
    Owed fromSlips(const Column<QString>& key = outp::ctmno) {
        Owed owed;
        // The same outp columns read the rows of both tables. A slip counts for its total less
        // payment and discount, a return for its whole total with the sign turned.
        const auto add = [&](const TableDef& table, const Condition& wanted, int sign) {
            for (const Row& document : firm.store.fetch(from(table).where(wanted))) {
                // A rate of zero stands for one; multiplied as it is, it would make the document
                // count for nothing.
                const Decimal rate = document[outp::exrate].isZero() ? Decimal(1) : document[outp::exrate];
                const Decimal open = sign > 0
                                         ? document[outp::tamount] - document[outp::moneypay] - document[outp::discount]
                                         : -document[outp::tamount];
                // Each document is rounded to a whole amount before it is added: 10.5 at 30.44
                // gives 319.62 and adds 320. Rounding the sum instead could give another figure.
                owed[document.value(key.name).toText()] += (open * rate).rounded(0);
            }
        };
        add(outp::table, {}, 1);
        add(outback::table, outback::paymark == 1, -1);
        // Customers whose documents cancel out are dropped: the maps are compared entry by entry,
        // and an entry of zero would have no row to match.
        std::erase_if(owed, [](const auto& each) { return each.second.isZero(); });
        return owed;
    }

    TestFirm firm;
    Clerk clerk{firm, [](FormRegistry& forms) {
                    masterdata::registerForms(forms);
                    registerForms(forms);
                }};
};

TEST_F(Agreement, SummaryAndAgingOweWhatTheSlipsDo) {
    const Owed slips = fromSlips();
    // Two empty maps would be equal too, so there must be customers who owe something.
    ASSERT_GT(slips.size(), 5u);
    clerk.open("ptctmde");
    EXPECT_EQ(previewed("subtot"), slips);
    clerk.open("poutday").fill("salesno", "");
    clerk.form().moveTo("ktype");
    clerk.keys("{Right}");
    clerk.click("bmark");
    EXPECT_EQ(previewed("totamo"), slips);
}

TEST_F(Agreement, TheSalespeopleOweWhatTheirSlipsDoAndAllTogetherWhatTheCustomersDo) {
    const Owed slips = fromSlips(outp::salesno);
    ASSERT_GT(slips.size(), 1u);
    // An empty start and 9999/99 as the end take in the slips of all months, as fromSlips does.
    clerk.open("psalede2").fill("monthsec", "").fill("monthsec_to", "9999/99");
    const Owed salespeople = previewed("subtot", "salesno");
    EXPECT_EQ(salespeople, slips);
    const auto sum = [](const Owed& owed) {
        Decimal total;
        for (const auto& each : owed)
            total += each.second;
        return total;
    };
    clerk.open("ptctmde");
    EXPECT_EQ(sum(previewed("subtot")), sum(salespeople));

    // One past month alone, settled ones kept: what was brought forward, the month's sales, returns and receipts, and
    // the balance add up alike by salesperson and by customer. It is the last month that has both an open return and a
    // slip paid for: in the first days of a month the one before may have neither yet. Every customer is asked for,
    // since the till's sales of a day go to a customer not on file.
    const QString thisMonth = accountsMonth(firm.session, firm.session.today());
    const auto monthsOf = [&](const TableDef& table, const Column<QString>& monthsec, const Condition& wanted) {
        std::set<QString> months;
        for (const Row& document : firm.store.fetch(from(table).select({monthsec}).where(wanted)))
            months.insert(document[monthsec]);
        return months;
    };
    const std::set<QString> paid =
        monthsOf(outp::table, outp::monthsec, outp::moneypay > 0 && outp::monthsec < thisMonth);
    QString month;
    // Months compare as text, and an empty string is less than any month, so the latest month
    // found in both sets is left. Without one the string stays empty and the assertion below ends
    // the test.
    for (const QString& returned :
         monthsOf(outback::table, outback::monthsec, outback::paymark == 1 && outback::monthsec < thisMonth))
        if (paid.contains(returned))
            month = std::max(month, returned);
    ASSERT_FALSE(month.isEmpty());
    clerk.open("psalede2").fill("monthsec", month).fill("monthsec_to", month).click("chkbox2");
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    // Kept as a value, because the outputs are cleared before the second report is run.
    const WorkTable bySalesperson = firm.outputs.at(0).report.rows;
    clerk.open("ptctmde")
        .fill("monthsec", month)
        .fill("ctmno", "")
        .fill("ctmno_to", "")
        .click("chkbox1")
        .click("chkbox2");
    firm.outputs.clear();
    clerk.keys("{Alt+V}");
    const WorkTable byCustomer = firm.outputs.at(0).report.rows;
    for (const char* amount : {"punpay", "nowamo", "nowback", "nowpay", "subtot"}) {
        const auto total = [&](const WorkTable& rows) {
            Decimal sum;
            for (const Row& row : rows)
                sum += row.value(amount).to<Decimal>();
            return sum;
        };
        // Two totals of zero would agree without showing anything, so each figure has to occur in
        // the month chosen.
        EXPECT_FALSE(total(byCustomer).isZero()) << amount;
        EXPECT_EQ(total(bySalesperson), total(byCustomer)) << amount;
    }
}

TEST_F(Agreement, OnTheServerTheSummariesAreTheFilesAndReadOnlyWhatIsStillOpenOfTheMonthsBefore) {
    NEEDS_TEST_SERVER();
    const QString thisMonth = accountsMonth(firm.session, firm.session.today());
    const std::vector<Name> figures{"punpay", "nowamo", "nowback", "nowpay", "nowunpay", "nextamo", "subtot"};
    // Gives the rows of both summaries as text, without and with the settled ones: four lists
    // joined in a fixed order, so that two runs can be compared whole. Each pass opens the forms
    // anew, so one click on chkbox2 starts from the same state.
    const auto everyWay = [&] {
        QStringList seen;
        for (const bool settledToo : {false, true}) {
            clerk.open("ptctmde").fill("ctmno", "").fill("ctmno_to", "");
            if (settledToo)
                clerk.click("chkbox2");
            firm.outputs.clear();
            clerk.keys("{Alt+V}");
            std::vector<Name> columns{"ctmno"};
            columns.insert(columns.end(), figures.begin(), figures.end());
            seen << listed(firm.outputs.at(0).report.rows, columns);
            clerk.keys("{Esc}").open("psalede2").fill("monthsec", thisMonth).fill("monthsec_to", thisMonth);
            if (settledToo)
                clerk.click("chkbox2");
            firm.outputs.clear();
            clerk.keys("{Alt+V}");
            columns.front() = "salesno";
            seen << listed(firm.outputs.at(0).report.rows, columns);
            clerk.keys("{Esc}");
        }
        return seen;
    };
    const QStringList onFile = everyWay();
    ASSERT_GT(onFile.size(), 10);
    Store& server = moveBooksToTestServer(firm);
    EXPECT_EQ(everyWay(), onFile);

    // Slips of a month long past that were paid in full are not read, however many there are.
    int numbered = 0;
    // Adds slips of 10 with 10 paid and counts the rows read up to the first page. The numbering
    // runs on between calls: the second starts at M00601, so no number comes twice.
    const auto rowsRead = [&](int more) {
        std::vector<Row> slips;
        for (int i = 0; i < more; ++i)
            slips.push_back(Row(outp::table)
                                .set(outp::tradeno, QString("M%1").arg(++numbered, 5, 10, QChar('0')))
                                .set(outp::ctmno, "C0001")
                                .set(outp::monthsec, "0101")
                                .set(outp::tamount, Decimal(10))
                                .set(outp::moneypay, Decimal(10)));
        transacted(server, [&] { server.insertAll(outp::table, slips); });
        clerk.open("ptctmde").fill("ctmno", "").fill("ctmno_to", "");
        const qint64 rows = rowsToFirstPage(clerk.form(), server);
        clerk.keys("{Esc}");
        return rows;
    };
    // The first count is taken with 600 added slips on the server, the second with 1800. Equal
    // counts show that the added ones cost no reading.
    const qint64 some = rowsRead(600), many = rowsRead(1200);
    EXPECT_GT(some, 0);
    EXPECT_EQ(many, some);
    // The added slips owe nothing, so the four lists stay as they were.
    EXPECT_EQ(everyWay(), onFile);
}

} // namespace
} // namespace qnvex::accounts
