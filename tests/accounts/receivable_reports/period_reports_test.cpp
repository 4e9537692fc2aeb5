/*
 * Checks reports over a period: the statistics of single documents (ptctmde1), the receivables
 * (ppaym) and the advances (pdpreout). PeriodReports stores the masters and its document() the
 * slips and returns; the structs for the first two reports add documents of their own and leave
 * the form open. Their tests then change a field or two at a time on that form, so a later preview
 * depends on the choices made before it. The server tests run a series of previews on the files,
 * move the books, open the form again and expect the same lines.
 */
#include "accounts/forms.h"
#include "core/settings/operation.h"
#include "core/settings/printing.h"
#include "core/settings/system.h"
#include "framework/kinds/report_form.h"
#include "masterdata/forms.h"
#include "schema/tables/case.h"
#include "schema/tables/ctm.h"
#include "schema/tables/ctmkind.h"
#include "schema/tables/outback.h"
#include "schema/tables/outp.h"
#include "schema/tables/preout.h"
#include "schema/tables/sales.h"
#include "support/first_page.h"
#include "support/report_clerk.h"
#include "support/test_server.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::accounts {
namespace {

using ReportClerk = ReportClerkOf<&registerForms>;

using testing::ElementsAre;

/// Customers C1 and C2 of the kinds 批發 and 批發商, two salespeople and a project, in whole amounts.
struct PeriodReports : ReportClerk {
    PeriodReports() {
        // One kind's name begins the other's, so a filter that matched by beginning would take C2
        // in with 批發.
        add(ctmkind::table, {{"line_no", 1}, {"ctmkname", "批發"}});
        add(ctmkind::table, {{"line_no", 2}, {"ctmkname", "批發商"}});
        add(ctm::table, {{"ctmno", "C1"}, {"ctmname", "大同商行"}, {"ctmkname", "批發"}});
        add(ctm::table, {{"ctmno", "C2"}, {"ctmname", "永安行"}, {"ctmkname", "批發商"}});
        add(sales::table, {{"salesno", "S1"}, {"salesname", "王小明"}});
        add(sales::table, {{"salesno", "S2"}, {"salesname", "李大華"}});
        add(case_::table, {{"caseno", "P1"}, {"casename", "新廠"}});
    }

    /// A slip or a return of March 2024, its tax 5% of the amount, settled as far as `paid` and `discount` say.
    void document(const TableDef& table, const QString& number, const QString& customer, const QString& month,
                  Decimal amount, Decimal paid, Decimal discount = 0, const Values& more = {}) {
        // The day comes from the last character of the number, which must be a digit: A1 is dated
        // March 2, R3 March 4. Tax and total follow from the amount, 100 giving 5 and 105.
        Values values{{"tradeno", number},
                      {"ctmno", customer},
                      {"monthsec", month},
                      {"tradedate", Date(2024, 3, int(number.back().digitValue()) + 1)},
                      {"amount", amount},
                      {"tax", amount / 20},
                      {"tamount", amount * 21 / 20},
                      {"moneypay", paid},
                      {"discount", discount},
                      {"exrate", 1},
                      {"curtype", "NTD"}};
        // Added last, so that values given by a test win over those above, such as a rate of 30.55
        // over the 1.
        values.insert(values.end(), more.begin(), more.end());
        add(table, values);
    }
};

// Names the form's dtype field, so that a test can set the choice by number instead of by keys.
constexpr auto dataType = integerColumn("dtype");

struct Statistics : PeriodReports {
    Statistics() {
        document(outp::table, "A1", "C1", "1303", 100, 105);                         // settled
        document(outp::table, "A2", "C1", "1303", 200, 50, 10, {{"salesno", "S1"}}); // open
        // The total is 42, so 8 too much is paid; settled means here that exactly nothing is left.
        document(outp::table, "A3", "C2", "1302", 40, 50);                           // paid beyond: still open
        document(outp::table, "A4", "C15", "1303", 20, 21, 0, {{"caseno", "P1"}});   // a customer not on file
        document(outback::table, "R1", "C1", "1303", 20, 21, 0, {{"paymark", 2}});
        document(outback::table, "R2", "C2", "1303", 40, 0, 0, {{"paymark", 1}});
        // With paymark 0 it does not count as open when documents are chosen: it is listed with
        // the settled ones, though its text reads 退貨未沖.
        document(outback::table, "R3", "C1", "1304", 60, 0, 0, {{"paymark", 0}});
        clerk.open("ptctmde1").fill("monthsec", "1302").fill("monthsec_to", "1304");
    }

    const std::vector<Name> columns{"tradeno", "amount", "tamount", "moneypay", "outrem"};
};

TEST_F(Statistics, SettledOpenOrAllByMonthAndCustomer) {
    // The customers offered run from the first to the last on file. C15 still falls between them,
    // as the numbers compare as text.
    EXPECT_EQ(clerk.text("ctmno"), "C1");
    EXPECT_EQ(clerk.text("ctmno_to"), "C2");
    // The blank start keeps documents without a project in the report.
    EXPECT_EQ(clerk.text("caseno"), "");
    EXPECT_EQ(clerk.text("caseno_to"), "P1");
    // A slip is settled when nothing is left to pay; a return unless it is still open.
    EXPECT_THAT(previewed("rptctmde2", columns),
                ElementsAre("A1 100 105 105 ", "R1 -20 21 -21 退貨已沖", "A4 20 21 21 ", "R3 -60 63 0 退貨未沖"));
    EXPECT_EQ(variable("nDtype"), 1);
    // The key moves the choice on from where it stands, so the order of these steps decides what
    // is listed: settled, then open, then all.
    choose("dtype", "{Right}");
    // Month goes before customer: A3 of C2 comes first because its month is 1302.
    EXPECT_THAT(previewed("rptctmde2", {"tradeno", "monthsec", "ctmno"}),
                ElementsAre("A3 1302 C2", "A2 1303 C1", "R2 1303 C2", "R3 1304 C1"));
    choose("dtype", "{Right}");
    EXPECT_THAT(previewed("rptctmde2", {"tradeno"}), ElementsAre("A3", "A1", "A2", "R1", "A4", "R2", "R3"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"C1 大同商行", "退貨未沖", "合計 7 筆"}));

    // Kinds and salespeople compare whole; a customer missing from file has no kind and stays.
    clerk.fill("ctmkname", "批發");
    EXPECT_THAT(previewed("rptctmde2", {"tradeno", "ctmkname"}),
                ElementsAre("A1 批發", "A2 批發", "R1 批發", "A4 ", "R3 批發"));
    clerk.fill("ctmkname", "").fill("salesno", "S1");
    EXPECT_THAT(previewed("rptctmde2", {"tradeno"}), ElementsAre("A2"));
    clerk.fill("salesno", "").fill("caseno", "P1");
    EXPECT_THAT(previewed("rptctmde2", {"tradeno"}), ElementsAre("A4"));
    // The customers listed here narrow the range for one preview; the field is emptied after it.
    clerk.fill("caseno", "").fill("ctmno_list", ",C2");
    EXPECT_THAT(previewed("rptctmde2", {"tradeno"}), ElementsAre("A3", "R2"));
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    firm.session.user.groups = {true, "A"};
    // R1, now of another group than the user's, is left out, while documents without a group stay
    // visible.
    transacted(firm.store, [&] {
        firm.store.update(outback::table, {{outback::dtgno, "B"}}, outback::tradeno == "R1");
    });
    EXPECT_THAT(previewed("rptctmde2", {"tradeno"}), ElementsAre("A3", "A1", "A2", "A4", "R2", "R3"));

    // A number not on file is refused with the message. The field is blanked again so that it does
    // not narrow what follows.
    clerk.expect("此資料不在檔內").fill("salesno", "S9").fill("salesno", "");
    // The start now lies past the end, 1304, so no document can be in the period.
    clerk.fill("monthsec", "1305").expect("無資料").keys("{Alt+V}");
}

TEST_F(Statistics, OneCustomerOrSubtotalsChooseTheLayout) {
    choose("dtype", "{Right}{Right}");
    // From C1 to C1 is a single customer, which gives a layout of its own, in order of date within
    // the month and with the customer's name in a variable. C15 falls outside the range.
    clerk.fill("ctmno_to", "C1");
    EXPECT_THAT(previewed("rptctmde3", {"tradeno", "tradedate"}),
                ElementsAre("A1 2024-03-02", "R1 2024-03-02", "A2 2024-03-03", "R3 2024-03-04"));
    EXPECT_EQ(variable("lcCtmname"), "大同商行");
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("客戶: C1 大同商行"));
    // With lchk the layout is the same for one customer or several, and the lines go by customer
    // first, then by month.
    clerk.click("lchk");
    EXPECT_THAT(previewed("rptctmde4", {"tradeno"}), ElementsAre("A1", "A2", "R1", "R3"));
    clerk.fill("ctmno_to", "C2");
    EXPECT_THAT(
        previewed("rptctmde4", {"ctmno", "monthsec", "tradeno"}),
        ElementsAre("C1 1303 A1", "C1 1303 A2", "C1 1303 R1", "C1 1304 R3", "C15 1303 A4", "C2 1302 A3", "C2 1303 R2"));
    EXPECT_EQ(variable("lChk"), true);
}

TEST_F(Statistics, HomeCurrencyTakesTheStoredFiguresAndRateZeroAsOne) {
    firm.settings.set(setting::homeAmountTotals, 2);
    firm.settings.set(setting::homeCurrencyDecimals, 1);
    // The stored 306, 15 and 321 are printed, not 10 × 30.55. Payment and discount are converted
    // instead, to one decimal: 3 × 30.55 = 91.65 gives 91.7, and 1 × 30.55 gives 30.6.
    document(outp::table, "A5", "C2", "1303", 10, 3, 1,
             {{"curtype", "USD"}, {"exrate", 30.55_d}, {"oamount", 306}, {"otax", 15}, {"otamount", 321}});
    // Rate zero converts as one, so the payment of 2 stays 2, while exrate2 still shows the stored
    // 0.
    document(outp::table, "A6", "C2", "1303", 10, 2, 0, {{"exrate", 0}, {"oamount", 11}, {"otamount", 11}});
    document(outback::table, "R4", "C2", "1303", 10, 3, 0,
             {{"exrate", 30}, {"oamount", 300}, {"otax", 15}, {"otamount", 315}, {"paymark", 1}});
    choose("dtype", "{Right}");
    clerk.fill("ctmno", "C2");
    // A3 and R2 were stored without home figures, so theirs print as 0, although A3's payment of
    // 50 is shown. exrate is 1 on all five lines, as the amounts are in home currency already;
    // exrate2 keeps the document's own rate.
    EXPECT_THAT(
        previewed("rptctmde3", {"tradeno", "amount", "tax", "tamount", "moneypay", "discount", "exrate", "exrate2"}),
        ElementsAre("A3 0 0 0 50 0 1 1", "R2 0 0 0 0 0 1 1", "R4 -300 -15 315 -90 0 1 30",
                    "A5 306 15 321 91.7 30.6 1 30.55", "A6 11 0 11 2 0 1 0"));
}

TEST_F(Statistics, BrowseShowsEveryCustomerAndNeedsThePreviewRight) {
    // Browsing does not go by the customers listed: C1 and C15 are shown though the field names
    // C2, and the field keeps its text, where a preview would empty it.
    clerk.fill("ctmno_list", ",C2").keys("{Alt+B}");
    ASSERT_EQ(clerk.formName(), "ptctmde1brs");
    EXPECT_THAT(clerk.column("tradeno"), ElementsAre("A1", "R1", "A4", "R3"));
    EXPECT_THAT(clerk.column("unpaid"), ElementsAre("0", "0", "0", "-63"));
    clerk.photograph("ptctmde1brs").keys("{Esc}");
    EXPECT_EQ(clerk.formName(), "ptctmde1");
    EXPECT_EQ(clerk.text("ctmno_list"), ",C2");
    clerk.fill("monthsec", "1305").expect("無資料").keys("{Alt+B}");
    EXPECT_EQ(clerk.formName(), "ptctmde1");
    clerk.keys("{Esc}");

    clerk.open("ptctmde1", {}, Rights().without(Right::preview));
    EXPECT_FALSE(clerk.canUse("browsebtn"));
}

TEST_F(Statistics, TheServerGivesTheSameFiguresAPartAtATime) {
    NEEDS_TEST_SERVER();
    firm.settings.set(setting::homeAmountTotals, 2);
    firm.settings.set(setting::homeCurrencyDecimals, 1);
    // Stored before the first run, so that converted and rounded figures are among the lines
    // compared.
    document(outp::table, "A5", "C2", "1303", 10, 3, 1,
             {{"curtype", "USD"}, {"exrate", 30.55_d}, {"oamount", 306}, {"otax", 15}, {"otamount", 321}});
    document(outback::table, "R4", "C2", "1303", 10, 3, 0,
             {{"exrate", 30}, {"oamount", 300}, {"otax", 15}, {"otamount", 315}, {"paymark", 1}});
    // Slips alike in every column the report reads, and a slip and a return of the same keys.
    document(outp::table, "A7", "C1", "1303", 100, 105);
    document(outback::table, "R7", "C1", "1303", 100, 105, 0, {{"paymark", 2}});
    const std::vector<Name> figures{"tradeno",  "monthsec", "ctmno",  "amount",  "tax",    "tamount",
                                    "moneypay", "discount", "exrate", "exrate2", "outrem", "ctmkname"};
    // Previews the three layouts, and the last one again with a kind, for each choice of
    // documents. A pass sets dtype and ctmno_to itself and puts lchk and the kind back, so it does
    // not depend on the pass before.
    const auto everyWay = [&] {
        QStringList seen;
        for (const int settledOpenOrEvery : {1, 2, 3}) {
            clerk.form().set(dataType, settledOpenOrEvery);
            clerk.fill("ctmno_to", "C2");
            seen << previewed("rptctmde2", figures);
            clerk.click("lchk");
            seen << previewed("rptctmde4", figures);
            clerk.click("lchk").fill("ctmno_to", "C1");
            seen << previewed("rptctmde3", figures);
            clerk.fill("ctmkname", "批發");
            seen << previewed("rptctmde3", figures);
            clerk.fill("ctmkname", "");
        }
        return seen;
    };
    const QStringList onFile = everyWay();
    // Shows that the lists hold real figures: R4's payment is 3 × 30 = 90, printed with the sign
    // of a return.
    EXPECT_THAT(onFile, testing::Contains("R4 1303 C2 -300 -15 315 -90 0 1 30 退貨未沖 批發商"));

    Store& server = moveBooksToTestServer(firm);
    // A form opened anew has its first values again, so the period must be filled in once more
    // before the second run.
    clerk.keys("{Esc}").open("ptctmde1").fill("monthsec", "1302").fill("monthsec_to", "1304");
    EXPECT_EQ(everyWay(), onFile);

    // A long period's first page takes a part of its documents from the server, however many there are.
    int numbered = 0;
    // Adds paid slips, numbered on from the call before, and counts the rows read up to the first
    // page on the form as it stands. The last pass above left dtype on all documents, so the added
    // slips belong to the report.
    const auto firstPart = [&](int more) {
        std::vector<Row> slips;
        for (int i = 0; i < more; ++i)
            slips.push_back(Row(outp::table)
                                .set(outp::tradeno, QString("M%1").arg(++numbered, 5, 10, QChar('0')))
                                .set(outp::ctmno, "C1")
                                .set(outp::monthsec, "1303")
                                .set(outp::tamount, Decimal(10))
                                .set(outp::moneypay, Decimal(10)));
        transacted(server, [&] { server.insertAll(outp::table, slips); });
        return rowsToFirstPage(clerk.form(), server);
    };
    // The last pass left C1 as the end, which would give the layout for one customer.
    clerk.fill("ctmno_to", "C2");
    // The first count is taken with 600 added slips and the second with 1800. Equal counts below
    // 600 show that the first page reads a part whose size does not grow with the period.
    const qint64 some = firstPart(600), many = firstPart(1200);
    EXPECT_GT(some, 0);
    EXPECT_EQ(many, some);
    EXPECT_LT(some, 600);
    // The 600 + 1200 added slips, the seven documents of the fixture and the four of this test:
    // the full preview has to bring all parts together without loss or repeat.
    EXPECT_EQ(previewed("rptctmde2", {"tradeno"}).size(), 1800 + 11);
}

// Slips of two customers, paid, overpaid, paid in part and unpaid, among them one in dollars, one
// with rate zero and one without a salesperson.
struct PeriodReceivables : PeriodReports {
    PeriodReceivables() {
        document(outp::table, "B1", "C2", "1303", 100, 105, 0, {{"salesno", "S2"}});
        document(outp::table, "B2", "C1", "1303", 200, 100, 10, {{"salesno", "S1"}});
        document(outp::table, "B3", "C1", "1302", 20, 30, 0, {{"salesno", "S2"}}); // overpaid: received
        document(outp::table, "B4", "C1", "1303", 40, 0, 0);
        document(outp::table, "B5", "C2", "1304", 10, 0, 1,
                 {{"salesno", "S1"}, {"curtype", "USD"}, {"exrate", 30.44_d}});
        document(outp::table, "B6", "C2", "1303", 10, 5, 0, {{"salesno", "S1"}, {"exrate", 0}});
        clerk.open("ppaym").fill("monthsec", "1302").fill("monthsec_to", "1304");
    }
};

TEST_F(PeriodReceivables, ReceivedOrNotByMonthOrDate) {
    EXPECT_EQ(clerk.text("salesno"), "");
    EXPECT_EQ(clerk.text("salesno_to"), "S2");
    // The form starts by month; the date fields take the place of the month when lnopkey4 is
    // changed below.
    EXPECT_FALSE(clerk.sees("tradedate"));
    // Received is nothing left to pay, or less than nothing; by sales date.
    EXPECT_THAT(previewed("rppaym", {"tradeno", "ctmname", "salesname"}),
                ElementsAre("B1 永安行 李大華", "B3 大同商行 李大華"));
    EXPECT_EQ(variable("cPtype"), "已收");
    choose("ptype", "{Right}");
    EXPECT_THAT(previewed("rppaym", {"tradeno"}), ElementsAre("B2", "B4", "B5", "B6"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"C1 大同商行", "合計 4 筆", "USD"}));
    // The list in the home currency: 10.5 dollars at 30.44.
    choose("lncur", "{Right}");
    // The rows keep the slip's own amount. The conversion shows in the printed text, where 10.5 ×
    // 30.44 = 319.62 stands as 320 and the currency is no longer named.
    EXPECT_THAT(previewed("rppaym", {"tradeno", "tamount"}), ElementsAre("B2 210", "B4 42", "B5 10.5", "B6 10.5"));
    EXPECT_THAT(firm.outputs[0].texts(),
                testing::AllOf(testing::Contains("320"), testing::Not(testing::Contains("USD"))));
    firm.session.user.groups = {true, "A"};
    transacted(firm.store, [&] { firm.store.update(outp::table, {{outp::dtgno, "B"}}, outp::tradeno == "B2"); });
    clerk.fill("ctmno_list", ",C2");
    EXPECT_THAT(previewed("rppaym", {"tradeno"}), ElementsAre("B5", "B6"));

    choose("lnopkey4", "{Right}");
    EXPECT_TRUE(clerk.sees("tradedate"));
    EXPECT_FALSE(clerk.sees("monthsec"));
    clerk.fill("tradedate", firm.session.format(Date(2024, 3, 4)))
        .fill("tradedate_to", firm.session.format(Date(2024, 3, 6)));
    // B3 of March 4 is in these days as well, but it is overpaid and so not among the open. B4 of
    // C1 is back, since the customers listed counted for the preview before alone.
    EXPECT_THAT(previewed("rppaym", {"tradeno"}), ElementsAre("B4", "B5"));
    EXPECT_EQ(variable("lnOpkey4"), 2);

    // The start is now a day past the end, March 6, so nothing can be found.
    clerk.fill("tradedate", firm.session.format(Date(2024, 3, 7))).expect("沒有資料").keys("{Alt+V}");
}

TEST_F(PeriodReceivables, PerSalespersonIsAnOutputEach) {
    choose("ptype", "{Right}{Right}");
    choose("lnopkey2", "{Right}");
    // Three outputs, the first for slips without a salesperson, hence the space before B4. Within
    // S1 the order is not by sales date: B6 of March 7, month 1303, comes before B5 of March 6,
    // month 1304.
    EXPECT_THAT(previewed("rppaym", {"salesno", "tradeno"}, 3),
                ElementsAre(" B4", "S1 B2", "S1 B6", "S1 B5", "S2 B3", "S2 B1"));
    EXPECT_EQ(variable("lcSalesno", 0), "");
    EXPECT_EQ(variable("lcSalesno", 1), "S1");
    EXPECT_THAT(firm.outputs[1].texts(), testing::Contains("業務: S1 王小明"));
}

TEST_F(PeriodReceivables, CustomerTotalsAreInHomeCurrencyRoundedPerSlip) {
    choose("ptype", "{Right}{Right}");
    choose("lnopkey2", "{Right}{Right}");
    // C2: 105 + round(10.5 × 30.44) + 10.5 at rate 1, the last rounded to 11; settled 105 + round(30.44) + 5.
    EXPECT_THAT(previewed("rppaym2", {"ctmno", "tamount", "amount", "tax", "moneypay"}),
                ElementsAre("C1 273 260 13 140", "C2 436 414 21 140"));
}

TEST_F(PeriodReceivables, OnTheServerTheListsAreTheFilesAndOneComesAPartAtATime) {
    NEEDS_TEST_SERVER();
    const auto everyWay = [&] {
        QStringList seen;
        // An empty string leaves the choice as it stands and {Right} moves it on, so the passes go
        // through received, not received and all. The keys count from the form's first state, so
        // the form must be opened anew before this runs again.
        for (const char* state : {"", "{Right}", "{Right}"}) {
            choose("ptype", state);
            for (const char* currencies : {"", "{Right}"}) {
                choose("lncur", currencies);
                seen << previewed("rppaym", {"tradeno", "tradedate", "ctmname", "salesname", "tamount", "moneypay"});
                // The printed text is compared too, since amounts in home currency do not show in
                // the rows.
                seen << firm.outputs[0].texts();
            }
            choose("lnopkey2", "{Right}{Right}");
            seen << previewed("rppaym2", {"ctmno", "tamount", "amount", "tax", "moneypay"});
            // Back to the list, which the next pass previews first.
            choose("lnopkey2", "{Left}{Left}");
        }
        return seen;
    };
    const QStringList onFile = everyWay();
    EXPECT_THAT(onFile, testing::Contains("C2 436 414 21 140"));
    Store& server = moveBooksToTestServer(firm);
    clerk.keys("{Esc}").open("ppaym").fill("monthsec", "1302").fill("monthsec_to", "1304");
    EXPECT_EQ(everyWay(), onFile);

    // A long period's first page takes a part of its slips from the server, however many there are.
    int numbered = 0;
    // Adds slips spread over 28 days, numbered on from the call before. The first 1200 put about
    // 43 on a day; with the 3600 of the second count it is about 129.
    const auto firstPage = [&](int more) {
        std::vector<Row> slips;
        for (int i = 0; i < more; ++i, ++numbered)
            slips.push_back(Row(outp::table)
                                .set(outp::tradeno, QString("M%1").arg(numbered, 5, 10, QChar('0')))
                                .set(outp::ctmno, "C1")
                                .set(outp::monthsec, "1303")
                                .set(outp::tradedate, Date(2024, 3, 1 + numbered % 28))
                                .set(outp::tamount, Decimal(10)));
        transacted(server, [&] { server.insertAll(outp::table, slips); });
        return rowsToFirstPage(clerk.form(), server);
    };
    // The first part is whole days of some 400 slips, more of them as the days grow.
    const qint64 some = firstPage(1200), many = firstPage(2400);
    // The two counts may differ, as a part ends with a whole day, so they are held to a bound
    // below the first 1200 slips instead of to each other.
    EXPECT_GT(some, 0);
    EXPECT_LT(some, 1000);
    EXPECT_LT(many, 1000);
}

struct PeriodAdvances : PeriodReports {
    void advance(const QString& number, const QString& customer, Date date, Decimal cash, Decimal cheque,
                 Decimal rate) {
        add(preout::table, {{"cashino", number},
                            {"ctmno", customer},
                            {"datadate", date},
                            {"cashpay", cash},
                            {"chkpay", cheque},
                            {"preamt", cash + cheque},
                            {"exrate", rate}});
    }
};

TEST_F(PeriodAdvances, HomeFiguresAtTheSystemDecimalsRateZeroAsOneByTheDateAsWritten) {
    firm.settings.set(setting::totalDecimalsRule, 1);
    firm.settings.set(setting::totalDecimals, 2);
    firm.settings.set(setting::dateStyle, 3); // day first
    advance("P2", "C2", Date(2024, 3, 5), 100, 0, 0);
    advance("P1", "C2", Date(2024, 3, 2), 10.5_d, 20, 30.33_d);
    advance("P3", "C1", Date(2024, 3, 5), 0, 50, 1);
    advance("P4", "C1", Date(2023, 4, 3), 1, 0, 1);
    clerk.open("pdpreout");
    // The period offered runs from the earliest to the latest advance on file, so the advances
    // have to be stored before the form is opened.
    EXPECT_EQ(clerk.text("datadate"), firm.session.format(Date(2023, 4, 3)));
    EXPECT_EQ(clerk.text("datadate_to"), firm.session.format(Date(2024, 3, 5)));
    // 02/03/2024, 03/04/2023, then two of 05/03/2024 by customer.
    EXPECT_THAT(
        previewed("rpdpreout", {"cashino", "ctmname", "totcash", "totchk", "totamo"}),
        ElementsAre("P1 永安行 318 607 925", "P4 大同商行 1 0 1", "P3 大同商行 0 50 50", "P2 永安行 100 0 100"));
    // The totals agree with the rows above: 318 + 1 + 0 + 100 = 419 in cash and 607 + 0 + 50 + 0 =
    // 657 in cheques, together 1076.
    EXPECT_EQ(variable("nTotcash"), 419);
    EXPECT_EQ(variable("nTotchk"), 657);
    EXPECT_EQ(variable("nTotamo"), 1076);
    EXPECT_THAT(firm.outputs[0].texts(), testing::Contains("1,076"));

    clerk.fill("ctmno_list", ",C1");
    EXPECT_THAT(previewed("rpdpreout", {"cashino"}), ElementsAre("P4", "P3"));
    EXPECT_EQ(clerk.text("ctmno_list"), "");
    // March 6 is a day past the end offered, March 5, so no advance is left to print.
    clerk.fill("ctmno_to", "C1").fill("datadate", firm.session.format(Date(2024, 3, 6)));
    clerk.expect("無資料").keys("{Alt+V}");
}

} // namespace
} // namespace qnvex::accounts
