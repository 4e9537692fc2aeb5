/*
 * Checks the supplier side in the same way: payments in a period, a project's payments, advances,
 * write-off detail and the slips payable in a month, each previewed from a filled form and
 * compared with rows worked out by hand. PaymentReports sets up the suppliers and builds payments
 * for the live or the history table; PeriodPayments and PeriodPayables add the records that their
 * tests share. Two tests also gather the rows straight from the open form, one to see columns that
 * are not previewed and one to feed a spreadsheet export.
 */
#include "accounts/forms.h"
#include "core/output/data_export.h"
#include "core/settings/modules.h"
#include "core/settings/system.h"
#include "framework/kinds/report_form.h"
#include "masterdata/forms.h"
#include "schema/tables/account.h"
#include "schema/tables/case.h"
#include "schema/tables/cashotra.h"
#include "schema/tables/cashotrb.h"
#include "schema/tables/cashout.h"
#include "schema/tables/hcashout.h"
#include "schema/tables/inp.h"
#include "schema/tables/inpback.h"
#include "schema/tables/prein.h"
#include "schema/tables/sup.h"
#include "support/outside_readers.h"
#include "support/report_clerk.h"
#include "support/transacted.h"

#include <gmock/gmock.h>

namespace qnvex::accounts {
namespace {

using testing::ElementsAre;

/// Suppliers V1, V2 and V11, whole amounts, history tables in use.
struct PaymentReports : ReportClerkOf<&registerForms> {
    // V11 begins with V1 and sorts between V1 and V2. A filter that compared only the beginning of
    // a code would therefore take in too much, and a range from V1 to V2 takes in all three.
    PaymentReports() {
        firm.settings.set(setting::historyTables, true);
        add(sup::table, {{"supno", "V1"}, {"supname", "大華五金"}});
        add(sup::table, {{"supno", "V11"}, {"supname", "大華分行"}});
        add(sup::table, {{"supno", "V2"}, {"supname", "永豐紙業"}});
    }

    void payment(const TableDef& table, const QString& number, int day, const QString& supplier, int total) {
        Values values{{"cashino", number}, {"datadate", march(day)}, {"supno", supplier}, {"curtype", "NTD"},
                      {"cashpay", total},  {"totpay", total},        {"remark", "月結"},  {"ttno", "T-" + number}};
        // The column is added for live payments alone, as the history table has none. Tables are
        // told apart by address, so the table object itself must be passed and not a copy.
        if (&table == &cashout::table)
            values.push_back({"engeno", "E-" + number});
        add(table, values);
    }

    static Date march(int day) { return {2025, 3, day}; }
    // For what is typed into or read from a box, which follows the session's date format; march
    // gives the plain date that records hold.
    QString day(int number) const { return firm.session.format(march(number)); }

    QString text(const QString& name) const { return variable(name).toText(); }
};

/// P2 and P3 of V2 and V1 on the 5th, P1 of V11 on the 2nd; H1 and H2 carried forward, on the 1st and the 5th.
struct PeriodPayments : PaymentReports {
    PeriodPayments() {
        // Entered out of date order, so that the order in which a report lists them has to come
        // from its sorting.
        payment(cashout::table, "P2", 5, "V2", 20);
        payment(cashout::table, "P3", 5, "V1", 30);
        payment(cashout::table, "P1", 2, "V11", 10);
        payment(hcashout::table, "H1", 1, "V1", 40);
        payment(hcashout::table, "H2", 5, "V1", 50);
    }
};

TEST_F(PeriodPayments, OneSuppliersPaymentsTakeInHistoryInOneOrderOfDates) {
    clerk.open("pdayco");
    // The default dates come from the live payments, P1's 2nd to the 5th; H1 of the 1st lies
    // outside until the date is typed.
    EXPECT_EQ(clerk.text("datadate"), day(2));
    EXPECT_EQ(clerk.text("datadate_to"), day(5));
    EXPECT_EQ(clerk.text("supno"), "");
    clerk.fill("datadate", day(1));
    // A blank box takes every supplier.
    EXPECT_THAT(previewed("rpdayso", {"cashino", "supno", "totpay", "remark"}),
                ElementsAre("H1 V1 40 月結", "P1 V11 10 月結", "P2 V2 20 月結", "P3 V1 30 月結", "H2 V1 50 月結"));
    EXPECT_EQ(text("lcSupno"), "");
    EXPECT_EQ(text("lcSupname"), "");
    EXPECT_EQ(text("cAmodec"), "0");
    // Whole, a history row keeps all it stored, and engeno, which the history table lacks, is blank.
    QStringList whole;
    // The rows are taken from the form itself, as ttno and engeno are not among the columns
    // previewed above.
    for (const Row& row : static_cast<ReportForm&>(clerk.form()).gather(ReportForm::Gathering::whole).rows)
        whole << row[cashout::ttno] + "/" + row[cashout::engeno];
    EXPECT_THAT(whole, ElementsAre("T-H1/", "T-P1/E-P1", "T-P2/E-P2", "T-P3/E-P3", "T-H2/"));

    // An unknown supplier is reported as soon as the box is filled, before a preview, so the
    // message must be expected before V9 is typed.
    clerk.expect("此資料不在檔內").fill("supno", "V9");
    clerk.fill("supno", "V2");
    EXPECT_EQ(clerk.text("supname"), "永豐紙業");
    EXPECT_THAT(previewed("rpdayso", {"cashino"}), ElementsAre("P2"));
    EXPECT_EQ(text("lcSupno"), "V2");
    EXPECT_EQ(text("lcSupname"), "永豐紙業");

    // The code typed is a whole code: V1 is not V11.
    clerk.fill("supno", "V1");
    EXPECT_THAT(previewed("rpdayso", {"cashino"}), ElementsAre("H1", "P3", "H2"));
    clerk.click("history");
    EXPECT_THAT(previewed("rpdayso", {"cashino"}), ElementsAre("P3"));
    // The last payment is of the 5th, so the 6th to the 9th holds nothing.
    clerk.fill("datadate", day(6)).fill("datadate_to", day(9));
    clerk.expect("無資料").keys("{Alt+V}");
}

// P2 and H1 are of project K1 and P3 of K2; P1 is of none. A project's payments are those of the period's payments
// list of that project, in its order.
TEST_F(PeriodPayments, AProjectsPaymentsAreTheListsPaymentsOfThatProject) {
    for (const QString code : {"K1", "K2", "K3"})
        add(case_::table, {{"caseno", code}, {"casename", "專案" + code}});
    for (const auto& [table, number, project] :
         {std::tuple{&cashout::table, "P2", "K1"}, {&hcashout::table, "H1", "K1"}, {&cashout::table, "P3", "K2"}})
        transacted(firm.store, [&] {
            // The column is the same in both tables, but the condition must name it under the
            // table updated, or H1 in the history table would not be matched.
            firm.store.update(*table, {{cashout::caseno, Term(project)}},
                              Term(in(table->name, cashout::cashino)) == number);
        });
    clerk.open("pcasedayco").fill("caseno", "K1").fill("caseno_to", "K2").fill("datadate", day(1));
    // Projects come first and dates within them: P2 of the 5th stands before P3 only because K1
    // goes before K2. P1, of no project, is left out.
    EXPECT_THAT(previewed("rpcasedayco", {"caseno", "cashino", "supno", "totpay"}),
                ElementsAre("K1 H1 V1 40", "K1 P2 V2 20", "K2 P3 V1 30"));
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"專案: K1 專案K1", "K1 小計", "合計 3 筆"}));
    // Of the three rows, P2 is V2's and goes; unticking history next takes H1 away too.
    clerk.fill("supno", "V1");
    EXPECT_THAT(previewed("rpcasedayco", {"caseno", "cashino"}), ElementsAre("K1 H1", "K2 P3"));
    clerk.click("history");
    EXPECT_THAT(previewed("rpcasedayco", {"caseno", "cashino"}), ElementsAre("K2 P3"));
    clerk.fill("caseno", "K3").fill("caseno_to", "K3");
    clerk.expect("無此資料").keys("{Alt+V}");
}

TEST_F(PeriodPayments, PeriodPaymentsByDayBySupplierOrPlainWithHistoryAndAList) {
    clerk.open("pdaysis");
    EXPECT_EQ(clerk.text("supno"), "V1");
    EXPECT_EQ(clerk.text("supno_to"), "V2");
    clerk.fill("datadate", day(1));
    // On the 5th, P2 of V2 comes before P3 of V1, and the live payments before H2: the supplier
    // plays no part in this order.
    EXPECT_THAT(previewed("rpdaysid", {"cashino", "supname"}),
                ElementsAre("H1 大華五金", "P1 大華分行", "P2 永豐紙業", "P3 大華五金", "H2 大華五金"));
    EXPECT_EQ(text("lnPtype"), "1");
    EXPECT_EQ(text("lcBsupno"), "V1        ");
    EXPECT_EQ(text("lcEsupno"), "V2        ");

    // By supplier and plain hand the same rows, by date and then supplier, to their own layouts.
    clerk.form().moveTo("ptype"), clerk.keys("{Right}");
    const QStringList bySupplier = previewed("rpdaysis", {"cashino"});
    EXPECT_THAT(bySupplier, ElementsAre("H1", "P1", "P3", "H2", "P2"));
    // The three are H1, P3 and H2. In the rows, P1 of V11 stands between them, so the layout
    // gathers a supplier's payments under one heading although the rows come by date.
    EXPECT_THAT(firm.outputs[0].texts(), testing::IsSupersetOf({"廠商: V1 大華五金", "小計 3 筆"}));
    clerk.form().moveTo("ptype"), clerk.keys("{Right}");
    EXPECT_EQ(previewed("rpdaysig", {"cashino"}), bySupplier);

    clerk.click("history");
    EXPECT_THAT(previewed("rpdaysig", {"cashino"}), ElementsAre("P1", "P3", "P2"));

    // A list of V1 is not V11, and serves one run, also one that finds nothing.
    clerk.fill("supno_list", ",V1");
    EXPECT_THAT(previewed("rpdaysig", {"cashino"}), ElementsAre("P3"));
    // The list typed as ,V1 reaches the report closed by a comma. Between its commas a code is
    // whole: ,V11, does not occur in it.
    EXPECT_EQ(text("cSuplist"), ",V1,");
    EXPECT_EQ(clerk.text("supno_list"), "");
    // V2 is on the list but beyond the range, which now ends at V11, so the two together leave
    // nothing.
    clerk.fill("supno_list", ",V2").fill("supno_to", "V11");
    clerk.expect("無資料").keys("{Alt+V}");
    EXPECT_EQ(clerk.text("supno_list"), "");
}

TEST_F(PaymentReports, AdvancesPaidListByDateThenSupplierUnderEveryDateStyle) {
    add(account::table, {{"accno", "A1"}, {"accname", "一銀活存"}});
    const auto advance = [&](const QString& number, const QString& supplier, const Date& date, int cash, int cheque,
                             int rate) {
        // The account is given only where there is a cheque, so a cash advance is listed with a
        // blank account name.
        add(prein::table, {{"cashino", number},
                           {"supno", supplier},
                           {"datadate", date},
                           {"cashpay", cash},
                           {"chkpay", cheque},
                           {"preamt", cash + cheque},
                           {"exrate", rate},
                           {"accno", cheque ? "A1" : ""}});
    };
    advance("A2", "V2", Date(2024, 3, 5), 100, 0, 1);
    advance("A1", "V2", Date(2024, 3, 2), 10, 20, 30);
    advance("A3", "V1", Date(2024, 3, 5), 0, 50, 0);
    // The earliest of the four, though neither its month nor its day is the lowest. Dates compared
    // as text with the day or month in front would put it in the wrong place.
    advance("A4", "V1", Date(2023, 4, 3), 1, 0, 1);
    for (const int style : {1, 2, 3, 0}) {
        SCOPED_TRACE(style);
        // Set before the form is opened, because the boxes checked next are already filled in that
        // style.
        firm.settings.set(setting::dateStyle, style);
        clerk.open("pdprein");
        EXPECT_EQ(clerk.text("datadate"), firm.session.format(Date(2023, 4, 3)));
        EXPECT_EQ(clerk.text("datadate_to"), firm.session.format(Date(2024, 3, 5)));
        EXPECT_THAT(
            previewed("rpdprein", {"cashino", "supname", "accname", "totamo"}),
            ElementsAre("A4 大華五金  1", "A1 永豐紙業 一銀活存 900", "A3 大華五金 一銀活存 50", "A2 永豐紙業  100"));
        // Each advance is cash and cheque times its rate: A1 is (10 + 20) x 30 = 900, and A3's
        // rate of 0 counts as 1, leaving 50. So 1 + 900 + 50 + 100 = 1051.
        EXPECT_EQ(text("nTotamo"), "1051");
        EXPECT_EQ(text("lcBsupno"), "V1");
        clerk.keys("{Esc}");
    }

    clerk.open("pdprein").fill("supno_list", ",V1");
    EXPECT_THAT(previewed("rpdprein", {"cashino"}), ElementsAre("A4", "A3"));
    EXPECT_EQ(text("cSuplist"), ",V1,");
    EXPECT_EQ(clerk.text("supno_list"), "");
    // One day after the last advance, so the listed supplier has nothing in range, and the list
    // must be emptied all the same.
    clerk.fill("supno_list", ",V1").fill("datadate", firm.session.format(Date(2024, 3, 6)));
    clerk.expect("無資料").keys("{Alt+V}");
    EXPECT_EQ(clerk.text("supno_list"), "");
}

TEST_F(PaymentReports, WriteOffDetailListsEachPaymentsReturnsBeforeItsSlips) {
    // P2 of V2 is numbered before P3 of V1 on the same day, so the result tells whether number or
    // supplier decides within a date; it is the number.
    payment(cashout::table, "P2", 5, "V2", 20);
    payment(cashout::table, "P1", 4, "V1", 10);
    payment(cashout::table, "P3", 5, "V1", 30);
    add(inp::table, {{"tradeno", "I1"}, {"tradedate", march(1)}, {"tamount", 50}});
    add(inpback::table, {{"tradeno", "B1"}, {"tradedate", march(2)}, {"tamount", 8}});
    add(cashotra::table, {{"cashino", "P1"}, {"tradeno", "I1"}, {"tpay", 18}, {"tdis", 2}});
    add(cashotrb::table, {{"cashino", "P1"}, {"tradeno", "B1"}});
    add(cashotra::table, {{"cashino", "P2"}, {"tradeno", "I1"}, {"tpay", 20}});
    add(cashotrb::table, {{"cashino", "P3"}, {"tradeno", "B1"}});
    clerk.open("pcashout");
    EXPECT_EQ(clerk.text("datadate"), firm.session.format(firm.session.today()));
    EXPECT_EQ(clerk.text("supno"), "V1");
    EXPECT_EQ(clerk.text("supno_to"), "V2");
    // The receipts' form has this box; here there must be none.
    EXPECT_EQ(clerk.form().control("salesno"), nullptr);
    clerk.fill("datadate", day(1)).fill("datadate_to", day(5));
    // I1 is settled by two payments and appears under both, with what each paid, 18 and 20, beside
    // its full amount of 50. Returns pay nothing themselves.
    EXPECT_THAT(previewed("rpcashout",
                          {"cashino", "kind", "tradeno", "tradedate", "amount", "tpay", "tdis", "supno", "totpay"}),
                ElementsAre("P1 進退 B1 2025-03-02 8 0 0 V1 10", "P1 進貨 I1 2025-03-01 50 18 2 V1 10",
                            "P2 進貨 I1 2025-03-01 50 20 0 V2 20", "P3 進退 B1 2025-03-02 8 0 0 V1 30"));
    EXPECT_TRUE(firm.outputs[0].texts().join(u'\n').contains("廠商: V1 大華五金"));

    clerk.fill("supno_list", ",V2");
    EXPECT_THAT(previewed("rpcashout", {"cashino", "tradeno"}), ElementsAre("P2 I1"));
    EXPECT_EQ(clerk.text("supno_list"), "");
    clerk.fill("datadate", day(6)).fill("datadate_to", day(6)).fill("supno_list", ",V1");
    clerk.expect("查無資料").keys("{Alt+V}");
    EXPECT_EQ(clerk.text("supno_list"), "");
}

/// I1 settled exactly, I2 overpaid to a supplier gone since, I3 outstanding in another currency, I4 of another month.
struct PeriodPayables : PaymentReports {
    // The form is opened first because the slips must lie in the month it offers by default. The
    // tests then go on with this open form and do not open it again.
    void SetUp() override {
        clerk.open("ppaycash");
        month = clerk.text("monthsec");
        // 100 - 60 - 40 leaves 0, so I1 counts as paid.
        slip("I1", 3, "V1", month, {60, 40, 1});
        // 100 - 90 - 20 leaves -10, which is paid as well. V10 has no supplier record, so the name
        // stays blank, and the rate of 0 must count as 1.
        slip("I2", 1, "V10", month, {90, 20, 0});
        slip("I3", 2, "V2", month, {30, 0, 2});
        slip("I4", 1, "V1", "000000", {0, 0, 1});
        // A return of the same month; it must not be listed even when all slips are.
        add(inpback::table, {{"tradeno", "B1"}, {"supno", "V1"}, {"monthsec", month}, {"tamount", 100}});
    }

    void slip(const QString& number, int day, const QString& supplier, const QString& inMonth,
              std::tuple<int, int, int> paidAllowedRate) {
        const auto [paid, allowed, rate] = paidAllowedRate;
        add(inp::table, {{"tradeno", number},
                         {"tradedate", march(day)},
                         {"supno", supplier},
                         {"monthsec", inMonth},
                         {"curtype", "NTD"},
                         {"tamount", 100},
                         {"moneypay", paid},
                         {"discount", allowed},
                         {"exrate", rate}});
    }

    /// The data kind that many steps to the right.
    void stepKind(int steps) {
        // The steps count from the kind chosen at the time: from the first, one step gives the
        // outstanding slips and two give all.
        clerk.form().moveTo("ptype");
        for (int step = 0; step < steps; ++step)
            clerk.keys("{Right}");
    }

    QString month;
};

TEST_F(PeriodPayables, ListsTheMonthsSlipsPaidOutstandingOrAllWithTheirSuppliersNames) {
    EXPECT_EQ(clerk.text("monthsec_to"), month);
    // Paid: nothing left to pay, or paid over.
    EXPECT_THAT(previewed("rppaycash", {"tradeno", "supname"}), ElementsAre("I2 ", "I1 大華五金"));
    EXPECT_EQ(text("cPtype"), "已收");
    EXPECT_EQ(text("cBmonth"), month);
    stepKind(1);
    EXPECT_THAT(previewed("rppaycash", {"tradeno"}), ElementsAre("I3"));
    EXPECT_EQ(text("cPtype"), "未收");
    stepKind(1);
    // By date, from I2 of the 1st to I1 of the 3rd. I4, of another month, is missing even from the
    // full list.
    EXPECT_THAT(previewed("rppaycash", {"tradeno"}), ElementsAre("I2", "I3", "I1"));
    EXPECT_EQ(text("cPtype"), "全部");
    EXPECT_EQ(text("lnCur"), "1");

    clerk.fill("supno_list", ",V2");
    EXPECT_THAT(previewed("rppaycash", {"tradeno"}), ElementsAre("I3"));
    EXPECT_EQ(clerk.text("supno_list"), "");
    // The amounts take the amount decimals, whatever decimals the totals follow.
    firm.settings.set(setting::totalDecimalsRule, 1);
    firm.settings.set(setting::totalDecimals, 2);
    // Previewed again only so that the variable checked next is worked out under the new settings.
    previewed("rppaycash", {"tradeno"});
    EXPECT_EQ(text("cAmodec"), "0");
    clerk.fill("supno", "V11").fill("supno_to", "V11");
    clerk.expect("沒有資料").keys("{Alt+V}");
}

TEST_F(PeriodPayables, ExportTotalRowConvertsEachSlipByItsRate) {
    stepKind(2);
    const Report report = static_cast<ReportForm&>(clerk.form()).gather(ReportForm::Gathering::whole);
    // The script describes nine columns and prints them to a spreadsheet. Column 9 is worked out
    // from three fields of each slip, which is why the rows are gathered whole.
    runExportScript(firm.session, report, R"js(
        nfieldn = 9, nmidcol = 5, cfunction = "應付帳款", nheadline = 0, ncontentline = 1, nlinetype = 1
        for (let column = 2; column <= 5; ++column)
            this["cFldtype" + column] = "C,0,8.0,21,10,00,欄" + column + ",NULL"
        cFldtype1 = "C,0,10.0,22,12,00,單號,tradeno"
        cFldtype6 = "T,0,10.0,11,10,00,折讓,discount"
        cFldtype7 = "S,0,14.0,11,10,00,應付,tamount"
        cFldtype8 = "S,0,14.0,11,10,00,已付,moneypay"
        cFldtype9 = "S,1,14.0,11,10,00,未付,tamount - moneypay - discount"
        cEndprg = "getppaym"
        eprint())js",
                    "ex_test.js");
    // Rates 1, 0 taken as 1, and 2; the allowance column is not one of the three and has the plain total.
    EXPECT_EQ(spreadsheetRows(firm.prompter.openedFiles.value(0)).last(),
              "'總計:共   3 筆'|||||'            60'|'           400'|'           270'|'         130.0'|' '");
}

} // namespace
} // namespace qnvex::accounts
